#pragma once

// Generated datasets for the benchmarks: a program folder whose master database holds one to ten
// years of a consultant's work up to the end of 2024: clients, projects with and without contract
// hours, and the three logs (about 2,500 time entries, 1,000 trips and 500 meals a year, on
// weekdays).

#include <QDate>
#include <QString>

#include <vector>

namespace zentrak {
class Connection;
}

namespace zentrak::bench {

struct Dataset
{
    QString programDir; // ends in "/"
    QString masterFile;
    QString connectString;
    int years = 0;
    int clients = 0;
    int projects = 0;
    int entries = 0; // time log
    int trips = 0;   // mileage log
    int meals = 0;   // meal log
    QDate first;     // a Monday
    QDate last;      // 2024-12-29, a Sunday
};

// Copies the shipped files into `dir` and fills the master database copy with `years` (1 to 10)
// of work. The same seed gives the same data; each log draws from its own sequence, so the time
// log of a given span does not change when the other logs do.
Dataset makeDataset(const QString &dir, int years, unsigned seed = 20150105);
inline Dataset makeTenYearDataset(const QString &dir, unsigned seed = 20150105)
{
    return makeDataset(dir, 10, seed);
}

// Writes the rows of `years` of work through an open connection whose Clients, Projects and log
// tables are empty (a database file or a server: the statements are the program's own dialect).
// Fills the counts and dates of `data`.
void fillDataset(Connection &db, int years, Dataset &data, unsigned seed = 20150105);

// The years of a `--years 1,5,10` option, those from 1 to 10.
std::vector<int> parseYears(const QString &text);
// A field of this process's /proc status in KiB ("VmHWM:" is the peak resident size); -1 if absent.
long statusKib(const char *field);

// The logs as the main window reads them.
inline const char *const kLogQueries[] = {
    "SELECT * From TimeLog ORDER BY Date",
    "SELECT * From MileageLog ORDER BY Date",
    "SELECT * From LunchLog ORDER BY Date",
};
inline const char *const kLogNames[] = {"time", "mileage", "meals"};

} // namespace zentrak::bench
