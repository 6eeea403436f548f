// The main window on the shipped database file: the mileage and meal roads, the checks of Save,
// moving, cancelling and deleting, the abandon-changes question, the tab guard, activation, the
// timer and the exit.

#include "MainWindowFixture.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormControls.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace zentrak::test {
namespace {

class LogWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
    }
    bool enabled(const char *key) const
    {
        return window().toolbar()->buttonEnabled(QLatin1String(key));
    }
};

TEST_F(LogWindowTest, MileageEntriesCompleteTheOdometerAndCarryTheReadingOn)
{
    showMainWindow();
    selectTab(1);
    EXPECT_EQ(gintCurrentTab, 1);
    click(QStringLiteral("new"));
    EXPECT_EQ(ctl(QStringLiteral("txtBeginMileage")).Text(), QString()); // an empty log
    type(QStringLiteral("txtDateMileage"), md(monday));
    type(QStringLiteral("txtBeginMileage"), QStringLiteral("12345.6"));
    type(QStringLiteral("txtEndMileage"), QStringLiteral("400"));
    EXPECT_EQ(ctl(QStringLiteral("txtEndMileage")).Text(), QStringLiteral("12400.0"));
    EXPECT_EQ(ctl(QStringLiteral("txtMiles")).Text(), QStringLiteral("54.4"));
    type(QStringLiteral("txtDestination"), QStringLiteral("Boston"));
    type(QStringLiteral("txtBusinessPurpose"), QStringLiteral("Client visit"), false);
    click(QStringLiteral("save"));

    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT StartMileage, EndMileage, Destination, BusinessPurpose "
                                  "FROM MileageLog")),
              (QList<QStringList>{{QStringLiteral("12345.6"), QStringLiteral("12400"),
                                   QStringLiteral("Boston"), QStringLiteral("Client visit")}}));
    ASSERT_EQ(gridRows(1), 1);
    EXPECT_EQ(gridRow(1, 0),
              (QStringList{md(monday), QStringLiteral("12345.6"), QStringLiteral("12400.0"),
                           QStringLiteral("Boston"), QStringLiteral("Client visit")}));
    EXPECT_EQ(ctl(QStringLiteral("txtMiles")).Text(), QStringLiteral("54.4"));

    // The next trip starts where the last one ended, on the date of the last one added.
    click(QStringLiteral("new"));
    EXPECT_EQ(ctl(QStringLiteral("txtBeginMileage")).Text(), QStringLiteral("12400.0"));
    EXPECT_EQ(ctl(QStringLiteral("txtDateMileage")).Text(), md(monday));
    type(QStringLiteral("txtEndMileage"), QStringLiteral("450"));
    EXPECT_EQ(ctl(QStringLiteral("txtMiles")).Text(), QStringLiteral("50.0"));
    boxes.answer(vbYes);
    click(QStringLiteral("cancel")); // unsaved changes: the question comes first
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(gintEditMode[1], EditViewing);
    EXPECT_EQ(ctl(QStringLiteral("txtBeginMileage")).Text(), QStringLiteral("12345.6"));
    // The other tabs still propose today.
    selectTab(2);
    click(QStringLiteral("new"));
    EXPECT_EQ(ctl(QStringLiteral("txtDateMeal")).Text(), QStringLiteral("03/20/2024"));
    boxes.answer(vbYes);
    click(QStringLiteral("cancel"));

    // After the next activation the destination completes itself from the stored ones, only
    // while an entry is being edited.
    Form other(QStringLiteral("frmOther"));
    other.Show();
    window().Show();
    selectTab(1);
    auto *destination = ctl(QStringLiteral("txtDestination")).as<QLineEdit>();
    click(QStringLiteral("new"));
    type(QStringLiteral("txtDestination"), QStringLiteral("bo"), false);
    EXPECT_EQ(destination->text(), QStringLiteral("Boston"));
    EXPECT_EQ(destination->selectedText(), QStringLiteral("ston"));
    type(QStringLiteral("txtDestination"), QStringLiteral("Bz"), false);
    EXPECT_EQ(destination->text(), QStringLiteral("Bz"));
}

