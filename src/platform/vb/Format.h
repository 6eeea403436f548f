#pragma once

// The runtime's Format function with United States regional settings whatever the machine's
// locale: "." decimals, "," thousands, "$", "M/D/YYYY" short dates, English names, AM/PM.

#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

namespace zentrak {

// Formats a value by a pattern, as the runtime does.
//
// Named patterns (any case): "General Number", "Currency" ($1,234.50 / ($1,234.50)), "Fixed"
// (1234.50), "Standard" (1,234.50), "Percent" (12.35%), "Scientific" (1.23E+03), "Yes/No",
// "True/False", "On/Off", "General Date" (12/14/2026 3:04:05 PM, the date or the time alone when
// the other is zero), "Long Date" (Monday, December 14, 2026), "Medium Date" (14-Dec-26),
// "Short Date" (12/14/2026), "Long Time" (3:04:05 PM), "Medium Time" (03:04 PM), "Short Time"
// (15:04).
//
// Number patterns: up to four sections "positive;negative;zero;Null" (an empty section uses the
// first, with a minus sign for negatives). 0 a digit or zero, # a digit or nothing, . the decimal
// point, , thousands between digit placeholders (or /1000 each just before the point), % times
// 100, E+ E- e+ e- exponents. Rounding is half away from zero on the value's decimal digits, so
// 1.005 with "0.00" is 1.01.
//
// Date patterns (letters in any case): d dd ddd dddd ddddd dddddd, w ww (by the first-day and
// first-week arguments), m mm mmm mmmm (m and mm are minutes right after an hour or before
// seconds), q, y (day of year), yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM.
// / and : and other characters are copied; "quoted text" and \x are copied as written.
//
// Text patterns: @ a character or a blank, & a character or nothing (filled from the right unless
// ! is given), < lower case, > upper case; a second section is used for empty text and Null.
//
// A Null gives "" (or the Null section of a number pattern, the second of a text pattern); Empty
// gives "". Text is read as a number or a date when the pattern needs one; text that is neither
// is returned unchanged. With an empty pattern the value is shown as CStr shows it.
QString Format(const Variant &value, const QString &pattern = QString(),
               int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);

} // namespace zentrak
