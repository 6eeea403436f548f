/*
 * Holds one process-wide table of std::function members that reports call for time arithmetic,
 * comments, the return address, the fiscal year, the logo, settings and today. The table is built
 * by defaults() on first use. The two minutes-worked members first ask a cache of cumulative
 * per-client/project histories, which is tied to the master database's change stamp, and fall back
 * to the direct routines when it has no answer. resetReportServices restores the defaults and
 * empties that cache.
 */
#include "logic/ReportServices.h"

#include "core/CommonRoutines.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Provider.h"
#include "platform/data/Recordset.h"
#include "platform/vb/DateTime.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace zentrak {

namespace {

// Today's date from the runtime's Date(), converted to a QDate.
QDate today()
{
    return vbDateToQDate(Date());
}

// Reads the client's entries that have no project, dated up to the date part of `asOf`, and sums
// them with SumEntryMinutes. Failures are reported under the name "GetMinutesWorked".
double minutesWithoutProject(long clientID, const Variant &asOf)
{
    try {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT [Date], StartTime, EndTime FROM TimeLog "
                               "WHERE ClientID = ? AND ProjectID IS NULL AND [Date] <= ? "
                               "ORDER BY [Date], StartTime"),
                gcnnMaster, adOpenStatic, adLockReadOnly,
                {Variant(clientID), Variant(DateValue(asOf))});
        QList<TimeEntryRow> rows;
        while (!rs.EOF_()) {
            rows.append({rs.value(QStringLiteral("Date")), rs.value(QStringLiteral("StartTime")),
                         rs.value(QStringLiteral("EndTime")), Variant(0.0)});
            rs.MoveNext();
        }
        rs.Close();
        return SumEntryMinutes(rows, false);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetMinutesWorked"), e);
    }
}

// The minutes of one project's entries, or of a client's entries without a project, summed from
// the first entry on, so that the minutes up to any date are one look-up: a run of weekly sheets,
// and the runs after it, read each history once instead of once a sheet. What is kept holds while
// the master database shows no change and is read afresh after any.
class TimeLogHistories
{
public:
    // Stands in the key and in read() for "ProjectID IS NULL" in place of a real project ID.
    static constexpr qint64 kWithoutProject = std::numeric_limits<qint64>::min();

    // The minutes of the entries dated up to and including `asOf`; none when they must be read
    // the usual way: a database that cannot tell its changes, or a history with an entry whose
    // minutes the sum would log or refuse.
    std::optional<double> minutesUpTo(long clientID, qint64 projectID, const Variant &asOf)
    {
        try {
            Provider *provider = gcnnMaster.provider();
            const std::optional<ChangeStamp> stamp =
                provider ? provider->changeStamp() : std::nullopt;
            // If the provider cannot give a change stamp, everything is dropped, so no history
            // outlives a database whose changes cannot be seen.
            if (!stamp) {
                forget();
                return std::nullopt;
            }
            // Any change of stamp discards every history, and each is read again on its next use.
            if (stamp != m_stamp) {
                m_histories.clear();
                m_stamp = stamp;
            }
            // The date part of `asOf` as a day number, comparable with History::days.
            const double day = DateValue(asOf).linearDays();
            const QPair<qint64, qint64> key(clientID, projectID);
            auto it = m_histories.find(key);
            if (it == m_histories.end())
                it = m_histories.insert(key, read(clientID, projectID));
            const History &h = *it;
            if (!h.usable)
                return std::nullopt;
            // upper_bound counts the entries dated on or before `day`. For example, with days {10,
            // 10, 12} and minutesSoFar {30, 90, 120}, day 11 gives n = 2 and returns 90, while day
            // 9 gives 0.0.
            const auto n = std::upper_bound(h.days.begin(), h.days.end(), day) - h.days.begin();
            return n == 0 ? 0.0 : h.minutesSoFar[std::size_t(n - 1)];
        } catch (const VbError &) {
            // The usual read meets the same failure and reports it.
            return std::nullopt;
        }
    }

    void forget()
    {
        m_histories.clear();
        m_stamp.reset();
    }

private:
    struct History
    {
        bool usable = true;
        std::vector<double> days;         // each entry's date, in order
        std::vector<double> minutesSoFar; // the minutes of the entries up to this one
    };

