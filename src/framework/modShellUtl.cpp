/*
 * Starts other programs and opens documents with the program the desktop associates with them.
 * ShellAndWait logs each launch, starts the program detached through the launcher service and can
 * then block in WaitForTerm1 until it ends; FindWindowsFile looks a bare file name up in the PATH
 * folders and a few fixed system folders. ShellDocument maps a file extension to a MIME type, asks
 * the launcher service for the default application's desktop-entry id, reads that entry's Exec
 * line with DesktopEntryCommand and ParseDesktopExec, and passes the resulting program and
 * arguments to ShellAndWait. The helpers in the anonymous namespace unescape and split Exec values
 * and quote words for the log text.
 */
#include "framework/modShellUtl.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/Form.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/Launcher.h"
#include "platform/vb/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTextStream>

namespace zentrak {

namespace {

QString quotedWhenBlank(const QString &text)
{
    // A word already holding a quote is left as it is, even when it holds blanks.
    return text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('"'))
               ? QLatin1Char('"') + text + QLatin1Char('"')
               : text;
}

// A path the caller passed in double quotes, without them.
QString withoutEnclosingQuotes(const QString &path)
{
    // A single '"' is shorter than two characters and is returned unchanged.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        return path.mid(1, path.size() - 2);
    return path;
}

// The escapes of a desktop entry's string values.
QString unescapeDesktopValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            // Example: "my\sfile" becomes "my file"; "\x" is kept as both characters.
            switch (n.unicode()) {
            case 's':
                out += QLatin1Char(' ');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            default:
                // Left for the command-line rules (\" and the like inside quotes).
                out += c;
                out += n;
                break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Splits a desktop entry's command into its words: blanks separate them, double quotes group them,
// and inside quotes a backslash escapes ", `, $ and itself. False for an unterminated quote.
bool splitDesktopCommand(const QString &command, QStringList &words)
{
    QString word;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < command.size() &&
                QStringLiteral("\"`$\\").contains(command.at(i + 1))) {
                word += command.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            // Runs of blanks and tabs make no empty words, but an empty quoted "" still counts as
            // a word because inWord was set.
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inQuotes)
        return false;
    if (inWord)
        words << word;
    return true;
}

} // namespace

// --- Starting programs ---

QString ShellCommandLine(const QString &strProgram, const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &a : arguments)
        quoted << quotedWhenBlank(a);
    // With no arguments the result ends in a blank, which ShellDocument trims away before showing
    // it.
    return quotedWhenBlank(strProgram) + QLatin1Char(' ') + quoted.join(QLatin1Char(' '));
}

qint64 ShellAndWait(const QString &strProgram, const QStringList &arguments, int windowStyle,
                    bool noWait)
{
    // An empty program name launches nothing and returns the failure value 0, with no message and
    // no log line.
    if (strProgram.isEmpty())
        return 0;
    WriteLog(strProgram + QStringLiteral(" Process Started"));
    WriteLog(ShellCommandLine(strProgram, arguments));
    const qint64 task =
        launcherService().startDetached(withoutEnclosingQuotes(strProgram), arguments, windowStyle);
    // A task id of 0 means the start failed; the message is shown and the "Process Complete" line
    // is still logged.
    if (task == 0) {
        gstrMsg = QStringLiteral("Error trying to launch application ") + strProgram;
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbCritical, gstrMsgTitle);
    } else if (!noWait) {
        WaitForTerm1(task);
    }
    WriteLog(strProgram + QStringLiteral(" Process Complete"));
    return task;
}

void WaitForTerm1(qint64 taskId)
{
    try {
        // A zero or negative id comes from a failed launch, so there is nothing to wait for.
        if (taskId <= 0)
            return;
        if (Form *active = Form::activeForm())
            rtnStatusMessage(active, QStringLiteral("Processing..."));
        // The status text is set on the active window before this call, which blocks until the
        // task ends.
        launcherService().waitForExit(taskId, -1);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("WaitForTerm1"), e);
    }
}

