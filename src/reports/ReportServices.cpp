/*
 * Supplies the default functions behind the process-wide ReportServices table: elapsed and worked
 * minutes from time values, the fiscal-year start, the logo loader, an installation setting from
 * the ini file and today's date. reportServices builds the table once on first use; callers may
 * overwrite its members, and resetReportServices puts every default back.
 */
#include "reports/ReportServices.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/modFormSetup.h"
#include "core/modOpenDatabases.h"
#include "data/Recordset.h"
#include "framework/modGeneralHelpers.h"
#include "vb/DateTime.h"

#include <QSettings>

namespace zentrak {

namespace {

// Minutes of the day of a time as its "HH:MM" text shows it: seconds are dropped, not rounded.
double minutesOfDay(const Variant &time)
{
    // Text is trimmed and its first five characters read as H:mm, so "08:30" gives 510; other
    // values go through their Date serial, rounded to the second.
    const QTime t = time.isString() ? QTime::fromString(time.toString().trimmed().left(5),
                                                        QStringLiteral("H:mm"))
                                    : vbDateToQTime(time.toDate());
    // A time that does not read raises 13 under the source name GetElapsedMinutes.
    if (!t.isValid())
        raiseError(vberr::TypeMismatch, QStringLiteral("GetElapsedMinutes"));
    return t.hour() * 60 + t.minute();
}

double elapsedMinutes(const Variant &startTime, const Variant &endTime)
{
    // Example: start "08:30" and end "17:15" give 1035 - 510 = 525 minutes.
    return minutesOfDay(endTime) - minutesOfDay(startTime);
}

double minutesWorked(long clientID, long projectID, const Variant &asOf)
{
    QString sql = QStringLiteral("SELECT StartTime, EndTime FROM TimeLog WHERE ClientID = ?");
    QList<Variant> params{Variant(clientID)};
    // A projectID of 0 leaves out the project filter, so every project of the client is summed.
    if (projectID != 0) {
        sql += QStringLiteral(" AND ProjectID = ?");
        params << Variant(projectID);
    }
    sql += QStringLiteral(" AND [Date] <= ? ORDER BY [Date], StartTime");
    // Only the day of asOf is passed, and the query compares it with <=, so that day is included.
    params << Variant(asOf.toQDate());
    double total = 0;
    std::unique_ptr<Recordset> rs = gcnnMaster.OpenRecordset(sql, params);
    for (; !rs->EOF_(); rs->MoveNext())
        total += elapsedMinutes(rs->value(QStringLiteral("StartTime")),
                                rs->value(QStringLiteral("EndTime")));
    return total;
}

QString installationSetting(const QString &key)
{
    const QString file = findFileNoCase(gstrAppPath, QStringLiteral("Zentrak.ini"));
    if (file.isEmpty())
        return {};
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(QStringLiteral("Installation/") + key).toString();
}

QDate today()
{
    return vbDateToQDate(Date());
}

ReportServices defaults()
{
    ReportServices s;
    s.GetElapsedMinutes = elapsedMinutes;
    s.GetMinutesWorked = minutesWorked;
    s.GetFYStartDate = [](const Variant &date) { return GetFYStartDate(date); };
    s.LoadCompanyLogo = [](ReportControl &image, int alignment) { LoadCompanyLogo(image, alignment); };
    s.InstallationSetting = installationSetting;
    s.Today = today;
    return s;
}

} // namespace

ReportServices &reportServices()
{
    static ReportServices services = defaults();
    return services;
}

void resetReportServices()
{
    reportServices() = defaults();
}

} // namespace zentrak
