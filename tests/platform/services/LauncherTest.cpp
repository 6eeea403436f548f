/*
 * Tests the launcher service against real programs found on PATH. It also tests the link, document
 * and help-viewer openers against ServiceDoubles, which records what would have been handed over.
 * The process tests check that arguments pass through literally, that exit codes come back, and
 * that a failed start gives process id 0. They also check that a timeout or a wait by id leaves a
 * program running until it really exits. The opener tests check which addresses and files are
 * accepted and exactly which URLs are passed on.
 */
#include "platform/services/Launcher.h"
#include "support/ServiceDoubles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

namespace zentrak::test {
namespace {

QString program(const char *name)
{
    // A missing program fails the test but the empty path is still returned, so the calling test
    // carries on.
    QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name;
    return path;
}

TEST(Launcher, ArgumentsReachTheProgramLiterallyWithoutAShell)
{
    QTemporaryDir dir;
    // Each name holds characters a shell would interpret: spaces, a semicolon, command
    // substitution, quotes and a glob. Passing them literally must yield exactly these four files
    // and nothing else.
    const QStringList names = {"a b; touch pwned", "$(touch pwned2)", "quote\"d 'x'", "*"};
    QStringList args;
    for (const QString &n : names)
        args << dir.filePath(n);
    ProcessResult r = launcherService().startAndWait(program("touch"), args, vbNormalFocus, 10000);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    QStringList made = QDir(dir.path()).entryList(QDir::Files);
    // Both lists are sorted so the comparison does not depend on listing order.
    made.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(made, expected);
}

TEST(Launcher, WaitingGivesTheExitCode)
{
    EXPECT_EQ(launcherService().startAndWait(program("true"), {}, vbNormalFocus, 10000).exitCode,
              0);
    EXPECT_EQ(launcherService().startAndWait(program("false"), {}, vbNormalFocus, 10000).exitCode,
              1);
    // The exit code also comes back when the program is started with vbHide.
    EXPECT_EQ(
        launcherService().startAndWait(program("sh"), {"-c", "exit 7"}, vbHide, 10000).exitCode, 7);
}

TEST(Launcher, AProgramThatCannotStartGivesNoProcess)
{
    const QString missing = QStringLiteral("/nonexistent/Update.exe");
    ProcessResult r = launcherService().startAndWait(missing, {}, vbNormalFocus, 1000);
    EXPECT_FALSE(r.started);
    // A failed start reports process id 0, the same value startDetached returns for a missing or
    // empty program.
    EXPECT_EQ(r.processId, 0);
    EXPECT_EQ(launcherService().startDetached(missing, {}, vbNormalFocus), 0);
    EXPECT_EQ(launcherService().startDetached(QString(), {}, vbNormalFocus), 0);
}

TEST(Launcher, ATimeOutLeavesTheProgramRunning)
{
    QElapsedTimer t;
    t.start();
    ProcessResult r = launcherService().startAndWait(program("sleep"), {"30"}, vbNormalFocus, 200);
    // Well under the 30 seconds the program sleeps, which shows the wait ended at its 200 ms
    // limit.
    EXPECT_LT(t.elapsed(), 10000);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    ASSERT_GT(r.processId, 0);
    EXPECT_FALSE(launcherService().waitForExit(r.processId, 100));
    ::kill(pid_t(r.processId), SIGKILL);
    EXPECT_TRUE(launcherService().waitForExit(r.processId, 5000));
}

TEST(Launcher, WaitsForADetachedProgramByItsId)
{
    qint64 quick = launcherService().startDetached(program("sleep"), {"0.2"}, vbNormalFocus);
    ASSERT_GT(quick, 0);
    EXPECT_TRUE(launcherService().waitForExit(quick, 10000));

    qint64 slow = launcherService().startDetached(program("sleep"), {"30"}, vbNormalFocus);
    ASSERT_GT(slow, 0);
    EXPECT_FALSE(launcherService().waitForExit(slow, 150));
    ::kill(pid_t(slow), SIGKILL);
    EXPECT_TRUE(launcherService().waitForExit(slow, 5000));
    // An id that names no process is not waited for.
    EXPECT_TRUE(launcherService().waitForExit(0, -1));
}

TEST(Launcher, OnlyWebLinksGoToTheBrowser)
{
    ServiceDoubles doubles;
    const struct
    {
        const char *address;
        const char *opened; // nullptr: refused
    } cases[] = {
        {"http://www.example.com/", "http://www.example.com/"},
        {"HTTPS://example.com/cgi/updates.pl?product=ZT-030742-U",
         "https://example.com/cgi/updates.pl?product=ZT-030742-U"},
        {"  https://example.com  ", "https://example.com"},
        {"www.example.com", "http://www.example.com"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:support@example.com", nullptr},
        {"ftp://example.com/file", nullptr},
        {"smb://server/share", nullptr},
        {"http://", nullptr},
        {"www.exa mple.com", nullptr},
        {"/etc/passwd", nullptr},
        {"", nullptr},
    };
    // Collects the normalised forms of the accepted addresses, in table order, to compare with
    // what the double recorded.
    QStringList expected;
    for (const auto &c : cases) {
        EXPECT_EQ(openWebLink(QString::fromLatin1(c.address)), c.opened != nullptr) << c.address;
        EXPECT_EQ(isWebLink(QString::fromLatin1(c.address)), c.opened != nullptr) << c.address;
        if (c.opened)
            expected << QString::fromLatin1(c.opened);
    }
    EXPECT_EQ(doubles.launcher.openedUrls(), expected);
}

TEST(Launcher, DocumentsOpenOnlyWithARegisteredApplication)
{
    ServiceDoubles doubles;
    QTemporaryDir dir;
    const QString manual = dir.filePath("Zentrak.PDF");
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();

    // Registers a handler for PDF in the double; openDocument and openTarget then each hand over
    // the file URL, which gives two identical entries.
    doubles.launcher.applications["application/pdf"] = "org.gnome.Evince.desktop";
    EXPECT_EQ(mimeTypeOf(manual), "application/pdf");
    EXPECT_TRUE(openDocument(manual));
    EXPECT_TRUE(openTarget(manual));
    EXPECT_EQ(doubles.launcher.openedUrls(), QStringList({QUrl::fromLocalFile(manual).toString(),
                                                          QUrl::fromLocalFile(manual).toString()}));

    // Nothing registered, or no such file: a quiet false and nothing handed over.
    doubles.launcher.calls.clear();
    doubles.launcher.applications["application/pdf"] = QString();
    EXPECT_FALSE(openDocument(manual));
    doubles.launcher.applications["application/pdf"] = "org.gnome.Evince.desktop";
    EXPECT_FALSE(openDocument(dir.filePath("Missing.PDF")));
    // A directory is refused just like a missing file.
    EXPECT_FALSE(openDocument(dir.path()));
    EXPECT_FALSE(openTarget("mailto:support@example.com"));
    EXPECT_TRUE(doubles.launcher.calls.isEmpty());
}

TEST(Launcher, HelpViewerIsTheApplicationForTheHelpFilesType)
{
    ServiceDoubles doubles;
    QTemporaryDir dir;
    const QString help = dir.filePath("Zentrak.chm");
    QFile f(help);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ITSF");
    f.close();
    // Cleared so there is no fallback viewer; only a registration for the help file's type then
    // gives a result.
    doubles.launcher.defaultViewer.clear();
    EXPECT_EQ(helpViewer(help), "");
    doubles.launcher.applications[mimeTypeOf(help)] = "xchm.desktop";
    EXPECT_EQ(helpViewer(help), "xchm.desktop");
    // A file that does not exist gives no viewer.
    EXPECT_EQ(helpViewer(dir.filePath("Missing.chm")), "");
}

} // namespace
} // namespace zentrak::test
