// The network update installer: brings the program to the release the master database carries,
// from the network update folder.

#include "app/modUpdates.h"
#include "app/modUpdatesParts.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/Launcher.h"
#include "platform/services/SettingsStore.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zentrak {

namespace {

// The network installer starts its programs itself, without waiting.
bool startProgram(const QString &path, int windowStyle)
{
    // Any nonzero value from the launcher counts as success. Both callers ignore the result and
    // close the program either way.
    return launcherService().startDetached(path, {}, windowStyle) != 0;
}

} // namespace

namespace updates {

// Builds the list the update program reads: one line per file, source and destination joined by ",
// " and ended by CR LF. With folder "N:/upd/", program path "C:/App/", exeName "Zen.exe", found
// name "ZEN.EXE" and files {"ZEN.EXE", "a.dll"}, the text is "N:/upd/ZEN.EXE, C:/App/Zen.exe" then
// "N:/upd/a.dll, C:/App/a.dll", each with CR LF.
QString updateListText(const QString &updateFolder, const QString &appPath, const QString &exeName,
                       const QString &programFileFound, const QStringList &folderFiles)
{
    // The program file goes first, read from the name it really has in the update folder and
    // written over the running program's own file. It is not listed a second time under its own
    // name: on this file system that would add a second copy of the program.
    QString text =
        updateFolder + programFileFound + QStringLiteral(", ") + appPath + exeName + kCrLf;
    for (const QString &name : folderFiles) {
        // The tests are case-sensitive, so the program is skipped under both the running name and
        // the name found in the folder; in the example "ZEN.EXE" matches the second test.
        if (name == exeName || name == programFileFound)
            continue;
        text += updateFolder + name + QStringLiteral(", ") + appPath + name + kCrLf;
    }
    // The program's line is always there, so an empty folder list still gives one line.
    return text;
}

} // namespace updates

using namespace updates;

void UpdateApplication(bool fullSetup)
{
    // Takes one of two routes. When the program and UpdApp.exe both exist and no full setup is
    // asked for, every file of the folder is verified, the copy list is written and UpdApp.exe
    // takes over. Otherwise, or when any file is refused, the folder's Setup program is verified,
    // offered and started.
    try {
        QString folder = gstrNDir;
        if (folder.isEmpty())
            folder = GetSetting(gstrExeName, QStringLiteral("Directories"), QStringLiteral("NDir"),
                                QString());
        if (folder.isEmpty())
            folder = gstrUpdateAppDir;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        gstrNDir = folder;

        const QString tail = QStringLiteral("Contact Information Services if ") + gstrExeName +
                             QStringLiteral(" fails to start properly") + kCrLf + gstrExeName +
                             QStringLiteral(" is terminating");

        // An empty result counts as not found. Without the program in the folder, or UpdApp.exe
        // beside the running one, the quick route is skipped.
        const QString programFile = findExistingFile(folder, gstrExeName);
        const QString updateProgram = findExistingFile(gstrAppPath, QStringLiteral("UpdApp.exe"));
        if (!fullSetup && !programFile.isEmpty() && !updateProgram.isEmpty()) {
            QStringList names;
            // Only plain files are taken, sorted by name, so the Setup subfolder is not copied.
            // Signature files are left out of both the checks and the copy list.
            const auto entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo &fi : entries)
                if (!fi.fileName().endsWith(QLatin1String(".sig"), Qt::CaseInsensitive))
                    names.append(fi.fileName());
            bool verified = true;
            // Every file must pass before anything is written. The first refusal is logged, stops
            // the loop, and leaves the code to fall through to the Setup route below.
            for (const QString &name : names) {
                const Verdict v = verifyNetworkFile(folder + name);
                if (!v.ok) {
                    WriteLog(QStringLiteral("Update file ") + folder + name +
                             QStringLiteral(" refused: ") + v.reason);
                    verified = false;
                    break;
                }
            }
            if (verified) {
                gstrMsg = gstrExeName +
                          QStringLiteral(" will be updated to the current version automatically.") +
                          kCrLf +
                          QStringLiteral("Re-run the application to use the new program version.") +
                          kCrLf + kCrLf + tail;
                // The box offers OK only, so its answer changes nothing; it is shown before the
                // list is written.
                gintResponse = MsgBox(gstrMsg, vbInformation | vbOKOnly, gstrMsgTitle);

                // QSaveFile writes to a temporary file and replaces the .dat only on commit, so a
                // failed write leaves no partial list.
                QSaveFile list(gstrAppPath + gstrExeName + QStringLiteral(".dat"));
                const QString text = updateListText(folder, gstrAppPath, gstrExeName,
                                                    QFileInfo(programFile).fileName(), names);
                // A failure to open, write or commit raises error 75, which the catch below
                // reports. The program then stays open and UpdApp.exe is not started.
                if (!list.open(QIODevice::WriteOnly) || list.write(text.toLocal8Bit()) < 0 ||
                    !list.commit())
                    raiseError(75, gstrExeName + QStringLiteral(".dat"));

                // Files and databases are closed before the update program starts, so none is held
                // open by this process while files are replaced.
                CloseAllFilesAndDatabases();
                CloseMasterDatabase();
                startProgram(updateProgram, vbNormalFocus);
                UnloadAllForms();
                EndProgram(0);
            }
        }

        // Setup.exe is looked for under Setup/Disk1 first, then under Setup; the message names
        // only the second place.
        QString setup = findExistingFile(folder, QStringLiteral("Setup/Disk1/Setup.exe"));
        const QString secondPath = folder + QStringLiteral("Setup/Setup.exe");
        if (setup.isEmpty())
            setup = findExistingFile(folder, QStringLiteral("Setup/Setup.exe"));
        if (setup.isEmpty()) {
            gstrMsg = QStringLiteral("Unable to locate the Setup Installation file at '") +
                      secondPath + QStringLiteral("'.") + kCrLf +
                      QStringLiteral("A full installation must be done manually.");
            gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
            return;
        }
        // The installer is checked the same way as the update files, before the user is asked, so
        // an unverified Setup is never offered.
        const Verdict v = verifyNetworkFile(setup);
        if (!v.ok) {
            WriteLog(QStringLiteral("Update file ") + setup + QStringLiteral(" refused: ") +
                     v.reason);
            gstrMsg = QStringLiteral("The Setup Installation file at '") + setup +
                      QStringLiteral("' could not be verified.") + kCrLf +
                      QStringLiteral("A full installation must be done manually.");
            gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
            return;
        }
        gstrMsg =
            QStringLiteral(
                "Respond 'YES' to run Install Shield to re-install the application for you.") +
            kCrLf + QStringLiteral("-or-") + kCrLf +
            QStringLiteral("Respond 'NO' to skip the installation process") + kCrLf + kCrLf +
            QStringLiteral("You may re-run ") + gstrExeName +
            QStringLiteral(" after the new installation is complete.") + kCrLf + kCrLf + tail;
        gintResponse = MsgBox(gstrMsg, vbYesNo | vbDefaultButton1, gstrMsgTitle);
        // Only YES goes on; any other answer returns with the program still running. Setup is then
        // started minimized.
        if (gintResponse != vbYes)
            return;
        CloseAllFilesAndDatabases();
        CloseMasterDatabase();
        startProgram(setup, vbMinimizedFocus);
        UnloadAllForms();
        EndProgram(0);
    } catch (const VbError &e) {
        // A VbError raised anywhere above ends here and is reported under this routine's name;
        // other exceptions pass to the caller.
        UnexpectedError(QStringLiteral("UpdateApplication"), e);
    }
}

} // namespace zentrak
