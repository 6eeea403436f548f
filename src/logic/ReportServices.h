#pragma once

// What the report layouts and the chooser use of the other subsystems, reached through one place:
// the time arithmetic over the time log, the weekly comments, the sender's return address, the
// fiscal-year start, the company logo, the installation settings and today's date. Each member
// starts with the program's own routine; tests replace members with fixed answers.

#include "platform/vb/Variant.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zentrak {

class ReportControl;

// The user's return address of the one UserInfo row; `found` is false when there is no row.
struct ReturnAddress
{
    bool found = false;
    Variant address;
    Variant cityStZip;
    Variant phone;
    Variant fax;
};

struct ReportServices
{
    // Minutes from start to end, each taken as its "HH:MM"; negative when the end is earlier.
    std::function<double(const Variant &startTime, const Variant &endTime)> GetElapsedMinutes;
    // Minutes of the time-log entries of a client (and project, when not 0) dated on or before
    // `asOf`.
    std::function<double(long clientID, long projectID, const Variant &asOf)> GetMinutesWorked;
    // Minutes of the client's time-log entries that have no project, dated on or before `asOf`.
    std::function<double(long clientID, const Variant &asOf)> GetMinutesWithoutProject;
    // Units of the project's contract used so far, in the unit of its rate code.
    std::function<float(long projectID, long clientID, short unitType)> GetProjectUnitsUsed;
    // The project's comment for the week ending on `commentDate` ("MM/DD/YYYY"), or "".
    std::function<QString(const QString &projectID, const QString &commentDate)> GetComments;
    // The user's return address from the master database.
    std::function<ReturnAddress()> GetReturnAddress;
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
// The program's own GetMinutesWorked and GetMinutesWithoutProject keep each history they read
// while the master database shows no change; this drops what they keep, so the next call reads
// from the database.
void forgetTimeLogHistories();

} // namespace zentrak
