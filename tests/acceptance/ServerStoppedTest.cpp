// The MariaDB server stops while the program runs: an entry being typed is refused with the
// server's own words and kept as typed, and the periodic status check offers the retry box, whose
// Cancel logs the user off. The test starts a server of its own and stops it by its process id.

#include "MainWindowFixture.h"

#include "core/Globals.h"
#include "timelog/MainMenu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace zentrak::test {
namespace {

class ServerStoppedTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        stopServer();
        MainWindowTest::TearDown();
    }

    // Starts a private server with the tools' script; false (and a failure) when it did not come.
    bool startServer()
    {
        QProcess p;
        p.setProgram(QStringLiteral("bash"));
        p.setArguments({QStringLiteral("-c"),
                        QStringLiteral("source \"$1/tools/mariadb-test-server\" && "
                                       "mariadb_test_start \"$2\" >/dev/null && "
                                       "echo \"$ZENTRAK_TEST_MARIADB_PORT\" && "
                                       "echo \"$ZENTRAK_TEST_MARIADB_PASSWORD\""),
                        QStringLiteral("start"), QStringLiteral(ZENTRAK_SOURCE_DIR),
                        serverDir.path()});
        p.start();
        if (!p.waitForFinished(180000) || p.exitCode() != 0) {
            ADD_FAILURE() << "the private MariaDB server did not start: "
                          << p.readAllStandardError().toStdString();
            return false;
        }
        const QStringList out =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (out.size() < 2)
            return false;
        qputenv("ZENTRAK_TEST_MARIADB_PORT", out[0].trimmed().toUtf8());
        qputenv("ZENTRAK_TEST_MARIADB_PASSWORD", out[1].trimmed().toUtf8());
        QFile pidFile(serverDir.filePath(QStringLiteral("mysqld.pid")));
        if (pidFile.open(QIODevice::ReadOnly))
            serverPid = QString::fromLatin1(pidFile.readAll()).trimmed().toLong();
        return serverPid > 0;
    }

    // The main window on a private server of this test's own; the shared server's settings give
    // way to the private server's for the start only.
    void startOnPrivateServer()
    {
        const QByteArray sharedPort = qgetenv("ZENTRAK_TEST_MARIADB_PORT");
        const QByteArray sharedPassword = qgetenv("ZENTRAK_TEST_MARIADB_PASSWORD");
        ASSERT_FALSE(sharedPort.isEmpty()) << "run the tests through tools/test";
        ASSERT_TRUE(startServer());
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::Server));
        showMainWindow();
        qputenv("ZENTRAK_TEST_MARIADB_PORT", sharedPort);
        qputenv("ZENTRAK_TEST_MARIADB_PASSWORD", sharedPassword);
    }

    // The boxes said from `shown` on: at least two retry boxes, OK and Cancel, and never the
    // unexpected-error box.
    void expectRetryBoxes(qsizetype shown) const
    {
        const QList<RecordedBox> said = boxes.shown.mid(shown);
        ASSERT_GE(said.size(), 2);
        for (const RecordedBox &b : said)
            EXPECT_FALSE(b.prompt.contains(QStringLiteral("Unexpected Error")))
                << b.prompt.toStdString();
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(said[i].prompt.endsWith(
                QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program")))
                << said[i].prompt.toStdString();
            EXPECT_EQ(said[i].buttonSet(), vbOKCancel);
        }
    }

    void stopServer()
    {
        if (serverPid <= 0)
            return;
        ::kill(pid_t(serverPid), SIGKILL);
        for (int i = 0; i < 100 && QDir(QStringLiteral("/proc/%1").arg(serverPid)).exists(); ++i)
            QThread::msleep(50);
        serverPid = 0;
    }

    QTemporaryDir serverDir;
    long serverPid = 0;
};

TEST_F(ServerStoppedTest, TheEntryIsKeptAndTheStatusCheckOffersTheRetryBox)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer());

    click(QStringLiteral("new"));
    type(QStringLiteral("txtDateTime"), monday.toString(QStringLiteral("MM/dd/yyyy")));
    type(QStringLiteral("txtStartTime"), QStringLiteral("08:00"));
    type(QStringLiteral("txtEndTime"), QStringLiteral("09:30"));
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    type(QStringLiteral("txtActivity"), QStringLiteral("Typed before the server went"));

    stopServer();
    clientID = 0; // nothing to clean up on a server that is gone

    // Save: the server's refusal is said, and the entry stays as typed, still being added.
    qsizetype shown = boxes.shown.size();
    try {
        click(QStringLiteral("save"));
    } catch (const ProgramEnded &) {
        FAIL() << "the program ended on Save";
    }
    ASSERT_GT(boxes.shown.size(), shown);
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(),
              QStringLiteral("Typed before the server went"));
    EXPECT_EQ(ctl(QStringLiteral("txtStartTime")).Text(), QStringLiteral("08:00"));
    EXPECT_TRUE(gblnChangesPending);

    // The user gives the entry up; the next status check finds the server gone: the retry box,
    // OK tries again (still gone: the box again), Cancel ends the program as the user's choice.
    boxes.answer(vbYes);
    click(QStringLiteral("cancel"));
    ASSERT_FALSE(gblnChangesPending);
    shown = boxes.shown.size();
    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    bool ended = false;
    try {
        MainMenu::Timer1Hook();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    expectRetryBoxes(shown);
}

TEST_F(ServerStoppedTest, CheckForUpdatesOffersTheRetryBoxInsteadOfEndingWithAnError)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer());

    stopServer();
    clientID = 0; // nothing to clean up on a server that is gone

    // Help, Check for updates: its status check reads from the server, which is gone. The user
    // gets the retry box as at the timer's check (OK tries again, Cancel ends as the user's
    // choice), never the unexpected-error box.
    const qsizetype shown = boxes.shown.size();
    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    bool ended = false;
    try {
        window().mnuUpdateCheck_Click();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    expectRetryBoxes(shown);
}

} // namespace
} // namespace zentrak::test
