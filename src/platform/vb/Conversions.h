#pragma once

// The runtime's conversion functions, with United States regional rules whatever the machine's
// locale: "." for decimals, "," for thousands, "$", dates month/day/year, English month names.

#include "platform/vb/Variant.h"

namespace zentrak {

// ---- serial dates ----
constexpr qint64 kVbEpochJulianDay = 2415019; // 12/30/1899, serial 0
constexpr double kVbMinSerial = -657434.0;    // 1/1/100
constexpr double kVbMaxSerial = 2958465.0;    // 12/31/9999
// The first and last days a date can hold.
inline QDate vbFirstDate()
{
    return QDate(100, 1, 1);
}
inline QDate vbLastDate()
{
    return QDate(9999, 12, 31);
}

// A serial date taken apart, the time rounded to the nearest second (carrying into the next day).
struct VbDateParts
{
    qint64 dayNumber = 0; // whole days since 12/30/1899
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 7; // 1 Sunday .. 7 Saturday
    int dayOfYear = 364;
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};
// Raises 6 outside 1/1/100 .. 12/31/9999.
VbDateParts splitVbDate(VbDate d);
// splitVbDate(d).secondsOfDay() without working out the calendar day: for callers that need only
// the time of day of many values. Raises 6 where splitVbDate does.
int vbSecondsOfDay(VbDate d);
// The serial of a day number and a time of day in seconds (0 .. 86399).
VbDate makeVbDate(qint64 dayNumber, double secondsOfDay = 0.0);

// ---- text forms ----
// Text of a number as CStr gives it: no thousands separators, "." for decimals, at most `digits`
// significant digits, no trailing zeros, and "E+nn" notation only when the runtime would use it.
QString vbNumberText(double v, int digits);
// Text of a currency amount as CStr gives it: up to four decimals, no trailing zeros.
QString vbCurrencyText(VbCurrency c);
// Text of a date as CStr gives it: "M/D/YYYY", "h:mm:ss AM" or both; day 0 shows the time only.
QString vbDateText(VbDate d);
// Parses text the way the runtime's numeric conversion does: blanks around, a sign before or after,
// "$", parentheses for negatives, "," between digits, an exponent (E or D), &H hex and &O octal.
// False when it is no number.
bool parseVbNumber(const QString &text, double &out);
// The same reading of text a user typed: a number beyond a double's reach ("1e400"), for which the
// runtime raises its overflow, is no number either.
bool parseTypedNumber(const QString &text, double &out);
// Parses text the way CDate does: "12/14/2026", "12-14-26", "2026-12-14", "Dec 14, 2026",
// "14-Dec-2026", "Monday, December 14, 2026", "12/14" (the current year), times "9:5",
// "3:04:05 PM", "3 PM", and a date with a time. Two-digit years are 1930-2029; a month/day order
// that gives no date is tried as day/month. False when it is no date.
bool parseVbDate(const QString &text, VbDate &out);
// The calendar date of a text typed into a date field, read as parseVbDate reads it: a time of day
// typed with the date is dropped, and a time of day alone is no date (it would be the serial's
// first day, 12/30/1899, which the user never typed). False when it is none.
bool parseTypedDate(const QString &text, VbDate &date);

// ---- the runtime's functions ----
QString CStr(const Variant &v); // Null 94
double CDbl(const Variant &v);  // Null 94, mismatch 13
long CLng(const Variant &v);    // half to even; overflow 6 outside 32 bits
int CInt(const Variant &v);     // half to even; overflow 6 outside 16 bits
bool CBool(const Variant &v);
VbCurrency CCur(const Variant &v); // four places, half to even
VbDate CDate(const Variant &v);
// The number at the start of the text: blanks, tabs and line feeds are ignored anywhere, reading
// stops at the first character that cannot continue a plain number ("12abc" 12, "1,234" 1,
// " 1 2 3" 123, "&HFF" 255, "abc" 0). No "$", no thousands separators.
double Val(const QString &text);
// True for numbers, Empty, and text that CDbl accepts; False for Null and dates.
bool IsNumeric(const Variant &v);
// True for dates and for text that CDate accepts; False for numbers, Null and Empty.
bool IsDate(const Variant &v);

} // namespace zentrak
