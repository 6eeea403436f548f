// Search and Find Next of the main window's logs, through the toolbar and the search dialog, on the
// shipped database file and on the MariaDB test server. The tests look at whole logs (the entry the
// window opens on, the first and last entries, a row's place), so on the server each works in a
// database of its own: the other tests' weeks on the shared one come and go while it runs.

#include "MainWindowFixture.h"
#include "support/framework/SearchDialog.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QTimer>

namespace zentrak::test {
namespace {

class LogSearchTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ownServerDatabase = true;
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        // The logs hold the test's entries only.
        exec(QStringLiteral("DELETE FROM TimeLog"));
        exec(QStringLiteral("DELETE FROM MileageLog"));
        gstrFindCriteria.clear();
        // Four time entries over the week, two of them on Wednesday; three trips.
        addTime(monday, "09:00", "10:00", "Alpha");
        addTime(monday.addDays(2), "09:00", "10:00", "Bravo");
        addTime(monday.addDays(2), "13:00", "14:00", "Charlie");
        addTime(monday.addDays(4), "09:00", "10:00", "Delta");
        addTrip(monday, 100, 150, "Akron");
        addTrip(monday.addDays(1), 150, 200, "Canton");
        addTrip(monday.addDays(3), 12345, 12400, "Dayton");
        showMainWindow();
    }

