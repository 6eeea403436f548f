#pragma once

// What the report layouts and the chooser use of the other subsystems, reached through one place:
// the time arithmetic over the time log, the fiscal-year start, the company logo, the installation
// settings and today's date. Each member starts with the program's own routine; tests replace
// members with fixed answers.

#include "platform/vb/Variant.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zentrak {

class ReportControl;

struct ReportServices
{
    // Minutes from start to end, each taken as its "HH:MM"; negative when the end is earlier.
    std::function<double(const Variant &startTime, const Variant &endTime)> GetElapsedMinutes;
    // Minutes of the time-log entries of a client (and project, when not 0) dated on or before
    // `asOf`.
    std::function<double(long clientID, long projectID, const Variant &asOf)> GetMinutesWorked;
    // The first day of the fiscal year that holds the date, as "MM/01/YYYY".
    std::function<QString(const Variant &date)> GetFYStartDate;
    // Loads "CompanyLogo" with ".GIF", ".BMP" or ".JPG" (the first that exists in the program
    // folder) into the image; keeps the image's picture when there is none.
    std::function<void(ReportControl &image, int alignment)> LoadCompanyLogo;
    // A value of the program folder's installation settings; empty when it is not set.
    std::function<QString(const QString &key)> InstallationSetting;
    // Today, without a time of day.
    std::function<QDate()> Today;
};

ReportServices &reportServices();
// Puts every member back to the program's own routine.
void resetReportServices();

} // namespace zentrak
