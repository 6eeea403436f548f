#include "reports/ReportServices.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "report/Report.h"
#include "reports/ReportPresets.h"
#include "vb/DateTime.h"

#include <QImage>
#include <QSettings>

namespace zentrak {

namespace {

// Minutes of the day of a time as its "HH:MM" text shows it: seconds are dropped, not rounded.
double minutesOfDay(const Variant &time)
{
    const QTime t = time.isString() ? QTime::fromString(time.toString().trimmed().left(5),
                                                        QStringLiteral("H:mm"))
                                    : vbDateToQTime(time.toDate());
    if (!t.isValid())
        raiseError(vberr::TypeMismatch, QStringLiteral("GetElapsedMinutes"));
    return t.hour() * 60 + t.minute();
}

double elapsedMinutes(const Variant &startTime, const Variant &endTime)
{
    return minutesOfDay(endTime) - minutesOfDay(startTime);
}

double minutesWorked(long, long, const Variant &)
{
    raiseError(vberr::ObjectClosed, QStringLiteral("GetMinutesWorked"));
}

QString fyStartDate(const Variant &date)
{
    const QDate start = fiscalYearStartFor(date.toQDate(), 1);
    return start.toString(QStringLiteral("MM/dd/yyyy"));
}

void loadCompanyLogo(ReportControl &image, int)
{
    for (const char *ext : {".GIF", ".BMP", ".JPG"}) {
        const QString file =
            findFileNoCase(gstrAppPath, QStringLiteral("CompanyLogo") + QLatin1String(ext));
        if (file.isEmpty())
            continue;
        // The first logo file found decides, even when it cannot be read.
        QImage picture;
        if (picture.load(file)) {
            image.setPicture(picture);
            image.setSizing(ImageSizing::Zoom);
        }
        return;
    }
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
    s.GetFYStartDate = fyStartDate;
    s.LoadCompanyLogo = loadCompanyLogo;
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
