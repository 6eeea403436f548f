#pragma once

#include <functional>

namespace zentrak {

// The screen's mouse pointer, with the original values.
enum MousePointer { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };
void setMousePointer(int pointer);
int mousePointer();

// The computer's beep. Tests install a handler to count beeps.
void Beep();
void setBeepHandler(std::function<void()> handler);

} // namespace zentrak
