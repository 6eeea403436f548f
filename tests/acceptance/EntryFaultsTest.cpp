// Entries that used to end the program or lose what was typed: dates at the calendar's ends, the
// 12-hour clock in the time fields, an empty or unreadable start time, and a database file that
// was removed or made read-only while the program runs, or was read-only when it started.

#include "MainWindowFixture.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "logic/modLogEntry.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Runtime.h"
#include "support/ReadOnlyFile.h"
#include "timelog/MainMenu.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

namespace zentrak::test {
namespace {

class EntryFaultsTest : public MainWindowTest
{
protected:
    void newTimeEntry(const QString &date, const QString &start, const QString &end)
    {
        click(QStringLiteral("new"));
        type(QStringLiteral("txtDateTime"), date);
        type(QStringLiteral("txtStartTime"), start);
        type(QStringLiteral("txtEndTime"), end);
        type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    }
    // Only rows this test can have written are counted: on the shared server other tests add
    // entries of their own at the same time.
    long timeRowsOn(const QDate &d)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Date = ?"), {Variant(d)});
    }
    long timeRowsBeyondReach()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Date < ? OR Date > ?"),
                     {Variant(QDate(1000, 1, 1)), Variant(QDate(9998, 12, 31))});
    }
};

TEST_P(EntryFaultsTest, DatesBeyondTheWeeksAndMonthsOfTheCalendarAreRefusedAtEntry)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    showMainWindow();
    const long before = timeRowsBeyondReach();
    for (const char *typed : {"12/31/9999", "01/01/0100", "12/31/0999"}) {
        SCOPED_TRACE(typed);
        const qsizetype shown = boxes.shown.size();
        newTimeEntry(QLatin1String(typed), QStringLiteral("09:00"), QStringLiteral("10:00"));
        click(QStringLiteral("save"));
        EXPECT_EQ(boxes.prompts().mid(shown), QStringList{EntryDateMessage()});
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_EQ(timeRowsBeyondReach(), before);
        boxes.answer(vbYes);
        click(QStringLiteral("cancel"));
    }
    // The first and last dates that are taken.
    for (const QDate &d : {QDate(1000, 1, 1), QDate(9998, 12, 31)}) {
        newTimeEntry(md(d), QStringLiteral("09:00"), QStringLiteral("10:00"));
        click(QStringLiteral("save"));
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Date = ?"), {Variant(d)}), 1);
        exec(QStringLiteral("DELETE FROM TimeLog WHERE Date = ?"), {Variant(d)});
    }
}

TEST_P(EntryFaultsTest, TwelveHourTimesAreReadAsTheyAreMeant)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    showMainWindow();
    newTimeEntry(md(monday), QStringLiteral("9:30 am"), QStringLiteral("1:00 PM"));
    EXPECT_EQ(ctl(QStringLiteral("txtStartTime")).Text(), QStringLiteral("09:30"));
    EXPECT_EQ(ctl(QStringLiteral("txtEndTime")).Text(), QStringLiteral("13:00"));
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    const QList<QStringList> stored = rows(
        QStringLiteral("SELECT StartTime, EndTime FROM TimeLog WHERE Date = ?"), {Variant(monday)});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(Format(Variant(stored[0][1]), QStringLiteral("HH:MM")), QStringLiteral("13:00"));
    EXPECT_EQ(gridRow(0, 0).value(2), QStringLiteral("1:00 PM"));
}

