#pragma once

namespace zentrak {

// Every pause and every pump of pending events goes through here, so tests can run without waiting
// and so it is clear where timers may fire inside another handler.
void Sleep(int milliseconds);
void DoEvents();
// Tests set the scale to zero; the program runs with 1.
void setPauseScale(double scale);
double pauseScale();

} // namespace zentrak
