#include "logic/ReportServices.h"

#include "core/modOpenControlDB.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "logic/modTimeArithmetic.h"
#include "platform/vb/DateTime.h"

namespace zentrak {

namespace {

QDate today()
{
    return vbDateToQDate(Date());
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
    s.GetFYStartDate = [](const Variant &date) { return GetFYStartDate(date); };
    s.LoadCompanyLogo = [](ReportControl &image, int alignment) { LoadCompanyLogo(image, alignment); };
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
