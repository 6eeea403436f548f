/*
 * Turns each report number into one parameterized SQL query and a tag for the columns that the
 * query leaves to the program, and reshapes the rows that query returns into an in-memory data
 * source. AdjustReportDates moves a chosen range to whole weeks for the weekly reports, and
 * ReportDaysFit checks the range as AdjustReportDates left it. BuildReportQuery binds the range as
 * start then end, matching the "?" marks. MakeReportRows reads the tag: it appends MONTH and YEAR,
 * or prepends ReportWeek and re-sorts, using the row's Date column.
 */
#include "logic/ReportQueries.h"

#include "platform/vb/Conversions.h"

#include <algorithm>

namespace zentrak {

namespace {

// Every time entry of the range with its client and project, also one whose client or project
// row is missing.
const QString kTimeSheetFrom =
    QStringLiteral("FROM (TimeLog LEFT JOIN Clients ON Clients.ID = TimeLog.ClientID) "
                   "LEFT JOIN Projects ON Projects.ID = TimeLog.ProjectID "
                   "WHERE TimeLog.[Date] >= ? AND TimeLog.[Date] <= ? ");

// Shared by reports 3, 10, 8 and 12. RateCode stays last so that reports 8 and 12 can append
// Projects.QBItemCode after it without moving any earlier column.
const QString kTimeSheetColumns = QStringLiteral(
    "Clients.ClientName, Projects.ProjectDescription, TimeLog.[Date], TimeLog.ClientID, "
    "TimeLog.StartTime, TimeLog.EndTime, TimeLog.Activity, TimeLog.CreditHours, "
    "Projects.ProjectHours, Clients.AccountManager, TimeLog.ProjectID, Projects.PONumber, "
    "'' AS Comments, Projects.RateCode");

// Two clients of one name stay apart: each client's rows come together.
const QString kTimeSheetOrder =
    QStringLiteral("ORDER BY Clients.ClientName, TimeLog.ClientID, Projects.ProjectDescription, "
                   "TimeLog.[Date], TimeLog.StartTime");

// Returns the first column whose name equals "Date" ignoring case, or -1. A -1 makes
// MakeReportRows add no keys at all, whatever the query's tag.
int dateColumn(const QStringList &columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// The query starts with empty SQL, no parameters and Keys::None. Each case fills only what it
// needs, so an unknown number returns that empty query.
ReportQuery BuildReportQuery(int reportNumber, const QDate &start, const QDate &end, int picked)
{
    ReportQuery q;
    // Start then end, in the order of the two "?" in each date-filtered WHERE clause.
    const QList<Variant> range{Variant(start), Variant(end)};
    switch (reportNumber) {
    case 1:
        // Report 1 takes no range and no parameters: the whole ReportData table, in date order.
        q.sql = QStringLiteral("SELECT * FROM ReportData ORDER BY [Date]");
        break;
    case 2:
    case 7:
    case 11:
        // Entries whose client exists; the month and year are added by the program.
        q.sql = QStringLiteral(
            "SELECT Clients.ClientName, Projects.ProjectDescription, TimeLog.[Date], "
            "TimeLog.StartTime, TimeLog.EndTime "
            "FROM (TimeLog INNER JOIN Clients ON Clients.ID = TimeLog.ClientID) "
            "LEFT JOIN Projects ON Projects.ID = TimeLog.ProjectID "
            "WHERE TimeLog.[Date] >= ? AND TimeLog.[Date] <= ? "
            "ORDER BY Clients.ClientName, Projects.ProjectDescription, TimeLog.[Date]");
        q.params = range;
        q.keys = ReportQuery::Keys::MonthAndYear;
        break;
    case 3:
    case 10:
        // kTimeSheetFrom ends in a space, so the ORDER BY can follow it directly.
        q.sql = "SELECT " + kTimeSheetColumns + ' ' + kTimeSheetFrom + kTimeSheetOrder;
        q.params = range;
        break;
    case 8:
    case 12:
        // The report week heads the columns and the order; the program adds it and sorts by it.
        q.sql = "SELECT " + kTimeSheetColumns + ", Projects.QBItemCode " + kTimeSheetFrom +
                kTimeSheetOrder;
        q.params = range;
        // MakeReportRows prepends the week key as column 0. This moves every query column one
        // place to the right in the rows it returns.
        q.keys = ReportQuery::Keys::ReportWeek;
        break;
    case 4:
        q.sql = QStringLiteral("SELECT * FROM MileageLog WHERE [Date] >= ? AND [Date] <= ? "
                               "ORDER BY [Date], StartMileage");
        q.params = range;
        break;
    case 5:
        // Every application of the range, once per paragraph of its letter type; the letter type
        // "<none>" (-1) has no paragraphs of its own (-1 marks the standard ones). The row key
        // keeps two applications to one company apart.
        q.sql = QStringLiteral(
            "SELECT Cover1.[Date], Cover1.Company, Cover1.Salutation, Cover1.FullName, "
            "Cover1.Address1, Cover1.Address2, Cover1.City, Cover1.State, Cover1.Zip, Cover1.InCA, "
            "Cover1.JobTitle, Cover1.FaxNumber, Cover1.PhoneNumber, Cover1.Extension, "
            "Cover1.EMail, JobSource.Source AS JobSource, SendVia.Description AS SendVia, "
            "MergeFile.FileName AS MergeFile, JobSource.ID AS JobID, SendVia.ID AS SendViaID, "
            "CoverLetters.Text, Cover1.ResumeID, Cover1.RowKey "
            "FROM (((Cover1 LEFT JOIN JobSource ON JobSource.ID = Cover1.JobSource) "
            "LEFT JOIN SendVia ON SendVia.ID = Cover1.SendVia) "
            "LEFT JOIN MergeFile ON MergeFile.ID = Cover1.MergeFile) "
            "LEFT JOIN CoverLetters ON CoverLetters.Code = Cover1.MergeFile "
            "AND CoverLetters.Code <> -1 "
            "WHERE Cover1.[Date] >= ? AND Cover1.[Date] <= ? "
            "ORDER BY Cover1.[Date], Cover1.Company, Cover1.RowKey, CoverLetters.Sequence");
        q.params = range;
        break;
    // Report 6 lists only applications whose job is not closed, newest first.
    case 6:
        q.sql = QStringLiteral(
            "SELECT Cover1.[Date], Cover1.Company, Cover1.JobTitle, Cover1.FullName, "
            "Cover1.PhoneNumber, Cover1.Extension, JobSource.Source, "
            "SendVia.Description AS SentVia, Cover1.ResponseDate, Cover1.Memo "
            "FROM (Cover1 LEFT JOIN JobSource ON JobSource.ID = Cover1.JobSource) "
            "LEFT JOIN SendVia ON SendVia.ID = Cover1.SendVia "
            "WHERE Cover1.[Job Closed] = False AND Cover1.[Date] >= ? AND Cover1.[Date] <= ? "
            "ORDER BY Cover1.[Date] DESC, Cover1.Company");
        q.params = range;
        break;
    case 9: {
        // One row per project with a positive client bill rate, narrowed by the picker.
        QString where;
        // The sign of `picked` chooses the filter. For example, 7 binds 7 to Projects.ClientID,
        // and -42 binds 42 to Projects.ID. Zero adds no WHERE clause and leaves the parameters
        // empty, so every project is listed.
        if (picked > 0) {
            where = QStringLiteral("WHERE Projects.ClientID = ? ");
            q.params = {Variant(picked)};
        } else if (picked < 0) {
            where = QStringLiteral("WHERE Projects.ID = ? ");
            q.params = {Variant(-picked)};
        }
        // The optional WHERE sits between the joins and GROUP BY. The bill-rate test is in HAVING,
        // so it applies to the grouped rows.
        q.sql =
            QStringLiteral(
                "SELECT Projects.ID AS ProjectID, Projects.ClientID, Clients.ClientName, "
                "Projects.ProjectDescription, Agencies.AgencyName, "
                "MIN(Projects.StartDate) AS ContractStart, MAX(Projects.EndDate) AS ContractEnd, "
                "MAX(Clients.IsActive) AS OpenContract, Projects.ClientBillRate, "
                "Projects.RateCode "
                "FROM (Projects LEFT JOIN Clients ON Clients.ID = Projects.ClientID) "
                "LEFT JOIN Agencies ON Agencies.ID = Projects.Agency ") +
            where +
            QStringLiteral("GROUP BY Projects.ID, Projects.ClientID, Clients.ClientName, "
                           "Projects.ProjectDescription, Agencies.AgencyName, Projects.StartDate, "
                           "Projects.ClientBillRate, Projects.RateCode "
                           "HAVING Projects.ClientBillRate > 0 "
                           "ORDER BY Clients.ClientName, Projects.ProjectDescription, "
                           "Agencies.AgencyName, Projects.StartDate");
        break;
    }
    default:
        break;
    }
    return q;
}

// Qt numbers the days Monday 1 to Sunday 7, so (7 - day) % 7 gives the days left to Sunday. A
// Wednesday (3) moves 4 days forward, and a Sunday (7) moves 0.
QDate GetWeekEndingDate(const QDate &date)
{
    return date.addDays((7 - date.dayOfWeek()) % 7);
}

void AdjustReportDates(int reportNumber, QDate &start, QDate &end)
{
    switch (reportNumber) {
    case 3:
    case 8:
    case 10:
        // The incoming start is ignored. For example, an end of Wednesday 2011-01-05 becomes
        // Sunday 2011-01-09, and the start becomes Monday 2011-01-03.
        end = GetWeekEndingDate(end);
        start = end.addDays(-6);
        break;
    case 12:
        // Whole weeks, each in the run that holds its Monday: from the first Monday on or after
        // the start to the Sunday that ends the end date's week. Runs month by month then print
        // (and bill) every week once.
        end = GetWeekEndingDate(end);
        // (8 - day) % 7 gives the days to the next Monday. A Monday (1) stays put, a Tuesday (2)
        // moves 6 days, and a Saturday such as 2011-01-01 (6) moves 2 days to 2011-01-03.
        start = start.addDays((8 - start.dayOfWeek()) % 7);
        break;
    default:
        break;
    }
}

int BlankLogDays(const QDate &start)
{
    // For example, 2011-01-01 gives 2011-02-01, less one day is 2011-01-31, so 31 days. A start of
    // 2011-01-15 gives 2011-02-14, so 14 days.
    return start.addMonths(1).addDays(-1).day();
}

bool ReportDaysFit(int reportNumber, const QDate &start, const QDate &end)
{
    // An invalid date fails, and so does any date outside the range that vbFirstDate and
    // vbLastDate allow.
    const auto fits = [](const QDate &d) {
        return d.isValid() && d >= vbFirstDate() && d <= vbLastDate();
    };
    if (reportNumber == 1)
        return fits(start) && fits(start.addDays(BlankLogDays(start) - 1));
    return fits(start) && fits(end);
}

QString ReportWeekKey(const QDate &date)
{
    // The fixed-width yyyyMMdd form makes plain string order match date order. MakeReportRows
    // sorts on exactly that.
    return GetWeekEndingDate(date).toString(QStringLiteral("yyyyMMdd"));
}

std::shared_ptr<MemoryDataSource> MakeReportRows(const QStringList &columns,
                                                 std::vector<std::vector<Variant>> rows,
                                                 ReportQuery::Keys keys)
{
    // The column names grow in step with every row, so each name stays aligned with its value.
    QStringList all = columns;
    const int date = dateColumn(columns);
    // A null or empty Date gives an invalid QDate, and that row gets null keys. The lambda is only
    // called once `date` is known to be at least 0.
    auto dateOf = [date](const std::vector<Variant> &row) {
        const Variant &v = row[std::size_t(date)];
        return v.isNull() || v.isEmpty() ? QDate() : v.toQDate();
    };
    // MONTH and YEAR go at the end, so the query's column positions stay the same.
    if (keys == ReportQuery::Keys::MonthAndYear && date >= 0) {
        all << QStringLiteral("MONTH") << QStringLiteral("YEAR");
        for (auto &row : rows) {
            const QDate d = dateOf(row);
            row.push_back(d.isValid() ? Variant(d.month()) : Variant::null());
            row.push_back(d.isValid() ? Variant(d.year()) : Variant::null());
        }
    } else if (keys == ReportQuery::Keys::ReportWeek && date >= 0) {
        all.prepend(QStringLiteral("ReportWeek"));
        for (auto &row : rows) {
            const QDate d = dateOf(row);
            row.insert(row.begin(), d.isValid() ? Variant(ReportWeekKey(d)) : Variant::null());
        }
        // A stable sort on the key string keeps the SQL order (client, project, date, time) within
        // each week.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a[0].str() < b[0].str(); });
    }
    // Each row is moved into the source, so `rows` holds only moved-from vectors after this loop.
    auto source = std::make_shared<MemoryDataSource>(all);
    for (auto &row : rows)
        source->appendRow(std::move(row));
    return source;
}

} // namespace zentrak
