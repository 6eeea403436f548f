#pragma once

#include "platform/vb/VbError.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace zentrak {

// The program log: one timed entry per call; never reports a failure. The first entry of a run
// (and the first after all files were closed) creates the log anew with its header.
void WriteLog(const QString &text);
// Examines the previous log before it is replaced and keeps a copy of it when that run ended in an
// unexpected error. Called by WriteLog when it creates the log.
void TestForTermination(const QString &logPath);
// The operating-system text of the log header: five TAB-separated fields.
QString GetOSVersion();
// The full path of the program log.
QString LogFilePath();
// Where WriteLog takes the date and time from; tests set their own clock (an empty function
// restores the system clock).
void setLogClock(std::function<QDateTime()> clock);

// Shows the prompt in the first panel of the window's status bar ("StatusBar1") and logs it; an
// empty prompt shows the default status text. A window without a status bar shows and logs nothing.
void rtnStatusMessage(QWidget *window, const QString &message);
// Reports the error being handled and ends the program; never returns. A lost master connection
// is not reported: inside a transaction that the program makes again as a whole
// (Connection::RunTransaction) it is raised again as it is, and inside an event handler the user
// gets the retry box, and once connected again the command is given up (EventAbandoned).
[[noreturn]] void UnexpectedError(const QString &procedure, const VbError &error);
[[noreturn]] void UnexpectedError(const QString &procedure, const std::exception &error);
// Closes every open file (the log included) and every open database.
void CloseAllFilesAndDatabases();
// Unloads every loaded window (from code: no window runs its Return or Exit command).
void UnloadAllForms();
// True while the central error handler is reporting (its box is up).
bool ReportingUnexpectedError();
// Ends the program after the user cancelled a start-up retry question; the only mode is 2.
[[noreturn]] void TerminatedByUser(int mode);

// Closers run by CloseAllFilesAndDatabases (the control and master databases register theirs).
// A closer may run more than once in a run and must then do nothing.
void addDatabaseCloser(std::function<void()> closer);

// The end of the process ("End"): closes what the program owns, then ends at once. Tests replace
// the final step so the end can be observed (it must still not return to the caller).
[[noreturn]] void EndProgram(int exitCode = 0);
void setEndProgramHandler(std::function<void(int)> handler); // the handler must not return

// The debug switch. A handler that would report an unexpected error calls DebugBreak() first:
// with the switch on and a debugger attached it stops at a break and returns true, and the
// handler retries its step; otherwise it returns false and the handler reports as usual.
bool DebugBreak();
bool isDebuggerAttached();

// The screen's mouse pointer: the hourglass while the program works, the default otherwise.
void setHourglassPointer();
void setDefaultPointer();

// The path of a file or folder below `dir` whose name matches `relativePath` without regard to
// case (an exact match wins), or an empty text when there is none. Shipped files are looked for
// this way.
QString findFileNoCase(const QString &dir, const QString &relativePath);
// The same for a file only: a folder of that name counts as missing.
QString findExistingFile(const QString &dir, const QString &relativePath);

} // namespace zentrak