    static History read(long clientID, qint64 projectID)
    {
        const bool withoutProject = projectID == kWithoutProject;
        QList<Variant> params{Variant(clientID)};
        if (!withoutProject)
            params.append(Variant(long(projectID)));
        Recordset rs;
        rs.Open(withoutProject ? QStringLiteral("SELECT [Date], StartTime, EndTime FROM TimeLog "
                                                "WHERE ClientID = ? AND ProjectID IS NULL "
                                                "ORDER BY [Date], StartTime")
                               : QStringLiteral("SELECT [Date], StartTime, EndTime FROM TimeLog "
                                                "WHERE ClientID = ? AND ProjectID = ? "
                                                "ORDER BY [Date], StartTime"),
                gcnnMaster, adOpenStatic, adLockReadOnly, params);
        History h;
        std::vector<std::pair<double, double>> entries; // date, minutes
        for (; !rs.EOF_(); rs.MoveNext()) {
            const Variant date = rs.Fields(0).Value();
            // A null date can never be on or before any `asOf`, so the row is skipped without
            // spoiling the history.
            if (date.isNull())
                continue; // never on or before any date
            const Variant start = rs.Fields(1).Value();
            const Variant end = rs.Fields(2).Value();
            // A non-date, or a blank start or end time, makes the whole history unusable, so the
            // caller falls back to the direct routine.
            if (!date.isDate() || start.isNull() || start.isEmpty() || end.isNull() ||
                end.isEmpty()) {
                h.usable = false;
                break;
            }
            try {
                entries.emplace_back(date.toDate().linearDays(), GetElapsedMinutes(start, end));
            } catch (const VbError &) {
                h.usable = false;
                break;
            }
        }
        rs.Close();
        if (!h.usable)
            return h;
        // Sorting on the day number guarantees the order that upper_bound needs. Being stable, it
        // keeps the StartTime order within a day.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        h.days.reserve(entries.size());
        h.minutesSoFar.reserve(entries.size());
        double sum = 0.0;
        for (const auto &[day, minutes] : entries) {
            sum += minutes;
            h.days.push_back(day);
            h.minutesSoFar.push_back(sum);
        }
        return h;
    }

    // Keyed by client ID and project ID, or by kWithoutProject.
    QHash<QPair<qint64, qint64>, History> m_histories;
    std::optional<ChangeStamp> m_stamp;
};

TimeLogHistories &histories()
{
    // A function-local static, built on the first call and shared by every later call.
    static TimeLogHistories kept;
    return kept;
}

// Only the first UserInfo row is read. With no row, `found` stays false and every field stays
// empty.
ReturnAddress returnAddress()
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT UserAddress, UserCityStZip, Phone, FAX FROM UserInfo"),
            gcnnMaster, adOpenStatic, adLockReadOnly);
    ReturnAddress a;
    if (!rs.EOF_()) {
        a.found = true;
        a.address = rs.value(QStringLiteral("UserAddress"));
        a.cityStZip = rs.value(QStringLiteral("UserCityStZip"));
        a.phone = rs.value(QStringLiteral("Phone"));
        a.fax = rs.value(QStringLiteral("FAX"));
    }
    rs.Close();
    return a;
}

ReportServices defaults()
{
    ReportServices s;
    s.GetElapsedMinutes = [](const Variant &start, const Variant &end) {
        return GetElapsedMinutes(start, end);
    };
    s.GetMinutesWorked = [](long clientID, long projectID, const Variant &asOf) {
        // A project ID of 0 skips the cache and goes straight to the direct routine.
        if (projectID != 0) {
            if (const auto minutes = histories().minutesUpTo(clientID, projectID, asOf))
                return *minutes;
        }
        return GetMinutesWorked(clientID, projectID, asOf);
    };
    s.GetMinutesWithoutProject = [](long clientID, const Variant &asOf) {
        if (const auto minutes =
                histories().minutesUpTo(clientID, TimeLogHistories::kWithoutProject, asOf))
            return *minutes;
        return minutesWithoutProject(clientID, asOf);
    };
    s.GetProjectUnitsUsed = [](long projectID, long clientID, short unitType) {
        return GetProjectUnitsUsed(projectID, clientID, unitType);
    };
    s.GetComments = [](const QString &projectID, const QString &commentDate) {
        return GetComments(projectID, commentDate);
    };
    s.GetReturnAddress = returnAddress;
    s.GetFYStartDate = [](const Variant &date) { return GetFYStartDate(date); };
    s.LoadCompanyLogo = [](ReportControl &image, int alignment) {
        LoadCompanyLogo(image, alignment);
    };
    s.InstallationSetting = [](const QString &key) { return InstallationSetting(key); };
    s.Today = today;
    return s;
}

} // namespace

ReportServices &reportServices()
{
    // Built once on first call. Callers may overwrite members in place until resetReportServices
    // restores them.
    static ReportServices services = defaults();
    return services;
}

void resetReportServices()
{
    reportServices() = defaults();
    // Also empties the cache, so the restored routines read afresh from the database.
    forgetTimeLogHistories();
}

void forgetTimeLogHistories()
{
    histories().forget();
}

} // namespace zentrak
