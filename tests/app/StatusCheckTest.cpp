// The database status check, the log-off window and the network update installer.

#include "UpdatesFixture.h"

#include "app/frmLogoff.h"
#include "app/modUpdates.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/forms/Control.h"
#include "platform/services/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// One tick of the log-off window's timer, as the forms layer delivers it.
void timerTick(frmLogoff &w)
{
    // Raising the event through raiseEvent, rather than calling a handler directly, makes the test
    // go through the same dispatch as a real timer would.
    EventArgs args;
    w.raiseEvent(*w.Timer1, Event::Timer, args);
}

// Every log-off label ends with this countdown line, appended to the message it was given, so the
// tests compare the whole label as message + kTerminates.
const QString kTerminates = QStringLiteral("Zentrak will terminate automatically in 30 seconds.");

class StatusCheck : public UpdatesTest
{
public:
    void SetUp() override
    {
        UpdatesTest::SetUp();
        // QDir::cleanPath resolves the ".." and drops any trailing separator, so the "/" is
        // appended again; networkFile and the expected paths join file names straight onto this
        // folder.
        network = QDir::cleanPath(programDir() + QStringLiteral("../network")) + QLatin1Char('/');
        QDir().mkpath(network);
        // Each test starts with gstrNDir already naming this folder;
        // NetworkUpdateWritesTheUpdateList clears it to see it rebuilt.
        gstrNDir = network;
    }

    // Runs the check; when the log-off window comes up, keeps its message and presses LOGOFF.
    int checkAndLogOff()
    {
        // The log-off window is modal, so TestDatabaseStatus stays blocked inside it and only
        // queued events such as this timer's can act on it; a zero interval polls on every turn of
        // the event loop.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [this, &watch] {
            // The message is read only once the window is actually shown modally, because an
            // existing but unshown window would not yet block the check.
            if (auto *w = frmLogoff::existing(); w && w->isModalShown()) {
                // Stopping first means the message is captured and LOGOFF pressed only once.
                watch.stop();
                logoffMessage = w->lblMessage->text();
                w->cmdLogoff->click();
            }
        });
        watch.start();
        // The cases below expect 0 when the log-off ended the run and -1 when the check returned
        // without one.
        return runToEnd([] { TestDatabaseStatus(); });
    }

    // With signature set, a detached ".sig" made with the fixture's publisher key is written
    // beside the file; passing false leaves the file with nothing to verify it against.
    void networkFile(const QString &name, const QByteArray &content, bool signature = true)
    {
        writeFile(network + name, content);
        if (signature)
            writeFile(network + name + QStringLiteral(".sig"), publisher.sign(content).toLatin1());
    }

    // Always ends in "/", see SetUp.
    QString network;
    // Stays empty unless the log-off window was seen by checkAndLogOff.
    QString logoffMessage;
};

} // namespace

struct ReleaseCase
{
    // Written as the database's release and compared with this program's own version, V3.07.0042.
    const char *release;
    const char *message; // the log-off window's text before its countdown line; null: no log-off
    // Whether UpdApp.exe in the program folder is launched.
    bool updateProgramStarted;
    // Whether the question about running Install Shield is shown.
    bool setupOffered;
};
// googletest uses this to name the parameter in failure output, printing only the quoted release.
void PrintTo(const ReleaseCase &c, std::ostream *os)
{
    *os << '"' << c.release << '"';
}

class ReleaseCheck : public StatusCheck, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(ReleaseCheck, ReleaseOfTheDatabaseDecidesTheLogOff)
{
    const ReleaseCase c = GetParam();
    // The update program is a shell script, so the launcher can start it.
    writeFile(path(QStringLiteral("UpdApp.exe")), "#!/bin/sh\n");
    networkFile(QStringLiteral("Zentrak"), "new program");
    networkFile(QStringLiteral("Setup/Setup.exe"), "set-up program");
    setDatabaseRelease(QString::fromLatin1(c.release));
    // Answering No to the set-up offer keeps the full installation from being started.
    boxes.answer(vbNo); // to the set-up offer

    const int end = checkAndLogOff();

