// The reports from rows in the database file, through the builder to PDF files: hour totals, the
// weekly sheets with comments, the project summary with its picker, the mileage log and the blank
// log. The same scenarios run on the MariaDB server (ServerReportsTest).
#include "ReportDatabase.h"
#include "ReportScenarios.h"

#include "core/Globals.h"

#include <QRegularExpression>

using namespace zentrak;
using namespace zentrak::test;

namespace {

class FileReports : public ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        ReportDatabaseTest::SetUp();
        // The program's own time arithmetic over the database.
        resetReportServices();
    }
    void TearDown() override
    {
        if (HasFailure()) {
            for (const RecordedBox &b : boxes.shown)
                ADD_FAILURE() << "message box: " << b.prompt.toStdString();
        }
        ReportDatabaseTest::TearDown();
    }

    ReportScenarios scenarios() { return ReportScenarios(services, programDir(), 1001, 2014); }
};

TEST_F(FileReports, HourTotalsByDayMonthAndYear)
{
    scenarios().hourTotals();
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The stored entry without times counted nothing and was noted.
    EXPECT_TRUE(logText().contains("Time entry of 01/02/2014 has no start or end time"));
}

TEST_F(FileReports, WeeklySheetsWithCommentsAcrossTheNewYearAndOverThreeWeeks)
{
    scenarios().weeklySheetsWithComments();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(FileReports, ALongCommentPrintsWholeAndItsSheetRunsOnOverTheNextPage)
{
    scenarios().longComment();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(FileReports, ProjectSummaryOfTheClientPickedInThePicker)
{
    scenarios().projectSummary();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(FileReports, MileageLogWithATripWithoutAStartReading)
{
    scenarios().mileage();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(logText().contains("has no start or end mileage; counted as 0 miles"));
}

TEST_F(FileReports, BlankLogOfAMonthFromATuesdayASaturdayAndTheFifteenth)
{
    const struct
    {
        QDate start;
        int days;
        QDate last;
        QList<int> daysPerWeek;
    } cases[] = {
        {QDate(2011, 2, 1), 28, QDate(2011, 2, 28), {5, 7, 7, 7, 2}},
        // The Sunday after a first day on a Saturday stays in the first week.
        {QDate(2011, 1, 1), 31, QDate(2011, 1, 31), {8, 7, 7, 7, 2}},
        {QDate(2011, 3, 15), 14, QDate(2011, 3, 28), {5, 7, 2}},
    };
    const QRegularExpression dayLine(
        QStringLiteral("^(Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day \\d\\d/\\d\\d/\\d\\d$"));
    const QString headings = QStringLiteral(
        "DAY DATE START END START END Begin MI End Mi Destination Business Purpose Lunch? Lunch$");
    for (const auto &c : cases) {
        const QStringList lines = scenarios().blankLog(c.start);
        QList<int> perWeek;
        QStringList days;
        for (const QString &line : lines) {
            if (line == headings)
                perWeek << 0;
            else if (dayLine.match(line).hasMatch() && !perWeek.isEmpty()) {
                ++perWeek.last();
                days << line;
            }
        }
        EXPECT_EQ(perWeek, c.daysPerWeek) << c.start.toString(Qt::ISODate).toStdString() << "\n"
                                          << lines.join('\n').toStdString();
        ASSERT_EQ(days.size(), c.days);
        EXPECT_EQ(days.first(), c.start.toString("dddd MM/dd/yy"));
        EXPECT_EQ(days.last(), c.last.toString("dddd MM/dd/yy"));
        EXPECT_TRUE(lines.contains("Report 1"));
        // No page number, report name or printing date.
        EXPECT_FALSE(lines.join('\n').contains("Page "));
        EXPECT_FALSE(lines.join('\n').contains("Report Printed on"));
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
