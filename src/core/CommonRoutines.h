#pragma once

#include "vb/VbError.h"

#include <QString>
#include <functional>

class QWidget;

namespace zentrak {

// The program log: one timed entry per call; never reports a failure.
void WriteLog(const QString &text);
// Shows the prompt in the first panel of the window's status bar ("StatusBar1") and logs it; an
// empty prompt shows the default status text. A window without a status bar shows and logs nothing.
void rtnStatusMessage(QWidget *window, const QString &message);
// Reports the error being handled and ends the program; never returns.
[[noreturn]] void UnexpectedError(const QString &procedure, const VbError &error);
[[noreturn]] void UnexpectedError(const QString &procedure, const std::exception &error);
// Closes every open file (the log included) and every open database.
void CloseAllFilesAndDatabases();
// Unloads every loaded window (from code: no window runs its Return or Exit command).
void UnloadAllForms();
// Ends the program after the user cancelled a start-up retry question; the only mode is 2.
[[noreturn]] void TerminatedByUser(int mode);

// Closers run by CloseAllFilesAndDatabases (the control and master databases register theirs).
void addDatabaseCloser(std::function<void()> closer);

// The end of the process ("End"): closes what the program owns, then ends at once. Tests replace
// the final step so the end can be observed (it must still not return to the caller).
[[noreturn]] void EndProgram(int exitCode = 0);
void setEndProgramHandler(std::function<void(int)> handler); // the handler must not return

} // namespace zentrak
