/*
 * Reads the time log through the master connection and turns its rows into figures. readEntries
 * copies Date, StartTime, EndTime and, where the result has them, CreditHours into TimeEntryRow
 * values; SumEntryMinutes and CountProjectUnits then count those rows without touching the
 * database. GetMinutesWorked, GetProjectUnitsUsed and GetProjectHoursCredit each open a read-only
 * static recordset, read it whole, close it and then count. A missing time or credit counts as
 * zero and is written to the log rather than raised, while runtime errors go to UnexpectedError
 * under the function's name.
 */
#include "logic/modTimeArithmetic.h"

#include "core/CommonRoutines.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Runtime.h"

#include <cmath>
#include <set>

namespace zentrak {

namespace {

// The date part of a value as a calendar date (invalid for Null, Empty or no date).
QDate calendarDate(const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    try {
        return vbDateToQDate(DateValue(v));
    } catch (const VbError &) {
        return {};
    }
}

QString dateText(const Variant &v)
{
    const QDate d = calendarDate(v);
    // Used only in log messages, so a row whose date cannot be read is named "(no date)" instead
    // of raising.
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("(no date)");
}

// Minutes of one entry; a missing time counts as none, and the log says so.
double entryMinutes(const TimeEntryRow &row)
{
    // Null and Empty are both tested because either means the field held nothing; one missing side
    // is enough to count the whole entry as 0.
    if (row.startTime.isNull() || row.endTime.isNull() || row.startTime.isEmpty() ||
        row.endTime.isEmpty()) {
        WriteLog(QStringLiteral("Time entry of ") + dateText(row.date) +
                 QStringLiteral(" has no start or end time; counted as 0 minutes"));
        return 0.0;
    }
    return GetElapsedMinutes(row.startTime, row.endTime);
}

double entryCredit(const TimeEntryRow &row)
{
    if (row.creditHours.isNull() || row.creditHours.isEmpty()) {
        WriteLog(QStringLiteral("Time entry of ") + dateText(row.date) +
                 QStringLiteral(" has no credit hours; counted as 0"));
        return 0.0;
    }
    return CDbl(row.creditHours);
}

QList<TimeEntryRow> readEntries(Recordset &rs)
{
    QList<TimeEntryRow> rows;
    // A result without the column gives an index below 0. GetMinutesWorked selects no CreditHours,
    // so its rows keep an empty creditHours, which SumEntryMinutes never reads there because
    // withCredit is false.
    const bool hasStart = rs.fieldIndex(QStringLiteral("StartTime")) >= 0;
    const bool hasCredit = rs.fieldIndex(QStringLiteral("CreditHours")) >= 0;
    while (!rs.EOF_()) {
        TimeEntryRow row;
        row.date = rs.value(QStringLiteral("Date"));
        if (hasStart) {
            row.startTime = rs.value(QStringLiteral("StartTime"));
            row.endTime = rs.value(QStringLiteral("EndTime"));
        }
        if (hasCredit)
            row.creditHours = rs.value(QStringLiteral("CreditHours"));
        rows.append(row);
        rs.MoveNext();
    }
    return rows;
}

// The project's entries, in Date and StartTime order.
QList<TimeEntryRow> projectEntries(long projectID, long clientID)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Date, StartTime, EndTime, CreditHours FROM TimeLog "
                           "WHERE ProjectID = ? AND ClientID = ? "
                           "ORDER BY Date, StartTime"),
            gcnnMaster, adOpenStatic, adLockReadOnly, {Variant(projectID), Variant(clientID)});
    QList<TimeEntryRow> rows = readEntries(rs);
    rs.Close();
    return rows;
}

} // namespace

int MinutesOfDay(const Variant &time)
{
    // The time of day rounded to the second, as the runtime shows it, then the seconds dropped.
    // Every entry of a project's history passes here twice, so the calendar day is never worked
    // out.
    return vbSecondsOfDay(CDate(time)) / 60;
}

double GetElapsedMinutes(const Variant &startTime, const Variant &endTime)
{
    // For example, 09:15 to 17:45 gives 1065 - 555 = 510 minutes.
    return double(MinutesOfDay(endTime) - MinutesOfDay(startTime));
}

short GetWeekOfYear(const Variant &date)
{
    const QDate d = vbDateToQDate(DateValue(date));
    const QDate jan1(d.year(), 1, 1);
    // Sunday 1 .. Saturday 7; the base day is the Saturday before the Sunday on or before 1
    // January.
    const int weekday = jan1.dayOfWeek() % 7 + 1;
    const QDate base = jan1.addDays(-weekday);
    // The base never lies after d, so the division works on a non-negative day count.
    return short(base.daysTo(d) / 7);
}

double SumEntryMinutes(const QList<TimeEntryRow> &rows, bool withCredit)
{
    double total = 0.0;
    for (const TimeEntryRow &row : rows) {
        total += entryMinutes(row);
        if (withCredit)
            total -= entryCredit(row) * 60.0;
    }
    return total;
}

