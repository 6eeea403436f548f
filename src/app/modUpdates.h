#pragma once

// The database status check with its forced log-off, the network update installer and the update
// check against the update web site.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;

namespace zentrak {

// The UpdateAppDir column of the master database's INIFile row, or empty.
extern QString gstrUpdateAppDir;
// The product code sent with the update request (a copy of the ProductFamily setting).
extern QString gstrUpdateProduct;

// Compares the master database's release with the program's. Returns when the database may be
// used; otherwise logs the user off and ends the program (after a newer release, through the
// network update installer). Does nothing while another check, a log-off or the central error box
// is in progress.
void TestDatabaseStatus();
// True when the data-access version is acceptable or cannot be determined.
bool ValidateMDACVersion();
// Makes sure the program folder's "Updates" folder exists when `path` is empty (and sets `path` to
// it); does nothing when `path` holds a folder already. Never fails.
void CreateUpdateFolder(QString &path);

// Brings the program to the release the master database carries, from the network update folder.
// Starts the update program or the set-up program and ends, or returns.
void UpdateApplication(bool fullSetup);

// The update check of the Help menu (silent for the automatic check). Returns, or ends the program
// after starting an update.
void mnuUpdateCheck_Click(bool silent);
// Sets the automatic-update item's caption and runs a silent check when one is due; returns the
// automatic-update setting.
bool rtnCheckAutoUpdates(QAction *item);
// Switches automatic updates on or off from the menu item; returns the new state.
bool rtnSetAutoUpdates(QAction *item);
// Downloads `address` into `localFile`; true when the file exists afterwards.
bool InternetGetFile(const QString &address, const QString &localFile, bool deleteFirst);
// The number of pieces of `text` split at `separator` (at least 1).
int CountFields(const QString &text, const QString &separator);
// Opens an address or a document with the desktop's program for it.
int ShellExecuteURL(const QString &address);

// True while a status check, an update check or a log-off is under way.
bool updateActivityInProgress();
// Marks the log-off as under way (the log-off window sets it; it holds until the program ends).
void setLogoffInProgress(bool on);

namespace updates {

// ---- Releases ----------------------------------------------------------------------------

struct Release
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    bool operator==(const Release &o) const = default;
};

// Splits "3.07.0042" into its three parts, each the numeric value of the text at its start
// (blanks skipped, no number gives 0). A part beyond 16 bits raises 6 (overflow).
Release parseRelease(const QString &text);

enum class ReleaseAction {
    Same,          // same release, or only an older revision in the database
    Maintenance,   // the database is older: maintenance is under way
    NetworkUpdate, // the database carries a newer revision
    FullSetup,     // the database carries a newer major or minor release
};
ReleaseAction compareReleases(const Release &database, const Release &program);

// The six-character code of the update request.
QString versionCode(const QString &versionText);

// ---- The update site -----------------------------------------------------------------------

// The program's folder on the update site: base, "/", executable name in capitals, "/".
QString updateFolderAddress(const QString &base, const QString &exeName);
QString requestAddress(const QString &base, const QString &product, const QString &code,
                       bool debug);
// The answer is an error page: "File Not Found" or "Page Not Found" after its first character.
bool isErrorPage(const QString &answer);

struct VersionDescription
{
    bool valid = false;
    QString problem;    // why it was refused, for the log
    QStringList fields; // fields 1..n at index 0..n-1, as they stand
    QString field(int n) const
    {
        return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
    }
};
// Splits a version description; more than seven fields, or a first field that is no release,
// is refused.
VersionDescription parseVersionDescription(const QString &answer);
// The offered release sorts after the program's version text (code by code).
bool isNewerRelease(const QString &offered, const QString &current);

// The automatic check is due when the last check plus the interval is today or earlier. A last
// date that was never set counts as long ago.
bool autoCheckDue(const QDate &lastDate, int intervalDays, const QDate &today);

// The automatic-installation files, in the order they are fetched.
QStringList installationFiles();
constexpr qint64 kUnpackerSize = 29378;

// ---- Update list and batch file ------------------------------------------------------------

// The update list for the network update program: the program file first, then every other file
// of the update folder; "source, destination" lines ending in CR LF.
QString updateListText(const QString &updateFolder, const QString &appPath, const QString &exeName,
                       const QString &programFileFound, const QStringList &folderFiles);
// The script that unpacks the update package and runs the unpacked program, with the names that
// were downloaded.
QString updateBatchText(const QString &updatesFolder, const QString &unpacker,
                        const QString &package, const QString &exeName);
QString shellQuote(const QString &text);

// ---- Verification of downloaded programs ----------------------------------------------------

// The installation setting with the publisher's Ed25519 public key (base64).
constexpr const char *kPublicKeySetting = "UpdatePublicKey";

QByteArray sha256(const QByteArray &content);
// The published digest: 64 hexadecimal digits, optionally followed by blanks and a file name.
bool matchesDigest(const QByteArray &content, const QString &published);
// A detached Ed25519 signature (base64) of `content` under the public key (base64).
bool validSignature(const QByteArray &content, const QString &signature, const QString &publicKey);

struct Verdict
{
    bool ok = false;
    QString reason;
};
// Verifies one file: a signature when the publisher's key is set and a signature is published,
// else a digest published over HTTPS. The fetchers return empty text when nothing came.
Verdict verifyContent(const QByteArray &content, const QString &publicKey,
                      const std::function<QString()> &fetchSignature,
                      const std::function<QString()> &fetchDigest);
// The digest address of a file on the update site, always over HTTPS.
QString digestAddress(const QString &fileAddress);

} // namespace updates
} // namespace zentrak
