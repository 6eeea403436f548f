#pragma once

// The runtime's date and time functions over serial dates (United States calendar rules).
// Every function taking a date accepts anything a Variant holds: a VbDate, a QDate, a QDateTime,
// text that CDate reads, or a serial number. A Null raises 94, text that is no date 13.

#include "platform/vb/Variant.h"

namespace zentrak {

// First day of the week.
constexpr int vbUseSystemDayOfWeek = 0; // Sunday under United States settings
constexpr int vbSunday = 1;
constexpr int vbMonday = 2;
constexpr int vbTuesday = 3;
constexpr int vbWednesday = 4;
constexpr int vbThursday = 5;
constexpr int vbFriday = 6;
constexpr int vbSaturday = 7;
// First week of the year.
constexpr int vbUseSystem = 0;     // the week of January 1 under United States settings
constexpr int vbFirstJan1 = 1;     // the week that holds January 1
constexpr int vbFirstFourDays = 2; // the first week with at least four days in the new year
constexpr int vbFirstFullWeek = 3; // the first whole week of the year

// ---- the clock ----
// Tests fix the clock; an invalid QDateTime returns to the machine's clock (local time).
void setClockForTests(const QDateTime &fixed);
QDateTime clockNow();

VbDate Now();   // date and time, whole seconds
VbDate Date();  // today, no time
VbDate Time();  // the time of day on day 0
double Timer(); // seconds since midnight, with fractions

// ---- parts ----
int Year(const Variant &d);
int Month(const Variant &d);
int Day(const Variant &d);
int Hour(const Variant &d);
int Minute(const Variant &d);
int Second(const Variant &d);
// 1..7, counted from firstDayOfWeek (vbSunday: Sunday 1 .. Saturday 7).
int Weekday(const Variant &d, int firstDayOfWeek = vbSunday);

// ---- building dates ----
// Months and days outside their range carry into the year and month the way the runtime does:
// month 13 is January of the next year, day 0 the last day of the previous month. A year below
// 100 is a two-digit year (0-29 2000s, 30-99 1900s). Raises 5 outside 1/1/100 .. 12/31/9999.
VbDate DateSerial(int year, int month, int day);
// Hours, minutes and seconds carry the same way; the result may leave day 0.
VbDate TimeSerial(int hour, int minute, int second);
VbDate DateValue(const Variant &d); // the date part
VbDate TimeValue(const Variant &d); // the time part, on day 0

// ---- arithmetic ----
// Intervals (any case): "yyyy" years, "q" quarters, "m" months, "y"/"d"/"w" days, "ww" weeks,
// "h" hours, "n" minutes, "s" seconds; any other raises 5.
// Adding months, quarters or years keeps the day where the month has it, else takes the month's
// last day (1/31 + 1 month = 2/28 or 2/29). `number` is rounded to a whole number, half to even.
// Raises 5 when the result falls outside 1/1/100 .. 12/31/9999.
VbDate DateAdd(const QString &interval, double number, const Variant &date);
// Boundaries crossed from d1 to d2 (negative when d2 is earlier): "yyyy", "q", "m" calendar
// boundaries; "d"/"y" midnights; "w" whole weeks; "ww" first days of the week; "h"/"n" hour and
// minute boundaries; "s" seconds.
long DateDiff(const QString &interval, const Variant &d1, const Variant &d2,
              int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);
// "yyyy", "q", "m", "y" (day of the year), "d", "w" (Weekday), "ww" (week of the year), "h", "n",
// "s".
int DatePart(const QString &interval, const Variant &date, int firstDayOfWeek = vbSunday,
             int firstWeekOfYear = vbFirstJan1);
// The week of the year as the "ww" format and DatePart give it. With vbFirstJan1 and
// vbFirstFullWeek the last days of December stay in their year (week 53, or 54); with
// vbFirstFourDays they fall in week 1 of the next year when that week has four days in it.
// Early January days before week 1 belong to the previous year's last week.
int weekOfYear(VbDate d, int firstDayOfWeek, int firstWeekOfYear);

} // namespace zentrak
