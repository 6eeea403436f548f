#pragma once

// The date arithmetic behind the report chooser's calendars: the ready-made ranges of the
// catalogue's DateRange codes, the reset that fits the calendars to a code's group, and the
// captions above the calendars. Pure functions of their arguments, so the window and the tests
// share them.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace zentrak {

// A report's date usage: 0 no date, 1 start date only, 2 end date only, 3 both.
enum ReportDateUsage { UsesNoDate = 0, UsesStartDate = 1, UsesEndDate = 2, UsesBothDates = 3 };

struct CalendarRange
{
    QDate start;
    QDate end;
    bool operator==(const CalendarRange &) const = default;
};

// The first day of the fiscal year that contains a date.
using FiscalYearStart = std::function<QDate(const QDate &)>;

// The fiscal year of a date, starting on the first of `fyStartMonth`; a month outside 1 to 12
// counts as January, so the fiscal year is the calendar year.
QDate fiscalYearStartFor(const QDate &date, int fyStartMonth);

// "Date", "Week", "Month", "Year", "Fiscal Year" by the code's tens, or empty text.
QString presetGroupWord(int code);

// The two captions for a code and date usage. False (both left as they are) for usage 0 and any
// value outside 1 to 3.
bool presetCaptions(int code, int usage, QString &startCaption, QString &endCaption);

// The range a preset code gives on `today`; no value for a code that changes nothing.
std::optional<CalendarRange> presetRange(int code, const QDate &today,
                                         const FiscalYearStart &fiscalYearStart);

// The calendars fitted to the shape of the code's group before the preset runs.
CalendarRange resetRange(int code, int usage, const CalendarRange &current, const QDate &today,
                         const FiscalYearStart &fiscalYearStart);

} // namespace zentrak