    void addTrip(const QDate &date, double begin, double end, const char *destination)
    {
        exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, Destination, "
                            "BusinessPurpose) VALUES (?, ?, ?, ?, 'Visit')"),
             {Variant(date), Variant(begin), Variant(end), Variant(QLatin1String(destination))});
    }

    // On a real display (tools/screenshot) the first dialog of a test stays up to be captured.
    void holdForScreenshot()
    {
        if (held || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        held = true;
        QEventLoop loop;
        QTimer::singleShot(4000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool held = false;

    // The captions the dialog offered, when it was shown.
    QStringList offered;
    // Clicks "search" and answers the dialog: the text typed and the option pressed (or
    // kCancelSearch, kEnterKey).
    void search(const QString &text, int option)
    {
        answerSearchDialog(text, option, &offered, [this] { holdForScreenshot(); });
        click(QStringLiteral("search"));
    }

    QString shown(const char *field) const { return ctl(QLatin1String(field)).Text(); }
};

TEST_P(LogSearchTest, ADateSearchGoesToTheFirstEntryOnOrAfterTheDate)
{
    ASSERT_EQ(shown("txtActivity"), QStringLiteral("Delta"));
    const struct
    {
        QDate date;
        const char *activity;
        long number;
        int pressed;
    } cases[] = {
        {monday.addDays(1), "Bravo", 2, 0},          // between two entries: the first after
        {monday.addDays(2), "Bravo", 2, kEnterKey},  // an existing date: its first entry
        {monday.addDays(-3), "Alpha", 1, kEnterKey}, // before every entry
    };
    for (const auto &c : cases) {
        search(md(c.date), c.pressed);
        EXPECT_EQ(offered, (QStringList{"Search for Date", "", ""}));
        EXPECT_EQ(shown("txtActivity"), QLatin1String(c.activity)) << md(c.date).toStdString();
        EXPECT_EQ(glngRecordNumber[0], c.number) << md(c.date).toStdString();
        EXPECT_TRUE(status().isEmpty()) << "the search empties the status prompt";
        EXPECT_EQ(mousePointer(), vbDefault);
    }
    EXPECT_EQ(gstrFindCriteria,
              QStringLiteral("Date >= #") + md(cases[std::size(cases) - 1].date) + "#");
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(beeps, 0);
    const QString onDisplay = shown("txtActivity");

    // After every entry: a beep, the warning with the text as typed, the entry on display stays.
    search(QStringLiteral("1/1/2300"), 0);
    EXPECT_EQ(boxes.prompts(), QStringList{"No information found for '1/1/2300'\r\nBe sure the "
                                           "correct key and search function were specified"});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown("txtActivity"), onDisplay);

    // Cancelled, nothing typed, or no date: the entry stays and the criterion is kept.
    boxes.shown.clear();
    const QString kept = gstrFindCriteria;
    for (const auto &[text, option] :
         {std::pair{"01/01/2030", kCancelSearch}, std::pair{"", 0}, std::pair{"someday", 0}}) {
        search(QLatin1String(text), option);
        EXPECT_EQ(shown("txtActivity"), onDisplay) << text;
        EXPECT_EQ(gstrFindCriteria, kept) << text;
        EXPECT_TRUE(status().isEmpty()) << text;
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_P(LogSearchTest, FindNextStepsThroughTheLaterEntriesThenBeepsOnTheLast)
{
    search(md(monday.addDays(1)), 0);
    ASSERT_EQ(shown("txtActivity"), QStringLiteral("Bravo"));
    QStringList seen, positions;
    for (int i = 0; i < 2; ++i) {
        click(QStringLiteral("findnext"));
        seen << shown("txtActivity");
        positions << status();
    }
    EXPECT_EQ(seen, (QStringList{"Charlie", "Delta"}));
    const long first = glngRecordNumber[0] - 1; // Charlie's place
    const QString of = QStringLiteral(" of ") + QString::number(glngRecordCount[0]);
    EXPECT_EQ(positions, (QStringList{"Record " + QString::number(first) + of,
                                      "Record " + QString::number(first + 1) + of}));
    EXPECT_EQ(beeps, 0);

    // On the last entry: a beep, the entry stays, no message.
    click(QStringLiteral("findnext"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown("txtActivity"), QStringLiteral("Delta"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_P(LogSearchTest, TheTravelLogAlsoSearchesTheOdometer)
{
    selectTab(1);
    ASSERT_EQ(shown("txtDestination"), QStringLiteral("Dayton"));
    const struct
    {
        const char *typed;
        const char *destination;
    } cases[] = {
        {"12,345", "Dayton"}, // the whole number, not 12
        {"151", "Dayton"},
        {"150", "Canton"},
        {"99", "Akron"}, // below every reading: the first trip
    };
    for (const auto &c : cases) {
        search(QLatin1String(c.typed), 1);
        EXPECT_EQ(offered, (QStringList{"Search for Date", "Search for Odometer Reading", ""}));
        EXPECT_EQ(shown("txtDestination"), QLatin1String(c.destination)) << c.typed;
    }
    EXPECT_EQ(gstrFindCriteria, QStringLiteral("StartMileage >= 99"));
    search(QStringLiteral("far"), 1);
    EXPECT_EQ(gstrFindCriteria, QStringLiteral("StartMileage >= 99"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The client window's last search left a criterion on columns the logs lack. Find Next changes
// nothing, and Modify and Save then change the entry on screen and no other.
TEST_P(LogSearchTest, ACriterionFromAnotherWindowChangesNothingAndSaveWritesTheEntryOnScreen)
{
    search(md(monday.addDays(2)), 0);
    ASSERT_EQ(shown("txtActivity"), QStringLiteral("Bravo"));
    gstrFindCriteria = QStringLiteral("ClientName LIKE '*corp*'");
    click(QStringLiteral("findnext"));
    EXPECT_EQ(shown("txtActivity"), QStringLiteral("Bravo"));
    EXPECT_TRUE(boxes.shown.isEmpty());

    click(QStringLiteral("modify"));
    type(QStringLiteral("txtActivity"), QStringLiteral("Bravo revised"), false);
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    const QList<Variant> week{Variant(monday), Variant(monday.addDays(6))};
    EXPECT_EQ(rows(QStringLiteral("SELECT Activity FROM TimeLog WHERE Date >= ? AND Date <= ? "
                                  "ORDER BY Date, StartTime"),
                   week),
              (QList<QStringList>{{"Alpha"}, {"Bravo revised"}, {"Charlie"}, {"Delta"}}));

    // The same on the last entry, where moving on would leave the log.
    click(QStringLiteral("movelast"));
    click(QStringLiteral("findnext"));
    click(QStringLiteral("modify"));
    type(QStringLiteral("txtActivity"), QStringLiteral("Delta revised"), false);
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT Activity FROM TimeLog WHERE Date >= ? AND Date <= ? "
                                  "ORDER BY Date, StartTime"),
                   week),
              (QList<QStringList>{{"Alpha"}, {"Bravo revised"}, {"Charlie"}, {"Delta revised"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, LogSearchTest, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto &info) {
                             return info.param == Engine::File ? "File" : "Server";
                         });

} // namespace
} // namespace zentrak::test