TEST_F(LogWindowTest, AnEntryGivenUpForAnotherWindowIsShownAsStored)
{
    addTime(monday, "08:00", "09:00", "First");
    MainMenu &w = showMainWindow();
    MainMenuLinks &links = mainMenuLinks();
    const MainMenuLinks wired = links;
    QStringList opened;
    links.showClients = [&opened] { opened << QStringLiteral("Clients"); };
    links.showCover = [&opened] { opened << QStringLiteral("Jobs"); };
    links.showComments = [&opened] { opened << QStringLiteral("Comments"); };
    const struct
    {
        void (MainMenu::*command)();
        const char *window;
    } commands[] = {{&MainMenu::mnuClients_Click, "Clients"},
                    {&MainMenu::mnuCover_Click, "Jobs"},
                    {&MainMenu::mnuComments_Click, "Comments"}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.window);
        opened.clear();
        click(QStringLiteral("modify"));
        type(QStringLiteral("txtActivity"), QStringLiteral("Changed"), false);
        // Kept: nothing opens and the entry stays in edit.
        boxes.answer(vbNo);
        (w.*c.command)();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Changed"));
        // Given up: the stored entry is shown before the other window opens, so no edit of the
        // main window waits for its return.
        boxes.answer(vbYes);
        (w.*c.command)();
        EXPECT_EQ(opened, QStringList{QLatin1String(c.window)});
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("First"));
    }
    links = wired;
}

TEST_F(LogWindowTest, MealCostsAreReadAsShownAndRefusedWhenNoAmount)
{
    showMainWindow();
    selectTab(2);
    click(QStringLiteral("new"));
    type(QStringLiteral("txtDateMeal"), md(monday.addDays(1)));
    type(QStringLiteral("txtMealCost"), QStringLiteral("twelve"));
    type(QStringLiteral("txtMealLocation"), QStringLiteral("Blue Door Cafe"));
    type(QStringLiteral("txtMealPurpose"), QStringLiteral("Kick-off lunch"), false);
    click(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral(
                  "Please enter the Cost of Meal as an amount up to 9,999,999.99, such as 12.50")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LunchLog")), 0);
    EXPECT_EQ(gintEditMode[2], EditAdding);

    type(QStringLiteral("txtMealCost"), QStringLiteral("1234.5"), false);
    click(QStringLiteral("save"));
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Lunch$], LunchPlace, MealPurpose FROM LunchLog")),
              (QList<QStringList>{{QStringLiteral("1234.5"), QStringLiteral("Blue Door Cafe"),
                                   QStringLiteral("Kick-off lunch")}}));
    EXPECT_EQ(ctl(QStringLiteral("txtMealCost")).Text(), QStringLiteral("$1,234.50"));
    ASSERT_EQ(gridRows(2), 1);
    EXPECT_EQ(gridRow(2, 0),
              (QStringList{QStringLiteral("1/9/2024"), QStringLiteral("$1,234.50"),
                           QStringLiteral("Blue Door Cafe"), QStringLiteral("Kick-off lunch")}));

    // Modified, the cost keeps its shown form and is read back as the same amount; a credit in
    // parentheses is a negative amount.
    click(QStringLiteral("modify"));
    type(QStringLiteral("txtMealLocation"), QStringLiteral("Green Room"), false);
    click(QStringLiteral("save"));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Lunch$], LunchPlace FROM LunchLog")),
              (QList<QStringList>{{QStringLiteral("1234.5"), QStringLiteral("Green Room")}}));
    click(QStringLiteral("modify"));
    type(QStringLiteral("txtMealCost"), QStringLiteral("($12.50)"), false);
    click(QStringLiteral("save"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE [Lunch$] = -12.5")), 1);
    EXPECT_EQ(ctl(QStringLiteral("txtMealCost")).Text(), QStringLiteral("($12.50)"));
    EXPECT_EQ(glngRecordCount[2], 1);
    EXPECT_EQ(status(), QStringLiteral("Record 1 of 1"));
}

TEST_F(LogWindowTest, SaveChecksRefuseWithoutWriting)
{
    showMainWindow();
    const QString order = QStringLiteral("End Time must be greater than Start Time");
    const struct
    {
        const char *start;
        const char *end;
        QString message;
        const char *focus;
    } cases[] = {
        {"09:00", "09:00", order, "txtStartTime"},
        {"09:00", "", order, "txtStartTime"},
        {"17:15", "08:30", order, "txtStartTime"},
        {"8", "7:59", order, "txtStartTime"},
        {"08:30", "17:61", QStringLiteral("Please enter a valid End Time (HH:MM)"), "txtEndTime"},
        {"8h", "17:00", QStringLiteral("Please enter a valid Start Time (HH:MM)"), "txtStartTime"},
    };
    click(QStringLiteral("new"));
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        boxes.shown.clear();
        // Saved without leaving the fields: the field rules have not run.
        ctl(QStringLiteral("txtStartTime")).setText(QLatin1String(c.start));
        type(QStringLiteral("txtEndTime"), QLatin1String(c.end), false);
        click(QStringLiteral("save"));
        EXPECT_EQ(boxes.prompts(), QStringList{c.message});
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_TRUE(ctl(QLatin1String(c.focus)).hasFocus());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 0);
    }
    // A required field left empty is the field rules' refusal.
    boxes.shown.clear();
    type(QStringLiteral("txtStartTime"), QStringLiteral("8:30"), false);
    type(QStringLiteral("txtEndTime"), QStringLiteral("17:15"), false);
    ctl(QStringLiteral("cboClient")).setListIndex(-1);
    click(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("Please select a Client Name")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 0);
    // 08:30 to 17:15 passes.
    boxes.shown.clear();
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 1);

    // Trips: the end reading must be greater than the begin reading.
    selectTab(1);
    const struct
    {
        const char *begin;
        const char *end;
        bool refused;
    } trips[] = {{"1000.0", "999.9", true}, {"500", "500.0", true}, {"999.9", "1000.0", false}};
    for (const auto &t : trips) {
        SCOPED_TRACE(std::string(t.begin) + " - " + t.end);
        boxes.shown.clear();
        click(QStringLiteral("new"));
        type(QStringLiteral("txtBeginMileage"), QLatin1String(t.begin));
        type(QStringLiteral("txtDestination"), QStringLiteral("Depot"));
        type(QStringLiteral("txtBusinessPurpose"), QStringLiteral("Delivery"), false);
        // The end reading as typed, its field never left (so not completed from the begin).
        ctl(QStringLiteral("txtEndMileage")).setText(QLatin1String(t.end));
        click(QStringLiteral("save"));
        if (t.refused) {
            EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral(
                                           "End Mileage must be greater than Start Mileage")});
            EXPECT_TRUE(ctl(QStringLiteral("txtBeginMileage")).hasFocus());
            boxes.answer(vbYes);
            click(QStringLiteral("cancel"));
        } else {
            EXPECT_TRUE(boxes.prompts().isEmpty())
                << boxes.prompts().join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MileageLog")), 1);
}

