#pragma once

namespace zentrak {

// The program's entry point: identity, single instance, splash, control and master databases,
// then the main window.
void Main();
void InitAppGlobals();

} // namespace zentrak
