#include "app/modUpdates.h"

#include "app/frmLogoff.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "framework/modShellUtl.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/Launcher.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/WebRequest.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Pause.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <sodium.h>

namespace zentrak {

QString gstrUpdateAppDir;
QString gstrUpdateProduct;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

constexpr int kPageTimeoutMs = 30000;
constexpr int kDownloadTimeoutMs = 300000;
QString fetchPage(const QString &address)
{
    return webService().openUrl(address, kPageTimeoutMs);
}
bool downloadToFile(const QString &address, const QString &file)
{
    return webService().downloadToFile(address, file, kDownloadTimeoutMs);
}
// The network installer starts its programs itself, without waiting.
bool startProgram(const QString &path, int windowStyle)
{
    return launcherService().startDetached(path, {}, windowStyle) != 0;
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
// The abandon-changes question of the main window, whose menu starts these checks. Without a window
// to ask in, unsaved changes are kept.
bool abandonChanges()
{
    Form *window = Form::findLoaded(QStringLiteral("MainMenu"));
    if (!window)
        window = Form::activeForm();
    if (!window)
        return !gblnChangesPending;
    return rtnAbandonChanges(*window, gintCurrentTab, QString());
}
// The central error box is on screen (its handler ends the program once it is answered).
bool errorBoxShowing()
{
    return ReportingUnexpectedError();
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

// A file (not a folder) matched without regard to case, or empty text.
QString findFile(const QString &dir, const QString &relativePath)
{
    const QString found = findFileNoCase(dir, relativePath);
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace

namespace updates {

namespace {

// A part of a release: the numeric value rounded into a 16-bit integer.
int releasePart(const QString &text)
{
    return Variant(Val(text)).toInt();
}

} // namespace

Release parseRelease(const QString &text)
{
    Release r;
    const int first = text.indexOf(QLatin1Char('.'));
    if (first < 0) {
        r.major = releasePart(text);
        return r;
    }
    r.major = releasePart(text.left(first));
    const int second = text.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0) {
        r.minor = releasePart(text.mid(first + 1));
        return r;
    }
    r.minor = releasePart(text.mid(first + 1, second - first - 1));
    const int third = text.indexOf(QLatin1Char('.'), second + 1);
    r.revision =
        releasePart(third < 0 ? text.mid(second + 1) : text.mid(second + 1, third - second - 1));
    return r;
}

ReleaseAction compareReleases(const Release &database, const Release &program)
{
    // Maintenance looks at major and minor only; a newer release is newer in any part on its own.
    if (database.major < program.major ||
        (database.major == program.major && database.minor < program.minor))
        return ReleaseAction::Maintenance;
    if (database.major > program.major || database.minor > program.minor)
        return ReleaseAction::FullSetup;
    if (database.revision > program.revision)
        return ReleaseAction::NetworkUpdate;
    return ReleaseAction::Same;
}

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

QString versionCode(const QString &text)
{
    if (text.size() == 9)
        return QStringLiteral("0") + text.left(1) + text.mid(2, 2) + text.right(2);
    return text.left(2) + text.mid(3, 2) + text.right(2);
}

QString updateFolderAddress(const QString &base, const QString &exeName)
{
    return base + QLatin1Char('/') + exeName.toUpper() + QLatin1Char('/');
}

QString requestAddress(const QString &base, const QString &product, const QString &code, bool debug)
{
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
    const int count = CountFields(answer, QStringLiteral("\t"));
    if (count > 7) {
        d.problem = QStringLiteral("%1 fields in the version description").arg(count);
        return d;
    }
    d.fields = answer.split(QLatin1Char('\t'));
    // The first field is the release on offer; anything else (an HTML page, a stray text) would
    // sort after any version text and be offered as an update.
    static const QRegularExpression release(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\s*$"));
    if (!release.match(d.fields.value(0)).hasMatch()) {
        d.problem = QStringLiteral("no release in the version description");
        return d;
    }
    d.valid = true;
    return d;
}

bool isNewerRelease(const QString &offered, const QString &current)
{
    return QString::compare(offered, current, Qt::CaseSensitive) > 0;
}

bool autoCheckDue(const QDate &lastDate, int intervalDays, const QDate &today)
{
    const QDate last = lastDate.isValid() ? lastDate : QDate(1899, 12, 30);
    return last.addDays(intervalDays) <= today;
}

QStringList installationFiles()
{
    return {QStringLiteral("Update.exe"), QStringLiteral("PKUNZIP.EXE"),
            QStringLiteral("ReadMe.txt"), QStringLiteral("Update.zip"),
            QStringLiteral("version.txt")};
}

QString updateListText(const QString &updateFolder, const QString &appPath, const QString &exeName,
                       const QString &programFileFound, const QStringList &folderFiles)
{
    // The program file goes first, read from the name it really has in the update folder and
    // written over the running program's own file. It is not listed a second time under its own
    // name: on this file system that would add a second copy of the program.
    QString text =
        updateFolder + programFileFound + QStringLiteral(", ") + appPath + exeName + kCrLf;
    for (const QString &name : folderFiles) {
        if (name == exeName || name == programFileFound)
            continue;
        text += updateFolder + name + QStringLiteral(", ") + appPath + name + kCrLf;
    }
    return text;
}

QString shellQuote(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString updateBatchText(const QString &updatesFolder, const QString &unpacker,
                        const QString &package, const QString &exeName)
{
    // A shell script: lines end in LF (a CR would become part of each command), paths are quoted
    // for the shell, and the unpacker is called as unzip is (-o overwrite, -d target folder).
    const QChar lf = QLatin1Char('\n');
    return QStringLiteral("#!/bin/sh") + lf + QStringLiteral("echo Unpacking Update Files") + lf +
           shellQuote(updatesFolder + unpacker) + QStringLiteral(" -o ") +
           shellQuote(updatesFolder + package) + QStringLiteral(" -d ") +
           shellQuote(updatesFolder) + lf + QStringLiteral("echo Running Update Application") + lf +
           shellQuote(updatesFolder + QLatin1Char('U') + exeName + QStringLiteral(".exe")) + lf;
}

QByteArray sha256(const QByteArray &content)
{
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(out.data()),
                       reinterpret_cast<const unsigned char *>(content.constData()),
                       static_cast<unsigned long long>(content.size()));
    return out;
}

bool matchesDigest(const QByteArray &content, const QString &published)
{
    const QString digest =
        published.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(digest).hasMatch())
        return false;
    const QByteArray expected = QByteArray::fromHex(digest.toLatin1());
    const QByteArray actual = sha256(content);
    return sodium_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
}

bool validSignature(const QByteArray &content, const QString &signature, const QString &publicKey)
{
    if (sodium_init() < 0)
        return false;
    const auto key = QByteArray::fromBase64Encoding(publicKey.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const auto sig = QByteArray::fromBase64Encoding(signature.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || !sig || key.decoded.size() != crypto_sign_PUBLICKEYBYTES ||
        sig.decoded.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
               reinterpret_cast<const unsigned char *>(content.constData()),
               static_cast<unsigned long long>(content.size()),
               reinterpret_cast<const unsigned char *>(key.decoded.constData())) == 0;
}

Verdict verifyContent(const QByteArray &content, const QString &publicKey,
                      const std::function<QString()> &fetchSignature,
                      const std::function<QString()> &fetchDigest)
{
    if (!publicKey.trimmed().isEmpty()) {
        const QString signature = fetchSignature ? fetchSignature() : QString();
        if (!signature.trimmed().isEmpty()) {
            if (validSignature(content, signature, publicKey))
                return {true, QString()};
            // A signature that does not match is a tampered file, whatever digest may say.
            return {false, QStringLiteral("the signature does not match")};
        }
    }
    const QString digest = fetchDigest ? fetchDigest() : QString();
    if (digest.trimmed().isEmpty())
        return {false, QStringLiteral("no signature or digest is published")};
    if (!matchesDigest(content, digest))
        return {false, QStringLiteral("the digest does not match")};
    return {true, QString()};
}

QString digestAddress(const QString &fileAddress)
{
    QUrl url(fileAddress + QStringLiteral(".sha256"));
    url.setScheme(QStringLiteral("https"));
    if (url.port() == 80)
        url.setPort(-1);
    return url.toString();
}

} // namespace updates

int CountFields(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return 1;
    return int(text.count(separator, Qt::CaseInsensitive)) + 1;
}

using namespace updates;

namespace {

// Checks under way. The main window's timer keeps firing while boxes and the log-off window are
// up, and pumping events inside a check lets it fire there too: no check may start inside another.
bool s_statusCheck = false;
bool s_updateCheck = false;
bool s_logoff = false;
// Set while the automatic-update menu item runs its due check.
bool s_fromMenu = false;

class Busy
{
public:
    explicit Busy(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Busy() { m_flag = m_was; }

private:
    bool &m_flag;
    bool m_was;
};

// The release read by the previous status check of this run.
QString s_lastVersion;

const QString kDebugVersionText = QStringLiteral("1.00.0000");

QString vbStr(int n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

[[noreturn]] void endWithBox(const QString &text)
{
    gstrMsg = text;
    gintResponse = MsgBox(gstrMsg, vbExclamation | vbOKOnly, gstrMsgTitle);
    EndProgram(0);
}

void showLogoffWindow()
{
    frmLogoff::instance().Show(true);
}

QString fieldText(const std::unique_ptr<Recordset> &rs, const QString &name)
{
    if (!rs || rs->State() == adStateClosed)
        raiseError(vberr::ObjectClosed);
    return rs->Fields(name).Value().toString();
}

void runStatusCheck()
{
    Busy busy(s_statusCheck);
    bool withName = gintDBType != 2;
    bool retriedWithoutName = false;
    std::unique_ptr<Recordset> rs;
    for (int step = 1;; ++step) {
        try {
            switch (step) {
            case 1:
                WriteLog(QStringLiteral("Testing Database Status..."));
                gintResponse = 0;
                break;
            case 2: {
                QString sql = QStringLiteral("SELECT * FROM INIFile ");
                QList<Variant> params;
                if (withName) {
                    sql += QStringLiteral("WHERE ProgramName = ?");
                    params.append(Variant(gstrExeName));
                }
                rs.reset();
                auto opened = std::make_unique<Recordset>();
                opened->Open(CleanSQL(sql), gcnnMaster, adOpenDynamic, adLockOptimistic, params);
                rs = std::move(opened);
                rs->MoveFirst();
                break;
            }
            case 3:
                s_lastVersion = fieldText(rs, QStringLiteral("Version"));
                break;
            case 4:
                gstrDBVersion = s_lastVersion;
                break;
            case 5:
                gstrUpdateAppDir.clear();
                break;
            case 6:
                gstrUpdateAppDir = fieldText(rs, QStringLiteral("UpdateAppDir"));
                break;
            case 7: {
                QString scratch;
                CreateUpdateFolder(scratch);
                break;
            }
            case 8:
                if (!rs)
                    raiseError(vberr::ObjectClosed);
                rs->Close();
                break;
            case 9: {
                const Release database = parseRelease(gstrDBVersion);
                const Release program = parseRelease(gstrVersion);
                const ReleaseAction action = compareReleases(database, program);
                if (action == ReleaseAction::Maintenance) {
                    gstrMsg =
                        QStringLiteral("Maintenance is currently being performed on the") +
                        QStringLiteral(" Network Database.") + kCrLf + kCrLf +
                        QStringLiteral("Please try again later.  If you continue to experience ") +
                        QStringLiteral("problems, please contact Information Services.") + kCrLf +
                        kCrLf;
                    showLogoffWindow();
                    EndProgram(0);
                }
                if (action == ReleaseAction::NetworkUpdate || action == ReleaseAction::FullSetup) {
                    gstrMsg = QStringLiteral("A new version (V") + gstrDBVersion +
                              QStringLiteral(") ") + QStringLiteral(" of the ") + gstrAppTitle +
                              QStringLiteral(" has been released.") + kCrLf + kCrLf +
                              QStringLiteral("This program version is V") + gstrVersion +
                              QStringLiteral(".") + kCrLf + kCrLf;
                    showLogoffWindow();
                    if (!gblnDebugMode)
                        UpdateApplication(action == ReleaseAction::FullSetup);
                    EndProgram(0);
                }
                if (!ValidateMDACVersion()) {
                    showLogoffWindow();
                    EndProgram(0);
                }
                return;
            }
            default:
                return;
            }
        } catch (const VbError &e) {
            if (e.description.contains(QLatin1String("INIFile"), Qt::CaseInsensitive)) {
                // No INIFile table: nothing to compare, the program goes on.
                gstrUpdateAppDir.clear();
                QString scratch;
                CreateUpdateFolder(scratch);
                return;
            }
            if (e.description.contains(QLatin1String("ProgramName"), Qt::CaseInsensitive) &&
                withName && !retriedWithoutName) {
                withName = false;
                retriedWithoutName = true;
                --step; // the same step again, without the program name
                continue;
            }
            switch (e.number) {
            case vberr::ItemNotInCollection:
            case vberr::InvalidUseOfNull:
            case vberr::ObjectClosed:
                continue;
            case 3051:
            case 3000:
            case 3261:
            case 75:
                endWithBox(QStringLiteral("Database currently in use by someone else.  ") +
                           QStringLiteral("Please try again later."));
            case 3024:
            case 3044:
            case 91:
                endWithBox(
                    QStringLiteral("Database not currently available.  ") + kCrLf +
                    QStringLiteral("Your ") + gstrExeName +
                    QStringLiteral(" Registry settings may be incorrect.  Please verify ") +
                    QStringLiteral(
                        "that the proper directory is specified for the Back End database."));
            default:
                UnexpectedError(QStringLiteral("TestDatabaseStatus"), e);
            }
        }
    }
}

// The version of the data-access engine or driver that serves the master database.
QString installedDataAccessVersion()
{
    Connection cnn;
    cnn.Open(gstrConnectString, 30);
    const QString engine = cnn.EngineVersion();
    cnn.Close();
    static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)*"));
    return number.match(engine).captured(0);
}

QString updatesFolder()
{
    return gstrAppPath + QStringLiteral("Updates/");
}

void makeExecutable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

Verdict verifyDownload(const QString &path, const QString &address)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("the file cannot be read")};
    const QByteArray content = file.readAll();
    return verifyContent(
        content, InstallationSetting(QString::fromLatin1(kPublicKeySetting)),
        [&] { return fetchPage(address + QStringLiteral(".sig")); },
        [&] { return fetchPage(digestAddress(address)); });
}

// A file of the network update folder: its signature lies beside it; a digest comes from the
// update site over HTTPS.
Verdict verifyNetworkFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("the file cannot be read")};
    const QByteArray content = file.readAll();
    const QFileInfo fi(path);
    const QString siteAddress = updateFolderAddress(gstrWeb2, gstrExeName) + fi.fileName();
    return verifyContent(
        content, InstallationSetting(QString::fromLatin1(kPublicKeySetting)),
        [&] {
            const QString sig = findFile(fi.absolutePath(), fi.fileName() + QStringLiteral(".sig"));
            QFile f(sig);
            return !sig.isEmpty() && f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll())
                                                                 : QString();
        },
        [&] { return gstrWeb2.isEmpty() ? QString() : fetchPage(digestAddress(siteAddress)); });
}

// Fetches and starts the automatic installation. Returns only when the installation by hand is to
// follow.
void installAutomatically(const QString &folderAddress)
{
    const QString updates = updatesFolder();
    const auto old = QDir(updates).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : old)
        QFile::remove(fi.absoluteFilePath());

