// The report builder against the MariaDB test server: every report's query is accepted by the
// server, and the reports print the same figures as from the database file.
#include "ReportScenarios.h"
#include "ReportsTest.h"
#include "support/ServerDatabase.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Recordset.h"
#include "reports/modPrintReports.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Needs the MariaDB test server: SetUp opens the control database before the server database,
// whose driver name it supplies, and derives a base ID and a Monday from the process ID so that
// processes running side by side keep their rows apart. TearDown deletes the rows under the base
// ID, time log first, then projects and clients, and closes the master connection.
class ServerReports : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        resetReportServices();
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        // The server's driver name comes from the control database.
        ASSERT_EQ(OpenControlDatabase(), 0);
        ASSERT_NO_FATAL_FAILURE(openMariaDbTestDatabase());
        // IDs and a week of this test process's own, so tests can share the server.
        base = 300000 + long(QCoreApplication::applicationPid() % 300000) * 2;
        // Weeks after 2201-01-05 by the base ID modulo 3000: base 324690 leaves 690, a Monday
        // 4,830 days later.
        monday = QDate(2201, 1, 5).addDays(7 * (base % 3000)); // a Monday
        ASSERT_EQ(monday.dayOfWeek(), 1);
    }
    void TearDown() override
    {
        if (gcnnMaster.State() == adStateOpen) {
            // Delete errors are swallowed so the connection is still closed and the base teardown
            // still runs.
            try {
                gcnnMaster.Execute(QStringLiteral("DELETE FROM TimeLog WHERE ClientID = ?"),
                                   {Variant(base)});
                gcnnMaster.Execute(QStringLiteral("DELETE FROM Projects WHERE ClientID = ?"),
                                   {Variant(base)});
                gcnnMaster.Execute(QStringLiteral("DELETE FROM Clients WHERE ID = ?"),
                                   {Variant(base)});
            } catch (const std::exception &) {
            }
            gcnnMaster.Close();
        }
        // The texts of message boxes are reported only for a failed test, where they may explain
        // the failure.
        if (HasFailure()) {
            for (const RecordedBox &b : boxes.shown)
                ADD_FAILURE() << "message box: " << b.prompt.toStdString();
        }
        gintDBType = 0;
        ReportsTest::TearDown();
    }

    long base = 0;
    QDate monday;
};

TEST_F(ServerReports, EveryReportsQueryRunsOnTheServer)
{
    // A VbError from any report is recorded and the loop goes on, so one run lists every report
    // the server refuses; report 9 alone gets 7 as its last argument.
    for (int report = 1; report <= 12; ++report) {
        const ReportQuery q =
            BuildReportQuery(report, monday, monday.addDays(6), report == 9 ? 7 : 0);
        try {
            OpenReportRows(q);
        } catch (const VbError &e) {
            ADD_FAILURE() << "report " << report << ": " << e.description.toStdString();
        }
    }
}

