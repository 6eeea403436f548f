// The update check against the update web site, manual and automatic, with its automatic
// installation and the installation by hand.

#include "app/modUpdates.h"
#include "app/modUpdatesParts.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/RecordWindow.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "framework/modShellUtl.h"
#include "platform/forms/Form.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/Launcher.h"
#include "platform/services/WebRequest.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Pause.h"
#include "platform/vb/VbError.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace zentrak {

// Set from the ProductFamily setting at each update check, before the request address is built.
QString gstrUpdateProduct;

namespace {

// Each downloaded file gets five minutes; pages use fetchPage's 30-second limit.
constexpr int kDownloadTimeoutMs = 300000;

// InternetGetFile ignores this result and instead checks that the file exists afterwards.
bool downloadToFile(const QString &address, const QString &file)
{
    return webService().downloadToFile(address, file, kDownloadTimeoutMs);
}

// The update check starts what it downloaded through the shared launcher.
void startDownloadedProgram(const QString &path)
{
    ShellAndWait(path, {}, vbNormalFocus, true);
}

void openInBrowser(const QString &address)
{
    rtnShellExecute(address, Form::findLoaded(QStringLiteral("MainMenu")));
}

// The abandon-changes question of the main window, whose menu starts these checks; the check may
// end the program, so the changes of a window beside it (the comments) are asked about too.
// Without a window to ask in, unsaved changes are kept.
bool abandonChanges()
{
    Form *window = Form::findLoaded(QStringLiteral("MainMenu"));
    if (!window)
        window = Form::activeForm();
    if (!window)
        return !gblnChangesPending;
    return abandonChangesOfAnyWindow(*window, gintCurrentTab);
}

QWidget *activeWindow()
{
    return Form::activeForm();
}

void setHourglass(bool on)
{
    if (on)
        setHourglassPointer();
    else
        setDefaultPointer();
}

// Debug runs ask the site as release 1.00.0000, whose code is 010000, so any published release
// text sorting after it counts as newer.
const QString kDebugVersionText = QStringLiteral("1.00.0000");

QString vbStr(int n)
{
    // Works like VB's Str: non-negative numbers get a leading blank, so 1 gives " 1" and -1 gives
    // "-1".
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

void makeExecutable(const QString &path)
{
    // The owner's execute bit is added to the existing permissions, so the script and the programs
    // it starts can be run.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

} // namespace

namespace updates {

constexpr int kPageTimeoutMs = 30000;
QString fetchPage(const QString &address)
{
    // runUpdateCheck takes an empty result as no internet connection.
    return webService().openUrl(address, kPageTimeoutMs);
}

QString versionCode(const QString &text)
{
    // Nine characters, as in "3.07.0042", give "0"+"3"+"07"+"42" = "030742". Otherwise
    // "12.07.0042" gives "12"+"07"+"42" = "120742". Both keep only the revision's last two digits.
    if (text.size() == 9)
        return QStringLiteral("0") + text.left(1) + text.mid(2, 2) + text.right(2);
    return text.left(2) + text.mid(3, 2) + text.right(2);
}

QString updateFolderAddress(const QString &base, const QString &exeName)
{
    // With base B and executable timelog, the result is B/TIMELOG/.
    return base + QLatin1Char('/') + exeName.toUpper() + QLatin1Char('/');
}

QString requestAddress(const QString &base, const QString &product, const QString &code, bool debug)
{
    // Product P, code 030742 and debug give B/cgi/updates.pl?product=P-030742TU-U; without debug
    // the TU is left out.
    return base + QStringLiteral("/cgi/updates.pl") + QStringLiteral("?product=") + product +
           QLatin1Char('-') + code + (debug ? QStringLiteral("TU") : QString()) +
           QStringLiteral("-U");
}

bool isErrorPage(const QString &answer)
{
    return answer.indexOf(QLatin1String("File Not Found"), 0, Qt::CaseInsensitive) > 0 ||
           answer.indexOf(QLatin1String("Page Not Found"), 0, Qt::CaseInsensitive) > 0;
}

VersionDescription parseVersionDescription(const QString &answer)
{
    VersionDescription d;
    // At most seven tab-separated fields are accepted; "a\tb\tc" counts as three. Fields keep
    // their text as it stands, including any line ending on the last one.
    const int count = CountFields(answer, QStringLiteral("\t"));
    if (count > 7) {
        d.problem = QStringLiteral("%1 fields in the version description").arg(count);
        return d;
    }
    d.fields = answer.split(QLatin1Char('\t'));
    // The first field is the release on offer; anything else (an HTML page, a stray text) would
    // sort after any version text and be offered as an update.
    static const QRegularExpression release(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\s*$"));
    // value(0) gives empty text for a missing field, which does not match. A trailing blank run,
    // such as a line ending, is allowed after the release.
    if (!release.match(d.fields.value(0)).hasMatch()) {
        d.problem = QStringLiteral("no release in the version description");
        return d;
    }
    d.valid = true;
    return d;
}

bool isNewerRelease(const QString &offered, const QString &current)
{
    // This is an ordinal text comparison, not a numeric one: "3.08.0001" sorts after "3.07.0042"
    // because '8' follows '7' at the first difference.
    return QString::compare(offered, current, Qt::CaseSensitive) > 0;
}

bool autoCheckDue(const QDate &lastDate, int intervalDays, const QDate &today)
{
    // The substitute is the VB zero date, so an unset date is due at once. A last check on day D
    // with interval 7 is due from D+7; interval 0 is due on D itself.
    const QDate last = lastDate.isValid() ? lastDate : QDate(1899, 12, 30);
    return last.addDays(intervalDays) <= today;
}

QStringList installationFiles()
{
    // installAutomatically uses these by index: 0 is the update program, 1 the size-checked
    // unpacker, 3 the package. The list order is also the download order.
    return {QStringLiteral("Update.exe"), QStringLiteral("PKUNZIP.EXE"),
            QStringLiteral("ReadMe.txt"), QStringLiteral("Update.zip"),
            QStringLiteral("version.txt")};
}

QString shellQuote(const QString &text)
{
    QString q = text;
    // Each quote becomes '\'' so the text stays one shell word: it's becomes 'it'\''s'.
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString updateBatchText(const QString &updatesFolder, const QString &unpacker,
                        const QString &package, const QString &exeName)
{
    // A shell script: lines end in LF (a CR would become part of each command), paths are quoted
    // for the shell, and the unpacker is called as unzip is (-o overwrite, -d target folder).
    const QChar lf = QLatin1Char('\n');
    // The unpacked program is named U plus the executable name plus .exe, inside the updates
    // folder.
    return QStringLiteral("#!/bin/sh") + lf + QStringLiteral("echo Unpacking Update Files") + lf +
           shellQuote(updatesFolder + unpacker) + QStringLiteral(" -o ") +
           shellQuote(updatesFolder + package) + QStringLiteral(" -d ") +
           shellQuote(updatesFolder) + lf + QStringLiteral("echo Running Update Application") + lf +
           shellQuote(updatesFolder + QLatin1Char('U') + exeName + QStringLiteral(".exe")) + lf;
}

} // namespace updates

int CountFields(const QString &text, const QString &separator)
{
    // Counting ignores case; an empty separator gives 1 without looking at the text.
    if (separator.isEmpty())
        return 1;
    return int(text.count(separator, Qt::CaseInsensitive)) + 1;
}

using namespace updates;

namespace {

// Fetches and starts the automatic installation. Returns only when the installation by hand is to
// follow.
void installAutomatically(const QString &folderAddress)
{
    // Every file in the updates folder, hidden and system ones included, is removed first, so the
    // existence tests below can only see fresh downloads.
    const QString updates = updatesFolder();
    const auto old = QDir(updates).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : old)
        QFile::remove(fi.absoluteFilePath());

    const QStringList files = installationFiles();
    for (int i = 0; i < files.size(); ++i) {
        // A failed download at index 0 is passed over: the update program is optional, and the
        // unpacker with the package stands in for it.
        if (InternetGetFile(folderAddress + files.at(i), updates + files.at(i), true)) {
            // The unpacker must have exactly kUnpackerSize bytes; any other size ends this path,
            // and the installation by hand follows.
            if (i == 1 && QFileInfo(updates + files.at(i)).size() != kUnpackerSize) {
                WriteLog(
                    QStringLiteral("File Download Corrupt for PKUNZIP.EXE: Standard Process used"));
                return;
            }
            rtnStatusMessage(activeWindow(), QStringLiteral("File Download") + vbStr(i) +
                                                 QStringLiteral(" of 3 Completed"));
            // Once the update program has downloaded, the loop stops after the unpacker, so
            // ReadMe.txt, Update.zip and version.txt are not fetched.
            if (i == 1 && QFileInfo::exists(updates + files.at(0)))
                break;
        } else if (i != 0) {
            gstrMsg =
                QStringLiteral("An error occured while downloading the application update files.") +
                kCrLf +
                QStringLiteral("Please try the Update Process again.  If the problem persists, ") +
                QStringLiteral("Please contact Technical Support.");
            // The message is only logged, with the failing index, and the return hands over to the
            // installation by hand.
            WriteLog(gstrMsg + vbStr(i));
            return;
        }
    }

    const bool haveProgram = QFileInfo::exists(updates + files.at(0));
    // Only what is started gets verified: the update program alone, or else the unpacker and the
    // package the script uses.
    const QStringList started =
        haveProgram ? QStringList{files.at(0)} : QStringList{files.at(1), files.at(3)};
    for (const QString &name : started) {
        const Verdict v = verifyDownload(updates + name, folderAddress + name);
        if (!v.ok) {
            WriteLog(QStringLiteral("Update file ") + name + QStringLiteral(" refused: ") +
                     v.reason + QStringLiteral(": Standard Process used"));
            // On refusal every installation file name is deleted, so nothing unverified stays in
            // the updates folder.
            for (const QString &f : files)
                QFile::remove(updates + f);
            return;
        }
    }

    QString program = updates + files.at(0);
    if (!haveProgram) {
        program = updates + QStringLiteral("Update.bat");
        QSaveFile bat(program);
        // QSaveFile writes the script in full or not at all. Any failure raises error 75, which
        // the update check passes to UnexpectedError.
        if (!bat.open(QIODevice::WriteOnly) ||
            bat.write(
                updateBatchText(updates, files.at(1), files.at(3), gstrExeName).toLocal8Bit()) <
                0 ||
            !bat.commit())
            raiseError(75, QStringLiteral("Update.bat"));
        // The script calls the unpacker directly, so the unpacker needs its own execute bit.
        makeExecutable(updates + files.at(1));
    }
    makeExecutable(program);
    WriteLog(QStringLiteral("Calling '") + program);
    // Starting the program is followed by EndProgram; the returns above are the paths where the
    // installation by hand takes over.
    startDownloadedProgram(program);
    EndProgram(0);
}

void installByHand(const QString &folderAddress, const VersionDescription &d)
{
    // Field 3 names an instructions page in the update folder. When the page has text, it is shown
    // with the suggested download folder appended.
    if (d.fields.size() >= 3) {
        const QString text = fetchPage(folderAddress + d.field(3));
        if (!text.isEmpty()) {
            WriteLog(QStringLiteral("Upgrade instructions displayed"));
            gstrMsg = text + QStringLiteral("We suggest using the following download directory: ") +
                      updatesFolder() + kCrLf;
            gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
        }
    }
    // Field 2 names the download. With fewer than two fields it is empty, and the folder address
    // itself is opened.
    const QString address = folderAddress + d.field(2);
    WriteLog(QStringLiteral("File download initiated: ") + address);
    ShellExecuteURL(address);
}

void runUpdateCheck(bool silent)
{
    Busy busy(activity().updateCheck);
    // Every normal return calls finish, which clears the status text and restores the pointer.
    auto finish = [] {
        rtnStatusMessage(activeWindow(), QString());
        setHourglass(false);
    };
    try {
        setHourglass(true);
        rtnStatusMessage(activeWindow(), QStringLiteral("Checking for Program Updates..."));
        // The database check runs first and can end the program before any page is requested.
        runStatusCheck();

        gstrUpdateProduct = gtypINIFile.ProductFamily;
        QString version = gstrVersion;
        if (gblnDebugMode) {
            DebugBreak();
            version = kDebugVersionText;
        }
        const QString code = versionCode(version);
        const QString base = gstrWeb2;
        const QString folderAddress = updateFolderAddress(base, gstrExeName);
        WriteLog(QStringLiteral("Checking for Program Updates"));
        gstrMsgTitle = gstrAppTitle + QStringLiteral(" - Checking for Updates");
        // The request address is opened in the browser; this does not affect the check, which
        // reads version.txt next.
        openInBrowser(requestAddress(base, gstrUpdateProduct, code, gblnDebugMode));

        const QString answer = fetchPage(folderAddress + QStringLiteral("version.txt"));
        if (answer.isEmpty()) {
            WriteLog(QStringLiteral("No Internet Connection"));
            gstrMsg =
                QStringLiteral("There was a problem accessing the internet update web site.") +
                kCrLf + kCrLf +
                QStringLiteral(
                    "Make sure that you have an active internet connection and try again.") +
                kCrLf + kCrLf +
                QStringLiteral("Should the problem persist, please contact Technical Support by "
                               "going to our web site.") +
                kCrLf;
            // A silent check logs the problem but shows no box.
            if (!silent)
                gintResponse = MsgBox(gstrMsg, vbExclamation, gstrMsgTitle);
            finish();
            return;
        }
        VersionDescription d;
        // An error page is not parsed; it falls into the no-updates case with d still invalid.
        if (!isErrorPage(answer)) {
            d = parseVersionDescription(answer);
            if (!d.valid)
                WriteLog(QStringLiteral("Version description refused: ") + d.problem);
        }
        if (!d.valid) {
            WriteLog(QStringLiteral("No Updates Available"));
            gstrMsg = QStringLiteral("There are no program updates available for ") + gstrAppTitle +
                      QStringLiteral(".") + kCrLf + kCrLf +
                      QStringLiteral("Please check back another time");
            if (!silent)
                gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
            finish();
            return;
        }
        // When the offered release is not newer, the check ends without a box, even when not
        // silent.
        if (!isNewerRelease(d.field(1), version)) {
            finish();
            return;
        }

        setHourglass(false);
        WriteLog(QStringLiteral("A new version is available: ") + d.field(1));
        gstrMsg = QStringLiteral("A new version (V") + d.field(1) + QStringLiteral(") ") +
                  QStringLiteral(" of the ") + gstrAppTitle +
                  QStringLiteral(" has been released.") + kCrLf + kCrLf +
                  QStringLiteral("This program version is V") + version + QStringLiteral(".") +
                  kCrLf + kCrLf +
                  QStringLiteral("Would you like to download an update for this application now?");
        gintResponse = MsgBox(gstrMsg, vbYesNo | vbQuestion | vbDefaultButton1, gstrMsgTitle);
        if (gintResponse == vbNo) {
            WriteLog(QStringLiteral("Application Update offer declined"));
            finish();
            return;
        }

        setHourglass(true);
        // Field 4 names a page that is fetched and whose text is discarded.
        if (d.fields.size() >= 4)
            fetchPage(folderAddress + d.field(4));
        // Automatic installation is tried only when field 7 has text and the program folder holds
        // the executable's DB.mdb file. installAutomatically returns only when the installation by
        // hand should follow.
        if (!d.field(7).isEmpty() &&
            !findExistingFile(gstrAppPath, gstrExeName + QStringLiteral("DB.mdb")).isEmpty())
            installAutomatically(folderAddress);
        installByHand(folderAddress, d);
        finish();
    } catch (const VbError &e) {
        // Error 91 ends the check quietly, resetting the status text and pointer.
        if (e.number == 91) {
            finish();
            return;
        }
        UnexpectedError(QStringLiteral("modUpdates:mnuUpdateCheck_Click"), e);
    }
}

} // namespace

void mnuUpdateCheck_Click(bool silent)
{
    // A running check, a log-off or the central error box makes the menu command do nothing.
    if (updateActivityInProgress() || errorBoxShowing())
        return;
    // The check may log the user off: work typed but not saved is not dropped without asking.
    if (!silent && !abandonChanges())
        return;
    runUpdateCheck(silent);
}

bool rtnCheckAutoUpdates(QAction *item)
{
    try {
        // Opt3 is the automatic-update setting; when it is off, only the caption changes.
        if (!gtypINIFile.Opt3) {
            item->setText(QStringLiteral("&Enable") + QStringLiteral(" Automatic Updates"));
            return false;
        }
        item->setText(QStringLiteral("&Disable") + QStringLiteral(" Automatic Updates"));
        if (autoCheckDue(gtypINIFile.LastDate, gtypINIFile.Interval, vbDateToQDate(Date())) &&
            !updateActivityInProgress() && !errorBoxShowing()) {
            // Only a call made through rtnSetAutoUpdates asks about unsaved changes. A refusal
            // returns before the date is stamped, so the check stays due.
            if (activity().fromMenu && !abandonChanges())
                return gtypINIFile.Opt3;
            // The date is stamped and saved before the check runs, because the check can end the
            // program.
            gtypINIFile.LastDate = vbDateToQDate(Date());
            rtnSaveINIData(4, 0);
            runUpdateCheck(true);
        }
        return gtypINIFile.Opt3;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("modUpdates:rtnSetAutoUpdates"), e);
    }
}

bool rtnSetAutoUpdates(QAction *item)
{
    try {
        // Index 1 follows the & of the caption: "&Disable…" has D there, so the item switches off;
        // any other caption switches it on.
        if (item->text().mid(1, 1) == QLatin1String("D")) {
            item->setText(QStringLiteral("&Enable") + QStringLiteral(" Automatic Updates"));
            gtypINIFile.Opt3 = false;
        } else {
            item->setText(QStringLiteral("&Disable") + QStringLiteral(" Automatic Updates"));
            gtypINIFile.Opt3 = true;
        }
        rtnSaveINIData(2, 3);
        if (gtypINIFile.Opt3) {
            // The guard is tied to the fromMenu flag, which rtnCheckAutoUpdates reads to decide
            // whether to ask about unsaved changes.
            Busy fromMenu(activity().fromMenu);
            rtnCheckAutoUpdates(item);
        }
        return gtypINIFile.Opt3;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("modUpdates:rtnSetAutoUpdates"), e);
    }
}

bool InternetGetFile(const QString &address, const QString &localFile, bool deleteFirst)
{
    gstrMsg = QStringLiteral("Downloading Program Updates...");
    rtnStatusMessage(activeWindow(), gstrMsg);
    WriteLog(gstrMsg + address);
    // With deleteFirst false, an existing file makes the call return false without downloading.
    if (deleteFirst && QFileInfo::exists(localFile))
        QFile::remove(localFile);
    Sleep(100);
    if (QFileInfo::exists(localFile)) {
        WriteLog(QStringLiteral("modUpdates:InternetGetFile:Unable to delete files"));
        return false;
    }
    // Success is judged by whether the file exists afterwards, not by this call's result.
    downloadToFile(address, localFile);
    if (QFileInfo::exists(localFile)) {
        gstrMsg = QStringLiteral("Program Update Download Complete");
        rtnStatusMessage(activeWindow(), gstrMsg);
        return true;
    }
    WriteLog(QStringLiteral("modUPdates:InternetGetFile:File not found: ") + address);
    return false;
}

int ShellExecuteURL(const QString &address)
{
    // The system's codes: above 32 when the program was started, 2 when nothing could open it.
    return openTarget(address) ? 33 : 2;
}

} // namespace zentrak