    const QStringList files = installationFiles();
    for (int i = 0; i < files.size(); ++i) {
        if (InternetGetFile(folderAddress + files.at(i), updates + files.at(i), true)) {
            if (i == 1 && QFileInfo(updates + files.at(i)).size() != kUnpackerSize) {
                WriteLog(
                    QStringLiteral("File Download Corrupt for PKUNZIP.EXE: Standard Process used"));
                return;
            }
            rtnStatusMessage(activeWindow(), QStringLiteral("File Download") + vbStr(i) +
                                                 QStringLiteral(" of 3 Completed"));
            if (i == 1 && QFileInfo::exists(updates + files.at(0)))
                break;
        } else if (i != 0) {
            gstrMsg =
                QStringLiteral("An error occured while downloading the application update files.") +
                kCrLf +
                QStringLiteral("Please try the Update Process again.  If the problem persists, ") +
                QStringLiteral("Please contact Technical Support.");
            WriteLog(gstrMsg + vbStr(i));
            return;
        }
    }

    const bool haveProgram = QFileInfo::exists(updates + files.at(0));
    const QStringList started =
        haveProgram ? QStringList{files.at(0)} : QStringList{files.at(1), files.at(3)};
    for (const QString &name : started) {
        const Verdict v = verifyDownload(updates + name, folderAddress + name);
        if (!v.ok) {
            WriteLog(QStringLiteral("Update file ") + name + QStringLiteral(" refused: ") +
                     v.reason + QStringLiteral(": Standard Process used"));
            for (const QString &f : files)
                QFile::remove(updates + f);
            return;
        }
    }

