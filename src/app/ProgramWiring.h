#pragma once

namespace zentrak {

// Connects the modules that meet at start-up: the start-up steps, the database set-up window, the
// record-window framework's main window and databases, and the central error handler for errors
// that escape a window's event handler. The program calls it once before Main; tests that drive a
// whole start-up call it too.
void WireProgram();

} // namespace zentrak
