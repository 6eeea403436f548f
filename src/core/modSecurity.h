#pragma once

#include "platform/vb/Variant.h"

#include <QString>
#include <array>

namespace zentrak {

// The character map of the last ScrambleText call: entry n is the alphabet character that stands
// for character code n (codes 35 to 126), an empty variant for every other code.
extern std::array<Variant, 257> mvarCharMap;

// Scrambles (mode 0) or unscrambles (mode 1) text with one of the built-in alphabets (0 to 10;
// 0, 1 and 3 are filled, the others leave every character as it is). Any other mode returns the
// text unchanged. Characters outside codes 35 to 126 always pass unchanged.
QString ScrambleText(const QString &strText, int intMode, int intTable);

} // namespace zentrak