    QString program = updates + files.at(0);
    if (!haveProgram) {
        program = updates + QStringLiteral("Update.bat");
        QSaveFile bat(program);
        if (!bat.open(QIODevice::WriteOnly) ||
            bat.write(
                updateBatchText(updates, files.at(1), files.at(3), gstrExeName).toLocal8Bit()) <
                0 ||
            !bat.commit())
            raiseError(75, QStringLiteral("Update.bat"));
        makeExecutable(updates + files.at(1));
    }
    makeExecutable(program);
    WriteLog(QStringLiteral("Calling '") + program);
    startDownloadedProgram(program);
    EndProgram(0);
}

void installByHand(const QString &folderAddress, const VersionDescription &d)
{
    if (d.fields.size() >= 3) {
        const QString text = fetchPage(folderAddress + d.field(3));
        if (!text.isEmpty()) {
            WriteLog(QStringLiteral("Upgrade instructions displayed"));
            gstrMsg = text + QStringLiteral("We suggest using the following download directory: ") +
                      updatesFolder() + kCrLf;
            gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
        }
    }
    const QString address = folderAddress + d.field(2);
    WriteLog(QStringLiteral("File download initiated: ") + address);
    ShellExecuteURL(address);
}

void runUpdateCheck(bool silent)
{
    Busy busy(s_updateCheck);
    auto finish = [] {
        rtnStatusMessage(activeWindow(), QString());
        setHourglass(false);
    };
    try {
        setHourglass(true);
        rtnStatusMessage(activeWindow(), QStringLiteral("Checking for Program Updates..."));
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
            if (!silent)
                gintResponse = MsgBox(gstrMsg, vbExclamation, gstrMsgTitle);
            finish();
            return;
        }
        VersionDescription d;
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
        if (d.fields.size() >= 4)
            fetchPage(folderAddress + d.field(4));
        if (!d.field(7).isEmpty() &&
            !findFile(gstrAppPath, gstrExeName + QStringLiteral("DB.mdb")).isEmpty())
            installAutomatically(folderAddress);
        installByHand(folderAddress, d);
        finish();
    } catch (const VbError &e) {
        if (e.number == 91) {
            finish();
            return;
        }
        UnexpectedError(QStringLiteral("modUpdates:mnuUpdateCheck_Click"), e);
    }
}

} // namespace

