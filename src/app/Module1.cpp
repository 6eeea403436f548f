#include "app/Module1.h"

#include "app/SingleInstance.h"
#include "app/SplashScreen.h"
#include "core/BuildInfo.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "platform/vb/Pause.h"
#include "timelog/MainMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <iterator>

namespace zentrak {

namespace {

// The program file this run started from.
QString &startedProgramFile()
{
    static QString file;
    return file;
}

SingleInstance &programInstance()
{
    // Owned by the application object, so the socket is closed before the application goes; one
    // per program file (a test starts the program from folders of its own).
    static SingleInstance *instance = nullptr;
    static QString instanceFile;
    QString file = startedProgramFile();
    if (file.isEmpty())
        file = QCoreApplication::applicationFilePath();
    if (!instance || instanceFile != file) {
        delete instance;
        instance = new SingleInstance(file, QCoreApplication::instance());
        instanceFile = file;
    }
    return *instance;
}

// Runs one step of InitAppGlobals: a step that fails turns the debug switch on and the next runs.
template <class Step> void initStep(Step step)
{
    try {
        step();
    } catch (const std::exception &) {
        gblnDebugMode = true;
    }
}

} // namespace

StartupSteps &startupSteps()
{
    static StartupSteps steps;
    return steps;
}

QString AppPathOf(const QString &folder)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void SetProgramIdentity(const QString &programFile)
{
    const QFileInfo program(programFile);
    initStep([&] { gstrAppPath = AppPathOf(program.absolutePath()); });
    initStep([] {
        gstrVersion =
            FormatVersion(ZENTRAK_VERSION_MAJOR, ZENTRAK_VERSION_MINOR, ZENTRAK_VERSION_REVISION);
    });
    initStep([&] { gstrExeName = program.fileName(); });
    initStep([] {
        gstrAppTitle = QStringLiteral(ZENTRAK_TITLE);
        gstrCompanyInfo = QStringLiteral(ZENTRAK_COMPANY);
    });
    initStep([&] {
        if (!program.exists())
            throw VbError(vberr::FileNotFound, errorText(vberr::FileNotFound));
        const QDate d = program.lastModified().date();
        gstrExeDate = QStringLiteral("%1/%2/%3")
                          .arg(d.month(), 2, 10, QLatin1Char('0'))
                          .arg(d.day(), 2, 10, QLatin1Char('0'))
                          .arg(d.year(), 4, 10, QLatin1Char('0'));
    });
}

void InitAppGlobals(const QString &programFile)
{
    startedProgramFile() =
        programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
    SetProgramIdentity(startedProgramFile());
    initStep([] {
        // A start-up run again in this process (as tests do) is answering already.
        if (programInstance().listening())
            return;
        if (programInstance().anotherIsRunning())
            ActivatePrevInstance();
        else
            programInstance().listen();
    });
    initStep([] { rtnFindHelpFile(); });
}

void ActivatePrevInstance()
{
    // The running instance has come to the front: end without a word, touching nothing.
    if (programInstance().activateRunning())
        EndProgram(0);
}

void rtnFindHelpFile()
{
    struct Candidate
    {
        QString relativePath;
        bool classicInProgramFolder;
    };
    const QString help = QStringLiteral("HelpFiles/");
    const Candidate order[] = {
        {gstrExeName + QStringLiteral(".chm"), false},
        {help + gstrExeName + QStringLiteral(".chm"), false},
        {gstrExeName + QStringLiteral(".hlp"), true},
        {help + gstrExeName + QStringLiteral(".hlp"), false},
    };
    for (const Candidate &c : order) {
        QString found = findFileNoCase(gstrAppPath, c.relativePath);
        if (found.isEmpty())
            continue;
        if (c.classicInProgramFolder)
            found = found.left(found.size() - 4) + QStringLiteral(".HLP");
        gstrHelpFile = found;
        break;
    }
    if (!gstrHelpFile.isEmpty())
        gstrDefaultStatus = QStringLiteral("Press 'F1' for help on this Form or Highlighted Field");
}

void Main(const QString &programFile)
{
    InitAppGlobals(programFile);
    // The control database's key derivation runs while the splash window is made and drawn; an
    // engine it opened that this start-up did not take is not left for another.
    OpenControlDatabaseAhead();
    struct DropUntaken
    {
        ~DropUntaken() { Connection::DropAhead(); }
    } dropUntaken;

    const std::function<void()> steps[] = {
        [] { DebugBreak(); },
        [] { gblnUseDefaultDB = true; },
        [] { SplashScreen::instance().SubTitle->setText(gstrAppTitle + QLatin1Char(' ')); },
        [] { setHourglassPointer(); },
        [] {
            SplashScreen::instance().Show();
            DoEvents();
        },
        [] {
            glngColorLocked = 0xE6D8C1;
            glngColorNormal = 0xFFFFFF;
            glngColorOptional = 0xC0FFFF;
        },
        [] {
            if (startupSteps().OpenControlDatabase() != 0)
                UnexpectedError(QStringLiteral("MAIN"), VbError(0, QString()));
        },
        [] { gintResponse = startupSteps().rtnOpenNetworkDatabase(); },
        [] {
            MainMenu::instance().Show();
            DoEvents();
        },
        [] { setDefaultPointer(); },
        [] {
            if (SplashScreen::loaded())
                SplashScreen::instance().Unload();
        },
    };
    // With the debug switch on and a debugger attached a failing step is retried after the break.
    for (size_t i = 0; i < std::size(steps);) {
        try {
            steps[i]();
            ++i;
        } catch (const std::exception &e) {
            if (!DebugBreak())
                UnexpectedError(QStringLiteral("Module1:Main"), e);
        }
    }
}

} // namespace zentrak
