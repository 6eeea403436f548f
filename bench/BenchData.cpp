#include "BenchData.h"

#include "platform/data/Connection.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <random>
#include <stdexcept>

namespace zentrak::bench {

namespace {

const char *const kActivities[] = {"Design",        "Review",   "Testing",       "Meeting",
                                   "Documentation", "Support",  "Deployment",    "Analysis",
                                   "Code review",   "Planning", "Data migration", "Training"};

void copyShippedFiles(const QString &dir)
{
    QDir shipped(QStringLiteral(ZENTRAK_PROGRAM_DIR));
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

} // namespace

Dataset makeTenYearDataset(const QString &dir, unsigned seed)
{
    Dataset data;
    data.programDir = QDir(dir).absolutePath() + QLatin1Char('/');
    copyShippedFiles(data.programDir);
    data.masterFile = data.programDir + QStringLiteral("ZentrakDB.mdb");
    if (!QFile::exists(data.masterFile))
        throw std::runtime_error("no shipped master database in " ZENTRAK_PROGRAM_DIR);
    data.connectString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + data.masterFile;
    data.first = QDate(2015, 1, 5);
    data.last = QDate(2024, 12, 29);

    Connection db;
    db.Open(data.connectString);
    std::mt19937 random(seed);
    auto between = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };

    db.BeginTrans();
    data.clients = 8;
    for (int c = 1; c <= data.clients; ++c) {
        db.Execute(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager, "
                                  "City, State) VALUES (?, -1, ?, ?, 'Springfield', 'IL')"),
                   {Variant(c), Variant(QStringLiteral("Client %1 Corporation").arg(c, 2, 10, QChar('0'))),
                    Variant(QStringLiteral("Manager %1").arg(c))});
        for (int k = 1; k <= 4; ++k) {
            const int id = c * 10 + k;
            // Every other project has contract hours; some run over them.
            const Variant hours = k % 2 ? Variant(double(between(4, 30) * 100)) : Variant(0.0);
            db.Execute(QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, "
                                      "PONumber, ProjectHours, StartDate, ClientBillRate, RateCode) "
                                      "VALUES (?, ?, -1, ?, ?, ?, ?, ?, 0)"),
                       {Variant(id), Variant(c), Variant(QStringLiteral("Project %1-%2").arg(c).arg(k)),
                        Variant(QStringLiteral("PO-%1").arg(id * 37)), hours, Variant(data.first),
                        Variant(double(between(60, 180)))});
            ++data.projects;
        }
    }

    for (QDate day = data.first; day <= data.last; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        // Two to four projects a day, worked in turns from 08:00 to about 17:30.
        int projects[4];
        const int count = between(2, 4);
        for (int i = 0; i < count; ++i)
            projects[i] = between(1, data.clients) * 10 + between(1, 4);
        QTime t(8, 0);
        for (int turn = 0; t < QTime(17, 30); ++turn) {
            const int project = projects[turn % count];
            const QTime end = t.addSecs(60 * between(35, 80));
            if (end < t)
                break;
            db.Execute(QStringLiteral("INSERT INTO TimeLog ([Date], StartTime, EndTime, ClientID, "
                                      "ProjectID, Activity, CreditHours) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                       {Variant(day), Variant(t.toString(QStringLiteral("HH:mm:ss"))),
                        Variant(end.toString(QStringLiteral("HH:mm:ss"))), Variant(project / 10),
                        Variant(project), Variant(QLatin1String(kActivities[between(0, 11)]))});
            ++data.entries;
            t = end.addSecs(60 * between(0, 10));
        }
    }
    db.CommitTrans();
    db.Close();
    return data;
}

} // namespace zentrak::bench
