/*
 * Implements the runtime's date and time functions on serial dates. Each function turns its date
 * into VbDateParts with splitVbDate, works on whole day numbers and seconds of day, and builds its
 * result back through checkedDate and makeVbDate. The clock functions all read clockNow, which
 * returns the QDateTime fixed by setClockForTests while that value is valid and the machine's
 * local time otherwise. Interval letters and the week options are checked by intervalOf and
 * firstDay, which raise error 5 for anything else.
 */
#include "platform/vb/DateTime.h"

#include "platform/vb/Conversions.h"

#include <cmath>

namespace zentrak {

namespace {

// Invalid by default, so clockNow uses the machine's clock until a test stores a valid value. It
// is one plain global shared by every thread.
QDateTime g_fixedClock;

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalOf(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("yyyy"))
        return Interval::Year;
    if (s == QLatin1String("q"))
        return Interval::Quarter;
    if (s == QLatin1String("m"))
        return Interval::Month;
    if (s == QLatin1String("y"))
        return Interval::DayOfYear;
    if (s == QLatin1String("d"))
        return Interval::Day;
    if (s == QLatin1String("w"))
        return Interval::Weekday;
    if (s == QLatin1String("ww"))
        return Interval::Week;
    if (s == QLatin1String("h"))
        return Interval::Hour;
    if (s == QLatin1String("n"))
        return Interval::Minute;
    if (s == QLatin1String("s"))
        return Interval::Second;
    raiseError(vberr::InvalidProcedureCall);
}

int firstDay(int firstDayOfWeek)
{
    // Accepts only 0 .. 7. Zero, the system setting, is taken as Sunday.
    if (firstDayOfWeek < vbUseSystemDayOfWeek || firstDayOfWeek > vbSaturday)
        raiseError(vberr::InvalidProcedureCall);
    return firstDayOfWeek == vbUseSystemDayOfWeek ? vbSunday : firstDayOfWeek;
}

int dayInWeek(int dayOfWeek, int first) // 0 for the first day of the week
{
    // The +7 keeps the left operand non-negative for days 1..7. For example, Sunday (1) in a week
    // starting Monday (2) gives (1 - 2 + 7) % 7 = 6, the week's last day.
    return (dayOfWeek - first + 7) % 7;
}

qint64 dayNumberOf(const QDate &d)
{
    return d.toJulianDay() - kVbEpochJulianDay;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero. Stepping down when the remainder is nonzero and the
    // signs differ gives the floor, so floorDiv(-1, 86400) is -1, not 0.
    qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

qint64 totalSeconds(const VbDateParts &p)
{
    return p.dayNumber * 86400 + p.secondsOfDay();
}

// A day number and seconds of day back to a date, or error 5 outside the runtime's range.
VbDate checkedDate(qint64 dayNumber, qint64 secondsOfDay)
{
    // Carries whole days out of the seconds using the floor, so negative seconds borrow a day: (5,
    // -1) becomes day 4 at 86399 seconds.
    dayNumber += floorDiv(secondsOfDay, 86400);
    secondsOfDay -= floorDiv(secondsOfDay, 86400) * 86400;
    if (dayNumber < qint64(kVbMinSerial) || dayNumber > qint64(kVbMaxSerial))
        raiseError(vberr::InvalidProcedureCall);
    return makeVbDate(dayNumber, double(secondsOfDay));
}

VbDateParts partsOf(const Variant &d)
{
    return splitVbDate(d.toDate());
}

long checkedLong(qint64 v)
{
    // Hour, minute and second differences across the full date range can exceed 32 bits. Day,
    // month and year differences cannot, so they are not checked.
    if (v < -2147483648LL || v > 2147483647LL)
        raiseError(vberr::Overflow);
    return long(v);
}

} // namespace

// ---- the clock ----

void setClockForTests(const QDateTime &fixed)
{
    g_fixedClock = fixed;
}

QDateTime clockNow()
{
    return g_fixedClock.isValid() ? g_fixedClock : QDateTime::currentDateTime();
}

VbDate Now()
{
    const QDateTime now = clockNow();
    // Integer division drops the milliseconds, so Now never rounds up into the next second.
    return makeVbDate(dayNumberOf(now.date()), now.time().msecsSinceStartOfDay() / 1000);
}

VbDate Date()
{
    return makeVbDate(dayNumberOf(clockNow().date()));
}

VbDate Time()
{
    return makeVbDate(0, clockNow().time().msecsSinceStartOfDay() / 1000);
}

double Timer()
{
    return clockNow().time().msecsSinceStartOfDay() / 1000.0;
}

// ---- parts ----

int Year(const Variant &d)
{
    return partsOf(d).year;
}

int Month(const Variant &d)
{
    return partsOf(d).month;
}

int Day(const Variant &d)
{
    return partsOf(d).day;
}

int Hour(const Variant &d)
{
    return partsOf(d).hour;
}

int Minute(const Variant &d)
{
    return partsOf(d).minute;
}

int Second(const Variant &d)
{
    return partsOf(d).second;
}

int Weekday(const Variant &d, int firstDayOfWeek)
{
    const int first = firstDay(firstDayOfWeek);
    return dayInWeek(partsOf(d).dayOfWeek, first) + 1;
}

// ---- building dates ----

VbDate DateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 100)
        year += year < 30 ? 2000 : 1900;
    // Months are counted from year 0, so any month value carries into the year. Year 2026, month
    // 13 gives 24324 months, which is year 2027, month 1. Month 0 gives 24311, which is December
    // 2025.
    const qint64 months = qint64(year) * 12 + (month - 1);
    const qint64 y = floorDiv(months, 12);
    const int m = int(months - y * 12) + 1;
    // Keeps QDate within years it can build before the day offset is added. The exact 1/1/100 ..
    // 12/31/9999 bound is left to checkedDate, so year 10000 with month 1 and day 0 still gives
    // 12/31/9999.
    if (y < 0 || y > 10000)
        raiseError(vberr::InvalidProcedureCall);
    return checkedDate(dayNumberOf(QDate(int(y), m, 1)) + (qint64(day) - 1), 0);
}

