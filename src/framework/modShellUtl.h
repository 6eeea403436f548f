#pragma once

// Starting other programs and opening documents with the program the desktop associates with them.
// Programs are always started from their path and a list of arguments, never through a shell.

#include <QString>
#include <QStringList>

namespace zentrak {

// Starts the program with the arguments and the window style (1 normal, 3 maximised, with the
// focus); unless noWait, waits until it ends. Logs "<path> Process Started", the command line, and
// "<path> Process Complete". A program that cannot be started is reported ("Error trying to launch
// application "). Returns the started program's task ID, 0 when nothing was started (an empty path
// starts nothing and logs nothing).
qint64 ShellAndWait(const QString &strProgram, const QStringList &arguments, int windowStyle,
                    bool noWait);
// The command line ShellAndWait logs: the program (in double quotes when it holds a blank and no
// double quote), a blank, and the arguments separated by blanks (each in double quotes when it
// holds a blank and no double quote). Without arguments it ends with the blank.
QString ShellCommandLine(const QString &strProgram, const QStringList &arguments);
// Waits until the task has ended, with "Processing..." in the active window's status bar. A task
// ID of 0 returns at once.
void WaitForTerm1(qint64 taskId);
// The full path of a program file in the system's program folders (the folders of the search path,
// then /usr/local/bin, /usr/bin, /bin, /usr/sbin, /sbin), or "". Unless quiet, a missing file is
// reported ("Unable to locate '...' in the Windows Directory").
QString FindWindowsFile(const QString &fileName, bool quiet);
// The folders FindWindowsFile looks in, in order.
QStringList SystemProgramFolders();
// Opens the document with the program the desktop registers for the file extension (without the
// point), maximised; unless noWait, waits until that program ends. False without a message when no
// program is registered; False after a message when it cannot be started.
bool ShellDocument(const QString &strExtension, const QString &strDocument, bool noWait);

// The command of a desktop application entry ("Exec" of its .desktop file) split into the program
// and its arguments, with the document put where the entry takes a file or URL (or after the
// arguments when it takes none). False when the entry has no command.
struct DesktopCommand
{
    QString program;
    QStringList arguments;
};
bool ParseDesktopExec(const QString &exec, const QString &document, DesktopCommand &command);
// The command of the desktop entry with this id (found in the desktop's application folders), for
// the document. False when there is no such entry or it has no command.
bool DesktopEntryCommand(const QString &desktopId, const QString &document,
                         DesktopCommand &command);

} // namespace zentrak