TEST_F(LogWindowTest, ProjectsOfTheClientOpenOnTheWorkDate)
{
    exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, ProjectDescription, StartDate) "
                        "VALUES (?, ?, 'Support', ?)"),
         {Variant(openProjectID + 2), Variant(clientID), Variant(monday.addDays(100))});
    showMainWindow();
    auto projects = [this] {
        QStringList out;
        for (int i = 0; i < ctl(QStringLiteral("cboProject")).ListCount(); ++i)
            out << ctl(QStringLiteral("cboProject")).List(i);
        return out;
    };
    click(QStringLiteral("new"));
    type(QStringLiteral("txtDateTime"), md(monday));
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    // A project without an end date is open whatever its start.
    EXPECT_EQ(projects(), (QStringList{QStringLiteral("Support"), QStringLiteral("Website")}));
    EXPECT_EQ(ctl(QStringLiteral("cboProject")).ListIndex(), -1);
    type(QStringLiteral("cboClient"), QStringLiteral("Zenith"));
    EXPECT_TRUE(projects().isEmpty());
    type(QStringLiteral("txtStartTime"), QStringLiteral("9"));
    type(QStringLiteral("txtEndTime"), QStringLiteral("10"));
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    ctl(QStringLiteral("cboProject")).setListIndex(1);
    click(QStringLiteral("save"));
    ASSERT_TRUE(boxes.shown.isEmpty());
    // Viewing and modifying list every project of the client, closed ones included.
    EXPECT_EQ(projects(), (QStringList{QStringLiteral("Archive"), QStringLiteral("Support"),
                                       QStringLiteral("Website")}));
    EXPECT_EQ(ctl(QStringLiteral("cboProject")).Text(), QStringLiteral("Website"));
    click(QStringLiteral("modify"));
    type(QStringLiteral("cboClient"), QStringLiteral("Zenith"));
    type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
    EXPECT_EQ(projects().size(), 3);
}

