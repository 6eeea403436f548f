/*
 * Tests how the program learns its identity from its file, finds its help file, lays out its
 * splash window and keeps to one running instance. Most tests set the program globals directly and
 * call one start-up step at a time. The process tests instead run a copy of the built program from
 * the test's program folder and read the log it writes. Those tests expect a second start to bring
 * the first instance forward, end with code 0 and leave the log as it was.
 */
#include "support/CoreTest.h"

#include "app/Module1.h"
#include "app/SingleInstance.h"
#include "app/SplashScreen.h"
#include "core/BuildInfo.h"
#include "platform/forms/StatusBar.h"
#include "timelog/MainMenu.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// The parent folders are made first because opening a QFile does not create them; opening for
// writing leaves an empty file, or empties one that is already there.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, so a log that is missing compares like an empty
    // one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the built program in the test's program folder, so the test's instance is its own.
QString installProgram(const QString &programDir)
{
    // Joined without a separator, so programDir must already end in one.
    const QString target = programDir + QStringLiteral("Zentrak");
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZENTRAK_PROGRAM_DIR "/Zentrak"), target));
    // The owner gets execute permission so the copy can be started as a process.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}

// True only once the process has stopped within the given time; the process is left running when
// the time runs out.
bool finishes(QProcess &p, int milliseconds)
{
    return waitUntil([&p] { return p.state() == QProcess::NotRunning; }, milliseconds);
}

} // namespace

TEST(ProgramIdentity, ProgramFolderKeepsItsCaseAndEndsInOneSeparator)
{
    // The root stays "/", a separator is added only when one is missing, and the case of the path
    // is kept.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("/opt/Zentrak"), QStringLiteral("/opt/Zentrak/")},
        {QStringLiteral("/opt/Zentrak/"), QStringLiteral("/opt/Zentrak/")},
        {QStringLiteral("/Home/Pat/My Programs/ZenTrak"),
         QStringLiteral("/Home/Pat/My Programs/ZenTrak/")},
    };
    for (const auto &[folder, expected] : cases)
        EXPECT_EQ(AppPathOf(folder), expected) << folder.toStdString();
}

TEST(ProgramIdentity, VersionTextHasTwoDigitMinorAndFourDigitRevision)
{
    // The minor number is padded to two digits and the revision to four, while the major is not
    // padded: 3, 7, 42 gives "3.07.0042".
    EXPECT_EQ(FormatVersion(3, 7, 42), QStringLiteral("3.07.0042"));
    EXPECT_EQ(FormatVersion(12, 0, 5), QStringLiteral("12.00.0005"));
    EXPECT_EQ(FormatVersion(0, 10, 1234), QStringLiteral("0.10.1234"));
}

TEST(ProgramIdentity, TakenFromTheProgramFile)
{
    QTemporaryDir root;
    const QString program = root.path() + QStringLiteral("/Mixed Case/ZenTrak");
    touch(program);
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A leap day, so the expected "02/29/2024" shows month-first order with zero-padded month and
    // day.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(23, 15, 0)),
                              QFileDevice::FileModificationTime));
    f.close();

    SetProgramIdentity(program);

    EXPECT_EQ(gstrAppPath, root.path() + QStringLiteral("/Mixed Case/"));
    EXPECT_EQ(gstrExeName, QStringLiteral("ZenTrak"));
    EXPECT_EQ(gstrExeDate, QStringLiteral("02/29/2024"));
    EXPECT_EQ(gstrAppTitle, QStringLiteral(ZENTRAK_TITLE));
    EXPECT_EQ(gstrCompanyInfo, QStringLiteral(ZENTRAK_COMPANY));
    EXPECT_EQ(gstrVersion, FormatVersion(ZENTRAK_VERSION_MAJOR, ZENTRAK_VERSION_MINOR,
                                         ZENTRAK_VERSION_REVISION));
    // With the program file present, debug mode stays off; the next test shows the other case.
    EXPECT_FALSE(gblnDebugMode);
}

TEST(ProgramIdentity, MissingProgramFileTurnsTheDebugSwitchOnAndGoesOn)
{
    QTemporaryDir root;
    // No file is at this path, so the date is left empty and debug mode is turned on, while the
    // name still comes from the path.
    SetProgramIdentity(root.path() + QStringLiteral("/Zentrak"));
    EXPECT_TRUE(gstrExeDate.isEmpty());
    EXPECT_TRUE(gblnDebugMode);
    EXPECT_EQ(gstrExeName, QStringLiteral("Zentrak"));
    EXPECT_EQ(gstrAppTitle, QStringLiteral(ZENTRAK_TITLE));
}

