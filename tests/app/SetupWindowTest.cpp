// The sender details window driven as the user drives it, from the main window's Setup command to
// its Return, over the shipped databases.
#include "SetupFixture.h"
#include "support/TypingAhead.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormSetup.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "timelog/MainMenu.h"

#include <QLineEdit>
#include <QTest>

using namespace zentrak;
using namespace zentrak::test;

namespace {

const QString kAbandon =
    QStringLiteral("The changes that you are currently working on have not been saved\r\n"
                   "Do you want to abandon the changes that you have made?");
const QString kDuplicate = QStringLiteral("This record already exists in the database.\r\n"
                                          "Either use another Name for your entry -or-\r\n"
                                          "Cancel this ADD And modify The original record");
const QStringList kShippedRow = {QStringLiteral("Your Name"),
                                 QStringLiteral("Your Street Address"),
                                 QStringLiteral("Your City, ST 00000"),
                                 QStringLiteral(""),
                                 QString(),
                                 QString(),
                                 QStringLiteral(""),
                                 QStringLiteral(""),
                                 QString()};

QString text(frmSetup &w, const QString &field)
{
    return w.control(field).Text();
}

} // namespace

// The road of the Setup command: the main window goes, the shipped row is shown locked, Modify,
// a new address, Save, Return; the row holds the address and the main window is back.
TEST_F(SetupWindowTest, SetupCommandChangeAddressSaveReturn)
{
    ASSERT_EQ(storedRows(), QList<QStringList>{kShippedRow});
    frmSetup &w = runSetupCommand();
    EXPECT_FALSE(MainMenu::instance().isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Caption(), QStringLiteral("Zentrak - Setup Company Information"));
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Setup Company Information"));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(text(w, "txtUserName"), QStringLiteral("Your Name"));
    EXPECT_EQ(text(w, "txtUserAddress"), QStringLiteral("Your Street Address"));
    EXPECT_EQ(text(w, "txtUserCityStZIP"), QStringLiteral("Your City, ST 00000"));
    EXPECT_TRUE(w.control("txtUserAddress").Locked());
    EXPECT_EQ(w.control("txtUserAddress").BackColor(), glngColorLocked);
    EXPECT_TRUE(buttonEnabled(w, "new"));
    EXPECT_TRUE(buttonEnabled(w, "modify"));
    EXPECT_FALSE(buttonEnabled(w, "save"));
    EXPECT_FALSE(buttonEnabled(w, "cancel"));

    clickToolbar(w, "modify");
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_FALSE(w.control("txtUserAddress").Locked());
    EXPECT_FALSE(buttonEnabled(w, "save")) << "nothing changed yet";
    retype(w, "txtUserAddress", "12 Elm Street");
    EXPECT_TRUE(buttonEnabled(w, "save"));

    clickToolbar(w, "save");
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_TRUE(w.control("txtUserAddress").Locked());
    EXPECT_EQ(text(w, "txtUserAddress"), QStringLiteral("12 Elm Street"));
    QStringList expected = kShippedRow;
    expected[1] = QStringLiteral("12 Elm Street");
    EXPECT_EQ(storedRows(), QList<QStringList>{expected});

    clickToolbar(w, "return");
    EXPECT_FALSE(frmSetup::loaded());
    EXPECT_TRUE(MainMenu::instance().isVisible());
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxTexts().toStdString();
}

// Typed on without waiting for the window: the first keys of each field come while the window
// still shows the field's prompt, the rest after; each field is stored as typed.
TEST_F(SetupWindowTest, FieldsTypedRightAfterTabOrEnterAreStoredWhole)
{
    frmSetup &w = runSetupCommand();
    clickToolbar(w, "modify");
    w.control("txtUserName").SetFocus();
    letTheProgramTakeIt();
    for (const char *keys : {"\t22", " Elm Street", "\rSp", "ringfield, IL 62701"}) {
        typeAhead(QLatin1String(keys));
        letTheProgramTakeIt();
    }
    clickToolbar(w, "save");
    QStringList expected = kShippedRow;
    expected[1] = QStringLiteral("22 Elm Street");
    expected[2] = QStringLiteral("Springfield, IL 62701");
    EXPECT_EQ(storedRows(), QList<QStringList>{expected});
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxTexts().toStdString();
}

