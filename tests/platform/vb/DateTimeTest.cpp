/*
 * Checks the date and time functions against tables of fixed cases: DateAdd clamping to the end of
 * a shorter month, DateDiff counting crossed boundaries, the part and weekday accessors,
 * DateSerial and TimeSerial carrying out-of-range parts, and the clock functions under a fixed
 * clock. Each table loop adds its inputs to the failure message, so a failing row can be found,
 * and bad input is checked by the VB error number each call must raise.
 */
#include "VbTestUtil.h"

using namespace zentrak;
using namespace zentrak::test;

TEST(DateTime, DateAddClampsToMonthEnd)
{
    struct Case
    {
        const char *interval;
        double number;
        VbDate from, expected;
    };
    // A day that the target month lacks moves to that month's last day, so 31 January plus one
    // month gives 28 February in 2026 but 29 February in 2024. Fractional numbers round half to
    // even before they are added, so 2.5 days adds 2 and 3.5 adds 4, and the interval code is
    // matched ignoring case.
    const Case cases[] = {
        {"m", 1, dt(2026, 1, 31), dt(2026, 2, 28)},
        {"m", 1, dt(2024, 1, 31), dt(2024, 2, 29)}, // leap year
        {"m", -1, dt(2026, 3, 31), dt(2026, 2, 28)},
        {"m", 13, dt(2026, 1, 31, 15, 0, 0), dt(2027, 2, 28, 15, 0, 0)}, // the time stays
        {"yyyy", 1, dt(2024, 2, 29), dt(2025, 2, 28)},
        {"yyyy", 4, dt(2024, 2, 29), dt(2028, 2, 29)},
        {"q", 1, dt(2026, 11, 30), dt(2027, 2, 28)},
        {"q", -2, dt(2026, 8, 31), dt(2026, 2, 28)},
        {"d", 1, dt(2026, 12, 31), dt(2027, 1, 1)},
        {"y", -1, dt(2024, 3, 1), dt(2024, 2, 29)},
        {"w", 7, dt(2026, 12, 14), dt(2026, 12, 21)}, // "w" adds days, like "d"
        {"ww", 1, dt(2026, 12, 28), dt(2027, 1, 4)},
        {"h", 25, dt(2026, 12, 14, 23, 0, 0), dt(2026, 12, 16, 0, 0, 0)},
        {"n", -90, dt(2026, 12, 14, 0, 30, 0), dt(2026, 12, 13, 23, 0, 0)},
        {"s", 61, dt(2026, 12, 14, 9, 59, 59), dt(2026, 12, 14, 10, 1, 0)},
        {"D", 2.5, dt(2026, 12, 14), dt(2026, 12, 16)}, // half to even
        {"d", 3.5, dt(2026, 12, 14), dt(2026, 12, 18)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Format(DateAdd(QString::fromLatin1(c.interval), c.number, c.from),
                         "mm/dd/yyyy hh:nn:ss"),
                  Format(c.expected, "mm/dd/yyyy hh:nn:ss"))
            << c.interval << " " << c.number << " " << Format(c.from, "mm/dd/yyyy").toStdString();
    }
    EXPECT_EQ(DateAdd("d", 1, QStringLiteral("12/14/2026")), dt(2026, 12, 15));
    // An unknown interval, a shift of 8000 years, Null, and text that is not a date each raise
    // their own error.
    EXPECT_EQ(errorOf([] { DateAdd("x", 1, dt(2026, 1, 1)); }), vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([] { DateAdd("yyyy", 8000, dt(2026, 1, 1)); }), vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([] { DateAdd("d", 1, Variant::null()); }), vberr::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { DateAdd("d", 1, QStringLiteral("someday")); }), vberr::TypeMismatch);
}

