/*
 * Sets up and tears down the tests that drive the program's main window, and gives them helpers
 * that type, click and read the window or the database. SetUp puts the program's globals back to a
 * fresh run and installs the test handlers: ending the program throws ProgramEnded, beeps are
 * counted, and the clock is held still. startProgram must come before any helper that touches the
 * database. It wires the program, opens the control database and then the master database (the
 * file, or the server, possibly in a database of the test's own), and seeds two clients and two
 * projects. TearDown removes what the test left on the shared server, closes everything and drops
 * the test's own database.
 */
#include "MainWindowFixture.h"

#include "app/ProgramWiring.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormControls.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Runtime.h"
#include "support/ServerDatabase.h"
#include "timelog/MainMenu.h"
#include "timelog/WeeklyGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <iostream>

// googletest picks this overload to print QString values, quoted, in assertion messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zentrak::test {

namespace {

// Runs SQL text on the test server through its own command-line client, as the test user (the
// password goes through the environment, not the command line); the error text when it fails.
QString runOnServer(const QString &database, const QByteArray &sql)
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The mariadb client reads its password from MYSQL_PWD, so it never appears among the process
    // arguments.
    env.insert(QStringLiteral("MYSQL_PWD"), mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD"));
    client.setProcessEnvironment(env);
    // --no-defaults keeps option files on the machine from changing the host, port, user or
    // character set given here.
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("--protocol=tcp"),
                     QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("-h") + mariaDbTestSetting("ZENTRAK_TEST_MARIADB_SERVER"),
                     QStringLiteral("-P") + mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PORT"),
                     QStringLiteral("-u") + mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER")};
    // With no database named, the client starts without a default database, which the CREATE and
    // DROP DATABASE statements need.
    if (!database.isEmpty())
        args << database;
    client.start(QStringLiteral("mariadb"), args);
    if (!client.waitForStarted(10000))
        return QStringLiteral("the mariadb client did not start: ") + client.errorString();
    client.write(sql);
    client.closeWriteChannel();
    // The whole script gets 60 seconds. On a time-out the client is killed and waited for, so no
    // client process outlives the call.
    if (!client.waitForFinished(60000)) {
        client.kill();
        client.waitForFinished();
        return QStringLiteral("the mariadb client did not finish");
    }
    // A crash or a nonzero exit code returns the client's error output. An empty string means
    // success, and callers test for it with isEmpty.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return QString::fromLocal8Bit(client.readAllStandardError());
    return QString();
}

} // namespace

