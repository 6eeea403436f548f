#pragma once

#include "vb/Variant.h"

namespace zentrak {

// Text of a number as CStr gives it: no thousands separators, "." for decimals, at most `digits`
// significant digits, no trailing zeros, and "E+nn" notation only when the runtime would use it.
QString vbNumberText(double v, int digits);
// Text of a date as CStr gives it with United States settings: "M/D/YYYY", "h:mm:ss AM" or both.
QString vbDateText(VbDate d);
// Parses text the way the runtime's numeric conversion does (United States settings: "$", ",",
// ".", parentheses for negatives, leading and trailing blanks). False when it is no number.
bool parseVbNumber(const QString &text, double &out);
// Parses text the way CDate does (United States settings, two-digit years 1930-2029).
bool parseVbDate(const QString &text, VbDate &out);

} // namespace zentrak