QStringList SystemProgramFolders()
{
    QStringList folders;
    auto add = [&folders](const QString &folder) {
        const QString clean = QDir::cleanPath(folder);
        // Entries are cleaned first, so "/usr/bin/" and "/usr/bin" count as one folder; relative
        // PATH entries are dropped.
        if (!clean.isEmpty() && QDir::isAbsolutePath(clean) && !folders.contains(clean))
            folders << clean;
    };
    // PATH folders are searched first, in their order, before the fixed system folders.
    for (const QString &p :
         qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(p);
    for (const char *p : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        add(QLatin1String(p));
    return folders;
}

QString FindWindowsFile(const QString &fileName, bool quiet)
{
    // A name holding "/" is a path and is not searched; it goes straight to the failure result.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('/'))) {
        for (const QString &folder : SystemProgramFolders()) {
            const QFileInfo candidate(QDir(folder).filePath(fileName));
            if (candidate.isFile())
                return candidate.absoluteFilePath();
        }
    }
    // With quiet set, a miss returns "" without a message.
    if (!quiet) {
        gstrMsg = QStringLiteral("Unable to locate '") + fileName +
                  QStringLiteral("' in the Windows Directory") + vbCrLf +
                  QStringLiteral("Process terminated");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbCritical, gstrMsgTitle);
    }
    return QString();
}

// --- Documents ---

bool ParseDesktopExec(const QString &exec, const QString &document, DesktopCommand &command)
{
    QStringList words;
    if (!splitDesktopCommand(unescapeDesktopValue(exec), words))
        return false;
    // Field codes: %f %F %u %U take the document (once); %% is a percent sign; the others carry
    // nothing this program supplies and are dropped.
    QStringList arguments;
    bool placed = false;
    for (const QString &word : words) {
        // A word that is exactly a percent code, such as "%i", is dropped when it yields nothing;
        // "%%" on its own yields "%" and stays.
        const bool onlyCode = word.size() == 2 && word.at(0) == QLatin1Char('%');
        QString out;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word.at(i) != QLatin1Char('%') || i + 1 >= word.size()) {
                out += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            if (code == QLatin1Char('%')) {
                out += code;
            } else if (QStringLiteral("fFuU").contains(code)) {
                // Only the first %f, %F, %u or %U receives the document; "app %f %U" passes it
                // once.
                if (!placed)
                    out += document;
                placed = true;
            }
        }
        if (onlyCode && out.isEmpty())
            continue;
        arguments << out;
    }
    // No words, or a first word that expands to nothing, leaves no program to start.
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    command.program = arguments.takeFirst();
    if (!placed)
        arguments << document;
    command.arguments = arguments;
    return true;
}

bool DesktopEntryCommand(const QString &desktopId, const QString &document, DesktopCommand &command)
{
    if (desktopId.isEmpty())
        return false;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only keys inside the [Desktop Entry] group count; Exec keys in action groups are
            // ignored.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first Exec key decides; the function returns after parsing it, whether or not
        // parsing succeeds.
        if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
            return ParseDesktopExec(line.mid(eq + 1).trimmed(), document, command);
    }
    return false;
}

bool ShellDocument(const QString &strExtension, const QString &strDocument, bool noWait)
{
    // The type is found from the extension alone, through a made-up file name, so the document
    // need not exist.
    const QString mimeType = QMimeDatabase()
                                 .mimeTypeForFile(QStringLiteral("document.") + strExtension,
                                                  QMimeDatabase::MatchExtension)
                                 .name();
    const QString application = launcherService().defaultApplication(mimeType);
    // Nothing registered for the extension: no message.
    DesktopCommand command;
    if (application.isEmpty() || !DesktopEntryCommand(application, strDocument, command))
        return false;
    // A nonzero task id means the launch succeeded.
    if (ShellAndWait(command.program, command.arguments, vbMaximizedFocus, noWait) != 0)
        return true;
    QStringList options = command.arguments;
    // The document is left out of the error text, so it names only the program and its options.
    options.removeOne(strDocument);
    gstrMsg = QStringLiteral("Error trying to launch application ") +
              Trim(ShellCommandLine(command.program, options));
    gintResponse = MsgBox(gstrMsg, vbOKOnly | vbCritical, gstrMsgTitle);
    return false;
}

} // namespace zentrak
