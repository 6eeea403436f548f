#pragma once

// Figures computed from the time log for the client window, the report layouts and the cover
// letter: minutes between two times of day, minutes worked up to a date, the units of a project's
// contract used so far, the hours credited back, the week number that unit counting uses, a
// project's weekly comment and a résumé's file name. Nothing here writes or keeps anything.

#include "platform/vb/Variant.h"

#include <QList>
#include <QString>

namespace zentrak {

// Rate codes as units of a project's contract.
enum UnitType : short {
    utHours = 0,
    utDays = 1,
    utWeeks = 2,
    utBiWeeks = 3,
    utMonths = 4,
    utYears = 5,
    utItems = 6,
};

// End minus start in whole minutes of the day, each time taken as its "HH:MM" (seconds dropped, no
// wrap at midnight: 22:00 to 01:00 is -1260). A Null raises 94.
double GetElapsedMinutes(const Variant &startTime, const Variant &endTime);

// Minutes of the client's entries dated up to and including the date; project 0 means every
// project of the client. Credit hours play no part.
double GetMinutesWorked(long clientID, long projectID, const Variant &asOfDate);

// Units of the project's contract used by its entries, counted in the unit of `unitType` (the
// project's rate code); a code outside 0 to 6 uses 0 units.
float GetProjectUnitsUsed(long projectID, long clientID, short unitType);

// Minus the hours credited back on the project's entries (a credit of 1.5 gives -1.5).
float GetProjectHoursCredit(long projectID, long clientID);

// Week number that goes up by one every Saturday, starting again each year (0 to 53).
short GetWeekOfYear(const Variant &date);

// The project's comment for the week ending on `commentDate` ("MM/DD/YYYY"), or "".
QString GetComments(const QString &projectID, const QString &commentDate);

// The file name of the résumé, or "" when there is no such résumé.
QString GetResumeName(long resumeID);

// ---- the counting itself, apart from the database ----

// One row of a project's time entries as the unit counting reads it.
struct TimeEntryRow
{
    Variant date;
    Variant startTime;
    Variant endTime;
    Variant creditHours;
};

// Minutes of the day of a time value ("HH:MM", seconds dropped).
int MinutesOfDay(const Variant &time);

// Units used by the rows (in Date, StartTime order) for the unit type. A Null time or credit counts
// as zero and is written to the log; a row without a date counts only towards hours.
double CountProjectUnits(short unitType, const QList<TimeEntryRow> &rows);

// Minutes of the rows, less 60 per credited hour when `withCredit`.
double SumEntryMinutes(const QList<TimeEntryRow> &rows, bool withCredit);

} // namespace zentrak
