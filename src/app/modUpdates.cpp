// The database status check with its forced log-off, and what the parts of the update module
// share.

#include "app/modUpdates.h"
#include "app/modUpdatesParts.h"

#include "app/frmLogoff.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zentrak {

// Step 6 of the status check fills this from the INIFile row. Step 5 and the missing-table path
// clear it first, so a failed read leaves it empty rather than holding an earlier check's folder.
QString gstrUpdateAppDir;

namespace updates {

// The central error box is on screen (its handler ends the program once it is answered).
bool errorBoxShowing()
{
    // TestDatabaseStatus and the update check both test this first, so no new check starts while
    // that box waits for its answer.
    return ReportingUnexpectedError();
}

QString updatesFolder()
{
    // This is plain concatenation, so the result is a folder path only when gstrAppPath ends in a
    // separator: /opt/app/ gives /opt/app/Updates/.
    return gstrAppPath + QStringLiteral("Updates/");
}

Activity &activity()
{
    // A function-local static built on first use, so the status check, the update check and the
    // log-off flag share one set of flags across both source files.
    static Activity flags;
    return flags;
}

namespace {

// A part of a release: the numeric value rounded into a 16-bit integer.
int releasePart(const QString &text)
{
    return Variant(Val(text)).toInt();
}

// The release read by the previous status check of this run.
QString s_lastVersion;

// Marked noreturn: the program ends once the box is answered, so the status check's cases that
// call it never fall through into the next group of error numbers.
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
    // An empty or closed recordset raises ObjectClosed, which the status check's catch block
    // passes over instead of touching a null pointer.
    if (!rs || rs->State() == adStateClosed)
        raiseError(vberr::ObjectClosed);
    return rs->Fields(name).Value().toString();
}

// The version of the data-access engine or driver that serves the master database.
QString installedDataAccessVersion()
{
    // A separate connection, opened on gstrConnectString and closed once the engine text is read,
    // so gcnnMaster is left alone.
    Connection cnn;
    cnn.Open(gstrConnectString, 30);
    const QString engine = cnn.EngineVersion();
    cnn.Close();
    static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)*"));
    // Takes the first dotted number in the engine text: "Provider 02.81.1117" gives "02.81.1117".
    // Text without digits gives an empty string, which ValidateMDACVersion accepts.
    return number.match(engine).captured(0);
}

} // namespace

Release parseRelease(const QString &text)
{
    Release r;
    // Each part ends at the next dot. With one dot, "3.07" gives 3, 7, 0, and a fourth part, as in
    // "3.07.0042.1", is ignored.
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
    // Reached only when the database is not older, so major is at least the program's and, if
    // equal, minor is too. Database 3.08.0001 against program 3.07.0042 gives FullSetup.
    if (database.major > program.major || database.minor > program.minor)
        return ReleaseAction::FullSetup;
    // Major and minor are equal here: database 3.07.0050 against program 3.07.0042 gives
    // NetworkUpdate, while 3.07.0030 gives Same.
    if (database.revision > program.revision)
        return ReleaseAction::NetworkUpdate;
    return ReleaseAction::Same;
}

void runStatusCheck()
{
    // The guard is tied to the statusCheck flag that updateActivityInProgress reads, so a second
    // check does not start while this one runs.
    Busy busy(activity().statusCheck);
    // Only database type 2 starts without the ProgramName filter. Any other type filters first and
    // drops the filter once if the query fails on that column.
    bool withName = gintDBType != 2;
    bool retriedWithoutName = false;
    std::unique_ptr<Recordset> rs;
    // Each case is one step. A skippable error continues the loop, whose increment moves to the
    // next step, so a failing step is passed over and the rest still run.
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
                // The old recordset is dropped before opening, so when Open fails rs stays empty
                // and steps 3, 6 and 8 raise ObjectClosed and are skipped.
                rs.reset();
                auto opened = std::make_unique<Recordset>();
                opened->Open(CleanSQL(sql), gcnnMaster, adOpenDynamic, adLockOptimistic, params);
                rs = std::move(opened);
                rs->MoveFirst();
                break;
            }
            case 3:
                // When this read is skipped, s_lastVersion keeps the release from the previous
                // check in this run, and step 4 copies that into gstrDBVersion.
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
                // The scratch path is empty, so the folder made is the program's Updates folder;
                // the path it receives is not used.
                CreateUpdateFolder(scratch);
                break;
            }
            case 8:
                if (!rs)
                    raiseError(vberr::ObjectClosed);
                rs->Close();
                break;
            case 9: {
                // Maintenance, NetworkUpdate and FullSetup each call EndProgram after opening the
                // log-off window; only Same goes on to the data-access check.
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
                    // In debug mode no installer runs, but EndProgram is still called.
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
            // The test is on the error text: any error whose description names INIFile takes this
            // path, from any step.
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
                // continue runs the loop increment, so this decrement makes step 2 run again
                // without the parameter; retriedWithoutName allows this once.
                --step; // the same step again, without the program name
                continue;
            }
            // These three numbers pass over the failing step. For example, a failed read in step 6
            // leaves gstrUpdateAppDir empty from step 5.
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

} // namespace updates

using namespace updates;

bool updateActivityInProgress()
{
    // Any one of the three flags blocks both TestDatabaseStatus and the menu update check.
    return activity().statusCheck || activity().updateCheck || activity().logoff;
}

void setLogoffInProgress(bool on)
{
    activity().logoff = on;
}

void TestDatabaseStatus()
{
    // A check already under way, or the central error box, makes this call return without
    // checking.
    if (updateActivityInProgress() || errorBoxShowing())
        return;
    runStatusCheck();
}

bool ValidateMDACVersion()
{
    try {
        QString installed = installedDataAccessVersion();
        // Only one leading zero is removed: "02.81.1117" becomes "2.81.1117".
        if (installed.startsWith(QLatin1Char('0')))
            installed.remove(0, 1);
        if (installed.isEmpty()) {
            WriteLog(QStringLiteral(
                "User not logged on as administrator: Unable to verify MDAC Version"));
            return true;
        }
        const QString required = gtypINIFile.MDACVersion;
        // Only server products are checked, and the check is a text prefix: a required "2.8"
        // accepts "2.81.1117" and refuses "2.7.1".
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
            // False lets the status check open the log-off window and call EndProgram.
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
    // A path that already holds text is left as it is, without checking that the folder exists.
    if (!path.isEmpty())
        return;
    path = updatesFolder();
    if (!QFileInfo(path).isDir()) {
        WriteLog(QStringLiteral("Creating Update Folder: ") + path);
        // mkpath also creates any missing parent folders.
        QDir().mkpath(path);
    }
}

} // namespace zentrak