TEST_F(ServerReports, TheWeeklyTimeSheetFromTheServer)
{
    auto exec = [](const QString &sql, const QList<Variant> &params) {
        gcnnMaster.Execute(sql, params);
    };
    exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager) VALUES (?, "
                        "-1, ?, 'Dana Smith')"),
         {Variant(base), Variant(QStringLiteral("Acme Corp %1").arg(base))});
    exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, "
                        "ProjectHours, RateCode) "
                        "VALUES (?, ?, -1, 'Website', 100, 0)"),
         {Variant(base), Variant(base)});
    const QString insert = QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, "
                                          "ClientID, ProjectID, Activity, CreditHours) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 0)");
    // Monday's 09:00-12:00 and 13:00-17:30 make 7.50 hours and Sunday's hour brings the week to
    // 8.50; the entry a week after Monday falls outside.
    exec(insert, {Variant(monday), Variant("09:00:00"), Variant("12:00:00"), Variant(base),
                  Variant(base), Variant("Design")});
    exec(insert, {Variant(monday), Variant("13:00:00"), Variant("17:30:00"), Variant(base),
                  Variant(base), Variant("Review")});
    exec(insert, {Variant(monday.addDays(6)), Variant("10:00:00"), Variant("11:00:00"),
                  Variant(base), Variant(base), Variant("Deploy")});
    exec(insert, {Variant(monday.addDays(7)), Variant("10:00:00"), Variant("11:00:00"),
                  Variant(base), Variant(base), Variant("Later")});

    const QString chosen = path("server.pdf");
    services.dialogs.answer(DialogKind::Open, chosen);
    // Though the chosen end is Thursday, the expected totals take in Sunday's entry, so the sheet
    // covers the whole week of the start date.
    gdteReportDates[0] = toVbDate(monday);
    gdteReportDates[1] = toVbDate(monday.addDays(3));
    // The PDF is read back from the path the Open dialog is answered with.
    gintReportOutput = 4;
    PrintReports(3, QStringLiteral("Weekly Time Sheet"));

    const QStringList lines = pdfLines(chosen);
    const QString mon = monday.toString(QStringLiteral("MM/dd/yy"));
    EXPECT_TRUE(lines.contains("MON " + mon + " 7.50 Design; Review"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("WEEK TOTALS 8.50"));
    EXPECT_TRUE(lines.contains("Total Contract Hours Used: 8.50"));
    // The project's 100 contract hours less 8.50 used.
    EXPECT_TRUE(lines.contains("Total Contract Hours Remaining: 91.50"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The scenarios of the database file's reports, under IDs and in years of this test process's own.
class ServerScenarios : public ServerReports
{
protected:
    void SetUp() override
    {
        ServerReports::SetUp();
        // Without a working connection no slot is claimed.
        if (HasFatalFailure())
            return;
        const ReportScenarios::ServerSlot slot = ReportScenarios::ClaimServerSlot();
        first = slot.first;
        year = slot.year;
    }
    void TearDown() override
    {
        if (gcnnMaster.State() == adStateOpen) {
            // The range covers the slot's claim row at first + 9 in Clients, so deleting it frees
            // the slot.
            const QList<Variant> ids{Variant(first), Variant(first + 9)};
            // Child tables go before their parents, each delete in its own try, so one failure
            // does not keep the rest of the range in place.
            for (const char *sql : {"DELETE FROM TimeLog WHERE ClientID BETWEEN ? AND ?",
                                    "DELETE FROM Comments WHERE ProjectID BETWEEN ? AND ?",
                                    "DELETE FROM Projects WHERE ID BETWEEN ? AND ?",
                                    "DELETE FROM Clients WHERE ID BETWEEN ? AND ?",
                                    "DELETE FROM Agencies WHERE ID BETWEEN ? AND ?"}) {
                try {
                    gcnnMaster.Execute(QLatin1String(sql), ids);
                } catch (const std::exception &) {
                }
            }
            try {
                // Mileage rows are found by the scenario's tag, "T" and the base ID, inside their
                // destination.
                gcnnMaster.Execute(
                    QStringLiteral("DELETE FROM MileageLog WHERE Destination LIKE ?"),
                    {Variant(QStringLiteral("%T%1").arg(first))});
            } catch (const std::exception &) {
            }
        }
        ServerReports::TearDown();
    }
    // Each call builds a fresh set of scenarios on this process's slot, with the slot's first ID
    // as their base.
    ReportScenarios scenarios() { return ReportScenarios(services, programDir(), first, year); }

    long first = 0;
    int year = 0;
};

TEST_F(ServerScenarios, ASecondProcessClaimsAnotherSlotAndAnotherYear)
{
    // A process whose own slot is taken, as when two test processes start side by side.
    const ReportScenarios::ServerSlot other = ReportScenarios::ClaimServerSlot();
    // TearDown cleans only this test's own slot, so the second slot's claim row is removed here.
    gcnnMaster.Execute(QStringLiteral("DELETE FROM Clients WHERE ID = ?"),
                       {Variant(other.first + 9)});
    EXPECT_NE(other.first, first);
    EXPECT_NE(other.year, year);
    // The second year also has its January 1 on a Wednesday, Thursday or Friday.
    EXPECT_EQ(ReportScenarios::FirstYearFrom(other.year), other.year);
}

TEST_F(ServerScenarios, HourTotalsByDayMonthAndYear)
{
    scenarios().hourTotals();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ServerScenarios, WeeklySheetsWithCommentsAcrossTheNewYearAndOverThreeWeeks)
{
    scenarios().weeklySheetsWithComments();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ServerScenarios, ALongCommentPrintsWholeAndItsSheetRunsOnOverTheNextPage)
{
    scenarios().longComment();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ServerScenarios, ProjectSummaryOfTheClientPickedInThePicker)
{
    scenarios().projectSummary();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ServerScenarios, MileageLog)
{
    scenarios().mileage();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ServerScenarios, BlankLogOfAMonth)
{
    // The one server test that writes the shared scratch table.
    const QStringList lines = scenarios().blankLog(QDate(2011, 2, 1));
    // February 2011 starts on a Tuesday and ends on Monday the 28th, one day line each for its 28
    // days.
    EXPECT_TRUE(lines.contains("Tuesday 02/01/11")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Monday 02/28/11"));
    EXPECT_EQ(lines.filter(QRegularExpression("^[A-Z][a-z]+day \\d\\d/\\d\\d/11$")).size(), 28);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