    // The release read from the database is kept even when the check goes on without a log-off.
    EXPECT_EQ(gstrDBVersion, QString::fromLatin1(c.release));
    if (!c.message) {
        EXPECT_EQ(end, -1);
        EXPECT_TRUE(logoffMessage.isEmpty());
        EXPECT_TRUE(boxes.shown.isEmpty());
        return;
    }
    EXPECT_EQ(end, 0);
    EXPECT_EQ(logoffMessage, QString::fromLatin1(c.message) + kTerminates);
    EXPECT_TRUE(frmLogoff::loggedOff());
    EXPECT_EQ(gcnnMaster.State(), int(adStateClosed));
    const auto starts = launcher.starts();
    EXPECT_EQ(starts.size(), c.updateProgramStarted ? 1 : 0);
    if (c.updateProgramStarted) {
        EXPECT_EQ(starts[0].program, path(QStringLiteral("UpdApp.exe")));
    }
    EXPECT_EQ(boxes.containsText(QStringLiteral("Respond 'YES' to run Install Shield")),
              c.setupOffered);
}

// Both messages end in a blank line, so the countdown line follows them after an empty line.
#define MAINTENANCE                                                                                \
    "Maintenance is currently being performed on the Network Database.\r\n\r\nPlease try again "   \
    "later.  If you continue to experience problems, please contact Information Services.\r\n\r\n"
// v must be a string literal, since it is joined by literal concatenation; the two spaces after
// ")" are part of the expected text.
#define NEW_RELEASE(v)                                                                             \
    "A new version (V" v ")  of the Zentrak has been released.\r\n\r\nThis program version is "    \
    "V3.07.0042.\r\n\r\n"

// The cases show how the release decides: the same release and an older last part (3.07.0040) pass
// silently; a lower second part, "2" and an empty release bring the maintenance log-off; a higher
// last part starts the update program; a higher second or first part offers the set-up program
// instead.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseCheck,
    ::testing::Values(ReleaseCase{"3.07.0042", nullptr, false, false},
                      ReleaseCase{"3.07.0040", nullptr, false, false},
                      ReleaseCase{"3.06.0050", MAINTENANCE, false, false},
                      ReleaseCase{"2", MAINTENANCE, false, false},
                      ReleaseCase{"", MAINTENANCE, false, false},
                      ReleaseCase{"3.07.0043", NEW_RELEASE("3.07.0043"), true, false},
                      ReleaseCase{"3.08.0000", NEW_RELEASE("3.08.0000"), false, true},
                      ReleaseCase{"4.00.0000", NEW_RELEASE("4.00.0000"), false, true}),
    [](const ::testing::TestParamInfo<ReleaseCase> &info) {
        // googletest names may hold only letters, digits and underscores, so "3.07.0042" becomes
        // "v3_07_0042" and the empty release becomes "empty".
        std::string name = info.param.release;
        for (char &ch : name)
            if (ch == '.')
                ch = '_';
        return name.empty() ? std::string("empty") : "v" + name;
    });

TEST_F(StatusCheck, NetworkUpdateWritesTheUpdateList)
{
    writeFile(path(QStringLiteral("UpdApp.exe")), "#!/bin/sh\n");
    networkFile(QStringLiteral("ZENTRAK"), "new program");
    networkFile(QStringLiteral("Help.chm"), "help");
    gstrNDir.clear();
    gstrUpdateAppDir = network.chopped(1); // the folder comes from the database; "/" is added

    EXPECT_EQ(runToEnd([] { UpdateApplication(false); }), 0);

    EXPECT_EQ(gstrNDir, network);
    // Zentrak.dat holds one "source, destination" line per file, each ending in CRLF, so the final
    // CRLF leaves an empty third element.
    const QStringList lines =
        QString::fromLocal8Bit(fileContent(path(QStringLiteral("Zentrak.dat"))))
            .split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    // The network file keeps its name "ZENTRAK" as the source, while the destination in the
    // program folder is "Zentrak".
    EXPECT_EQ(lines[0], network + QStringLiteral("ZENTRAK, ") + path(QStringLiteral("Zentrak")));
    EXPECT_EQ(lines[1], network + QStringLiteral("Help.chm, ") + path(QStringLiteral("Help.chm")));
    EXPECT_EQ(lines[2], QString());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Zentrak will be updated to the current version automatically.\r\n")));
    ASSERT_EQ(launcher.starts().size(), 1);
    EXPECT_EQ(launcher.starts()[0].program, path(QStringLiteral("UpdApp.exe")));
    // The update program is started with no arguments.
    EXPECT_TRUE(launcher.starts()[0].arguments.isEmpty());
}

