/*
 * Turns preset codes, grouped by tens, into date ranges and range captions. The groups are 0–9
 * days, 10–19 weeks, 20–29 months, 30–39 years and 40–49 fiscal years, and 90 means all dates up
 * to today. presetRange computes a preset's range from today. resetRange snaps a range already on
 * screen back to its group's boundaries. Both take the fiscal-year start as a function from the
 * caller.
 */
#include "logic/ReportPresets.h"

namespace zentrak {

namespace {

// The start of every "all dates" range.
const QDate kFirstDate(1900, 1, 1);

// One year from the start, less a day: the last day of a year- or fiscal-year-long range.
QDate yearEnd(const QDate &start)
{
    // Example: a start of 2024-07-01 gives 2025-06-30.
    return start.addYears(1).addDays(-1);
}

QDate monthEnd(const QDate &start)
{
    return start.addMonths(1).addDays(-1);
}

QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

} // namespace

QDate fiscalYearStartFor(const QDate &date, int fyStartMonth)
{
    // A month outside 1–12 counts as January. Example: 2024-03-15 with July gives 2023-07-01,
    // because March falls before July.
    const int month = fyStartMonth >= 1 && fyStartMonth <= 12 ? fyStartMonth : 1;
    return QDate(date.month() < month ? date.year() - 1 : date.year(), month, 1);
}

QString presetGroupWord(int code)
{
    if (code >= 0 && code <= 9)
        return QStringLiteral("Date");
    if (code >= 10 && code <= 19)
        return QStringLiteral("Week");
    if (code >= 20 && code <= 29)
        return QStringLiteral("Month");
    if (code >= 30 && code <= 39)
        return QStringLiteral("Year");
    if (code >= 40 && code <= 49)
        return QStringLiteral("Fiscal Year");
    return QString();
}

// An unknown usage returns false and leaves both captions untouched. A code in no group makes the
// word empty, giving "Report for  of:".
bool presetCaptions(int code, int usage, QString &startCaption, QString &endCaption)
{
    const QString word = presetGroupWord(code);
    switch (usage) {
    case UsesStartDate:
        startCaption = "Report for " + word + " of:";
        break;
    case UsesEndDate:
        startCaption = "Report for " + word + " ending:";
        break;
    case UsesBothDates:
        startCaption = QStringLiteral("Begin Report on:");
        endCaption = QStringLiteral("Report on Records Through:");
        return true;
    default:
        return false;
    }
    endCaption = startCaption;
    return true;
}

std::optional<CalendarRange> presetRange(int code, const QDate &today,
                                         const FiscalYearStart &fiscalYearStart)
{
    CalendarRange r;
    switch (code) {
    case 0:
        r = {today, today};
        break;
    case 1:
        r = {today.addDays(-1), today.addDays(-1)};
        break;
    case 2:
        r = {today.addDays(1), today.addDays(1)};
        break;
    // dayOfWeek is 1 for Monday. Example: Wednesday 2024-05-15 (3) gives 2024-05-13 through
    // 2024-05-19.
    case 10:
        // The Monday on or before today, through its Sunday.
        r.start = today.addDays(1 - today.dayOfWeek());
        r.end = r.start.addDays(6);
        break;
    case 11:
    case 12:
        // One week back or ahead, eight days long.
        r.start = today.addDays(code == 11 ? -7 : 7);
        r.end = r.start.addDays(7);
        break;
    case 20:
    case 21:
    case 22:
        r.start = firstOfMonth(today.addMonths(code == 20 ? 0 : code == 21 ? -1 : 1));
        r.end = monthEnd(r.start);
        break;
    case 30:
    case 31:
    case 32: {
        // Only the year number is used, so 2024 gives January 1 through December 31, 2024.
        const int year = today.addYears(code == 30 ? 0 : code == 31 ? -1 : 1).year();
        r = {QDate(year, 1, 1), QDate(year, 12, 31)};
        break;
    }
    case 40:
    case 41:
    case 42:
        r.start = fiscalYearStart(today.addYears(code == 40 ? 0 : code == 41 ? -1 : 1));
        r.end = yearEnd(r.start);
        break;
    case 90:
        r = {kFirstDate, today};
        break;
    default:
        // Codes not listed here, such as 3 or 15, give no range.
        return std::nullopt;
    }
    return r;
}

CalendarRange resetRange(int code, int usage, const CalendarRange &current, const QDate &today,
                         const FiscalYearStart &fiscalYearStart)
{
    // Codes 0 and 90 reset to the whole span from 1900 through today.
    if (code == 0 || code == 90)
        return {kFirstDate, today};
    const bool grouped = code >= 1 && code <= 49;
    if (!grouped || usage == UsesBothDates)
        return current;
    CalendarRange r = current;
    // A day range collapses to its end date, and a week range becomes the seven days ending on the
    // current end. A month or year range snaps to the month of the start or the year of the end. A
    // fiscal-year range always moves to the fiscal year of today.
    if (code <= 9) {
        r.start = current.end;
    } else if (code <= 19) {
        r.start = current.end.addDays(-6);
    } else if (code <= 29) {
        r.start = firstOfMonth(current.start);
        r.end = monthEnd(r.start);
    } else if (code <= 39) {
        r.start = QDate(current.end.year(), 1, 1);
        r.end = yearEnd(r.start);
    } else {
        r.start = fiscalYearStart(today);
        r.end = yearEnd(r.start);
    }
    return r;
}

} // namespace zentrak
