#pragma once

// The sender details window over the freshly built shipped databases: the control database with
// its field rules, the master database with its UserInfo row, and the main window as the hub that
// the Setup command is run from.

#include "app/frmSetup.h"
#include "support/ProgramFolder.h"

#include <QString>
#include <QStringList>

namespace zentrak {
class Control;
}

namespace zentrak::test {

class SetupWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What the main window's Setup command does.
    frmSetup &runSetupCommand();

    // The stored UserInfo rows, each as its nine columns in window order; a Null column is a null
    // QString.
    QList<QStringList> storedRows();
    // Replaces the stored rows (a null QString stores Null).
    void storeRows(const QList<QStringList> &rows);

    // Types into a text field as the user would: focus, select all, then the keys (an empty text
    // clears the field).
    void retype(frmSetup &w, const QString &field, const QString &text);
    void clickToolbar(frmSetup &w, const QString &key);
    bool buttonEnabled(frmSetup &w, const QString &key);
    // Closes the window with its close box; true when it went.
    bool closeBox(frmSetup &w);
    // Lets queued events run, so windows unloaded in a handler are gone.
    static void settle();

    QString boxTexts() const;
    int beeps = 0;
};

extern const QStringList kUserColumns;
extern const QStringList kUserFields;

} // namespace zentrak::test