TEST(HelpFile, FirstThatExistsInSearchOrder)
{
    const QString press = QStringLiteral("Press 'F1' for help on this Form or Highlighted Field");
    struct Case
    {
        QStringList files;
        QString expected; // relative to the program folder; empty: no help file
    };
    // Each case lists the files that exist, in the order they are searched: the .chm in the
    // program folder, then in HelpFiles, then the .hlp in both places. The names are matched
    // without regard to case, and the expected result is compared as text, so the spelling of each
    // expected name is exactly what the search must give back.
    const Case cases[] = {
        {{}, QString()},
        {{"Zentrak.chm", "HelpFiles/Zentrak.chm", "Zentrak.hlp"}, "Zentrak.chm"},
        {{"HelpFiles/Zentrak.chm", "Zentrak.hlp"}, "HelpFiles/Zentrak.chm"},
        {{"Zentrak.hlp", "HelpFiles/Zentrak.hlp"}, "Zentrak.HLP"},
        {{"HelpFiles/Zentrak.hlp"}, "HelpFiles/Zentrak.hlp"},
        {{"helpfiles/ZENTRAK.CHM", "Zentrak.hlp"}, "helpfiles/ZENTRAK.CHM"},
        {{"Other.chm", "HelpFiles/Zentrak.pdf"}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir root;
        for (const QString &file : c.files)
            touch(root.path() + QLatin1Char('/') + file);
        // Ends in a separator, as AppPathOf makes it, because the expected path joins it directly
        // to a relative name.
        gstrAppPath = root.path() + QLatin1Char('/');
        gstrExeName = QStringLiteral("Zentrak");
        // Both are cleared so that a value left from an earlier case cannot pass for a find.
        gstrHelpFile.clear();
        gstrDefaultStatus.clear();

        rtnFindHelpFile();

        EXPECT_EQ(gstrHelpFile, c.expected.isEmpty() ? QString() : gstrAppPath + c.expected);
        // The default status is set only when a help file is found.
        EXPECT_EQ(gstrDefaultStatus, c.expected.isEmpty() ? QString() : press);
    }
}

TEST(SplashScreenText, CompanyLineJoinsThePartsWithStars)
{
    EXPECT_EQ(SplashScreen::CompanyLine(
                  QStringLiteral("Maker Inc;12 Elm St;Springfield;www.maker.example")),
              QStringLiteral("Maker Inc *12 Elm St *Springfield *www.maker.example"));
    EXPECT_EQ(SplashScreen::CompanyLine(QStringLiteral("Maker Inc")), QStringLiteral("Maker Inc"));
    // Each semicolon becomes " *" and empty parts are kept: "A;;B;" gives "A * *B *".
    EXPECT_EQ(SplashScreen::CompanyLine(QStringLiteral("A;;B;")), QStringLiteral("A * *B *"));
}

TEST_F(CoreTest, SplashScreenIsLaidOutForTheLargeSizeAndLogsItsLoad)
{
    gstrDefaultStatus = QStringLiteral("Press 'F1' for help on this Form or Highlighted Field");
    // Set beforehand to show that loading the splash window clears this bookmark.
    gvarBookmark[2] = Variant(7);

    SplashScreen &splash = SplashScreen::instance();

    // 9630 by 7260 twips less the 405 of the title bar and borders, at 15 twips a pixel.
    EXPECT_EQ(splash.size(), QSize(642, 457));
    // The background image fills the whole window.
    EXPECT_EQ(splash.imgBackground->geometry(), QRect(0, 0, 642, 457));
    EXPECT_EQ(splash.SubTitle->geometry(), QRect(16, 120, 612, 49));
    EXPECT_EQ(splash.CompanyName->geometry(), QRect(4, 441, 622, 17));
    // No message title of its own: the caption is the program title alone.
    EXPECT_EQ(splash.Caption(), QStringLiteral("Zentrak"));
    EXPECT_EQ(splash.SubTitle->text(), QStringLiteral("Zentrak "));
    EXPECT_EQ(splash.CompanyName->text(),
              SplashScreen::CompanyLine(QStringLiteral(ZENTRAK_COMPANY)));
    EXPECT_TRUE(splash.SubTitle->font().bold());
    EXPECT_TRUE(splash.SubTitle->font().italic());
    EXPECT_EQ(splash.SubTitle->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(splash.CompanyName->font().bold());
    EXPECT_TRUE(splash.font().bold());
    EXPECT_TRUE(splash.StatusBar1->isHidden());
    // The status bar has five panels, and the one at index 1 holds the default status.
    EXPECT_EQ(splash.StatusBar1->panelCount(), 5);
    EXPECT_EQ(splash.StatusBar1->panelText(1), gstrDefaultStatus);
    EXPECT_TRUE(gvarBookmark[2].isEmpty());
    // The entry starts on a new line of its own, ended by CR LF.
    EXPECT_TRUE(logText().contains(QStringLiteral("\r\nForm Loaded: SplashScreen: ")));

    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // On a real display (tools/screenshot) keep the window up long enough to be captured.
        splash.Show();
        QEventLoop loop;
        QTimer::singleShot(4000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

TEST(SingleInstanceSocket, LeftOverOrSilentInstanceLetsStartUpGoOn)
{
    QTemporaryDir root;
    SingleInstance instance(root.path() + QStringLiteral("/Zentrak"));
    // A socket file left behind by an instance that did not end cleanly.
    const QString leftOver = QDir::tempPath() + QLatin1Char('/') + instance.serverName();
    touch(leftOver);
    // Within 300 ms, a stale file does not count as a running instance, and listening then
    // succeeds over it.
    EXPECT_FALSE(instance.anotherIsRunning(300));
    EXPECT_TRUE(instance.listen());
    // Removed so that no later test meets this socket.
    QLocalServer::removeServer(instance.serverName());

    // An instance that takes connections but never answers: this start goes on.
    QLocalServer silent;
    // The name the test executable's own instance would use, so that this start meets the server
    // below.
    const QString ownName = SingleInstance(QCoreApplication::applicationFilePath()).serverName();
    QLocalServer::removeServer(ownName);
    ASSERT_TRUE(silent.listen(ownName));
    // Ending the program throws here, so EXPECT_NO_THROW confirms that start-up went on past the
    // silent instance.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    EXPECT_NO_THROW(ActivatePrevInstance());
    setEndProgramHandler({});
    silent.close();
}

TEST_F(CoreTest, SecondStartBringsTheRunningWindowForwardAndLeavesTheLogAlone)
{
    const QString program = installProgram(programDir());
    SingleInstance running(program);
    ASSERT_TRUE(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activated);
    MainMenu &main = MainMenu::instance();
    main.Show();
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    WriteLog(QStringLiteral("Form Loaded: MainMenu"));
    // A byte copy of the log taken before the second start, so that any write by that start shows
    // up.
    const QByteArray logBefore = readFile(LogFilePath());

    QProcess second;
    second.setWorkingDirectory(homeDir());
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(finishes(second, 20000));

    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Exactly one activation signal, and the minimized main window is restored.
    EXPECT_EQ(activated.count(), 1);
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(readFile(LogFilePath()), logBefore);
    // The second start writes no error log either.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ZentrakError.log"))));
}

TEST_F(CoreTest, StartedProgramWritesTheLogHeaderAndASecondStartLeavesIt)
{
    const QString program = installProgram(programDir());
    QProcess first;
    first.setWorkingDirectory(homeDir());
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString log = path(QStringLiteral("Zentrak.log"));
    // Waits for the splash entry and a complete line end, so the header is not read while it is
    // half written.
    const bool started = waitUntil(
        [&] {
            return QString::fromUtf8(readFile(log)).contains(QStringLiteral("SplashScreen: ")) &&
                   readFile(log).endsWith("\r\n");
        },
        30000);
    // The first process is killed before failing, so no program is left running.
    if (!started) {
        first.kill();
        first.waitForFinished();
        FAIL() << "the program wrote no splash window entry";
    }

    const QByteArray logBytes = readFile(log);
    const QStringList lines = QString::fromUtf8(logBytes).split(QStringLiteral("\r\n"));
    const QFileInfo file(program);
    // The C locale keeps month names and AM/PM independent of the machine's settings.
    const QLocale c = QLocale::c();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0],
              QStringLiteral("Program: Zentrak; Version: %1; Date: %2; Time: %3")
                  .arg(FormatVersion(ZENTRAK_VERSION_MAJOR, ZENTRAK_VERSION_MINOR,
                                     ZENTRAK_VERSION_REVISION),
                       c.toString(file.lastModified().date(), QStringLiteral("MM/dd/yyyy")),
                       c.toString(file.lastModified().time(), QStringLiteral("h:mm:ss AP"))));
    // The OS line is followed by four non-empty fields, each separated by a tab.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^OS: [^\t]*(\t[^\t]+){4}$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Examining Error File: '%1'").arg(log));
    EXPECT_EQ(lines[3], QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Log started: \\d\\d/\\d\\d/\\d{4}$"))
                    .match(lines[4])
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^Form Loaded: SplashScreen: {23}\\d{1,2}:\\d\\d:\\d\\d [AP]M$"))
                    .match(lines[5])
                    .hasMatch())
        << lines[5].toStdString();
    // "Form Loaded: SplashScreen:" is 26 characters, and 23 spaces follow it, so the time starts
    // in column 49 whatever the number of digits in the hour.
    EXPECT_EQ(lines[5].indexOf(QRegularExpression(QStringLiteral("\\d"))), 49);

    QProcess second;
    second.setWorkingDirectory(homeDir());
    second.start(program, {});
    const bool secondEnded = second.waitForStarted(10000) && finishes(second, 20000);
    // Checked before the kill, to show the second start did not end the first.
    const bool firstStillRuns = first.state() == QProcess::Running;
    first.kill();
    first.waitForFinished();
    // The killed instance cannot remove its socket, so it is removed here for the tests that
    // follow.
    QLocalServer::removeServer(SingleInstance(program).serverName());

    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(firstStillRuns);
    // The earlier header is kept byte for byte, and whatever comes after it holds no second splash
    // entry.
    EXPECT_EQ(readFile(log).left(logBytes.size()), logBytes);
    EXPECT_FALSE(readFile(log).mid(logBytes.size()).contains("SplashScreen"));
}