TEST(DateTime, DateDiffCountsBoundaries)
{
    struct Case
    {
        const char *interval;
        VbDate a, b;
        int firstDay;
        long expected;
    };
    // DateDiff counts the boundaries crossed from a to b, not the time between them: two minutes
    // across midnight count as one day, and one day across the new year counts as one year and one
    // quarter. An earlier b gives a negative count. "w" counts whole seven-day spans, so 13 days
    // is 1, while "ww" counts week starts crossed, so Saturday to Sunday is 1 with Sunday weeks
    // and 0 with Monday weeks.
    const Case cases[] = {
        {"d", dt(2026, 12, 31, 23, 59, 0), dt(2027, 1, 1, 0, 1, 0), vbSunday, 1},
        {"d", dt(2027, 1, 1), dt(2026, 12, 1), vbSunday, -31},
        {"d", dt(2024, 2, 28), dt(2024, 3, 1), vbSunday, 2},
        {"yyyy", dt(2026, 12, 31), dt(2027, 1, 1), vbSunday, 1},
        {"q", dt(2026, 12, 31), dt(2027, 1, 1), vbSunday, 1},
        {"m", dt(2026, 1, 31), dt(2026, 2, 1), vbSunday, 1},
        {"m", dt(2026, 3, 15), dt(2025, 12, 15), vbSunday, -3},
        {"w", dt(2026, 12, 1), dt(2026, 12, 14), vbSunday, 1}, // whole weeks
        {"w", dt(2026, 12, 14), dt(2026, 12, 1), vbSunday, -1},
        {"ww", dt(2026, 12, 12), dt(2026, 12, 13), vbSunday, 1}, // Saturday to Sunday
        {"ww", dt(2026, 12, 12), dt(2026, 12, 13), vbMonday, 0},
        {"ww", dt(2026, 12, 13), dt(2026, 12, 14), vbMonday, 1},
        {"ww", dt(2026, 12, 27), dt(2026, 12, 13), vbSunday, -2},
        {"h", dt(2026, 1, 1, 1, 59, 0), dt(2026, 1, 1, 2, 1, 0), vbSunday, 1},
        {"n", dt(2026, 1, 1, 1, 59, 59), dt(2026, 1, 1, 2, 0, 0), vbSunday, 1},
        {"s", dt(2026, 1, 1, 23, 59, 0), dt(2026, 1, 2, 0, 1, 0), vbSunday, 120},
        {"h", dt(1899, 12, 29, 23, 0, 0), dt(1899, 12, 30, 1, 0, 0), vbSunday, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.a, c.b, c.firstDay), c.expected)
            << c.interval << " " << Format(c.a, "mm/dd/yyyy hh:nn").toStdString() << " - "
            << Format(c.b, "mm/dd/yyyy hh:nn").toStdString();
    }
}

TEST(DateTime, PartsAndWeekdays)
{
    const VbDate d = dt(2026, 12, 14, 15, 4, 5); // a Monday
    EXPECT_EQ(Year(d), 2026);
    EXPECT_EQ(Month(d), 12);
    EXPECT_EQ(Day(d), 14);
    EXPECT_EQ(Hour(d), 15);
    EXPECT_EQ(Minute(d), 4);
    EXPECT_EQ(Second(d), 5);
    struct Case
    {
        const char *interval;
        int expected;
    };
    // "y" is the day of the year: 334 days before December plus 14 gives 348. "w" is 2 because
    // Monday is the second day counted from Sunday.
    const Case parts[] = {{"yyyy", 2026}, {"q", 4},   {"m", 12}, {"y", 348}, {"d", 14},
                          {"w", 2},       {"ww", 51}, {"h", 15}, {"n", 4},   {"s", 5}};
    for (const auto &c : parts)
        EXPECT_EQ(DatePart(QString::fromLatin1(c.interval), d), c.expected) << c.interval;
    // Weekday of the same Monday counted from each first day.
    const int weekdays[8] = {2, 2, 1, 7, 6, 5, 4, 3};
    // Index 0 gives the same answer as index 1, Sunday. Each later first day lowers the Monday's
    // number by one, wrapping from 1 to 7.
    for (int first = 0; first <= 7; ++first)
        EXPECT_EQ(Weekday(d, first), weekdays[first]) << first;
    EXPECT_EQ(Weekday(QStringLiteral("12/13/2026")), vbSunday);
    EXPECT_EQ(Weekday(dt(1899, 12, 30)), vbSaturday);
    EXPECT_EQ(Weekday(dt(1899, 12, 28, 12, 0, 0)), vbThursday); // before day 0
    EXPECT_EQ(errorOf([] { Year(Variant::null()); }), vberr::InvalidUseOfNull);
}

