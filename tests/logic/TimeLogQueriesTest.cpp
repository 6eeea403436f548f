// The time arithmetic's reads of the master database: which entries each routine counts.

#include "TimelogTestUtil.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Runtime.h"
#include "support/ProgramFolder.h"

#include <QFile>

namespace zentrak {
namespace {

// This fixture opens a master database in the program folder and seeds it with five time-log rows.
// Each test reads those rows through the routines under test.
class TimeLogQueries : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openMasterFile();
        // Client 1, project 10: mornings and an afternoon with an hour credited back.
        add(1, 10, {2011, 3, 7}, "09:00", "12:00");
        add(1, 10, {2011, 3, 7}, "13:00", "17:30", 1.0);
        add(1, 10, {2011, 3, 12}, "08:00", "08:30");
        // The same client on another project, and another client on the same project number.
        add(1, 11, {2011, 3, 8}, "10:00", "11:15");
        add(2, 10, {2011, 3, 9}, "10:00", "18:00", 2.0);
    }
    // Closes the master database before the base fixture's own teardown, the reverse of the order
    // SetUp used.
    void TearDown() override
    {
        CloseMasterDatabase();
        ProgramFolderTest::TearDown();
    }
    // Inserts one row through the shared master connection. Start and end go in as the time values
    // of their text, and the day goes in its own Date column.
    void add(long client, long project, QDate date, const char *start, const char *end,
             double credit = 0.0)
    {
        gcnnMaster.Execute(
            QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                           "ProjectID, CreditHours) VALUES (?, ?, ?, ?, ?, ?)"),
            {Variant(date), Variant(TimeValue(Variant(QLatin1String(start)))),
             Variant(TimeValue(Variant(QLatin1String(end)))), Variant(client), Variant(project),
             Variant(credit)});
    }
};

// GetMinutesWorked takes client, project and an as-of date. Project 0 means every project of the
// client, the as-of day itself counts, and credit hours are not taken off. So client 1, project 10
// gives 180 + 270 + 30 = 480.
TEST_F(TimeLogQueries, MinutesWorkedUpToADate)
{
    const struct
    {
        long client;
        long project;
        QDate asOf;
        double minutes;
    } cases[] = {
        {1, 10, {2011, 3, 31}, 180 + 270 + 30}, // credit plays no part
        {1, 0, {2011, 3, 31}, 180 + 270 + 30 + 75},
        {1, 10, {2011, 3, 11}, 180 + 270}, // the 12th is after the date
        {1, 10, {2011, 3, 7}, 180 + 270},  // the date itself counts
        {1, 10, {2011, 3, 6}, 0},
        {2, 10, {2011, 3, 31}, 480},
        {3, 0, {2011, 3, 31}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3")
                         .arg(c.client)
                         .arg(c.project)
                         .arg(c.asOf.toString())
                         .toStdString());
        EXPECT_DOUBLE_EQ(GetMinutesWorked(c.client, c.project, Variant(c.asOf)), c.minutes);
    }
}

// GetProjectUnitsUsed takes the project first and the client second, the reverse of
// GetMinutesWorked.
TEST_F(TimeLogQueries, UnitsAndCreditOfOneProjectOfOneClient)
{
    // 3:00 + 4:30 - 1:00 + 0:30
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utHours), 7.0f);
    // Days: the 7th twice plus the 12th make two dates.
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utDays), 2.0f);
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utWeeks), 2.0f); // week 10 and, on Saturday, 11
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utItems), 3.0f);
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utMonths), 1.0f);
    // Client 2 has 8 hours less its 2 hours of credit, which is 6.
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 2, utHours), 6.0f);
    // An unknown unit code gives 0.
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, 7), 0.0f);
    // The pointer is the default one afterwards, also when the caller had set the hourglass.
    setMousePointer(vbHourglass);
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(99, 1, utHours), 0.0f);
    EXPECT_EQ(mousePointer(), vbDefault);
    // The credit comes back negated, as the hours it takes off: 1.0 credited gives -1. A project
    // with no credit gives 0.
    EXPECT_FLOAT_EQ(GetProjectHoursCredit(10, 1), -1.0f);
    EXPECT_FLOAT_EQ(GetProjectHoursCredit(10, 2), -2.0f);
    EXPECT_FLOAT_EQ(GetProjectHoursCredit(11, 1), 0.0f);
}

// The new row has a start but no end. Hours stay 7 and minutes 480, yet the 14th still adds a day,
// and the log names the row by its date in month/day/year form.
TEST_F(TimeLogQueries, AnEntryWithoutAnEndTimeCountsAsNoTimeAndIsLogged)
{
    gcnnMaster.Execute(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, ClientID, ProjectID) "
                                      "VALUES (?, ?, 1, 10)"),
                       {Variant(QDate(2011, 3, 14)), Variant(TimeValue(Variant("09:00")))});
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utHours), 7.0f);
    EXPECT_FLOAT_EQ(GetProjectUnitsUsed(10, 1, utDays), 3.0f);
    EXPECT_DOUBLE_EQ(GetMinutesWorked(1, 10, Variant(QDate(2011, 3, 31))), 480.0);
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Time entry of 03/14/2011 has no start or end time"));
}

TEST_F(TimeLogQueries, CommentsAndResumeNames)
{
    // GetComments takes project and date as text and matches both exactly. Another date or another
    // project gives empty text.
    gcnnMaster.Execute(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) "
                                      "VALUES (?, 10, 'Phase one signed off')"),
                       {Variant(QDate(2011, 3, 13))});
    EXPECT_EQ(GetComments(QStringLiteral("10"), QStringLiteral("03/13/2011")),
              QStringLiteral("Phase one signed off"));
    EXPECT_EQ(GetComments(QStringLiteral("10"), QStringLiteral("03/20/2011")), QString());
    EXPECT_EQ(GetComments(QStringLiteral("11"), QStringLiteral("03/13/2011")), QString());
    // A resume name is looked up by its number; a number with none gives empty text.
    EXPECT_EQ(GetResumeName(2), QStringLiteral("Resume.doc"));
    EXPECT_EQ(GetResumeName(42), QString());
}

} // namespace
} // namespace zentrak