VbDate TimeSerial(int hour, int minute, int second)
{
    const qint64 secs = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    return checkedDate(0, secs);
}

VbDate DateValue(const Variant &d)
{
    return makeVbDate(partsOf(d).dayNumber);
}

VbDate TimeValue(const Variant &d)
{
    return makeVbDate(0, partsOf(d).secondsOfDay());
}

// ---- arithmetic ----

VbDate DateAdd(const QString &interval, double number, const Variant &date)
{
    const Interval iv = intervalOf(interval);
    // nearbyint follows the current rounding mode, which by default rounds to nearest with ties to
    // even: 2.5 adds 2 and 3.5 adds 4.
    const double rounded = std::nearbyint(number);
    // The negated comparison makes NaN raise as well. The 1e12 bound keeps n * 12 and 3600 * n
    // inside qint64.
    if (!(std::fabs(rounded) < 1e12))
        raiseError(vberr::InvalidProcedureCall);
    const qint64 n = qint64(rounded);
    const VbDateParts p = partsOf(date);
    qint64 months = 0;
    switch (iv) {
    case Interval::Year:
        months = n * 12;
        break;
    case Interval::Quarter:
        months = n * 3;
        break;
    case Interval::Month:
        months = n;
        break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        return checkedDate(p.dayNumber + n, p.secondsOfDay());
    case Interval::Week:
        return checkedDate(p.dayNumber + 7 * n, p.secondsOfDay());
    case Interval::Hour:
        return checkedDate(p.dayNumber, p.secondsOfDay() + 3600 * n);
    case Interval::Minute:
        return checkedDate(p.dayNumber, p.secondsOfDay() + 60 * n);
    case Interval::Second:
        return checkedDate(p.dayNumber, p.secondsOfDay() + n);
    }
    const qint64 total = qint64(p.year) * 12 + (p.month - 1) + months;
    const qint64 y = floorDiv(total, 12);
    const int m = int(total - y * 12) + 1;
    if (y < 100 || y > 9999)
        raiseError(vberr::InvalidProcedureCall);
    // Clamps to the target month's length. For 1/31/2026 plus one month, the total is 24313,
    // giving year 2026, month 2 and day min(31, 28) = 28.
    const int day = std::min(p.day, QDate(int(y), m, 1).daysInMonth());
    return checkedDate(dayNumberOf(QDate(int(y), m, day)), p.secondsOfDay());
}

