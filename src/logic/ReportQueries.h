#pragma once

// The query of every report number, the date rules that move a report's range to whole weeks, and
// the values that the queries leave to the program (month and year of an entry, the report week):
// the SQL holds only columns, joins and bound values, so it runs alike on every provider.

#include "platform/report/ReportDataSource.h"
#include "platform/vb/Variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zentrak {

struct ReportQuery
{
    // Values the program adds to every row after reading it.
    enum class Keys {
        None,
        MonthAndYear, // MONTH and YEAR of the entry's Date
        ReportWeek    // ReportWeek: the Sunday that ends the Date's week ("20110102")
    };

    QString sql; // "?" marks each bound value, in the order of `params`
    QList<Variant> params;
    Keys keys = Keys::None;
};

// The query of a report number (1 to 12) over the range; `picked` is the client and project
// picker's answer for report 9 (a client ID, minus a project ID, or 0 for all). An empty query for
// any other number.
ReportQuery BuildReportQuery(int reportNumber, const QDate &start, const QDate &end,
                             int picked = 0);

// The Sunday on or after a date (the date itself when it is a Sunday).
QDate GetWeekEndingDate(const QDate &date);

// Moves the range as the report number asks: reports 3, 8 and 10 cover the Monday-to-Sunday week
// that holds the end date; report 12 runs from the first Monday on or after the start to the Sunday
// on or after the end. Other numbers keep the range.
void AdjustReportDates(int reportNumber, QDate &start, QDate &end);

// The number of days of the blank log from its start date: the day of the month of the date one
// month after the start, less one day (the whole month from the first of a month).
int BlankLogDays(const QDate &start);

// Whether every day that a report touches for the range, as AdjustReportDates left it, lies within
// the dates the program can hold (01/01/0100 to 12/31/9999): the range itself, and for the blank
// log (report 1) its days from the start.
bool ReportDaysFit(int reportNumber, const QDate &start, const QDate &end);

// The key of a date's Monday-to-Sunday week: the Sunday that ends it, as "yyyyMMdd". A week that
// holds January 1 is one week.
QString ReportWeekKey(const QDate &date);

// Rows as read from the database, made into the report's rows: the values of `keys` are added as
// columns, and for the report week the rows are put in week order (keeping the query's order
// within a week).
std::shared_ptr<MemoryDataSource> MakeReportRows(const QStringList &columns,
                                                 std::vector<std::vector<Variant>> rows,
                                                 ReportQuery::Keys keys);

} // namespace zentrak