bool updateActivityInProgress()
{
    return s_statusCheck || s_updateCheck || s_logoff;
}

void setLogoffInProgress(bool on)
{
    s_logoff = on;
}

void TestDatabaseStatus()
{
    if (updateActivityInProgress() || errorBoxShowing())
        return;
    runStatusCheck();
}

bool ValidateMDACVersion()
{
    try {
        QString installed = installedDataAccessVersion();
        if (installed.startsWith(QLatin1Char('0')))
            installed.remove(0, 1);
        if (installed.isEmpty()) {
            WriteLog(QStringLiteral(
                "User not logged on as administrator: Unable to verify MDAC Version"));
            return true;
        }
        const QString required = gtypINIFile.MDACVersion;
        if (gtypINIFile.IsServerProduct && !installed.startsWith(required, Qt::CaseSensitive)) {
            gstrMsg =
                QStringLiteral(
                    "An incorrect version of Microsoft MDAC is installed on this machine.") +
                kCrLf + kCrLf + QStringLiteral("MDAC Version '") + required +
                QStringLiteral("' is required for this application ") +
                QStringLiteral("but MDAC Version '") + installed +
                QStringLiteral("' is installed.") + kCrLf + kCrLf +
                QStringLiteral("Please contact Technical Support to have the correct version of ") +
                QStringLiteral(
                    "MDAC installed, or install a version of this application that is ") +
                QStringLiteral("compatible with the installed version of MDAC.");
            gintResponse = MsgBox(gstrMsg, vbCritical | vbOKOnly, gstrMsgTitle);
            WriteLog(gstrMsg);
            return false;
        }
        return true;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("ValidateMDACVersion"), e);
    }
}