TEST_F(StatusCheck, NetworkFilesThatFailVerificationAreNotInstalled)
{
    writeFile(path(QStringLiteral("UpdApp.exe")), "#!/bin/sh\n");
    networkFile(QStringLiteral("Zentrak"), "new program");
    // Neither this file nor the set-up program gets a signature; this makes the whole network
    // update fail, so no list is written and nothing is launched.
    networkFile(QStringLiteral("libextra.so"), "not signed", false);
    networkFile(QStringLiteral("Setup/Disk1/setup.exe"), "set-up", false);

    // -1: the run ends without the program being ended.
    EXPECT_EQ(runToEnd([] { UpdateApplication(false); }), -1);

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Zentrak.dat"))));
    EXPECT_TRUE(launcher.starts().isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.contains(
        QStringLiteral("A full installation must be done manually.")));
    EXPECT_TRUE(logText().contains(
        QStringLiteral("libextra.so refused: no signature or digest is published")));
}

TEST_F(StatusCheck, FullReleaseOffersTheSetUpProgram)
{
    // With both set-up programs present, the one under Disk1 is the one started.
    networkFile(QStringLiteral("Setup/Disk1/Setup.exe"), "first set-up");
    networkFile(QStringLiteral("Setup/Setup.exe"), "second set-up");
    // Yes accepts the offer to run the set-up.
    boxes.answer(vbYes);
    EXPECT_EQ(runToEnd([] { UpdateApplication(true); }), 0);
    ASSERT_EQ(launcher.starts().size(), 1);
    EXPECT_EQ(launcher.starts()[0].program, network + QStringLiteral("Setup/Disk1/Setup.exe"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Zentrak.dat"))));

    // Without a set-up program there is only the message.
    QDir(network + QStringLiteral("Setup")).removeRecursively();
    boxes.shown.clear();
    // Without the set-up folder, only the message is shown and the program goes on.
    EXPECT_EQ(runToEnd([] { UpdateApplication(true); }), -1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(
        boxes.shown[0].prompt,
        QStringLiteral("Unable to locate the Setup Installation file at '") + network +
            QStringLiteral("Setup/Setup.exe'.\r\nA full installation must be done manually."));
}

TEST_F(StatusCheck, CountdownEndsInALogOffOnTheThirtiethTick)
{
    // The label is built from gstrMsg when the window is created, so it has to be set before
    // instance().
    gstrMsg = QStringLiteral("Going down. ");
    frmLogoff &w = frmLogoff::instance();
    EXPECT_EQ(w.lblMessage->text(), QStringLiteral("Going down. ") + kTerminates);
    // Each 1000 ms tick advances the bar by 1000, so the 30000 maximum is reached on the thirtieth
    // tick: 29 ticks give 29000.
    EXPECT_EQ(w.Timer1->Interval(), 1000);
    EXPECT_EQ(w.ProgressBar1->maximum(), 30000);
    for (int tick = 1; tick < 30; ++tick)
        timerTick(w);
    // Flushing posted events here shows that no log-off was queued after 29 ticks.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(w.ProgressBar1->value(), 29000);
    EXPECT_FALSE(frmLogoff::loggedOff());

    timerTick(w);
    EXPECT_EQ(w.ProgressBar1->value(), 30000);
    // The log-off waits until the tick's handler has returned.
    EXPECT_FALSE(frmLogoff::loggedOff());
    // The posted event carries out the log-off: the window is unloaded and the master connection
    // closed.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(frmLogoff::loggedOff());
    EXPECT_FALSE(frmLogoff::loaded());
    EXPECT_EQ(gcnnMaster.State(), int(adStateClosed));
}

TEST_F(StatusCheck, CountdownRunningOutEndsTheProgram)
{
    setDatabaseRelease(QStringLiteral("3.06.0000"));
    // The single shot is queued before runToEnd enters its loop, so it runs while the check is
    // blocked in the modal window and lets the countdown run out.
    QTimer::singleShot(0, [] {
        for (int tick = 0; tick < 30; ++tick)
            timerTick(*frmLogoff::existing());
    });
    EXPECT_EQ(runToEnd([] { TestDatabaseStatus(); }), 0);
    EXPECT_TRUE(frmLogoff::loggedOff());
}

TEST_F(StatusCheck, NoCheckStartsWhileTheLogOffIsUnderWay)
{
    setDatabaseRelease(QStringLiteral("3.06.0000"));
    bool reached = false;
    // These calls run while the outer check is blocked in the log-off window.
    QTimer::singleShot(0, [&] {
        // The main window's timer and the menu fire while the log-off window is up.
        TestDatabaseStatus();
        mnuUpdateCheck_Click(false);
        reached = true;
        // Pressing LOGOFF ends the outer run, which then returns 0.
        frmLogoff::existing()->cmdLogoff->click();
    });
    EXPECT_EQ(runToEnd([] { TestDatabaseStatus(); }), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(site.requested.isEmpty());
}

TEST_F(StatusCheck, MasterDatabaseWithoutINIFileTableIsNotChecked)
{
    QDir(path(QStringLiteral("Updates"))).removeRecursively();
    // Without the INIFile table the database is not checked: no log-off, no message.
    gcnnMaster.Execute(QStringLiteral("DROP TABLE INIFile"));
    // The stale value shows gstrUpdateAppDir is reset rather than left over.
    gstrUpdateAppDir = QStringLiteral("stale");
    EXPECT_EQ(runToEnd([] { TestDatabaseStatus(); }), -1);
    EXPECT_TRUE(gstrUpdateAppDir.isEmpty());
    // The Updates folder is created again even though the check is skipped.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Updates"))).isDir());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(StatusCheck, DataAccessVersionIsCheckedOnlyForServerInstallations)
{
    // Takes the leading dotted number from the engine's version text, so the expected message can
    // be built from it.
    static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)*"));
    const QString installed = number.match(gcnnMaster.EngineVersion()).captured(0);
    ASSERT_FALSE(installed.isEmpty());
    struct Case
    {
        // A non-server installation passes whatever version is required; on a server, a
        // requirement of the first character of the installed version or an empty one passes, and
        // "99.9" fails with exactly one message box.
        bool server;
        QString required;
        bool passes;
    } cases[] = {
        {false, QStringLiteral("99.9"), true},
        {true, installed.left(1), true},
        {true, QString(), true},
        {true, QStringLiteral("99.9"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.required.toStdString());
        gtypINIFile.IsServerProduct = c.server;
        gtypINIFile.MDACVersion = c.required;
        boxes.shown.clear();
        EXPECT_EQ(ValidateMDACVersion(), c.passes);
        EXPECT_EQ(boxes.shown.size(), c.passes ? 0 : 1);
    }
    // boxes.shown is cleared in each pass, so this box is the one from the last, failing case.
    EXPECT_EQ(
        boxes.shown[0].prompt,
        QStringLiteral(
            "An incorrect version of Microsoft MDAC is installed on this machine.\r\n\r\n"
            "MDAC Version '99.9' is required for this application but MDAC Version '") +
            installed +
            QStringLiteral("' is installed.\r\n\r\nPlease contact Technical Support to have the "
                           "correct version of MDAC installed, or install a version of this "
                           "application that is compatible with the installed version of MDAC."));
    // The mismatch is shown as a critical message with only an OK button.
    EXPECT_EQ(boxes.shown[0].buttons, vbCritical | vbOKOnly);

    // In the status check the mismatch logs the user off with that text.
    EXPECT_EQ(checkAndLogOff(), 0);
    // Cases above left IsServerProduct set and "99.9" required, so the status check logs off with
    // the mismatch text.
    EXPECT_TRUE(logoffMessage.startsWith(QStringLiteral("An incorrect version of Microsoft MDAC")));
    EXPECT_TRUE(logoffMessage.endsWith(
        QStringLiteral("compatible with the installed version of MDAC.") + kTerminates));
}

TEST_F(StatusCheck, ProgramRowIsChosenByNameOnServers)
{
    struct Case
    {
        const char *name;
        short dbType;
        const char *releaseRead;
    } cases[] = {
        {"database file: the first row", 2, "3.07.0040"},
        {"server: this program's row", 1, "3.07.0042"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is rebuilt for each case with the other program's row first, so the order of
        // rows decides what a non-server read returns.
        gcnnMaster.Execute(QStringLiteral("DROP TABLE INIFile"));
        gcnnMaster.Execute(
            QStringLiteral("CREATE TABLE INIFile (ProgramName TEXT(50), Version TEXT(20), "
                           "UpdateAppDir TEXT(255))"));
        for (const char *row : {"Another|3.07.0040", "Zentrak|3.07.0042"}) {
            const QStringList v = QString::fromLatin1(row).split(QLatin1Char('|'));
            gcnnMaster.Execute(
                QStringLiteral("INSERT INTO INIFile (ProgramName, Version) VALUES (?, ?)"),
                {Variant(v[0]), Variant(v[1])});
        }
        // With type 2 (database file) the first row's release, 3.07.0040, is read; with type 1
        // (server) the row named for this program, 3.07.0042. Both pass silently, as in the
        // release cases.
        gintDBType = c.dbType;
        EXPECT_EQ(runToEnd([] { TestDatabaseStatus(); }), -1);
        EXPECT_EQ(gstrDBVersion, QString::fromLatin1(c.releaseRead));
        // On failure the first prompt is printed; value(0) gives an empty record when no box was
        // shown.
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).prompt.toStdString();
    }
}