long DateDiff(const QString &interval, const Variant &d1, const Variant &d2, int firstDayOfWeek,
              int firstWeekOfYear)
{
    const Interval iv = intervalOf(interval);
    const int first = firstDay(firstDayOfWeek);
    if (firstWeekOfYear < vbUseSystem || firstWeekOfYear > vbFirstFullWeek)
        raiseError(vberr::InvalidProcedureCall);
    const VbDateParts a = partsOf(d1);
    const VbDateParts b = partsOf(d2);
    switch (iv) {
    case Interval::Year:
        return b.year - a.year;
    case Interval::Quarter:
        return (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
    case Interval::Month:
        return (b.year * 12 + b.month) - (a.year * 12 + a.month);
    case Interval::DayOfYear:
    case Interval::Day:
        return long(b.dayNumber - a.dayNumber);
    case Interval::Weekday:
        // Truncates toward zero, so -13 days is -1 week, not -2.
        return long((b.dayNumber - a.dayNumber) / 7);
    case Interval::Week: {
        // Moves each date back to the first day of its week, so the difference is an exact
        // multiple of 7.
        const qint64 wa = a.dayNumber - dayInWeek(a.dayOfWeek, first);
        const qint64 wb = b.dayNumber - dayInWeek(b.dayOfWeek, first);
        return long((wb - wa) / 7);
    }
    case Interval::Hour:
        // Floors both totals before subtracting, so 10:59:59 to 11:00:00 counts one hour boundary.
        return checkedLong(floorDiv(totalSeconds(b), 3600) - floorDiv(totalSeconds(a), 3600));
    case Interval::Minute:
        return checkedLong(floorDiv(totalSeconds(b), 60) - floorDiv(totalSeconds(a), 60));
    case Interval::Second:
        return checkedLong(totalSeconds(b) - totalSeconds(a));
    }
    return 0;
}

int weekOfYear(VbDate d, int firstDayOfWeek, int firstWeekOfYear)
{
    const int first = firstDay(firstDayOfWeek);
    if (firstWeekOfYear < vbUseSystem || firstWeekOfYear > vbFirstFullWeek)
        raiseError(vberr::InvalidProcedureCall);
    const int rule = firstWeekOfYear == vbUseSystem ? vbFirstJan1 : firstWeekOfYear;
    auto week1Start = [&](int year) {
        const QDate jan1(year, 1, 1);
        const qint64 j = dayNumberOf(jan1);
        // QDate numbers Monday 1 .. Sunday 7, and % 7 + 1 turns that into Sunday 1 .. Saturday 7.
        // start is the day number of the first day of the week that holds January 1.
        const qint64 start = j - dayInWeek(jan1.dayOfWeek() % 7 + 1, first);
        switch (rule) {
        case vbFirstFourDays:
            // January 1, 2026 is a Thursday. With a Sunday start, j - start is 4, so that week
            // holds only three days of 2026 and week 1 begins on January 4.
            return j - start <= 3 ? start : start + 7; // that week has 7 - (j - start) days in
        case vbFirstFullWeek:
            return start == j ? start : start + 7;
        default:
            return start;
        }
    };
    const VbDateParts p = splitVbDate(d);
    qint64 start = week1Start(p.year);
    if (p.dayNumber < start) {
        start = week1Start(p.year - 1);
    } else if (rule == vbFirstFourDays) {
        const qint64 next = week1Start(p.year + 1);
        if (p.dayNumber >= next)
            start = next;
    }
    return int((p.dayNumber - start) / 7 + 1);
}

int DatePart(const QString &interval, const Variant &date, int firstDayOfWeek, int firstWeekOfYear)
{
    const Interval iv = intervalOf(interval);
    const VbDate d = date.toDate();
    const VbDateParts p = splitVbDate(d);
    switch (iv) {
    case Interval::Year:
        return p.year;
    case Interval::Quarter:
        return (p.month - 1) / 3 + 1;
    case Interval::Month:
        return p.month;
    case Interval::DayOfYear:
        return p.dayOfYear;
    case Interval::Day:
        return p.day;
    case Interval::Weekday:
        // firstDayOfWeek is checked only in this branch. weekOfYear checks both options for "ww",
        // and the other intervals ignore them.
        return dayInWeek(p.dayOfWeek, firstDay(firstDayOfWeek)) + 1;
    case Interval::Week:
        return weekOfYear(d, firstDayOfWeek, firstWeekOfYear);
    case Interval::Hour:
        return p.hour;
    case Interval::Minute:
        return p.minute;
    case Interval::Second:
        return p.second;
    }
    return 0;
}

} // namespace zentrak
