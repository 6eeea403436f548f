// The date-range presets of the report chooser: the ranges of every code around month, year and
// leap-day boundaries, the reset that fits the calendars to a code's group, and the captions.
#include "logic/ReportPresets.h"

#include <gtest/gtest.h>

using namespace zentrak;

namespace {

// Short-hand that keeps the case tables readable.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Wraps fiscalYearStartFor with a fixed start month into the callback that presetRange and
// resetRange take, so each case picks its own fiscal start.
FiscalYearStart fiscalYear(int startMonth)
{
    return [startMonth](const QDate &date) { return fiscalYearStartFor(date, startMonth); };
}

// Failure messages include the weekday, so a week that is off by a day is easy to spot.
std::string text(const QDate &date)
{
    return date.toString(QStringLiteral("ddd MM/dd/yyyy")).toStdString();
}

// One preset case: the code, the date taken as today, the fiscal start month, and the expected
// first and last days.
struct PresetCase
{
    int code;
    QDate today;
    int fyStartMonth;
    QDate start;
    QDate end;
};

class Preset : public ::testing::TestWithParam<PresetCase>
{};

// Every code in the table must give a range; a missing range stops the case before the dates are
// compared.
TEST_P(Preset, GivesTheRangeOfItsCode)
{
    const PresetCase &c = GetParam();
    const auto range = presetRange(c.code, c.today, fiscalYear(c.fyStartMonth));
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->start, c.start) << "code " << c.code << " on " << text(c.today) << ": "
                                     << text(range->start);
    EXPECT_EQ(range->end, c.end) << "code " << c.code << " on " << text(c.today) << ": "
                                 << text(range->end);
}

// Codes come in groups: 0-2 day, 10-12 week, 20-22 month, 30-32 year, 40-42 fiscal year, 90 from
// 1/1/1900 to today. Within a group, 1 is the one before and 2 the one after, except for weeks.
// Code 11 on Friday 1/3/2025 runs from 12/27 to that day. Code 12 runs from 1/10 to 1/17. With
// July as the start month, June 30 still belongs to the fiscal year that began the July before,
// and July 1 begins a new one. A January start gives the calendar year.
INSTANTIATE_TEST_SUITE_P(
    Codes, Preset,
    ::testing::Values(
        // Days, across a year end.
        PresetCase{0, d(2024, 12, 31), 1, d(2024, 12, 31), d(2024, 12, 31)},
        PresetCase{1, d(2025, 1, 1), 1, d(2024, 12, 31), d(2024, 12, 31)},
        PresetCase{2, d(2024, 12, 31), 1, d(2025, 1, 1), d(2025, 1, 1)},
        PresetCase{2, d(2024, 2, 28), 1, d(2024, 2, 29), d(2024, 2, 29)},
        // Weeks run Monday to Sunday; codes 11 and 12 span eight days.
        PresetCase{10, d(2025, 3, 9), 1, d(2025, 3, 3), d(2025, 3, 9)},
        PresetCase{10, d(2025, 3, 10), 1, d(2025, 3, 10), d(2025, 3, 16)},
        PresetCase{10, d(2025, 1, 1), 1, d(2024, 12, 30), d(2025, 1, 5)},
        PresetCase{11, d(2025, 1, 3), 1, d(2024, 12, 27), d(2025, 1, 3)},
        PresetCase{12, d(2025, 1, 3), 1, d(2025, 1, 10), d(2025, 1, 17)},
        // Months, leap Februaries and the month that lacks the 31st.
        PresetCase{20, d(2024, 2, 10), 1, d(2024, 2, 1), d(2024, 2, 29)},
        PresetCase{20, d(2025, 2, 10), 1, d(2025, 2, 1), d(2025, 2, 28)},
        PresetCase{21, d(2024, 3, 31), 1, d(2024, 2, 1), d(2024, 2, 29)},
        PresetCase{21, d(2025, 1, 15), 1, d(2024, 12, 1), d(2024, 12, 31)},
        PresetCase{22, d(2023, 1, 31), 1, d(2023, 2, 1), d(2023, 2, 28)},
        PresetCase{22, d(2024, 12, 15), 1, d(2025, 1, 1), d(2025, 1, 31)},
        // Years.
        PresetCase{30, d(2024, 2, 29), 1, d(2024, 1, 1), d(2024, 12, 31)},
        PresetCase{31, d(2024, 2, 29), 1, d(2023, 1, 1), d(2023, 12, 31)},
        PresetCase{32, d(2024, 2, 29), 1, d(2025, 1, 1), d(2025, 12, 31)},
        // Fiscal years starting in July, March and January.
        PresetCase{40, d(2024, 6, 30), 7, d(2023, 7, 1), d(2024, 6, 30)},
        PresetCase{40, d(2024, 7, 1), 7, d(2024, 7, 1), d(2025, 6, 30)},
        PresetCase{41, d(2024, 3, 15), 7, d(2022, 7, 1), d(2023, 6, 30)},
        PresetCase{42, d(2024, 3, 15), 7, d(2024, 7, 1), d(2025, 6, 30)},
        PresetCase{42, d(2024, 2, 29), 3, d(2024, 3, 1), d(2025, 2, 28)},
        PresetCase{40, d(2024, 2, 29), 3, d(2023, 3, 1), d(2024, 2, 29)},
        PresetCase{40, d(2024, 11, 5), 1, d(2024, 1, 1), d(2024, 12, 31)},
        PresetCase{41, d(2024, 11, 5), 1, d(2023, 1, 1), d(2023, 12, 31)},
        // Everything up to today.
        PresetCase{90, d(2024, 2, 29), 1, d(1900, 1, 1), d(2024, 2, 29)}));

