/*
 * Builds the benchmark datasets. It copies the shipped program files into a folder, opens the
 * copied master database through the program's Connection, and writes clients, projects and
 * weekday time, mileage and meal rows inside one transaction. makeDataset does the copying, checks
 * that the master file is there and calls fillDataset, which can also fill any open connection
 * directly. Every value comes from seeded Mersenne Twister draws: clients, projects and the time
 * log share one sequence, while trips and meals each have their own (seed + 1, seed + 2).
 * parseYears and statusKib serve the benchmark's command line and its memory measurement.
 */
#include "BenchData.h"

#include "platform/data/Connection.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <cstring>
#include <random>
#include <stdexcept>

namespace zentrak::bench {

namespace {

// Picked by draw.between(0, 11), so the upper bound must stay equal to the entry count minus one.
const char *const kActivities[] = {"Design",        "Review",   "Testing",        "Meeting",
                                   "Documentation", "Support",  "Deployment",     "Analysis",
                                   "Code review",   "Planning", "Data migration", "Training"};
// Indexed by meals.between(0, 7), one index for each of the eight entries.
const char *const kPlaces[] = {"Main Street Diner", "Capitol Grill", "Lincoln Cafe",
                               "Prairie Bistro",    "The Deli",      "Lakeside Tavern",
                               "Union Station",     "Hometown Pizza"};
// Indexed by meals.between(0, 5), one index for each of the six entries.
const char *const kPurposes[] = {"Project review", "Planning session", "Status meeting",
                                 "Client visit",   "Proposal",         "Kick-off"};
// Indexed by client number minus one, so clients 1 to 8 map onto these eight cities in order.
const char *const kCities[] = {"Springfield", "Chatham",      "Rochester", "Sherman",
                               "Decatur",     "Jacksonville", "Lincoln",   "Petersburg"};

// Copies each regular file of the shipped folder into dir, except the file named Zentrak and any
// .log or .pdf file. An existing target is removed first because QFile::copy will not overwrite.
// The copy is then given owner read and write, so the master database can be filled even if the
// shipped file was read-only.
void copyShippedFiles(const QString &dir)
{
    QDir shipped(QStringLiteral(ZENTRAK_SHIPPED_DIR));
    for (const QFileInfo &fi : shipped.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (fi.fileName() == QLatin1String("Zentrak") || fi.suffix() == QLatin1String("log") ||
            fi.suffix() == QLatin1String("pdf"))
            continue;
        const QString target = QDir(dir).filePath(fi.fileName());
        QFile::remove(target);
        QFile::copy(fi.absoluteFilePath(), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Uniform integers in the closed range [lo, hi] from a 32-bit Mersenne Twister, so the same seed
// always gives the same sequence of values.
class Draw
{
public:
    explicit Draw(unsigned seed) : m_random(seed) {}
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

private:
    std::mt19937 m_random;
};

QString clientName(int c)
{
    // The number is padded to two digits with zeros: clientName(3) gives "Client 03 Corporation".
    return QStringLiteral("Client %1 Corporation").arg(c, 2, 10, QLatin1Char('0'));
}

} // namespace

void fillDataset(Connection &db, int years, Dataset &data, unsigned seed)
{
    // Rejects out-of-range spans before anything is written.
    if (years < 1 || years > 10)
        throw std::invalid_argument("a dataset spans 1 to 10 years");
    data.years = years;
    // The span ends on Sunday 2024-12-29 and starts on the first Monday on or after January 1 of
    // 2025 - years. With years = 1, 2024-01-01 is already a Monday; with years = 10, 2015-01-01 is
    // a Thursday, so the start moves to 2015-01-05.
    data.last = QDate(2024, 12, 29);
    data.first = QDate(2025 - years, 1, 1);
    while (data.first.dayOfWeek() != 1)
        data.first = data.first.addDays(1);
    // The counts are reset so a reused Dataset reports only this fill.
    data.clients = data.projects = data.entries = data.trips = data.meals = 0;

    Draw draw(seed);
    // All inserts go into one transaction, which is committed after the last day.
    db.BeginTrans();
    // Each client c gets projects c*10+1 to c*10+4 (client 3 gets 31 to 34). Later code recovers
    // the client as project / 10, which holds only while k stays below 10.
    data.clients = 8;
    for (int c = 1; c <= data.clients; ++c) {
        db.Execute(
            QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager, "
                           "City, State) VALUES (?, -1, ?, ?, 'Springfield', 'IL')"),
            {Variant(c), Variant(clientName(c)), Variant(QStringLiteral("Manager %1").arg(c))});
        for (int k = 1; k <= 4; ++k) {
            const int id = c * 10 + k;
            // Every other project has contract hours; some run over them.
            const Variant hours = k % 2 ? Variant(double(draw.between(4, 30) * 100)) : Variant(0.0);
            // Odd k draws contract hours of 400 to 3000 in steps of 100, and even k stores 0. The
            // PO number is id * 37, the bill rate is 60 to 180, and every project starts on
            // data.first.
            db.Execute(
                QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, "
                               "PONumber, ProjectHours, StartDate, ClientBillRate, RateCode) "
                               "VALUES (?, ?, -1, ?, ?, ?, ?, ?, 0)"),
                {Variant(id), Variant(c), Variant(QStringLiteral("Project %1-%2").arg(c).arg(k)),
                 Variant(QStringLiteral("PO-%1").arg(id * 37)), hours, Variant(data.first),
                 Variant(double(draw.between(60, 180)))});
            ++data.projects;
        }
    }

    // The statement texts are built once and reused for every row of the day loop.
    const QString timeSql =
        QStringLiteral("INSERT INTO TimeLog ([Date], StartTime, EndTime, ClientID, ProjectID, "
                       "Activity, CreditHours) VALUES (?, ?, ?, ?, ?, ?, 0)");
    const QString tripSql =
        QStringLiteral("INSERT INTO MileageLog ([Date], StartMileage, EndMileage, Destination, "
                       "BusinessPurpose) VALUES (?, ?, ?, ?, ?)");
    const QString mealSql = QStringLiteral(
        "INSERT INTO LunchLog ([Date], [Lunch$], LunchPlace, MealPurpose) VALUES (?, ?, ?, ?)");
    // These are separate sequences, so the number of draws made for trips or meals never shifts
    // the time log drawn from draw.
    Draw trips(seed + 1);
    Draw meals(seed + 2);
    // The odometer runs on across all days, so each trip starts where the previous one ended.
    double odometer = 24000.0;
    for (QDate day = data.first; day <= data.last; day = day.addDays(1)) {
        // Skips Saturday and Sunday (dayOfWeek 6 and 7).
        if (day.dayOfWeek() > 5)
            continue;
        // Two to four projects a day, worked in turns from 08:00 to about 17:30.
        int projects[4];
        // The day's projects may repeat, and any client can appear.
        const int count = draw.between(2, 4);
        for (int i = 0; i < count; ++i)
            projects[i] = draw.between(1, data.clients) * 10 + draw.between(1, 4);
        QTime t(8, 0);
        // A new turn starts whenever the clock is before 17:30, so the last one can run past it: a
        // turn starting at 17:25 that lasts 60 minutes ends at 18:25.
        for (int turn = 0; t < QTime(17, 30); ++turn) {
            const int project = projects[turn % count];
            const QTime end = t.addSecs(60 * draw.between(35, 80));
            // QTime::addSecs wraps past midnight, so a wrapped end would compare earlier than the
            // start; the loop stops rather than write it.
            if (end < t)
                break;
            // Times are stored as HH:mm:ss text, and the client is derived from the project ID.
            db.Execute(timeSql, {Variant(day), Variant(t.toString(QStringLiteral("HH:mm:ss"))),
                                 Variant(end.toString(QStringLiteral("HH:mm:ss"))),
                                 Variant(project / 10), Variant(project),
                                 Variant(QLatin1String(kActivities[draw.between(0, 11)]))});
            ++data.entries;
            // The next turn begins 0 to 10 minutes after this one ends.
            t = end.addSecs(60 * draw.between(0, 10));
        }

        // Two to six trips to the day's clients, the odometer going on from the last reading.
        const int tripCount = trips.between(2, 6);
        for (int i = 0; i < tripCount; ++i) {
            const double start = odometer;
            // Each trip adds 3.0 to 65.0 miles, drawn in tenths.
            odometer += trips.between(30, 650) / 10.0;
            // Trips cycle through the day's projects: with count 2 and five trips, the indices are
            // 0, 1, 0, 1, 0.
            const int client = projects[i % count] / 10;
            db.Execute(tripSql, {Variant(day), Variant(start), Variant(odometer),
                                 Variant(QLatin1String(kCities[client - 1])),
                                 Variant(QStringLiteral("Visit to ") + clientName(client))});
            ++data.trips;
        }

        // One to three business meals.
        const int mealCount = meals.between(1, 3);
        // Meals pick their clients the same cyclic way as trips, starting again from the day's
        // first project.
        for (int i = 0; i < mealCount; ++i) {
            const int client = projects[i % count] / 10;
            db.Execute(mealSql,
                       {Variant(day), Variant(VbCurrency{meals.between(800, 6000) * 100LL}),
                        Variant(QLatin1String(kPlaces[meals.between(0, 7)])),
                        Variant(QLatin1String(kPurposes[meals.between(0, 5)]) +
                                QStringLiteral(" with ") + clientName(client))});
            ++data.meals;
        }
    }
    db.CommitTrans();
}

// The generated folder stays on disk for the caller. The connection is opened only for the fill
// and closed before returning.
Dataset makeDataset(const QString &dir, int years, unsigned seed)
{
    Dataset data;
    // Made absolute with a trailing slash, as the Dataset field promises.
    data.programDir = QDir(dir).absolutePath() + QLatin1Char('/');
    copyShippedFiles(data.programDir);
    data.masterFile = data.programDir + QStringLiteral("ZentrakDB.mdb");
    // Checked after copying, because the master database comes only from the shipped folder.
    if (!QFile::exists(data.masterFile))
        throw std::runtime_error("no shipped master database in " ZENTRAK_SHIPPED_DIR);
    // The connection string points at the copy, never at the shipped file.
    data.connectString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + data.masterFile;
    Connection db;
    db.Open(data.connectString);
    fillDataset(db, years, data, seed);
    db.Close();
    return data;
}

// Keeps order and duplicates and drops anything outside 1 to 10. For example, "1, 5,x,12" gives
// {1, 5}: "x" converts to 0 and 12 is out of range.
std::vector<int> parseYears(const QString &text)
{
    std::vector<int> years;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int y = part.trimmed().toInt();
        if (y >= 1 && y <= 10)
            years.push_back(y);
    }
    return years;
}

// Reads the whole status file and takes the first line starting with field. After the field it
// trims the rest and takes the first space-separated word: "VmHWM:\t  123456 kB" gives 123456. It
// returns -1 when the file cannot be opened or no line matches.
long statusKib(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace zentrak::bench