TEST_P(EntryFaultsTest, AMissingOrUnreadableStartTimeGetsItsOwnMessage)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    showMainWindow();
    const struct
    {
        const char *start;
        const char *end;
        QString message;
    } cases[] = {
        {"", "10:00", QStringLiteral("Start Time is a required field")},
        {"   ", "10:00", QStringLiteral("Start Time is a required field")},
        // Kept on leaving, and named at Save.
        {"25", "10:00", QStringLiteral("Please enter a valid Start Time (HH:MM)")},
        {"09:00", "24:00", QStringLiteral("Please enter a valid End Time (HH:MM)")},
        {"", "", QStringLiteral("Start Time is a required field")},
        {"09:00", "", QStringLiteral("End Time must be greater than Start Time")},
    };
    const long before = timeRowsOn(monday);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        const qsizetype shown = boxes.shown.size();
        newTimeEntry(md(monday), QLatin1String(c.start), QLatin1String(c.end));
        click(QStringLiteral("save"));
        EXPECT_EQ(boxes.prompts().mid(shown), QStringList{c.message});
        EXPECT_EQ(timeRowsOn(monday), before);
        boxes.answer(vbYes);
        click(QStringLiteral("cancel"));
    }
    // Typed and saved without leaving the field: the unread text is named as the start time.
    const qsizetype shown = boxes.shown.size();
    newTimeEntry(md(monday), QStringLiteral("09:00"), QStringLiteral("10:00"));
    type(QStringLiteral("txtStartTime"), QStringLiteral("9h"), false);
    click(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts().mid(shown),
              QStringList{QStringLiteral("Please enter a valid Start Time (HH:MM)")});
    EXPECT_EQ(timeRowsOn(monday), before);
}

TEST_P(EntryFaultsTest, ABoxOfTheMainWindowIsTitledAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    showMainWindow();
    // An update check run from the main window leaves its own title behind.
    gstrMsgTitle = gstrAppTitle + QStringLiteral(" - Checking for Updates");
    const qsizetype shown = boxes.shown.size();
    newTimeEntry(md(monday), QStringLiteral("10:00"), QStringLiteral("09:00"));
    click(QStringLiteral("save"));
    ASSERT_EQ(boxes.shown.size(), shown + 1);
    EXPECT_EQ(boxes.shown.last().prompt,
              QStringLiteral("End Time must be greater than Start Time"));
    EXPECT_EQ(boxes.shown.last().title, QStringLiteral("Main Menu"));
}

TEST_P(EntryFaultsTest, TheDatabaseLocationIsShownAsItIsOnOneLine)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    MainMenu &w = showMainWindow();
    for (QLabel *label : w.lblDatabase) {
        EXPECT_FALSE(label->wordWrap());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    }
    EXPECT_FALSE(w.lblDatabase[0]->text().contains(QChar(0x2026)));
    // The location in full, its letters as they are (the test's folder has small letters);
    // shortened in the middle when it is long.
    const QString where = w.lblDatabase[1]->toolTip();
    if (engine == Engine::File) {
        EXPECT_TRUE(where.startsWith(gstrDataSource)) << where.toStdString();
        EXPECT_NE(where, where.toUpper());
    } else {
        EXPECT_EQ(where, gstrNDir);
    }
    const QString shown = w.lblDatabase[1]->text();
    EXPECT_TRUE(shown == where || (shown.contains(QChar(0x2026)) &&
                                   where.startsWith(shown.section(QChar(0x2026), 0, 0))))
        << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryFaultsTest, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             return info.param == Engine::File ? "File" : "Server";
                         });

class StoredFaultsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
    }
};

TEST_F(StoredFaultsTest, AFileWithEntriesAtTheCalendarsEndsOpens)
{
    // Rows written before entries were checked, or by another program.
    for (const QDate &d : {QDate(100, 1, 1), QDate(9999, 12, 31)}) {
        exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, Activity) "
                            "VALUES (?, ?, ?, ?, 'far')"),
             {Variant(d), Variant(TimeValue(Variant(QStringLiteral("09:00")))),
              Variant(TimeValue(Variant(QStringLiteral("10:00")))), Variant(clientID)});
        exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, "
                            "Destination, BusinessPurpose) VALUES (?, 1, 2, 'far', 'far')"),
             {Variant(d)});
    }
    // The log opens on its last row, 12/31/9999, and shows it with an empty week.
    showMainWindow();
    EXPECT_EQ(ctl(QStringLiteral("txtDateTime")).Text(), QStringLiteral("12/31/9999"));
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("far"));
    EXPECT_EQ(gridRows(0), 0);
    EXPECT_FALSE(gridVisible(0));
    EXPECT_TRUE(logText().contains(QStringLiteral("12/31/9999"))) << logText().toStdString();

    // The first row too, and the user can move on from it to a row with a week.
    click(QStringLiteral("movefirst"));
    EXPECT_EQ(ctl(QStringLiteral("txtDateTime")).Text(),
              Format(Variant(QDate(100, 1, 1)), QStringLiteral("MM/DD/YYYY")));
    EXPECT_EQ(gridRows(0), 0);
    ctl(QStringLiteral("SSTab1")).setTab(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ctl(QStringLiteral("txtDateMileage")).Text(), QStringLiteral("12/31/9999"));
    EXPECT_EQ(gintEditMode[1], EditViewing);
}