// The close box runs Return: with unsaved changes it asks; No keeps the window with what was
// typed, Yes drops the changes and brings the main window back.
TEST_F(SetupWindowTest, CloseBoxAsksBeforeDroppingChanges)
{
    frmSetup &w = runSetupCommand();
    clickToolbar(w, "modify");
    retype(w, "txtUserAddress", "1 Changed Road");

    boxes.answer(vbNo);
    EXPECT_FALSE(closeBox(w));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, kAbandon);
    EXPECT_EQ(boxes.shown[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    ASSERT_TRUE(frmSetup::loaded());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_EQ(text(w, "txtUserAddress"), QStringLiteral("1 Changed Road"));
    EXPECT_TRUE(buttonEnabled(w, "save"));
    EXPECT_FALSE(MainMenu::instance().isVisible());

    boxes.answer(vbYes);
    EXPECT_TRUE(closeBox(w));
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_FALSE(frmSetup::loaded());
    EXPECT_TRUE(MainMenu::instance().isVisible());
    EXPECT_EQ(storedRows(), QList<QStringList>{kShippedRow});
}

TEST_F(SetupWindowTest, CloseBoxWithoutChangesAsksNothing)
{
    frmSetup &w = runSetupCommand();
    clickToolbar(w, "modify");
    EXPECT_TRUE(closeBox(w));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxTexts().toStdString();
    EXPECT_FALSE(frmSetup::loaded());
    EXPECT_TRUE(MainMenu::instance().isVisible());
}

// An empty table: empty fields, only New of the record commands; New and Save add the first row,
// which is then shown.
TEST_F(SetupWindowTest, EmptyTableThenNewAddsTheFirstRow)
{
    storeRows({});
    frmSetup &w = runSetupCommand();
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    for (const QString &f : kUserFields)
        EXPECT_EQ(text(w, f), QString()) << f.toStdString();
    EXPECT_TRUE(buttonEnabled(w, "new"));
    EXPECT_FALSE(buttonEnabled(w, "modify"));
    EXPECT_FALSE(buttonEnabled(w, "save"));
    EXPECT_FALSE(buttonEnabled(w, "cancel"));
    EXPECT_TRUE(buttonEnabled(w, "return"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxTexts().toStdString();

    clickToolbar(w, "new");
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_TRUE(w.control("txtUserName").hasFocus());
    retype(w, "txtUserName", "Pat Doe");
    retype(w, "txtUserAddress", "9 Oak Lane");
    retype(w, "txtMobile", "5551234567");
    clickToolbar(w, "save");

    EXPECT_TRUE(boxes.shown.isEmpty()) << boxTexts().toStdString();
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(glngRecordCount[0], 1);
    EXPECT_EQ(storedRows(), (QList<QStringList>{{"Pat Doe", "9 Oak Lane", "", "", QString(),
                                                 "5551234567", "", "", QString()}}));
    EXPECT_EQ(text(w, "txtUserName"), QStringLiteral("Pat Doe"));
    EXPECT_EQ(text(w, "txtMobile"), QStringLiteral("(555) 123-4567"));
    EXPECT_TRUE(buttonEnabled(w, "modify"));
}

// What Save stores: Null for an empty Phone, Mobile or FAX; empty text for the other fields;
// blanks kept as typed; phone numbers never reformatted on the way in.
TEST_F(SetupWindowTest, SaveStoresNullForEmptyPhonesAndKeepsBlanks)
{
    storeRows({{"Pat Doe", "9 Oak Lane", "Springfield, IL 62701", "Acme", "555-0100", QString(),
                "pat@example.com", "example.com", "(555) 222-3333"}});
    frmSetup &w = runSetupCommand();
    clickToolbar(w, "modify");
    retype(w, "txtCompany", "");
    retype(w, "txtPhone", "");
    retype(w, "txtMobile", "5551234567");
    retype(w, "txtFAX", "   ");
    retype(w, "txtWEB", "  ");
    clickToolbar(w, "save");

    EXPECT_TRUE(boxes.shown.isEmpty()) << boxTexts().toStdString();
    const QList<QStringList> rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    const QStringList &r = rows[0];
    EXPECT_EQ(r[3], QStringLiteral("")) << "Company: empty text";
    EXPECT_FALSE(r[3].isNull()) << "Company: not Null";
    EXPECT_TRUE(r[4].isNull()) << "Phone: Null";
    EXPECT_EQ(r[5], QStringLiteral("5551234567")) << "Mobile: as typed";
    EXPECT_EQ(r[8], QStringLiteral("   ")) << "FAX: blanks kept";
    EXPECT_EQ(r[7], QStringLiteral("  ")) << "Web: blanks kept";
    EXPECT_EQ(text(w, "txtMobile"), QStringLiteral("(555) 123-4567"));
}

// Display: Phone exactly as stored; Mobile and FAX through the phone format; Null shows empty.
TEST_F(SetupWindowTest, DisplayFormatsMobileAndFaxButNotPhone)
{
    struct Case
    {
        QString stored;
        QString phoneShown;
        QString mobileShown; // the same stored value in Mobile and in FAX
    };
    const Case cases[] = {
        {"5551234567", "5551234567", "(555) 123-4567"},
        {"555-123-4567", "555-123-4567", "(555) 123-4567"},
        {"1234567", "1234567", "(000) 123-4567"},
        {QString(), "", ""},
    };
    for (const Case &c : cases) {
        storeRows({{"Pat Doe", "", "", "", c.stored, c.stored, QString(), QString(), c.stored}});
        frmSetup &w = runSetupCommand();
        EXPECT_EQ(text(w, "txtPhone"), c.phoneShown) << c.stored.toStdString();
        EXPECT_EQ(text(w, "txtMobile"), c.mobileShown) << c.stored.toStdString();
        EXPECT_EQ(text(w, "txtFAX"), c.mobileShown) << c.stored.toStdString();
        EXPECT_EQ(text(w, "txtEmail"), QString());
        clickToolbar(w, "return");
        ASSERT_FALSE(frmSetup::loaded());
    }
}

// The table admits one row: New while a row is shown keeps the shown values, and its Save is
// refused as a duplicate, staying in adding with what was typed.
TEST_F(SetupWindowTest, NewWhileARowExistsIsRefusedAsDuplicate)
{
    frmSetup &w = runSetupCommand();
    clickToolbar(w, "new");
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(text(w, "txtUserName"), QStringLiteral("Your Name"))
        << "New keeps the values on display";
    retype(w, "txtUserName", "Second Person");
    clickToolbar(w, "save");

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, kDuplicate);
    EXPECT_EQ(boxes.shown[0].buttons, vbOKOnly + vbExclamation);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Setup Company Information"));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(text(w, "txtUserName"), QStringLiteral("Second Person"));
    EXPECT_TRUE(buttonEnabled(w, "save"));
    EXPECT_EQ(storedRows(), QList<QStringList>{kShippedRow});

    boxes.answer(vbYes);
    clickToolbar(w, "cancel");
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(text(w, "txtUserName"), QStringLiteral("Your Name"));
}

// Any other refusal of the database: a clear message, the window stays modifying with the typed
// values, and a later Save stores them.
TEST_F(SetupWindowTest, DatabaseRefusalKeepsTheEdit)
{
    gcnnMaster.Execute(QStringLiteral("CREATE TRIGGER RefuseUserInfo BEFORE UPDATE ON UserInfo "
                                      "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    frmSetup &w = runSetupCommand();
    clickToolbar(w, "modify");
    retype(w, "txtUserAddress", "12 Elm Street");
    clickToolbar(w, "save");

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.contains(QStringLiteral("the disk is full")))
        << boxTexts().toStdString();
    EXPECT_EQ(boxes.shown[0].icon(), int(vbCritical));
    EXPECT_TRUE(frmSetup::loaded());
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_EQ(text(w, "txtUserAddress"), QStringLiteral("12 Elm Street"));
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_EQ(storedRows(), QList<QStringList>{kShippedRow});

    gcnnMaster.Execute(QStringLiteral("DROP TRIGGER RefuseUserInfo"));
    clickToolbar(w, "save");
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(storedRows()[0][1], QStringLiteral("12 Elm Street"));
}

// The shipped field rules: every rule names a field of the window; the user name is required,
// the other fields optional; nothing is editable while viewing.
TEST_F(SetupWindowTest, ShippedFieldRules)
{
    frmSetup &w = runSetupCommand();
    auto rs = gdbControlDB.OpenRecordset(
        QStringLiteral("SELECT FieldName FROM FormFieldsDisabled WHERE FormName = 'frmSetup'"));
    QStringList named;
    for (; !rs->EOF_(); rs->MoveNext())
        named.append(rs->value(QStringLiteral("FieldName")).str());
    QStringList expected = kUserFields;
    expected.sort();
    named.sort();
    EXPECT_EQ(named, expected);

    for (const QString &f : kUserFields) {
        EXPECT_TRUE(w.control(f).Locked()) << f.toStdString();
        EXPECT_EQ(w.control(f).BackColor(), glngColorLocked) << f.toStdString();
    }
    clickToolbar(w, "modify");
    for (const QString &f : kUserFields) {
        EXPECT_FALSE(w.control(f).Locked()) << f.toStdString();
        EXPECT_EQ(w.control(f).BackColor(),
                  f == QLatin1String("txtUserName") ? glngColorNormal : glngColorOptional)
            << f.toStdString();
    }
    EXPECT_EQ(w.control("txtPhone").MaxLength(), 30);
    EXPECT_EQ(w.control("txtUserName").MaxLength(), 100);

    retype(w, "txtUserName", "");
    clickToolbar(w, "save");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("User Name is a required field"));
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_TRUE(w.control("txtUserName").hasFocus());
    EXPECT_EQ(storedRows(), QList<QStringList>{kShippedRow});
}

// Return while the report chooser is loaded unloads it before the main window comes back.
TEST_F(SetupWindowTest, ReturnUnloadsTheReportChooser)
{
    frmSetup &w = runSetupCommand();
    auto *reports = new Form(QStringLiteral("frmReports"));
    reports->load();
    ASSERT_TRUE(IsFormLoaded(QStringLiteral("frmReports")));
    clickToolbar(w, "return");
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmReports")));
    EXPECT_FALSE(frmSetup::loaded());
    EXPECT_TRUE(MainMenu::instance().isVisible());
}

// The window as designed: its toolbar, its menus, the field prompts and Enter as Tab.
TEST_F(SetupWindowTest, ToolbarMenusPromptsAndEnter)
{
    frmSetup &w = runSetupCommand();
    Toolbar *bar = w.toolbar();
    QStringList keys;
    for (int i = 1; i <= bar->buttonCount(); ++i)
        keys.append(bar->button(i).style == tbrSeparator ? QStringLiteral("|")
                                                         : bar->button(i).key);
    EXPECT_EQ(keys.join(QLatin1Char(' ')), QStringLiteral("| new modify save cancel | return"));
    EXPECT_EQ(bar->button(QStringLiteral("new")).toolTipText, QStringLiteral("New Record"));
    EXPECT_TRUE(w.control("mnuNew").Visible()) << "the toolbar set shows New";
    EXPECT_FALSE(w.control("mnuPrint").Visible());
    EXPECT_FALSE(w.control("mnuSupport").Visible());
    EXPECT_EQ(w.control("lblUserCityStZIP").Caption(),
              QStringLiteral("User City, State and Zipcode:"));
    EXPECT_EQ(w.control("fraUserInfo").Caption(), QStringLiteral("User Information"));
    EXPECT_EQ(w.control("txtPhone").Width(), 2 * w.control("txtMobile").Width());

    clickToolbar(w, "modify");
    ASSERT_TRUE(w.control("txtUserName").hasFocus());
    EXPECT_EQ(w.statusBar()->panelText(1), QStringLiteral("Please enter the User Name"));
    QTest::keyClick(w.control("txtUserName").widget(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(w.control("txtUserAddress").hasFocus());
    EXPECT_EQ(w.statusBar()->panelText(1), QStringLiteral("Please enter the User Address"));
    w.control("txtFAX").SetFocus();
    settle();
    EXPECT_EQ(w.statusBar()->panelText(1), QStringLiteral("Please enter the User's FAX Number"));

    // The delete key does nothing here.
    EventArgs click;
    click.key = QStringLiteral("delete");
    w.raiseEvent(w.control("Toolbar1"), Event::ButtonClick, click);
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_EQ(storedRows().size(), 1);
}
