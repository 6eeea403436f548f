/*
 * Fixture for the setup window. It opens the control and master databases in the program folder,
 * points the field rules at the control database and makes the main menu the record windows' main
 * window. It then drives frmSetup through its toolbar and text fields, running queued events after
 * each step. TearDown undoes SetUp in roughly reverse order. storedRows and storeRows read and
 * replace UserInfo in kUserColumns order, with Null mapped to a null QString.
 */
#include "SetupFixture.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "framework/SetToolBar.h"
#include "framework/modFormControls.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace zentrak::test {

// Listed one-for-one with kUserFields; storedRows, storeRows and the nine placeholders all depend
// on this order.
const QStringList kUserColumns = {
    QStringLiteral("UserName"), QStringLiteral("UserAddress"), QStringLiteral("UserCityStZip"),
    QStringLiteral("Company"),  QStringLiteral("Phone"),       QStringLiteral("Mobile"),
    QStringLiteral("Email"),    QStringLiteral("Web"),         QStringLiteral("FAX")};
const QStringList kUserFields = {QStringLiteral("txtUserName"),
                                 QStringLiteral("txtUserAddress"),
                                 QStringLiteral("txtUserCityStZIP"),
                                 QStringLiteral("txtCompany"),
                                 QStringLiteral("txtPhone"),
                                 QStringLiteral("txtMobile"),
                                 QStringLiteral("txtEmail"),
                                 QStringLiteral("txtWEB"),
                                 QStringLiteral("txtFAX")};

namespace {

// Quotes a connection-string value by wrapping it in double quotes and doubling any inner quote,
// so a"b becomes "a""b".
QString oleValue(const QString &v)
{
    return QLatin1Char('"') + QString(v).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// The window's rules are shipped in the control database.
void ensureFieldRules()
{
    // Asserts that at least one frmSetup rule row exists; a fatal failure here returns only from
    // this helper.
    auto rs = gdbControlDB.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) AS n FROM FormFieldsDisabled WHERE FormName = 'frmSetup'"));
    ASSERT_GT(rs->value(QStringLiteral("n")).toLong(), 0);
}

// The main window of this build may not carry the toolbar pictures yet: give it the hidden picture
// boxes that every record window takes its toolbar pictures from.
void ensureToolbarPictures(Form &main)
{
    // Skips the main window when it already has the pictures, so a repeated SetUp adds no second
    // set. Otherwise it adds a control array named imgPicture, indexed 0 to
    // kToolbarPictureCount-1.
    if (main.hasControl(QStringLiteral("imgPicture")))
        return;
    for (int i = 0; i < kToolbarPictureCount; ++i) {
        auto *p = new PictureWidget(&main);
        p->setObjectName(QStringLiteral("imgPicture"));
        p->hide();
        main.addControl(ControlKind::PictureBox, QStringLiteral("imgPicture"), i, p);
    }
    // Loads the pictures only after every box exists.
    LoadToolbarPictures(main);
}

} // namespace

void SetupWindowTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // Ending the program throws ProgramEnded, so the test unwinds instead of the process exiting.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    setBeepHandler([this] { ++beeps; });
    // Resets the shared globals so that edit state, record counts and debug mode do not leak
    // between tests.
    gintEditMode = {};
    gvarBookmark = {};
    glngRecordCount = {};
    glngRecordNumber = {};
    gblnChangesPending = false;
    gstrDefaultStatus.clear();
    gstrHelpFile.clear();
    gblnDebugMode = false;

    // The control database password comes from the installation setting; both values pass through
    // oleValue.
    gdbControlDB.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                      oleValue(path(QStringLiteral("Zentrak.CFG"))) +
                      QStringLiteral(";JET OLEDB:Database Password=") +
                      oleValue(InstallationSetting(QStringLiteral("ControlDatabasePassword"))) +
                      QStringLiteral(";"));
    // The rules database is set before the rules are checked and before any window loads its
    // rules.
    setFieldRulesDatabase(&gdbControlDB);
    ensureFieldRules();

    // The connect string is kept in gstrConnectString as well as used to open the master
    // connection.
    gstrConnectString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                        oleValue(path(QStringLiteral("ZentrakDB.mdb"))) + QStringLiteral(";");
    gcnnMaster.Open(gstrConnectString);

    // Record windows find the main window through this callback.
    RecordWindow::setMainWindow([]() -> Form & { return MainMenu::instance(); });
    ensureToolbarPictures(MainMenu::instance());
    MainMenu::instance().Show();
    settle();
}