void CreateUpdateFolder(QString &path)
{
    if (!path.isEmpty())
        return;
    path = updatesFolder();
    if (!QFileInfo(path).isDir()) {
        WriteLog(QStringLiteral("Creating Update Folder: ") + path);
        QDir().mkpath(path);
    }
}

void UpdateApplication(bool fullSetup)
{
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

        const QString programFile = findFile(folder, gstrExeName);
        const QString updateProgram = findFile(gstrAppPath, QStringLiteral("UpdApp.exe"));
        if (!fullSetup && !programFile.isEmpty() && !updateProgram.isEmpty()) {
            QStringList names;
            const auto entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo &fi : entries)
                if (!fi.fileName().endsWith(QLatin1String(".sig"), Qt::CaseInsensitive))
                    names.append(fi.fileName());
            bool verified = true;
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
                gintResponse = MsgBox(gstrMsg, vbInformation | vbOKOnly, gstrMsgTitle);

                QSaveFile list(gstrAppPath + gstrExeName + QStringLiteral(".dat"));
                const QString text = updateListText(folder, gstrAppPath, gstrExeName,
                                                    QFileInfo(programFile).fileName(), names);
                if (!list.open(QIODevice::WriteOnly) || list.write(text.toLocal8Bit()) < 0 ||
                    !list.commit())
                    raiseError(75, gstrExeName + QStringLiteral(".dat"));

                CloseAllFilesAndDatabases();
                CloseMasterDatabase();
                startProgram(updateProgram, vbNormalFocus);
                UnloadAllForms();
                EndProgram(0);
            }
        }

        QString setup = findFile(folder, QStringLiteral("Setup/Disk1/Setup.exe"));
        const QString secondPath = folder + QStringLiteral("Setup/Setup.exe");
        if (setup.isEmpty())
            setup = findFile(folder, QStringLiteral("Setup/Setup.exe"));
        if (setup.isEmpty()) {
            gstrMsg = QStringLiteral("Unable to locate the Setup Installation file at '") +
                      secondPath + QStringLiteral("'.") + kCrLf +
                      QStringLiteral("A full installation must be done manually.");
            gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
            return;
        }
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
        if (gintResponse != vbYes)
            return;
        CloseAllFilesAndDatabases();
        CloseMasterDatabase();
        startProgram(setup, vbMinimizedFocus);
        UnloadAllForms();
        EndProgram(0);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("UpdateApplication"), e);
    }
}

