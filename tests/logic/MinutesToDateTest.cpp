// The minutes worked to date as the report services give them: each history is read once and
// kept while the log is unchanged, and every answer is the one a fresh read up to the date gives.

#include "TimelogTestUtil.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "logic/ReportServices.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Connection.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Runtime.h"
#include "support/ProgramFolder.h"

#include <optional>
#include <vector>

namespace zentrak {
namespace {

constexpr long kNoProject = -1;

struct LogEntry
{
    long client;
    long project; // kNoProject: none
    QDate date;
    const char *start;
    const char *end;
};

class MinutesToDate : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openMasterFile();
        resetReportServices();
        // Client 1, project 10: a history from the year before the run, and entries in it.
        // Project 11 begins inside the run. Client 1 also logs time without a project; client 2
        // has a project 10 of its own.
        for (const LogEntry &e : std::vector<LogEntry>{
                 {1, 10, {2010, 11, 2}, "09:00", "12:00"},
                 {1, 10, {2010, 12, 31}, "13:00", "17:30"},
                 {1, 10, {2011, 3, 7}, "08:00", "08:30"},
                 {1, 10, {2011, 3, 13}, "10:00", "11:15"}, // a Sunday
                 {1, 10, {2011, 3, 14}, "22:00", "21:00"}, // ends before it starts
                 {1, 11, {2011, 3, 16}, "09:00", "10:00"},
                 {1, 11, {2011, 3, 16}, "11:00", "11:45"},
                 {1, 10, {2011, 3, 25}, "09:00", "17:00"},
                 {1, kNoProject, {2011, 1, 4}, "09:00", "09:20"},
                 {1, kNoProject, {2011, 3, 15}, "14:00", "16:00"},
                 {2, 10, {2011, 3, 9}, "10:00", "18:00"},
             })
            add(e);
    }
    void TearDown() override
    {
        resetReportServices();
        CloseMasterDatabase();
        CloseAllFilesAndDatabases(); // the log, so the next test's goes to its own folder
        ProgramFolderTest::TearDown();
    }

    void add(const LogEntry &e)
    {
        m_entries.push_back(e);
        gcnnMaster.Execute(
            QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                           "ProjectID, CreditHours) VALUES (?, ?, ?, ?, ?, 0)"),
            {Variant(e.date), Variant(TimeValue(Variant(QLatin1String(e.start)))),
             Variant(TimeValue(Variant(QLatin1String(e.end)))), Variant(e.client),
             e.project == kNoProject ? Variant::null() : Variant(e.project)});
    }

    // What the services give for a client's project, or its entries without one.
    static double served(long client, long project, const QDate &asOf)
    {
        return project == kNoProject
                   ? reportServices().GetMinutesWithoutProject(client, Variant(asOf))
                   : reportServices().GetMinutesWorked(client, project, Variant(asOf));
    }

    // The definition: every entry of the client and project dated on or before the date.
    double expected(long client, long project, const QDate &asOf) const
    {
        double sum = 0;
        for (const LogEntry &e : m_entries) {
            if (e.client == client && e.project == project && e.date <= asOf)
                sum += GetElapsedMinutes(Variant(TimeValue(Variant(QLatin1String(e.start)))),
                                         Variant(TimeValue(Variant(QLatin1String(e.end)))));
        }
        return sum;
    }

    // Every key at every Sunday of the weeks around the entries, as a run of weekly sheets asks.
    void expectEveryWeek(const char *when)
    {
        const std::pair<long, long> keys[] = {{1, 10}, {1, 11}, {1, kNoProject}, {2, 10}, {3, 10}};
        for (QDate sunday(2010, 10, 31); sunday <= QDate(2011, 4, 10); sunday = sunday.addDays(7)) {
            for (const auto &[client, project] : keys) {
                SCOPED_TRACE(QStringLiteral("%1: %2/%3 %4")
                                 .arg(QLatin1String(when))
                                 .arg(client)
                                 .arg(project)
                                 .arg(sunday.toString(Qt::ISODate))
                                 .toStdString());
                const double minutes = served(client, project, sunday);
                EXPECT_DOUBLE_EQ(minutes, expected(client, project, sunday));
                if (project != kNoProject) {
                    EXPECT_DOUBLE_EQ(minutes, GetMinutesWorked(client, project, Variant(sunday)));
                }
            }
        }
    }

    std::vector<LogEntry> m_entries;
};

TEST_F(MinutesToDate, EveryWeekOfARunGivesTheMinutesOfAFreshRead)
{
    expectEveryWeek("first run");
    // A second run over the same weeks, and the days between Sundays, answer alike.
    expectEveryWeek("second run");
    for (const QDate day : {QDate(2011, 3, 12), QDate(2011, 3, 14), QDate(2011, 3, 16)})
        EXPECT_DOUBLE_EQ(served(1, 10, day), expected(1, 10, day)) << day.toString().toStdString();
}

TEST_F(MinutesToDate, AChangeToTheLogIsSeenByTheNextCall)
{
    expectEveryWeek("before");
    // An entry added before the run's weeks, one changed and one removed.
    add({1, 10, {2010, 6, 1}, "08:00", "09:00"});
    expectEveryWeek("added");
    gcnnMaster.Execute(QStringLiteral("UPDATE TimeLog SET EndTime = ? WHERE ClientID = 2"),
                       {Variant(TimeValue(Variant(QStringLiteral("12:00"))))});
    for (LogEntry &e : m_entries) {
        if (e.client == 2)
            e.end = "12:00";
    }
    expectEveryWeek("changed");
    gcnnMaster.Execute(QStringLiteral("DELETE FROM TimeLog WHERE ProjectID = 11"));
    std::erase_if(m_entries, [](const LogEntry &e) { return e.project == 11; });
    expectEveryWeek("removed");
}

TEST_F(MinutesToDate, AWriteThroughAnotherConnectionIsSeen)
{
    expectEveryWeek("before");
    // A connection of its own to the same file (another engine connection, as another program
    // would have).
    Connection other;
    other.Open(gstrConnectString + QStringLiteral(";Jet OLEDB:Database Password=other"));
    ASSERT_NE(other.provider(), gcnnMaster.provider());
    other.Execute(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                                 "ProjectID, CreditHours) VALUES (?, ?, ?, 1, 10, 0)"),
                  {Variant(QDate(2011, 3, 8)), Variant(TimeValue(Variant(QStringLiteral("07:00")))),
                   Variant(TimeValue(Variant(QStringLiteral("07:45"))))});
    other.Close();
    m_entries.push_back({1, 10, {2011, 3, 8}, "07:00", "07:45"});
    expectEveryWeek("after");
}

TEST_F(MinutesToDate, AnEntryWithoutAnEndTimeIsCountedAndLoggedAsBeforeAtEveryCall)
{
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO TimeLog (Date, StartTime, ClientID, ProjectID, "
                       "CreditHours) VALUES (?, ?, 1, 10, 0)"),
        {Variant(QDate(2011, 3, 8)), Variant(TimeValue(Variant(QStringLiteral("07:00"))))});
    for (int call = 0; call < 2; ++call)
        EXPECT_DOUBLE_EQ(served(1, 10, QDate(2011, 3, 13)), expected(1, 10, QDate(2011, 3, 13)));
    EXPECT_EQ(logText().count(QStringLiteral("Time entry of 03/08/2011 has no start or end time")),
              2);
}

} // namespace
} // namespace zentrak