// Codes between the groups and around 90 give no range at all.
TEST(Preset, CodesOutsideTheTableChangeNothing)
{
    for (int code : {-1, 3, 15, 25, 35, 45, 50, 60, 89, 91})
        EXPECT_FALSE(presetRange(code, d(2024, 5, 5), fiscalYear(1)).has_value()) << code;
}

// A start month outside 1 to 12 falls back to January 1 of the date's year.
TEST(Preset, FiscalYearOfAnUnusableStartMonthIsTheCalendarYear)
{
    for (int month : {0, 13, -4})
        EXPECT_EQ(fiscalYearStartFor(d(2024, 5, 5), month), d(2024, 1, 1)) << month;
}

struct CaptionCase
{
    int code;
    int usage;
    const char *start;
    const char *end;
};

// For usage 1 both captions read "Report for <group> of:", and for usage 2 "... ending:". The
// group comes from the code: 0 Date, 10 and 15 Week, 20 Month, 35 Year, 42 Fiscal Year. A code
// outside the groups leaves the name empty, hence the double space. Usage 3 gives the fixed begin
// and through captions for any code.
TEST(PresetCaptions, NameTheGroupOrTheTwoFixedCaptions)
{
    const CaptionCase cases[] = {
        {10, 1, "Report for Week of:", "Report for Week of:"},
        {20, 2, "Report for Month ending:", "Report for Month ending:"},
        {15, 2, "Report for Week ending:", "Report for Week ending:"},
        {0, 1, "Report for Date of:", "Report for Date of:"},
        {42, 1, "Report for Fiscal Year of:", "Report for Fiscal Year of:"},
        {35, 2, "Report for Year ending:", "Report for Year ending:"},
        {90, 1, "Report for  of:", "Report for  of:"},
        {-1, 2, "Report for  ending:", "Report for  ending:"},
        {10, 3, "Begin Report on:", "Report on Records Through:"},
        {60, 3, "Begin Report on:", "Report on Records Through:"},
    };
    for (const CaptionCase &c : cases) {
        QString start = "old start", end = "old end";
        EXPECT_TRUE(presetCaptions(c.code, c.usage, start, end));
        EXPECT_EQ(start, QLatin1String(c.start)) << c.code << "/" << c.usage;
        EXPECT_EQ(end, QLatin1String(c.end)) << c.code << "/" << c.usage;
    }
    // Any other usage returns false and leaves both strings as they were.
    for (int usage : {0, 4, -1}) {
        QString start = "old start", end = "old end";
        EXPECT_FALSE(presetCaptions(10, usage, start, end));
        EXPECT_EQ(start, "old start");
        EXPECT_EQ(end, "old end");
    }
}

struct ResetCase
{
    int code;
    int usage;
    QDate start;
    QDate end;
};

// With usage 1 or 2, a code is refitted from one anchor. Code 5 gives the end date alone; 15 gives
// the seven days ending on it, 4/11 to 4/17. Code 25 takes the month of the start, March. Code 35
// takes the start's year, 2025. Code 45 takes the fiscal year of today rather than the calendars.
// Codes 0 and 90 give 1/1/1900 to today.
TEST(PresetReset, FitsTheCalendarsToTheGroupOfTheCode)
{
    // The calendars show Monday, March 10 and Thursday, April 17, 2025; today is June 30, 2024 and
    // the fiscal year starts in July.
    const CalendarRange shown{d(2025, 3, 10), d(2025, 4, 17)};
    // Today is set far from the calendars' dates, so each case shows which of the two the code
    // follows.
    const QDate today = d(2024, 6, 30);
    const ResetCase cases[] = {
        {0, 1, d(1900, 1, 1), today},
        {90, 3, d(1900, 1, 1), today},
        {5, 2, d(2025, 4, 17), d(2025, 4, 17)},
        {15, 2, d(2025, 4, 11), d(2025, 4, 17)},
        {25, 2, d(2025, 3, 1), d(2025, 3, 31)},
        {35, 1, d(2025, 1, 1), d(2025, 12, 31)},
        {45, 1, d(2023, 7, 1), d(2024, 6, 30)},
        // With both dates the grouped codes keep what the calendars show.
        {5, 3, shown.start, shown.end},
        {15, 3, shown.start, shown.end},
        {25, 3, shown.start, shown.end},
        {45, 3, shown.start, shown.end},
        // Codes outside every group change nothing.
        {60, 1, shown.start, shown.end},
        {-1, 2, shown.start, shown.end},
    };
    for (const ResetCase &c : cases) {
        const CalendarRange r = resetRange(c.code, c.usage, shown, today, fiscalYear(7));
        EXPECT_EQ(r.start, c.start) << c.code << "/" << c.usage << ": " << text(r.start);
        EXPECT_EQ(r.end, c.end) << c.code << "/" << c.usage << ": " << text(r.end);
    }
    // A month range anchored on a start in a leap February.
    const CalendarRange feb = resetRange(25, 1, {d(2024, 2, 29), d(2024, 1, 31)}, today,
                                         fiscalYear(1));
    // The start alone decides: the whole of February 2024 is taken, although the end given lies
    // before the start.
    EXPECT_EQ(feb.start, d(2024, 2, 1));
    EXPECT_EQ(feb.end, d(2024, 2, 29));
}

} // namespace