TEST(DateTime, DateSerialCarriesLikeTheRuntime)
{
    struct Case
    {
        int y, m, d;
        QDate expected;
    };
    // Out-of-range months and days carry: month 13 is January of the next year, month 0 is
    // December of the year before, day 0 is the last day of the previous month, and 31 February
    // 2026 runs three days into March. Years 0 to 29 become 2000 to 2029 and 30 to 99 become 1930
    // to 1999, while 100 is kept.
    const Case cases[] = {
        {2026, 12, 14, QDate(2026, 12, 14)}, {2026, 13, 1, QDate(2027, 1, 1)},
        {2026, 0, 1, QDate(2025, 12, 1)},    {2026, -12, 1, QDate(2024, 12, 1)},
        {2026, 3, 0, QDate(2026, 2, 28)}, // last day of the previous month
        {2024, 3, 0, QDate(2024, 2, 29)},    {2026, 2, 31, QDate(2026, 3, 3)},
        {2026, 1, -1, QDate(2025, 12, 30)},  {2026, 1, 366, QDate(2027, 1, 1)},
        {29, 1, 1, QDate(2029, 1, 1)}, // two-digit years
        {30, 1, 1, QDate(1930, 1, 1)},       {0, 6, 15, QDate(2000, 6, 15)},
        {100, 1, 1, QDate(100, 1, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vbDateToQDate(DateSerial(c.y, c.m, c.d)), c.expected)
            << c.y << "-" << c.m << "-" << c.d;
    // Year 10000, and day 0 of January in year 100 (which carries back into year 99), must both
    // raise Invalid procedure call.
    EXPECT_EQ(errorOf([] { DateSerial(10000, 1, 1); }), vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([] { DateSerial(100, 1, 0); }), vberr::InvalidProcedureCall);

    EXPECT_EQ(Format(TimeSerial(9, 5, 0), "General Date"), QStringLiteral("9:05:00 AM"));
    EXPECT_EQ(Format(TimeSerial(12 - 6, -15, 0), "hh:nn"), QStringLiteral("05:45"));
    // Hours carry into the day: 25 hours runs past day 0 into the next day, and -1 hour falls back
    // to 23:00 of the day before it.
    EXPECT_EQ(Format(TimeSerial(25, 0, 0), "mm/dd/yyyy hh:nn"), QStringLiteral("12/31/1899 01:00"));
    EXPECT_EQ(Format(TimeSerial(-1, 0, 0), "mm/dd/yyyy hh:nn"), QStringLiteral("12/29/1899 23:00"));
    EXPECT_EQ(DateValue(dt(2026, 12, 14, 15, 4, 5)), dt(2026, 12, 14));
    EXPECT_EQ(TimeValue(QStringLiteral("12/14/2026 3:04:05 PM")), TimeSerial(15, 4, 5));
}

TEST(DateTime, ClockCanBeFixed)
{
    // While clock is in scope the clock functions read its time. The 250 milliseconds show only in
    // Timer, which gives 54245.25 seconds since midnight, while Now and Time compare equal to
    // whole seconds.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5, 250)));
    EXPECT_EQ(Date(), dt(2026, 12, 14));
    EXPECT_EQ(Now(), dt(2026, 12, 14, 15, 4, 5));
    EXPECT_EQ(Time(), TimeSerial(15, 4, 5));
    EXPECT_DOUBLE_EQ(Timer(), 15 * 3600 + 4 * 60 + 5.25);
    // A date typed without a year takes the clock's year.
    EXPECT_EQ(CDate(QStringLiteral("3/1")), dt(2026, 3, 1));
    // Moving the clock to another year changes the year given to the same yearless text.
    setClockForTests(QDateTime(QDate(2030, 1, 2), QTime(0, 0)));
    EXPECT_EQ(CDate(QStringLiteral("3/1")), dt(2030, 3, 1));
}
