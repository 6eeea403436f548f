// The counting of the time arithmetic, apart from the database.

#include "TimelogTestUtil.h"
#include "core/Globals.h"
#include "logic/modTimeArithmetic.h"
#include "platform/vb/Runtime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zentrak {
namespace {

// Turns time text such as "09:00:59" into a date Variant through CDate, so each case can state its
// times as plain text.
Variant at(const char *hhmmss)
{
    return Variant(CDate(Variant(QString::fromLatin1(hhmmss))));
}

Variant day(int y, int m, int d)
{
    return Variant(QDate(y, m, d));
}

// Builds one time-log row in field order: date, start, end, credit hours. Start and end default to
// a one-hour span and credit to none, so a case spells out only what it changes.
TimeEntryRow entry(QDate date, const char *start = "09:00", const char *end = "10:00",
                   double credit = 0.0)
{
    return {Variant(date), at(start), at(end), Variant(credit)};
}

// Each case is end minus start in whole minutes. Seconds are dropped before subtracting, so
// 09:00:59 to 09:01:00 is 541 - 540 = 1. An end before its start stays negative instead of
// wrapping past midnight, so 22:00 to 01:00 is 60 - 1320 = -1260.
TEST(TimeArithmetic, ElapsedMinutesDropSecondsAndNeverWrap)
{
    const struct
    {
        const char *start;
        const char *end;
        double minutes;
    } cases[] = {
        {"09:00", "17:30", 510},   {"17:30", "09:00", -510}, {"09:00:59", "09:01:00", 1},
        {"22:00", "01:00", -1260}, {"08:15", "08:15", 0},    {"00:00", "23:59", 1439},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        EXPECT_DOUBLE_EQ(GetElapsedMinutes(at(c.start), at(c.end)), c.minutes);
    }
    // A time stored with its date part counts by its time of day only.
    EXPECT_DOUBLE_EQ(GetElapsedMinutes(Variant(QDateTime(QDate(2024, 1, 8), QTime(9, 0))),
                                       Variant(QDateTime(QDate(2024, 1, 9), QTime(10, 30)))),
                     90.0);
    // A Null time raises a VbError rather than counting as zero minutes.
    EXPECT_THROW(GetElapsedMinutes(Variant::null(), at("10:00")), VbError);
}

// Minutes of the day of a value, or the error it raises: `minutes` through MinutesOfDay, `split`
// through the whole date taken apart (calendar day included) as every other caller does.
struct MinutesOrError
{
    int minutes = -1;
    long error = 0;
    bool operator==(const MinutesOrError &) const = default;
};

// Runs f and pairs its minutes with error 0, or gives -1 with the number of the VbError it raised.
// The defaulted == compares both fields, so two routes match only when they agree on the value and
// on the error.
template <typename F> MinutesOrError minutesOrError(F &&f)
{
    try {
        return {f(), 0};
    } catch (const VbError &e) {
        return {-1, e.number};
    }
}

TEST(TimeArithmetic, MinutesOfDayAgreeWithTheWholeDateTakenApart)
{
    // One second as a fraction of a day, the unit VbDate serials count in; 86399 * second is
    // 23:59:59.
    const double second = 1.0 / 86400.0;
    // Fractions of a second round to the nearest second before minutes are taken, so 9:00:59.6
    // becomes 9:01:00 (541) and 23:59:59.5 becomes the next midnight (0). A negative serial takes
    // its time from the size of its fraction, so -1.25 is 6:00 (360) and -3.5 is 12:00 (720). A
    // plain number counts as a serial, so 0.75 of a day is 18:00 (1080).
    const struct
    {
        const char *what;
        Variant value;
        MinutesOrError expected;
    } cases[] = {
        {"midnight of day 0", Variant(VbDate{0.0}), {0, 0}},
        {"midnight of a date", Variant(VbDate{45000.0}), {0, 0}},
        {"23:59:59", Variant(VbDate{45000.0 + 86399 * second}), {1439, 0}},
        {"23:59:59.4 rounds down", Variant(VbDate{45000.0 + 86399.4 * second}), {1439, 0}},
        {"23:59:59.5 rounds into the next day",
         Variant(VbDate{45000.0 + 86399.5 * second}),
         {0, 0}},
        {"9:00:59.6 rounds to 9:01", Variant(VbDate{45000.0 + 32459.6 * second}), {541, 0}},
        {"before 1899-12-30, 6:00", Variant(VbDate{-1.25}), {360, 0}},
        {"before 1899-12-30, 23:59:59.6", Variant(VbDate{-2.0 - 86399.6 * second}), {0, 0}},
        {"the first day, 12:00", Variant(VbDate{kVbMinSerial - 0.5}), {720, 0}},
        {"the last day, 23:59:59.9", Variant(VbDate{kVbMaxSerial + 86399.9 * second}), {0, 0}},
        {"text, 12-hour", Variant(QStringLiteral("9:05 PM")), {1265, 0}},
        {"text, seconds", Variant(QStringLiteral("23:59:59")), {1439, 0}},
        {"text with a date", Variant(QStringLiteral("12/14/2026 7:30:15 AM")), {450, 0}},
        {"a number", Variant(0.75), {1080, 0}},
        {"a negative number", Variant(-3.5), {720, 0}},
        {"a whole number", Variant(short(3)), {0, 0}},
        {"Empty", Variant(), {0, 0}},
        {"Null", Variant::null(), {-1, vberr::InvalidUseOfNull}},
        {"text that is no time", Variant(QStringLiteral("later")), {-1, vberr::TypeMismatch}},
        {"after 9999", Variant(VbDate{kVbMaxSerial + 1.0}), {-1, vberr::Overflow}},
        {"before 100", Variant(VbDate{kVbMinSerial - 1.0}), {-1, vberr::Overflow}},
        {"a number after 9999", Variant(1e12), {-1, vberr::Overflow}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MinutesOrError fast = minutesOrError([&] { return MinutesOfDay(c.value); });
        // The reference route splits the full date from CDate into its parts. It raises for Null,
        // for text that is no time, and for serials outside the years CDate accepts.
        const MinutesOrError split = minutesOrError([&] {
            const VbDateParts p = splitVbDate(CDate(c.value));
            return p.hour * 60 + p.minute;
        });
        EXPECT_EQ(fast.minutes, c.expected.minutes);
        EXPECT_EQ(fast.error, c.expected.error);
        // Both routes must give the same minutes and the same error number for every value, not
        // only for the expected ones.
        EXPECT_TRUE(fast == split) << "split " << split.minutes << " error " << split.error;
    }
}

// Weeks count from 0 and go up on each Saturday. A year whose 1st is a Sunday stays in week 0
// until Saturday the 7th. A year whose 1st is itself a Saturday starts in week 1, which carries
// its last Saturday, the 31st, to week 53.
TEST(TimeArithmetic, WeekOfYearGoesUpEverySaturday)
{
    const struct
    {
        Variant date;
        short week;
    } cases[] = {
        {day(2012, 1, 1), 0},   {day(2012, 1, 6), 0},    {day(2012, 1, 7), 1},
        {day(2011, 1, 1), 1},   {day(2011, 1, 8), 2},    {day(2010, 1, 1), 0},
        {day(2010, 1, 2), 1},   {day(2011, 12, 31), 53}, {day(2011, 3, 7), 10},
        {day(2011, 3, 11), 10}, {day(2011, 3, 12), 11},  {day(2012, 1, 3), 0},
        {day(2010, 3, 8), 10},  {day(2024, 12, 31), 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(GetWeekOfYear(c.date), c.week);
    }
}

// The March rows fall on four distinct days: the 7th, 8th and 11th in week 10 and Saturday the
// 12th in week 11. So days are 4, weeks 2, bi-weeks half of that (1), months 1, years a twelfth of
// the months, and items one per row (5).
TEST(TimeArithmetic, UnitsForEveryRateCode)
{
    // March 2011: Monday 7, Tuesday 8, Friday 11 (twice) and Saturday 12.
    const QList<TimeEntryRow> march = {
        entry({2011, 3, 7}, "09:00", "12:00"),        entry({2011, 3, 8}, "13:00", "17:30", 1.0),
        entry({2011, 3, 11}, "08:00", "09:00"),       entry({2011, 3, 11}, "10:00", "10:30"),
        entry({2011, 3, 12}, "09:00", "09:45", 0.25),
    };
    // January and February of one year.
    const QList<TimeEntryRow> months = {entry({2023, 1, 15}), entry({2023, 1, 20}),
                                        entry({2023, 2, 3})};
    // Codes 7 and -1 are not rate codes and count nothing.
    const struct
    {
        const char *what;
        short unitType;
        const QList<TimeEntryRow> *rows;
        double units;
    } cases[] = {
        // 3:00 + 4:30 - 1:00 + 1:00 + 0:30 + 0:45 - 0:15
        {"hours", utHours, &march, 8.5},
        {"days", utDays, &march, 4},
        {"weeks", utWeeks, &march, 2},
        {"bi-weeks", utBiWeeks, &march, 1},
        {"months", utMonths, &march, 1},
        {"years", utYears, &march, 1.0 / 12.0},
        {"items", utItems, &march, 5},
        {"months of two", utMonths, &months, 2},
        {"years of two months", utYears, &months, 2.0 / 12.0},
        {"code 7", 7, &march, 0},
        {"code -1", -1, &march, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(CountProjectUnits(c.unitType, *c.rows), c.units, 1e-9);
    }
    // An empty list gives zero for every code from -1 to 7, the known ones included.
    for (short unitType = -1; unitType <= 7; ++unitType)
        EXPECT_EQ(CountProjectUnits(unitType, {}), 0.0) << unitType;
}

// Weeks count each change of week number from one row to the next, plus the first row whatever its
// week. So 52, 0, 1 across New Year makes 3, while week 10 in two different years with nothing
// between makes one.
TEST(TimeArithmetic, WeeksCompareOnlyTheWeekNumber)
{
    // A first entry in week 0 counts as a week.
    EXPECT_EQ(CountProjectUnits(utWeeks, {entry({2012, 1, 3})}), 1.0);
    // Week 10 of 2010 and week 10 of 2011 with nothing between them: one week.
    EXPECT_EQ(CountProjectUnits(utWeeks, {entry({2010, 3, 8}), entry({2011, 3, 7})}), 1.0);
    // Across New Year: week 52 of 2024, week 0 of 2025, week 1 of 2025.
    const QList<TimeEntryRow> newYear = {entry({2024, 12, 30}), entry({2025, 1, 1}),
                                         entry({2025, 1, 4})};
    EXPECT_EQ(CountProjectUnits(utWeeks, newYear), 3.0);
    // Bi-weeks are the week count halved, not rounded: 3 weeks give 1.5.
    EXPECT_EQ(CountProjectUnits(utBiWeeks, newYear), 1.5);
}

TEST(TimeArithmetic, MissingTimesAndCreditsCountAsZero)
{
    // The rows counted as zero are logged: the log goes to a folder of this test's own, not to
    // whatever folder the test runs in.
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    gstrAppPath = programFolder.path() + QLatin1Char('/');

    // Each row blanks a single field of an otherwise whole row, so the effect of each missing
    // value is seen on its own.
    TimeEntryRow noEnd = entry({2024, 1, 8}, "09:00", "10:00");
    noEnd.endTime = Variant::null();
    TimeEntryRow noCredit = entry({2024, 1, 9}, "09:00", "11:00");
    noCredit.creditHours = Variant::null();
    const QList<TimeEntryRow> rows = {noEnd, noCredit, entry({2024, 1, 10}, "08:00", "08:30", 0.5)};

    EXPECT_DOUBLE_EQ(CountProjectUnits(utHours, rows), 2.0); // 0 + 2:00 + 0:30 - 0:30
    // Without credit the minutes are 0 + 120 + 30 = 150. With credit, the third row's half hour of
    // credit brings them down to 120.
    EXPECT_DOUBLE_EQ(SumEntryMinutes(rows, false), 150.0);
    EXPECT_DOUBLE_EQ(SumEntryMinutes(rows, true), 120.0);
    // Missing times do not stop a row counting as a day: three dates give three days.
    EXPECT_EQ(CountProjectUnits(utDays, rows), 3.0);

    // A row without a date counts towards hours but is no day, week, month or item.
    TimeEntryRow noDate = entry({2024, 1, 8}, "09:00", "10:00");
    noDate.date = Variant::null();
    EXPECT_DOUBLE_EQ(CountProjectUnits(utHours, {noDate}), 1.0);
    // Every code from utDays to utItems counts the dateless row as zero.
    for (short unitType = utDays; unitType <= utItems; ++unitType)
        EXPECT_EQ(CountProjectUnits(unitType, {noDate}), 0.0) << unitType;
}

} // namespace
} // namespace zentrak