TEST_F(LogWindowTest, MovesCancelDeleteAndTheQuestionsTheyAsk)
{
    addTime(monday, "08:00", "09:00", "First");
    addTime(monday.addDays(1), "08:00", "09:00", "Second");
    addTime(monday.addDays(8), "08:00", "09:00", "Third");
    showMainWindow();

    // The log opens on its last row, with its own week in the grid.
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Third"));
    EXPECT_EQ(status(), QStringLiteral("Record 3 of 3"));
    EXPECT_EQ(gridRows(0), 1);
    click(QStringLiteral("movefirst"));
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("First"));
    EXPECT_EQ(status(), QStringLiteral("Record 1 of 3"));
    EXPECT_EQ(gridRows(0), 2);
    const int before = beeps;
    click(QStringLiteral("moveprior"));
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(status(), QStringLiteral("Record 1 of 3"));
    click(QStringLiteral("movenext"));
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Second"));

    // Cancel while adding shows the row of before again; answered No it keeps the entry.
    click(QStringLiteral("new"));
    type(QStringLiteral("txtActivity"), QStringLiteral("Draft"), false);
    boxes.answer(vbNo);
    click(QStringLiteral("cancel"));
    EXPECT_EQ(boxes.shown.last().prompt,
              QStringLiteral("The changes that you are currently working on have not been saved\r\n"
                             "Do you want to abandon the changes that you have made?"));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Draft"));
    // Other windows are not opened while the question is answered No.
    int clientsShown = 0;
    mainMenuLinks().showClients = [&] { ++clientsShown; };
    boxes.answer(vbNo);
    ctl(QStringLiteral("mnuClients")).as<QAction>()->trigger();
    EXPECT_EQ(clientsShown, 0);
    boxes.answer(vbYes);
    click(QStringLiteral("cancel"));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Second"));
    EXPECT_EQ(status(), QStringLiteral("Record 2 of 3"));

    // Delete asks; No shows the same row, Yes deletes it and shows the next one.
    boxes.answer(vbNo);
    click(QStringLiteral("delete"));
    EXPECT_EQ(boxes.shown.last().prompt,
              QStringLiteral("Are you sure you want to delete this record?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 3);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Second"));
    boxes.answer(vbYes);
    click(QStringLiteral("delete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = 'Second'")), 0);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Third"));
    EXPECT_EQ(status(), QStringLiteral("Record 2 of 2"));
    for (int i = 0; i < 2; ++i) {
        boxes.answer(vbYes);
        click(QStringLiteral("delete"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 0);
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(status(), QStringLiteral("Dataset is Empty"));
    EXPECT_TRUE(enabled("new"));
    for (const char *key : {"modify", "delete", "save", "cancel", "movefirst", "search"})
        EXPECT_FALSE(enabled(key)) << key;
    // Nothing of the deleted entries stays on the tab: no day name, no week listed; nor of a new
    // entry given up on the empty log.
    EXPECT_EQ(ctl(QStringLiteral("txtDay"), 0).Text(), QString());
    EXPECT_FALSE(gridVisible(0));
    click(QStringLiteral("new"));
    EXPECT_FALSE(ctl(QStringLiteral("txtDay"), 0).Text().isEmpty());
    boxes.answer(vbYes);
    click(QStringLiteral("cancel"));
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(ctl(QStringLiteral("txtDateTime")).Text(), QString());
    EXPECT_EQ(ctl(QStringLiteral("txtDay"), 0).Text(), QString());
}

TEST_F(LogWindowTest, TabGuardActivationTimerAndExit)
{
    addTime(monday, "08:00", "09:00", "First");
    MainMenu &w = showMainWindow();

    // An entry in edit is never left by a tab switch.
    click(QStringLiteral("modify"));
    type(QStringLiteral("txtActivity"), QStringLiteral("Changed"), false);
    const int before = beeps;
    selectTab(2);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(ctl(QStringLiteral("SSTab1")).Tab(), 0);
    EXPECT_EQ(gintCurrentTab, 0);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Changed"));

    // No database check while changes are pending; the next tick without them runs one.
    int checks = 0;
    MainMenu::Timer1Hook = [&] { ++checks; };
    w.Timer1_Timer();
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(w.Timer1->interval(), 65535);
    EXPECT_TRUE(w.Timer1->isActive());

    // Coming back from another window reloads nothing while the entry is in edit.
    Form other(QStringLiteral("frmOther"));
    other.Show();
    w.Show();
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Main Menu"));
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Changed"));
    EXPECT_EQ(gintEditMode[0], EditModifying);

    // Exit and the close box ask first; No keeps the window and the entry.
    boxes.answer(vbNo);
    EXPECT_FALSE(w.mnuExit_Click());
    boxes.answer(vbNo);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(gintEditMode[0], EditModifying);
    boxes.answer(vbYes);
    click(QStringLiteral("cancel"));
    w.Timer1_Timer();
    EXPECT_EQ(checks, 1);

    // Back from another window while viewing: the time tab, the logs read again, today proposed.
    selectTab(1);
    other.Show();
    exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, Destination, "
                        "BusinessPurpose) VALUES (?, 10, 20, 'Depot', 'Delivery')"),
         {Variant(monday)});
    w.Show();
    EXPECT_EQ(ctl(QStringLiteral("SSTab1")).Tab(), 0);
    EXPECT_EQ(gintCurrentTab, 0);
    EXPECT_EQ(glngRecordCount[1], 1);
    EXPECT_EQ(w.mstrLastDate[2], QStringLiteral("03/20/2024"));

    // A hidden main window ignores its toolbar.
    w.Hide();
    w.toolbar()->click(QStringLiteral("new"));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    w.Show();
    boxes.shown.clear();
    EXPECT_THROW(w.mnuExit_Click(), ProgramEnded);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
} // namespace zentrak::test
