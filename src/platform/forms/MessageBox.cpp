/*
 * Shows the program's message boxes through a replaceable service. It maps the runtime's button,
 * icon and default-button codes onto a QMessageBox, and maps the box's answer back onto the
 * runtime's result codes. MsgBox first swaps the shared title for the active form's message title.
 * It then hands the box to the installed service, or to the built-in Qt one when none is
 * installed.
 */
#include "platform/forms/MessageBox.h"

#include "platform/forms/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace zentrak {

namespace {

// A box answered by a button's access key alone ("n" for No) is answered at once, as by Return
// or a click: Qt would show the button pressed and answer a moment later, and the keys typed
// meanwhile went to the box and were lost with it, instead of reaching the window beneath.
class AnsweredAtOnce : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // Only a key pressed without Alt, Ctrl or Meta is matched. It is compared with the key of each
    // button's shortcut, ignoring that shortcut's modifiers, so "n" clicks a button whose shortcut
    // is Alt+N; other keys get Qt's own handling.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
            for (QAbstractButton *button : buttons()) {
                const QKeySequence key = button->shortcut();
                if (!key.isEmpty() && key[0].key() == event->key()) {
                    button->click();
                    return;
                }
            }
        QMessageBox::keyPressEvent(event);
    }
};

class QtMessageBoxService : public MessageBoxService
{
public:
    int show(const QString &prompt, int buttons, const QString &title) override
    {
        // The box is parented to the active window, and an empty title falls back to the
        // application name.
        AnsweredAtOnce box(QApplication::activeWindow());
        box.setText(prompt);
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
        // Bits 0x70 hold the icon code (16, 32, 48 or 64); any other value shows no icon.
        switch (buttons & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        struct B
        {
            QMessageBox::StandardButton b;
            int answer;
        };
        QList<B> list;
        // Bits 0x7 choose the buttons, and the list keeps their order, which the default-button
        // index counts in.
        switch (buttons & 0x7) {
        case vbOKCancel:
            list = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbAbortRetryIgnore:
            list = {{QMessageBox::Abort, vbAbort},
                    {QMessageBox::Retry, vbRetry},
                    {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            list = {{QMessageBox::Yes, vbYes},
                    {QMessageBox::No, vbNo},
                    {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo:
            list = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
            break;
        case vbRetryCancel:
            list = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
            break;
        default:
            list = {{QMessageBox::Ok, vbOK}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const auto &b : list)
            all |= b.b;
        box.setStandardButtons(all);
        // Bits 8 and 9 give the default button's index: vbDefaultButton2 (256) gives 1, the second
        // button. An index past the list, such as 2 on Yes/No, leaves Qt's own default.
        int def = (buttons >> 8) & 0x3;
        if (def < list.size())
            box.setDefaultButton(list[def].b);
        // exec returns the standard button that was pressed, which the loop below matches back to
        // its runtime answer.
        int r = box.exec();
        for (const auto &b : list)
            if (b.b == r)
                return b.answer;
        // Closing the box is its Cancel, or its only button.
        for (const auto &b : list)
            if (b.answer == vbCancel || b.answer == vbNo)
                return b.answer;
        // With neither Cancel nor No, as for OK alone or Abort/Retry/Ignore, the first button's
        // answer is given; the list is never empty.
        return list.first().answer;
    }
};

MessageBoxService *g_service = nullptr;

std::function<QString()> &sharedTitle()
{
    static std::function<QString()> current;
    return current;
}

} // namespace

void setMessageBoxService(MessageBoxService *service)
{
    g_service = service;
}

MessageBoxService &messageBoxService()
{
    static QtMessageBoxService real;
    // An installed service takes precedence; the Qt one is built on first use and kept.
    return g_service ? *g_service : real;
}

void setSharedMessageTitle(std::function<QString()> current)
{
    sharedTitle() = std::move(current);
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    QString shown = title;
    // Only a title equal to the shared title's current value is replaced, and only when the active
    // form has a message title of its own.
    if (sharedTitle() && title == sharedTitle()()) {
        if (const Form *active = Form::activeForm(); active && !active->MessageTitle().isEmpty())
            shown = active->MessageTitle();
    }
    return messageBoxService().show(prompt, buttons, shown);
}

} // namespace zentrak