void MainWindowTest::makeOwnServerDatabase()
{
    // The name carries the process ID, so test processes running side by side get separate
    // databases. DROP IF EXISTS clears one left behind by an earlier process with the same ID.
    const QString name = QStringLiteral("zentrak_own_%1").arg(QCoreApplication::applicationPid());
    QFile script(QStringLiteral(ZENTRAK_SOURCE_DIR "/db/master-mariadb.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << script.fileName().toStdString();
    const QString fresh =
        QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1;").arg(name);
    const QString made = runOnServer(QString(), fresh.toUtf8());
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    // This is recorded before the script is loaded, so TearDown drops the database even when a
    // failed load ends this method.
    m_ownDatabase = name;
    const QString loaded = runOnServer(name, script.readAll());
    ASSERT_TRUE(loaded.isEmpty()) << loaded.toStdString();
}

void MainWindowTest::SetUp()
{
    ProgramFolderTest::SetUp();
    gstrVersion = QStringLiteral("3.07.0042");
    // A call that would end the program throws instead, so a test can catch ProgramEnded and go on
    // checking.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    setBeepHandler([this] { ++beeps; });
    glngColorLocked = 0xE6D8C1;
    glngColorNormal = 0xFFFFFF;
    glngColorOptional = 0xC0FFFF;
    // The clock stands at 10:00 on 2024-03-20, so anything the program derives from the current
    // time repeats from run to run.
    setClockForTests(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    // The database routines start as in a fresh run (tests may share a process).
    gtypINIFile = INIFileRecord();
    gstrConnectString.clear();
    gstrDataSource.clear();
    gstrNDir.clear();
    glngProviderType = -1;
    gintDBType = 0;
    startupHooks() = StartupHooks();
    gintEditMode.fill(EditViewing);
    glngRecordCount.fill(0);
    glngRecordNumber.fill(0);
    gblnChangesPending = false;
    gintCurrentTab = 0;
}

void MainWindowTest::TearDown()
{
    // A failed test prints every message box it saw, in order, to standard error.
    if (HasFailure()) {
        for (const RecordedBox &b : boxes.shown)
            std::cerr << "message box: " << b.prompt.toStdString() << std::endl;
    }
    // Cleanup runs only on the shared server: a database of the test's own is dropped whole. It
    // also needs an open connection and a seeded client, which means startProgram got that far.
    if (engine == Engine::Server && m_ownDatabase.isEmpty() && gcnnMaster.State() == adStateOpen &&
        clientID != 0) {
        // The shared server keeps nothing of this test.
        try {
            // Log rows are removed by the test's week, and projects and clients by its two client
            // IDs. Errors are swallowed so the rest of the teardown still runs.
            const QList<Variant> week{Variant(monday), Variant(monday.addDays(6))};
            exec(QStringLiteral("DELETE FROM TimeLog WHERE Date >= ? AND Date <= ?"), week);
            exec(QStringLiteral("DELETE FROM MileageLog WHERE Date >= ? AND Date <= ?"), week);
            exec(QStringLiteral("DELETE FROM LunchLog WHERE Date >= ? AND Date <= ?"), week);
            exec(QStringLiteral("DELETE FROM Projects WHERE ClientID = ? OR ClientID = ?"),
                 {Variant(clientID), Variant(otherClientID)});
            exec(QStringLiteral("DELETE FROM Clients WHERE ID = ? OR ID = ?"),
                 {Variant(clientID), Variant(otherClientID)});
        } catch (const std::exception &) {
        }
    }
    // Nothing of the program's database state outlives the test's own objects.
    UnloadAllForms();
    // Forms unloaded above are deleted only when the deferred-delete events are processed. Doing
    // it here gets rid of their widgets before the recordsets and databases close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grsTimeLog.reset();
    grsMileageLog.reset();
    grsLunchLog.reset();
    grsCover.reset();
    CloseAllFilesAndDatabases();
    CloseMasterDatabase();
    setEventErrorHook({});
    setBeepHandler({});
    setEndProgramHandler({});
    setClockForTests(QDateTime());
    // The own database is dropped only after the program's connections are closed.
    if (!m_ownDatabase.isEmpty()) {
        const QString dropped =
            runOnServer(QString(), QStringLiteral("DROP DATABASE %1;").arg(m_ownDatabase).toUtf8());
        EXPECT_TRUE(dropped.isEmpty()) << dropped.toStdString();
        m_ownDatabase.clear();
    }
    ProgramFolderTest::TearDown();
}

void MainWindowTest::startProgram(Engine which)
{
    engine = which;
    // The program is wired before any database opens, and OpenControlDatabase returns 0 on
    // success.
    WireProgram();
    // An error escaping a handler fails the test where it happens.
    setEventErrorHook([](const QString &handler, const std::exception &error) {
        ADD_FAILURE() << handler.toStdString() << ": " << error.what();
    });
    gblnUseDefaultDB = true;
    ASSERT_EQ(OpenControlDatabase(), 0);

    // Each test process has its own IDs and its own week, so tests can share the server's
    // database.
    const long base = 100000 + long(QCoreApplication::applicationPid() % 400000) * 2;
    if (which == Engine::Server) {
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        if (ownServerDatabase) {
            ASSERT_NO_FATAL_FAILURE(makeOwnServerDatabase());
        }
        QString database;
        ASSERT_NO_FATAL_FAILURE(storeMariaDbTestConnection(
            database, m_ownDatabase.isEmpty() ? QStringLiteral("zentrak") : m_ownDatabase));
        gstrDataSource = database;
        // For example, base 124690 gives 124690 % 4000 = 690, so the week starts 690 weeks after
        // 2101-01-03.
        monday = QDate(2101, 1, 3).addDays(7 * (base % 4000)); // a Monday
    } else {
        // The file engine has the database to itself, so a fixed week serves.
        monday = QDate(2024, 1, 8);
    }
    rtnOpenNetworkDatabase();
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);

    // The project IDs reuse base and base + 1. They live in their own table, so they cannot clash
    // with the client IDs.
    clientID = base;
    otherClientID = base + 1;
    openProjectID = base;
    closedProjectID = base + 1;
    exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (?, -1, ?)"),
         {Variant(clientID), Variant(QStringLiteral("Acme Corp %1").arg(base))});
    exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (?, -1, ?)"),
         {Variant(otherClientID), Variant(QStringLiteral("Zenith Ltd %1").arg(base))});
    // One project open over the test's week, one that ended before it.
    exec(QStringLiteral(
             "INSERT INTO Projects (ID, ClientID, ProjectDescription, StartDate, EndDate, "
             "RateCode) VALUES (?, ?, 'Website', ?, ?, 0)"),
         {Variant(openProjectID), Variant(clientID), Variant(monday.addDays(-30)),
          Variant(monday.addDays(60))});
    exec(QStringLiteral(
             "INSERT INTO Projects (ID, ClientID, ProjectDescription, StartDate, EndDate, "
             "RateCode) VALUES (?, ?, 'Archive', ?, ?, 0)"),
         {Variant(closedProjectID), Variant(clientID), Variant(monday.addDays(-90)),
          Variant(monday.addDays(-31))});
}