TEST_F(StoredFaultsTest, ADatabaseFileRemovedOrMadeReadOnlyKeepsTheEntryAsTyped)
{
    showMainWindow();
    const QString master = path(QStringLiteral("ZentrakDB.mdb"));
    ASSERT_TRUE(QFile::exists(master));

    const struct
    {
        const char *what;
        std::function<void()> fault;
        std::function<void()> mend;
        const char *says;
    } faults[] = {
        {"read-only",
         [&] { QFile::setPermissions(master, QFileDevice::ReadOwner | QFileDevice::ReadGroup); },
         [&] {
             QFile::setPermissions(master, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup);
         },
         "is read-only"},
        {"removed", [&] { ASSERT_TRUE(QFile::rename(master, master + QStringLiteral(".away"))); },
         [&] { ASSERT_TRUE(QFile::rename(master + QStringLiteral(".away"), master)); },
         "can no longer be found"},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.what);
        click(QStringLiteral("new"));
        type(QStringLiteral("txtDateTime"), md(monday));
        type(QStringLiteral("txtStartTime"), QStringLiteral("08:15"));
        type(QStringLiteral("txtEndTime"), QStringLiteral("09:45"));
        type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
        type(QStringLiteral("txtActivity"), QStringLiteral("Kept as typed"));
        f.fault();
        const qsizetype shown = boxes.shown.size();
        click(QStringLiteral("save"));
        ASSERT_EQ(boxes.shown.size(), shown + 1);
        EXPECT_TRUE(boxes.shown.last().prompt.contains(master));
        EXPECT_TRUE(boxes.shown.last().prompt.contains(QLatin1String(f.says)))
            << boxes.shown.last().prompt.toStdString();
        // The entry stays as typed, still being added.
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Kept as typed"));
        EXPECT_EQ(ctl(QStringLiteral("txtStartTime")).Text(), QStringLiteral("08:15"));

        // Once the file is back, the same entry saves.
        f.mend();
        click(QStringLiteral("save"));
        EXPECT_EQ(boxes.shown.size(), shown + 1);
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE StartTime = ?"),
                        {Variant(TimeValue(Variant(QStringLiteral("08:15"))))}),
                  1);
        exec(QStringLiteral("DELETE FROM TimeLog"));
    }
}

// The database file could not be written when the program opened it. Save says so and keeps the
// entry; once the user has made the file writable, Save stores it, without a new start.
TEST_F(StoredFaultsTest, AFileReadOnlySinceTheStartTakesTheEntryOnceMadeWritable)
{
    const QString master = path(QStringLiteral("ZentrakDB.mdb"));
    ReadOnlyFile readOnly(master);
    ASSERT_TRUE(readOnly.set(true));
    // Opened as a start opens it.
    CloseMasterDatabase();
    ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
    showMainWindow();

    click(QStringLiteral("new"));
    type(QStringLiteral("txtDateTime"), md(monday));
    type(QStringLiteral("txtStartTime"), QStringLiteral("07:45"));
    type(QStringLiteral("txtEndTime"), QStringLiteral("09:15"));
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    type(QStringLiteral("txtActivity"), QStringLiteral("Kept until writable"));
    const qsizetype shown = boxes.shown.size();
    click(QStringLiteral("save"));
    ASSERT_EQ(boxes.shown.size(), shown + 1);
    EXPECT_TRUE(boxes.shown.last().prompt.contains(master));
    EXPECT_TRUE(boxes.shown.last().prompt.contains(QLatin1String("is read-only")));
    EXPECT_EQ(gintEditMode[0], EditAdding);

    ASSERT_TRUE(readOnly.set(false));
    click(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts().mid(shown + 1), QStringList());
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Kept until writable"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = ?"),
                    {Variant(QStringLiteral("Kept until writable"))}),
              1);
}

} // namespace
} // namespace zentrak::test
