#include "logic/ReportServices.h"

#include "core/CommonRoutines.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Recordset.h"
#include "platform/vb/DateTime.h"

namespace zentrak {

namespace {

QDate today()
{
    return vbDateToQDate(Date());
}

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
        return GetMinutesWorked(clientID, projectID, asOf);
    };
    s.GetMinutesWithoutProject = minutesWithoutProject;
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
    static ReportServices services = defaults();
    return services;
}

void resetReportServices()
{
    reportServices() = defaults();
}

} // namespace zentrak