double CountProjectUnits(short unitType, const QList<TimeEntryRow> &rows)
{
    // Hours are the minutes less credit: 150 minutes with a credit of 0.5 gives (150 - 30) / 60 =
    // 2.
    if (unitType == utHours)
        return SumEntryMinutes(rows, true) / 60.0;
    if (unitType < utHours || unitType > utItems)
        return 0.0;

    // The entries' dates in order, without repeats.
    QList<QDate> dates;
    long items = 0;
    for (const TimeEntryRow &row : rows) {
        const QDate d = calendarDate(row.date);
        if (!d.isValid())
            continue;
        ++items;
        // Repeats are only caught against the previous date, which relies on the rows coming in
        // Date order, as projectEntries sorts them. items counts every dated row, repeats
        // included.
        if (dates.isEmpty() || dates.last() != d)
            dates.append(d);
    }

    switch (unitType) {
    case utDays:
        return double(dates.size());
    case utWeeks:
    case utBiWeeks: {
        // Only the week number is compared, not its year: the same week of the next year right
        // after it counts once.
        double count = 0.0;
        int previousWeek = -1;
        for (const QDate &d : dates) {
            const int week = GetWeekOfYear(Variant(d));
            // A bi-week adds half per change of week number, so entries in three different weeks
            // give 1.5.
            if (week != previousWeek)
                count += unitType == utWeeks ? 1.0 : 0.5;
            previousWeek = week;
        }
        return count;
    }
    case utMonths:
    case utYears: {
        std::set<int> months;
        for (const QDate &d : dates)
            months.insert(d.year() * 12 + d.month());
        const double count = double(months.size());
        return unitType == utMonths ? count : count / 12.0;
    }
    case utItems:
        return double(items);
    }
    return 0.0;
}

double GetMinutesWorked(long clientID, long projectID, const Variant &asOfDate)
{
    try {
        // The ProjectID condition is added only for a non-zero project, so 0 covers every project
        // of the client.
        QString sql = QStringLiteral("SELECT Date, StartTime, EndTime From TimeLog "
                                     "WHERE ClientID = ? ");
        QList<Variant> params{Variant(clientID)};
        if (projectID != 0) {
            sql += QStringLiteral("AND ProjectID = ? ");
            params.append(Variant(projectID));
        }
        sql += QStringLiteral("AND Date <= ? ORDER BY Date, StartTime");
        // The as-of date is cut to its day before it is bound as the upper limit.
        params.append(Variant(DateValue(asOfDate)));
        Recordset rs;
        rs.Open(sql, gcnnMaster, adOpenStatic, adLockReadOnly, params);
        const QList<TimeEntryRow> rows = readEntries(rs);
        rs.Close();
        return SumEntryMinutes(rows, false);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetMinutesWorked"), e);
    }
}

float GetProjectUnitsUsed(long projectID, long clientID, short unitType)
{
    try {
        setMousePointer(vbHourglass);
        double units = 0.0;
        // A unit code outside the range skips the query entirely and returns 0.
        if (unitType >= utHours && unitType <= utItems)
            units = CountProjectUnits(unitType, projectEntries(projectID, clientID));
        setMousePointer(vbDefault);
        return float(units);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetProjectUnitsUsed"), e);
    }
}

float GetProjectHoursCredit(long projectID, long clientID)
{
    try {
        setMousePointer(vbHourglass);
        double minutes = 0.0;
        for (const TimeEntryRow &row : projectEntries(projectID, clientID))
            minutes -= entryCredit(row) * 60.0;
        setMousePointer(vbDefault);
        return float(minutes / 60.0);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetProjectHoursCredit"), e);
    }
}

QString GetComments(const QString &projectID, const QString &commentDate)
{
    try {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT Comment FROM Comments "
                               "WHERE ProjectID = ? AND CommentDate = ?"),
                gcnnMaster, adOpenStatic, adLockReadOnly,
                {Variant(CDbl(Variant(projectID))), Variant(DateValue(Variant(commentDate)))});
        QString comment;
        // Only the first matching row is read; no row gives "".
        if (!rs.EOF_())
            comment = rs.value(QStringLiteral("Comment")).str();
        rs.Close();
        return comment;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetComments"), e);
    }
}

QString GetResumeName(long resumeID)
{
    try {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT ResumeName FROM Resumes WHERE ID = ?"), gcnnMaster,
                adOpenStatic, adLockOptimistic, {Variant(resumeID)});
        QString name;
        // An unknown ID leaves the recordset at EOF and returns "".
        if (!rs.EOF_())
            name = rs.value(QStringLiteral("ResumeName")).str();
        rs.Close();
        return name;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetResumeName"), e);
    }
}

} // namespace zentrak
