/*
 * Keeps the program log, reports unexpected errors and ends the process. WriteLog creates the log
 * on first use through createLog. createLog first runs TestForTermination on the previous log,
 * which copies it to an Error.log file when that run ended in an error report and leaves a note
 * for the new header. UnexpectedError builds the report, shows it once and logs it, then closes
 * the log and every registered database closer, may show the log, unloads the forms and calls
 * EndProgram. g_reportingError keeps a failure during that report from opening a second box. The
 * file also holds the status-bar message, the mouse pointer, the debug break and the
 * case-insensitive file lookup.
 */
#include "core/CommonRoutines.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/data/DataErrors.h"
#include "platform/forms/Form.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TextViewer.h"
#include "platform/vb/Pause.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/utsname.h>
#include <vector>

namespace zentrak {

namespace {

// The line ending of every log entry and report; rtnStatusMessage turns it into a blank.
const QString CRLF = QStringLiteral("\r\n");
constexpr int kTimeColumn = 50;           // the entry's time starts in this column (from 1)
// Appears only in the note TestForTermination writes when the previous log cannot be opened or
// read.
constexpr long kPathFileAccessError = 75; // the runtime's number for a file that cannot be read
// GetOSVersion puts this in any field that is unknown or longer than 255 characters.
const QString kErrorValue = QStringLiteral("<Error>");

// The one log of the process, reached only through logState, so it is built on first use.
struct LogState
{
    QFile file;                    // the open log (mintLogFile)
    // Empty until the first successful write of a run; while empty, the next entry gets the "Log
    // started" line and no elapsed time.
    std::optional<QTime> lastTime; // time of the previous entry (gdtmLastLogTime)
    // Rebuilt by each TestForTermination call and written into the header by createLog, which
    // clears it first.
    QString note;                  // start-up note (mstrLogNote)
    QString errorLogFile;          // the error-log copy (mstrErrorLogFile)
};

LogState &logState()
{
    static LogState state;
    return state;
}

// While empty, now() reads the system clock.
std::function<QDateTime()> g_clock;

QDateTime now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// Filled by addDatabaseCloser and run in order of registration by each CloseAllFilesAndDatabases
// call.
std::vector<std::function<void()>> &closers()
{
    static std::vector<std::function<void()>> list;
    return list;
}

// While empty, EndProgram goes straight to _Exit.
std::function<void(int)> g_endHandler;

// Two-digit month, two-digit day and four-digit year, separated by slashes; used for the first
// line of a run's log.
QString dateMDY(const QDate &d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

// The time of day as the United States long time format writes it: "1:04:05 PM".
QString longTime(const QTime &t)
{
    // Hours 0 and 12 both show as 12: 13:04:05 gives "1:04:05 PM" and 00:30:00 gives "12:30:00
    // AM".
    int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// A number as the runtime's Str writes it: a leading blank in place of the sign.
QString numberWithSign(long n)
{
    // 75 becomes " 75"; -5 stays "-5".
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString elapsedTime(const QTime &previous, const QTime &current)
{
    int seconds = previous.secsTo(current);
    // A negative span means midnight passed between entries, so a day is added: 23:59:50 to
    // 00:00:10 gives -86380 + 86400 = 20 seconds, "00:00:20".
    if (seconds < 0)
        seconds += 24 * 60 * 60;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Writes the whole text and flushes it. A short write or a failed flush closes the log, so the
// next WriteLog call recreates it through createLog.
bool writeToLog(const QString &text)
{
    QFile &f = logState().file;
    QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.close();
        return false;
    }
    return true;
}

bool createLog()
{
    LogState &log = logState();
    const QString path = LogFilePath();
    log.note.clear();
    // Must come before the open, because Truncate erases the previous run's report that
    // TestForTermination looks for.
    TestForTermination(path);

    log.file.setFileName(path);
    if (!log.file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    const QFileInfo program(gstrAppPath + gstrExeName);
    // The time is left empty when no program file exists at gstrAppPath + gstrExeName.
    const QString programTime =
        program.exists() ? longTime(program.lastModified().time()) : QString();
    QString header = QStringLiteral("Program: ") + gstrExeName + QStringLiteral("; Version: ") +
                     gstrVersion + QStringLiteral("; Date: ") + gstrExeDate +
                     QStringLiteral("; Time: ") + programTime + CRLF;
    header += QStringLiteral("OS: ") + GetOSVersion() + CRLF;
    if (!log.note.isEmpty())
        header += log.note + CRLF;
    return writeToLog(header);
}

// The first line "Unexpected Error in " and the later line starting "Terminating" are what
// TestForTermination looks for in the next run's log.
QString unexpectedErrorReport(const QString &procedure, const VbError &error)
{
    QString description = error.description;
    // Falls back to the runtime's text for the number, except for number 0, which keeps an empty
    // description.
    if (description.isEmpty() && error.number != 0)
        description = errorText(error.number);
    return QStringLiteral("Unexpected Error in ") + procedure + CRLF + QStringLiteral("Error: ") +
           numberWithSign(error.number) + QStringLiteral(";  ") + description + CRLF +
           QStringLiteral("Terminating ") + gstrAppTitle + CRLF +
           QStringLiteral("Record this error information and contact Tech Support") + CRLF + CRLF +
           QStringLiteral("Press 'OK' to display the Error Log before terminating, or ") +
           QStringLiteral("press 'CANCEL' to terminate the application without viewing ") +
           QStringLiteral("the log.");
}

bool g_reportingError = false;

// Sets the flag for its lifetime and clears it on any way out of the scope, an exception included.
struct ReportingGuard
{
    ReportingGuard() { g_reportingError = true; }
    ~ReportingGuard() { g_reportingError = false; }
};

} // namespace

bool ReportingUnexpectedError()
{
    return g_reportingError;
}

QString LogFilePath()
{
    return gstrAppPath + gstrExeName + QStringLiteral(".log");
}

void setLogClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

void WriteLog(const QString &text)
{
    LogState &log = logState();
    // Taken once, before the log may be created, and used both for the "Log started" date and for
    // the entry's time.
    const QDateTime stamp = now();
    // When the log cannot be created, the entry is dropped and the next call tries again.
    if (!log.file.isOpen() && !createLog())
        return;

    QString entry;
    QString elapsed;
    if (log.lastTime)
        elapsed = elapsedTime(*log.lastTime, stamp.time());
    else
        entry += QStringLiteral("Log started: ") + dateMDY(stamp.date()) + CRLF;

    entry += text + QStringLiteral(": ");
    // The time goes to its column on the entry's last line, or on a new line when that is passed.
    const qsizetype lineStart =
        std::max(entry.lastIndexOf(QLatin1Char('\n')), entry.lastIndexOf(QLatin1Char('\r'))) + 1;
    // Example: "Opening Control Database: " is 26 characters, so column is 27, 23 blanks are added
    // and the time begins at column 50.
    const qsizetype column = entry.size() - lineStart + 1;
    if (column <= kTimeColumn)
        entry += QString(kTimeColumn - column, QLatin1Char(' '));
    else
        entry += CRLF + QString(kTimeColumn - 1, QLatin1Char(' '));
    entry += longTime(stamp.time());
    if (log.lastTime)
        entry += QStringLiteral(" Elapsed: ") + elapsed;
    entry += CRLF;

    // lastTime advances only on a successful write, so a dropped entry is not used as the base of
    // the next elapsed time.
    if (writeToLog(entry))
        log.lastTime = stamp.time();
}

void TestForTermination(const QString &logPath)
{
    LogState &log = logState();
    // The note is replaced on every call, so only the latest examination reaches the header.
    log.note = QStringLiteral("Examining Error File: '") + logPath + QLatin1Char('\'') + CRLF;
    if (!QFileInfo::exists(logPath))
        return;

    QFile previous(logPath);
    if (!previous.open(QIODevice::ReadOnly)) {
        log.note += QStringLiteral("TestForTermination Error Detected: ") +
                    numberWithSign(kPathFileAccessError) + CRLF;
        return;
    }
    bool reportFound = false;
    while (!previous.atEnd()) {
        const QString line = QString::fromUtf8(previous.readLine());
        if (!reportFound) {
            // Once a report line is found, the flag stays set; a "Terminating" line only ends the
            // scan early.
            reportFound = line.left(20).toUpper() == QLatin1String("UNEXPECTED ERROR IN ");
        } else if (line.left(11).toUpper() == QLatin1String("TERMINATING")) {
            break;
        }
    }
    // A read failure part way through gives the same note as a failed open, even when a report was
    // already found.
    const bool readFailed = previous.error() != QFileDevice::NoError;
    previous.close();
    if (readFailed) {
        log.note += QStringLiteral("TestForTermination Error Detected: ") +
                    numberWithSign(kPathFileAccessError) + CRLF;
        return;
    }

    if (!reportFound) {
        log.note += QStringLiteral("No Errors Found in Error Log.") + CRLF;
        return;
    }
    log.note += QStringLiteral("Errors Found in Error Log ") + CRLF;
    log.errorLogFile = gstrAppPath + gstrExeName + QStringLiteral("Error.log");
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(log.errorLogFile);
    log.note += QStringLiteral("Copying '") + logPath + QStringLiteral("' to '") +
                log.errorLogFile + QLatin1Char('\'') + CRLF;
    QFile::copy(logPath, log.errorLogFile);
}

QString GetOSVersion()
{
    auto field = [](const QString &value, bool known) {
        return !known || value.size() > 255 ? kErrorValue : value;
    };
    QStringList fields;
    // The fields are, in order: the OS environment variable, the product name, the kernel version,
    // the product version and the uname version text.
    fields << field(qEnvironmentVariable("OS"), qEnvironmentVariableIsSet("OS"));

    const QString product = QSysInfo::prettyProductName();
    const QString version = QSysInfo::productVersion();
    const QString build = QSysInfo::kernelVersion();
    QString release;
    utsname names{};
    if (uname(&names) == 0)
        release = QString::fromLocal8Bit(names.version);
    fields << field(product, !product.isEmpty()) << field(build, !build.isEmpty())
           << field(version, !version.isEmpty() && version != QLatin1String("unknown"))
           << field(release, !release.isEmpty());
    return fields.join(QLatin1Char('\t'));
}

void rtnStatusMessage(QWidget *window, const QString &message)
{
    if (!window)
        return;
    auto *bar = window->findChild<StatusBar *>(QStringLiteral("StatusBar1"));
    if (!bar)
        return;
    QString text = message;
    // CRLF goes first so that a pair becomes one blank: "a\r\nb" gives "a b".
    text.replace(CRLF, QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QStringLiteral("  "), QStringLiteral(" "));

    // The empty test uses the original message, so a message made only of line breaks still shows
    // as blanks.
    bar->setPanelText(1, message.isEmpty() ? gstrDefaultStatus : text);
    // The new text asks the bar to lay out its panels again; done before the bar is drawn, the
    // message is drawn once, now, instead of again at the next pass of the event loop.
    QCoreApplication::sendPostedEvents(bar, QEvent::LayoutRequest);
    bar->repaint();
    // The cleaned text is logged, including when the message is empty and the default status is
    // shown.
    WriteLog(text);
    Sleep(150);
    // After the pause, pending events run before the caller continues.
    DoEvents();
}

void addDatabaseCloser(std::function<void()> closer)
{
    closers().push_back(std::move(closer));
}

void CloseAllFilesAndDatabases()
{
    // The log is closed first, so the next WriteLog call creates it anew after TestForTermination
    // has read it.
    logState().file.close();
    for (auto &close : closers()) {
        // A closer that throws does not stop the closers after it.
        try {
            close();
        } catch (const std::exception &) {
        }
    }
}

void UnloadAllForms()
{
    const QList<Form *> loaded = Form::forms();
    // Unloads in reverse order of the list; QPointer skips a form that an earlier unload has
    // already destroyed.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        QPointer<Form> form(*it);
        if (!form)
            continue;
        try {
            form->Unload();
        } catch (const std::exception &) {
        }
    }
}

void UnexpectedError(const QString &procedure, const VbError &error)
{
    // A loss inside a transaction that the program makes again as a whole goes up to it as it
    // is: the transaction asks the user, connects again and makes its work again.
    if (error.number == dataerr::ConnectionLost && gcnnMaster.State() == adStateOpen &&
        gcnnMaster.RunsTransaction())
        throw error;
    // A step that lost the master connection where it could not simply run again (work of a
    // transaction that went with the server) gets the retry box, not this report; once connected
    // again, the command that ran the step is given up, and the user gives it again.
    if (error.number == dataerr::ConnectionLost && !g_reportingError && inEventHandler() &&
        gcnnMaster.State() == adStateOpen) {
        if (!RestoringMasterConnection())
            RestoreMasterConnection(error, [] { gcnnMaster.Reconnect(); });
        WriteLog(procedure + QStringLiteral(" given up: the master connection was lost"));
        throw EventAbandoned{};
    }
    // Built before the nested test, so a second failure logs its own report.
    const QString report = unexpectedErrorReport(procedure, error);
    if (g_reportingError) {
        // A second failure while the first report is still on screen: record it and end.
        try {
            WriteLog(report);
        } catch (const std::exception &) {
        }
        // A second failure ends the program without a box.
        EndProgram(1);
    }
    ReportingGuard guard;

    setDefaultPointer();
    gstrMsg = report;
    // Cancel is the default, so a box that throws ends the program without offering the log.
    int answer = vbCancel;
    try {
        answer = MsgBox(gstrMsg, vbOKCancel | vbCritical | vbDefaultButton2, gstrMsgTitle);
    } catch (const std::exception &) {
    }

    // From here on nothing may stop the end.
    try {
        // Logged after the box and before the closers run, so the report is in the file that
        // ShowTextFile opens.
        WriteLog(report);
    } catch (const std::exception &) {
    }
    try {
        CloseAllFilesAndDatabases();
    } catch (const std::exception &) {
    }
    if (answer == vbOK) {
        try {
            gstrMsg = QStringLiteral("Opening Error Log for viewing.") + CRLF +
                      QStringLiteral("Be sure to print the log for future reference.");
            MsgBox(gstrMsg, vbOKOnly | vbInformation, gstrMsgTitle);
            ShowTextFile(LogFilePath());
        } catch (const std::exception &) {
        }
    }
    try {
        UnloadAllForms();
    } catch (const std::exception &) {
    }
    EndProgram(1);
}

void UnexpectedError(const QString &procedure, const std::exception &e)
{
    // A VbError keeps its number; since that overload never returns, the next line runs only for
    // other exceptions, reported as number 0 with the text of what().
    if (const auto *vb = dynamic_cast<const VbError *>(&e))
        UnexpectedError(procedure, *vb);
    UnexpectedError(procedure, VbError(0, QString::fromLocal8Bit(e.what())));
}

void TerminatedByUser(int mode)
{
    // Any other mode is reported as an invalid procedure call and ends there, with exit code 1.
    if (mode != 2)
        UnexpectedError(
            QStringLiteral("TerminatedByUser"),
            VbError(vberr::InvalidProcedureCall, errorText(vberr::InvalidProcedureCall)));
    CloseAllFilesAndDatabases();
    setDefaultPointer();
    gstrMsg = QStringLiteral("Program") + QStringLiteral(" terminated by user");
    QApplication::beep();
    MsgBox(gstrMsg, vbExclamation | vbOKOnly, gstrMsgTitle);
    EndProgram(0);
}

void setEndProgramHandler(std::function<void(int)> handler)
{
    g_endHandler = std::move(handler);
}

void EndProgram(int exitCode)
{
    try {
        // Closers run again here, so each must tolerate a second call.
        CloseAllFilesAndDatabases();
    } catch (const std::exception &) {
    }
    if (g_endHandler)
        g_endHandler(exitCode);
    // std::_Exit ends the process without static destructors or atexit handlers.
    std::_Exit(exitCode);
}

bool isDebuggerAttached()
{
    // Reads the Linux process status; where it cannot be opened, no debugger is assumed.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

bool DebugBreak()
{
    if (!gblnDebugMode || !isDebuggerAttached())
        return false;
    // Stops the attached debugger at this point; the caller then retries its step.
    std::raise(SIGTRAP);
    return true;
}

void setHourglassPointer()
{
    // A program without a GUI application has no pointer to change.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Only one override is pushed, so repeated calls need only one restore.
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void setDefaultPointer()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Pops every override, including any pushed by other code.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Walks the path one part at a time. An exact name wins; otherwise the first case-insensitive
// match in name order is taken, so "docs/help.chm" can resolve to dir/Docs/HELP.CHM. Empty parts
// are skipped, and a path with no parts gives an empty text.
QString findFileNoCase(const QString &dir, const QString &relativePath)
{
    QString current = QDir::cleanPath(dir);
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QDir folder(current);
        if (QFileInfo::exists(folder.filePath(part))) {
            current = folder.filePath(part);
            continue;
        }
        const QStringList entries = folder.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        if (match.isEmpty())
            return {};
        current = folder.filePath(match);
    }
    return parts.isEmpty() ? QString() : current;
}

QString findExistingFile(const QString &dir, const QString &relativePath)
{
    const QString found = findFileNoCase(dir, relativePath);
    // A match that is a folder counts as missing.
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace zentrak