std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::File ? std::string("DatabaseFile") : std::string("MariaDB");
}

MainMenu &MainWindowTest::showMainWindow()
{
    MainMenu &w = MainMenu::instance();
    w.Show();
    // Making it the active window lets focus changes and simulated keys reach its widgets.
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    return w;
}

MainMenu &MainWindowTest::window() const
{
    return MainMenu::instance();
}

Control &MainWindowTest::ctl(const QString &name, int index) const
{
    return window().ctl(name, index);
}

void MainWindowTest::type(const QString &field, const QString &text, bool leave)
{
    Control &c = ctl(field);
    QWidget *w = c.widget();
    // Events are processed after setting the focus, so the field's focus handlers run before any
    // key arrives.
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (c.kind() == ControlKind::TextBox) {
        retype(c, text);
    } else {
        // A list's search starts anew after a pause; the test's clock stands still otherwise.
        setClockForTests(clockNow().addSecs(2));
        QTest::keyClicks(w, text);
    }
    if (leave)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
}

void MainWindowTest::retype(Control &box, const QString &text)
{
    // Selecting the whole text makes the typed keys replace it rather than insert into it. Delete
    // clears that selection when the new text is empty.
    box.setSelStart(0);
    box.setSelLength(int(box.Text().size()));
    if (text.isEmpty())
        QTest::keyClick(box.widget(), Qt::Key_Delete);
    else
        QTest::keyClicks(box.widget(), text);
}

void MainWindowTest::click(const QString &toolbarKey)
{
    window().toolbar()->click(toolbarKey);
    QCoreApplication::processEvents();
}

void MainWindowTest::selectTab(int tab)
{
    ctl(QStringLiteral("SSTab1")).setTab(tab);
    QCoreApplication::processEvents();
}

QString MainWindowTest::status() const
{
    return window().statusBar()->panelText(1);
}

QStringList MainWindowTest::gridRow(int tab, int row) const
{
    return window().weeklyGrid(tab)->rowTexts(row);
}

int MainWindowTest::gridRows(int tab) const
{
    return window().weeklyGrid(tab)->rowCount();
}

bool MainWindowTest::gridVisible(int tab) const
{
    return window().weeklyGrid(tab)->isVisibleTo(&window());
}

long MainWindowTest::count(const QString &sql, const QList<Variant> &params) const
{
    auto rs = gcnnMaster.OpenRecordset(sql, params);
    // An empty result counts as 0; otherwise the first field of the first row is converted with
    // CLng.
    return rs->EOF_() ? 0 : long(CLng(rs->Fields(0).Value()));
}

QList<QStringList> MainWindowTest::rows(const QString &sql, const QList<Variant> &params) const
{
    QList<QStringList> out;
    auto rs = gcnnMaster.OpenRecordset(sql, params);
    while (!rs->EOF_()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << rs->Fields(i).Value().str();
        out << row;
        rs->MoveNext();
    }
    return out;
}

void MainWindowTest::exec(const QString &sql, const QList<Variant> &params) const
{
    gcnnMaster.Execute(sql, params);
}

void MainWindowTest::addTime(const QDate &date, const char *start, const char *end,
                             const char *activity) const
{
    // The typed times go through TimeValue, as the program stores times. The entry belongs to the
    // seeded client's open project.
    exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                        "Activity) VALUES (?, ?, ?, ?, ?, ?)"),
         {Variant(date), Variant(TimeValue(Variant(QLatin1String(start)))),
          Variant(TimeValue(Variant(QLatin1String(end)))), Variant(clientID),
          Variant(openProjectID), Variant(QLatin1String(activity))});
}

} // namespace zentrak::test
