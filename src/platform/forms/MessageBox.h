#pragma once

#include <QString>
#include <functional>

namespace zentrak {

// Button and icon codes and answers, with the runtime's values.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const QString &prompt, int buttons, const QString &title) = 0;
};

// The real service shows a QMessageBox; tests install a script.
void setMessageBoxService(MessageBoxService *service);
MessageBoxService &messageBoxService();

// The program's shared box title as it stands now. A box shown with that shared title belongs to
// the window that is active: it carries that window's own message title, so a title another
// window or task left behind never reaches it. Any other title is shown as given.
void setSharedMessageTitle(std::function<QString()> current);

int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());

} // namespace zentrak