void SetupWindowTest::TearDown()
{
    // Windows are unloaded and their deletions run before the main window callback is cleared and
    // the databases are closed.
    UnloadAllForms();
    settle();
    RecordWindow::setMainWindow({});
    setFieldRulesDatabase(nullptr);
    // Errors from closing are swallowed so the rest of the teardown still runs.
    try {
        gcnnMaster.Close();
    } catch (const std::exception &) {
    }
    try {
        gdbControlDB.Close();
    } catch (const std::exception &) {
    }
    CloseAllFilesAndDatabases();
    setBeepHandler(nullptr);
    setEndProgramHandler({});
    ProgramFolderTest::TearDown();
}

frmSetup &SetupWindowTest::runSetupCommand()
{
    frmSetup::instance().Show();
    settle();
    return frmSetup::instance();
}

QList<QStringList> SetupWindowTest::storedRows()
{
    QList<QStringList> rows;
    auto rs = gcnnMaster.OpenRecordset(QStringLiteral("SELECT ") +
                                       kUserColumns.join(QStringLiteral(", ")) +
                                       QStringLiteral(" FROM UserInfo"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList row;
        for (const QString &c : kUserColumns) {
            const Variant v = rs->value(c);
            // Null becomes a null QString, and a non-null value with null text becomes "". This
            // lets tests tell Null apart from empty text.
            row.append(v.isNull() ? QString() : v.str().isNull() ? QStringLiteral("") : v.str());
        }
        rows.append(row);
    }
    return rows;
}

void SetupWindowTest::storeRows(const QList<QStringList> &rows)
{
    // Deletes every row, then inserts each given row; an empty list leaves the table empty.
    gcnnMaster.Execute(QStringLiteral("DELETE FROM UserInfo"));
    for (const QStringList &row : rows) {
        QList<Variant> params;
        for (const QString &v : row)
            params.append(v.isNull() ? Variant::null() : Variant(v));
        gcnnMaster.Execute(QStringLiteral("INSERT INTO UserInfo (") +
                               kUserColumns.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           params);
    }
}

void SetupWindowTest::retype(frmSetup &w, const QString &field, const QString &text)
{
    // as<QLineEdit> yields null for a control that is not a line edit; the ASSERT then returns
    // from retype.
    auto *edit = w.control(field).as<QLineEdit>();
    ASSERT_NE(edit, nullptr) << field.toStdString();
    edit->setFocus();
    edit->selectAll();
    // After selectAll, Delete clears the field, and typed keys replace the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    settle();
}

void SetupWindowTest::clickToolbar(frmSetup &w, const QString &key)
{
    w.toolbar()->click(key);
    settle();
}

bool SetupWindowTest::buttonEnabled(frmSetup &w, const QString &key)
{
    return w.toolbar()->buttonEnabled(key);
}

bool SetupWindowTest::closeBox(frmSetup &w)
{
    // close returns false when the window refuses to go, for example after No to the abandon
    // question.
    const bool went = w.close();
    settle();
    return went;
}

void SetupWindowTest::settle()
{
    // Three rounds of deferred deletes and event processing, so events posted while handling
    // earlier ones also run.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

QString SetupWindowTest::boxTexts() const
{
    QStringList texts;
    // Joins the prompts with " | " for use in failure messages.
    for (const RecordedBox &b : boxes.shown)
        texts.append(b.prompt);
    return texts.join(QStringLiteral(" | "));
}

} // namespace zentrak::test