void mnuUpdateCheck_Click(bool silent)
{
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
        if (!gtypINIFile.Opt3) {
            item->setText(QStringLiteral("&Enable") + QStringLiteral(" Automatic Updates"));
            return false;
        }
        item->setText(QStringLiteral("&Disable") + QStringLiteral(" Automatic Updates"));
        if (autoCheckDue(gtypINIFile.LastDate, gtypINIFile.Interval, vbDateToQDate(Date())) &&
            !updateActivityInProgress() && !errorBoxShowing()) {
            if (s_fromMenu && !abandonChanges())
                return gtypINIFile.Opt3;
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
        if (item->text().mid(1, 1) == QLatin1String("D")) {
            item->setText(QStringLiteral("&Enable") + QStringLiteral(" Automatic Updates"));
            gtypINIFile.Opt3 = false;
        } else {
            item->setText(QStringLiteral("&Disable") + QStringLiteral(" Automatic Updates"));
            gtypINIFile.Opt3 = true;
        }
        rtnSaveINIData(2, 3);
        if (gtypINIFile.Opt3) {
            Busy fromMenu(s_fromMenu);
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
    if (deleteFirst && QFileInfo::exists(localFile))
        QFile::remove(localFile);
    Sleep(100);
    if (QFileInfo::exists(localFile)) {
        WriteLog(QStringLiteral("modUpdates:InternetGetFile:Unable to delete files"));
        return false;
    }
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
