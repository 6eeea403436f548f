// The whole edit cycle on a small record window: an empty table, New, typing, Save refused and
// accepted, Modify, Cancel, Delete, moving with the position text and the beeps at either end,
// and the abandon-changes question.
#include "RecordWindowFixture.h"

#include <QTest>

using namespace zentrak;
using namespace zentrak::test;

namespace {
// The exact notice an empty tab shows; the carriage return between its two sentences must match,
// since prompts() is compared as whole strings.
const QString kNoRecords =
    QStringLiteral("There are no matching records in the Database\rBegin by adding new records");
} // namespace

TEST_F(RecordWindowTest, AWholeCycleFromAnEmptyTable)
{
    frmPeople &w = openWindow();
    // Empty: the no-records notice, only New left of the cycle.
    EXPECT_EQ(prompts(), QStringList({kNoRecords}));
    // gintEditMode is indexed by tab number: slot 0 belongs to the first tab, slot 1 to the
    // second, as the Places test below uses.
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_TRUE(enabled(w, "new"));
    // Every key here must be off while the table is empty; streaming k names the failing button in
    // the report.
    for (const char *k : {"modify", "save", "cancel", "delete", "print", "movefirst", "search"})
        EXPECT_FALSE(enabled(w, k)) << k;
    EXPECT_TRUE(enabled(w, "return"));
    EXPECT_EQ(w.Caption(), "Zentrak - People Information");

    // New: fields open, focus on the first one, nothing to save yet.
    w.toolbar()->click("new");
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_FALSE(w.control("txtName").Locked());
    // The open name field and the notes field are expected to have different back colors while
    // adding, and both values are pinned here.
    EXPECT_EQ(w.control("txtName").BackColor(), 0xFFFFFFL);
    EXPECT_EQ(w.control("txtNotes").BackColor(), 0xC0FFFFL);
    EXPECT_TRUE(w.control("txtName").hasFocus());
    // Save stays off right after New because nothing is pending until a field changes.
    EXPECT_FALSE(enabled(w, "save"));
    EXPECT_TRUE(enabled(w, "cancel"));

    // Typing marks the record changed.
    w.control("txtNotes").SetFocus();
    QTest::keyClicks(w.control("txtNotes").widget(), "likes tea");
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_TRUE(enabled(w, "save"));

    // Save refused: the first required field, by sequence, is named and gets the focus.
    boxes.shown.clear();
    beeps = 0;
    w.toolbar()->click("save");
    // ASSERT rather than EXPECT, so boxes.shown[0] below is never read when no box was shown.
    ASSERT_EQ(prompts(), QStringList({"Name is a required field"}));
    // The button style is the sum of two flags, compared as one number.
    EXPECT_EQ(boxes.shown[0].buttons, vbExclamation + vbOKOnly);
    EXPECT_EQ(boxes.shown[0].title, "People Information");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(w.control("txtName").hasFocus());
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(w.control("txtNotes").Text(), "likes tea");

    // With Name filled, the next Save stops at the next required field, Kind. Required fields are
    // reported one per Save, in sequence order.
    QTest::keyClicks(w.control("txtName").widget(), "Ann");
    boxes.shown.clear();
    w.toolbar()->click("save");
    EXPECT_EQ(prompts(), QStringList({"Please select a Kind"}));
    EXPECT_TRUE(w.control("cboKind").hasFocus());

    // Save accepted: the row is stored and shown, locked.
    w.control("cboKind").setListIndex(1);
    w.control("chkActive").setValue(Variant(short(1)));
    boxes.shown.clear();
    w.toolbar()->click("save");
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_TRUE(w.control("txtName").Locked());
    EXPECT_EQ(w.control("txtName").BackColor(), 0xE6D8C1L);
    // The position text for tab 0 and the status bar must agree after the save.
    EXPECT_EQ(recordPositionText(0), "Record 1 of 1");
    EXPECT_EQ(statusText(w), "Record 1 of 1");
    auto rs = master.OpenRecordset("SELECT PersonName, KindID, Active, Notes FROM People");
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->value("PersonName").str(), "Ann");
    EXPECT_EQ(rs->value("KindID").toLong(), 2);
    EXPECT_TRUE(rs->value("Active").toBool());
    EXPECT_EQ(rs->value("Notes").str(), "likes tea");
    EXPECT_TRUE(enabled(w, "modify"));
    EXPECT_TRUE(enabled(w, "delete"));
    // With a single row there is nowhere to move, so next is off.
    EXPECT_FALSE(enabled(w, "movenext")); // one record: no moves

    // Modify, change, Cancel: the question; No keeps the edit, Yes shows the stored record again.
    w.toolbar()->click("modify");
    EXPECT_EQ(gintEditMode[0], EditModifying);
    w.control("txtName").setText("Annie");
    EXPECT_TRUE(enabled(w, "save"));
    boxes.shown.clear();
    // The answer given to the next question box; here No to the abandon question.
    boxes.answer(vbNo);
    w.toolbar()->click("cancel");
    EXPECT_EQ(prompts(), QStringList({kAbandon}));
    // The default-button flag makes No the default, so a stray Enter keeps the edit.
    EXPECT_EQ(boxes.shown[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_EQ(w.control("txtName").Text(), "Annie");
    EXPECT_TRUE(gblnChangesPending);
    boxes.answer(vbYes);
    w.toolbar()->click("cancel");
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(w.control("txtName").Text(), "Ann");
    EXPECT_FALSE(gblnChangesPending);

    // Delete with its question: No leaves the row, Yes removes it and the tab is empty again.
    boxes.shown.clear();
    boxes.answer(vbNo);
    w.toolbar()->click("delete");
    EXPECT_EQ(prompts(), QStringList({"Are you sure you want to delete this record?"}));
    EXPECT_EQ(boxes.shown[0].buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(w.control("txtName").Text(), "Ann");
    boxes.shown.clear();
    boxes.answer(vbYes);
    w.toolbar()->click("delete");
    EXPECT_EQ(prompts(), QStringList({"Are you sure you want to delete this record?", kNoRecords}));
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(statusText(w), "Dataset is Empty");
    EXPECT_EQ(master.OpenRecordset("SELECT COUNT(*) AS n FROM People")->value("n").toLong(), 0);
    EXPECT_EQ(w.control("txtName").Text(), "");
}

TEST_F(RecordWindowTest, MovingShowsThePositionAndBeepsAtEitherEnd)
{
    // The rows are added before opening, so the window starts on the first, Ann.
    addPeople({"Ann", "Bob", "Cy", "Dee", "Eve"});
    frmPeople &w = openWindow();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(w.control("txtName").Text(), "Ann");
    EXPECT_TRUE(enabled(w, "movenext"));
    // One toolbar click with the name, position text and beep count expected after it.
    struct Step
    {
        const char *key;
        QString name;
        QString position;
        int beeps;
    };
    // clang-format off
    const Step steps[] = {
        {"moveprior", "Ann", "Record 1 of 5", 1}, {"movenext", "Bob", "Record 2 of 5", 0},
        {"movelast", "Eve", "Record 5 of 5", 0},  {"movenext", "Eve", "Record 5 of 5", 1},
        {"moveprior", "Dee", "Record 4 of 5", 0}, {"movefirst", "Ann", "Record 1 of 5", 0},
    };
    // clang-format on
    for (const Step &s : steps) {
        // Reset per step. Moving prior from row 1 or next from row 5 stays put and beeps once;
        // every other step beeps zero times.
        beeps = 0;
        w.toolbar()->click(s.key);
        EXPECT_EQ(w.control("txtName").Text(), s.name) << s.key;
        EXPECT_EQ(recordPositionText(0), s.position) << s.key;
        EXPECT_EQ(statusText(w), s.position) << s.key;
        EXPECT_EQ(beeps, s.beeps) << s.key;
    }
}

TEST_F(RecordWindowTest, AMoveAsksBeforeDroppingChanges)
{
    addPeople({"Ann", "Bob"});
    frmPeople &w = openWindow();
    w.toolbar()->click("modify");
    // The first field has the focus with its text selected: typing replaces it.
    QTest::keyClicks(w.control("txtName").widget(), "Zed");
    boxes.answer(vbNo);
    // Called directly because the New button is disabled while modifying. The command still asks
    // first, and No leaves the tab modifying.
    w.cmdNew(); // the menu command, while its button is disabled
    EXPECT_EQ(prompts(), QStringList({kAbandon}));
    EXPECT_EQ(gintEditMode[0], EditModifying);
    boxes.answer(vbNo);
    // A move asks the same question; No keeps the typed "Zed" and the row.
    w.RecordData(daNext);
    EXPECT_EQ(w.control("txtName").Text(), "Zed");
    EXPECT_EQ(gintEditMode[0], EditModifying);
    boxes.answer(vbYes);
    w.RecordData(daNext);
    EXPECT_EQ(w.control("txtName").Text(), "Bob");
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(recordPositionText(0), "Record 2 of 2");
    EXPECT_EQ(master.OpenRecordset("SELECT COUNT(*) AS n FROM People WHERE PersonName = 'Zed'")
                  ->value("n")
                  .toLong(),
              0);
}

// After a delete the position is counted again: never "Record 5 of 5" with four rows left.
TEST_F(RecordWindowTest, DeletingRecountsThePosition)
{
    addPeople({"Ann", "Bob", "Cy", "Dee", "Eve"});
    frmPeople &w = openWindow();
    w.toolbar()->click("movelast");
    boxes.answer(vbYes);
    // Deleting Eve at 5 of 5 shows Dee, counted again as 4 of 4.
    w.toolbar()->click("delete");
    EXPECT_EQ(w.control("txtName").Text(), "Dee");
    EXPECT_EQ(recordPositionText(0), "Record 4 of 4");
    EXPECT_EQ(statusText(w), "Record 4 of 4");
    w.toolbar()->click("movefirst");
    w.toolbar()->click("movenext");
    boxes.answer(vbYes);
    // Bob at 2 of 4 is deleted, and Cy takes position 2 of 3.
    w.toolbar()->click("delete");
    EXPECT_EQ(w.control("txtName").Text(), "Cy");
    EXPECT_EQ(recordPositionText(0), "Record 2 of 3");
    EXPECT_EQ(master.OpenRecordset("SELECT COUNT(*) AS n FROM People")->value("n").toLong(), 3);
}

TEST_F(RecordWindowTest, TheSecondTabHasItsOwnCycleAndAnEntryInEditIsNeverLeft)
{
    master.Execute("INSERT INTO Places (City) VALUES ('Boston')");
    master.Execute("INSERT INTO Places (City) VALUES ('Austin')");
    addPeople({"Ann"});
    frmPeople &w = openWindow();
    w.control("SSTab1").setTab(1);
    EXPECT_EQ(w.CurrentTab(), 1);
    EXPECT_EQ(w.control("txtCity").Text(), "Boston");
    EXPECT_EQ(w.control("grdPlaces").as<DataGridWidget>()->rowCount(), 2);
    EXPECT_EQ(w.control("grdPlaces").TabAction(), 0);
    w.toolbar()->click("new");
    EXPECT_EQ(gintEditMode[1], EditAdding);
    // New on tab 1 opens only that tab's fields.
    EXPECT_TRUE(w.control("txtName").Locked()); // tab 0's fields stay locked
    QTest::keyClicks(w.control("txtCity").widget(), "Chicago");
    beeps = 0;
    // Leaving a tab that is adding is refused with one beep. The tab control and CurrentTab both
    // stay on 1.
    w.control("SSTab1").setTab(0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w.control("SSTab1").Tab(), 1);
    EXPECT_EQ(w.CurrentTab(), 1);
    w.toolbar()->click("save");
    EXPECT_EQ(gintEditMode[1], EditViewing);
    // Chicago is the third Places row, so it is positioned 3 of 3.
    EXPECT_EQ(recordPositionText(1), "Record 3 of 3");
    EXPECT_EQ(w.control("grdPlaces").as<DataGridWidget>()->rowTexts(0), QStringList({"Austin"}));
    EXPECT_EQ(w.control("grdPlaces").as<DataGridWidget>()->rowCount(), 3);
}

TEST_F(RecordWindowTest, ReturnAndTheCloseBoxAskFirstAndShowTheMainWindow)
{
    addPeople({"Ann"});
    frmPeople &w = openWindow();
    w.toolbar()->click("modify");
    w.control("txtName").setText("Changed");
    boxes.answer(vbNo);
    // With No to the abandon question, the close is refused and the window stays loaded.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(frmPeople::loaded());
    EXPECT_EQ(prompts(), QStringList({kAbandon}));
    boxes.answer(vbYes);
    // Yes lets Return unload the window. The pending flag is cleared and the main window is shown
    // again.
    w.toolbar()->click("return");
    EXPECT_FALSE(frmPeople::loaded());
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_TRUE(pictures->isVisible());
}

TEST_F(RecordWindowTest, LoadingTheRulesSetsHelpToolTipsAndLengthsInEntryOrder)
{
    frmPeople &w = openWindow();
    // The window's and the fields' help numbers, tool tips and lengths all come from the rules in
    // the control database.
    EXPECT_EQ(w.HelpContextID(), 2100);
    EXPECT_EQ(w.control("txtName").HelpContextID(), 2101);
    EXPECT_EQ(w.control("txtName").ToolTipText(), "The person's name");
    EXPECT_EQ(w.control("txtName").MaxLength(), 20);
    EXPECT_EQ(w.control("txtNotes").MaxLength(), 30);
    // Seven rule entries counted from 1, with the form itself at entry 1 ahead of the controls.
    EXPECT_EQ(gintFieldCount, 7);
    EXPECT_EQ(gstrFieldName[1], "<form>");
    EXPECT_EQ(gstrFieldName[2], "txtName");
    EXPECT_EQ(gstrFieldName[7], "grdPlaces");
    // -1 marks an entry that holds on every tab.
    EXPECT_EQ(gintFieldTab[1], -1); // no tab number: every tab
    EXPECT_EQ(gintDisableOn[5], 12);
}

// An older control database without the help and tool-tip columns still loads.
TEST_F(RecordWindowTest, RulesLoadWithoutTheOptionalColumns)
{
    // The rules table is rebuilt without the help and tool-tip columns: create the table, copy
    // rows in ID order, drop the original, rename. Lengths still load, and help numbers fall back
    // to 0.
    control.Execute(
        "CREATE TABLE Old (FormName TEXT(50), FieldName TEXT(50) NOT NULL, TabNumber SHORT, "
        "DisableOn SHORT NOT NULL, FieldSize SHORT, FieldSequence LONG, Description TEXT(100))");
    control.Execute(
        "INSERT INTO Old (FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, "
        "Description) "
        "SELECT FormName, FieldName, TabNumber, DisableOn, FieldSize, FieldSequence, Description "
        "FROM FormFieldsDisabled ORDER BY ID");
    control.Execute("DROP TABLE FormFieldsDisabled");
    control.Execute("ALTER TABLE Old RENAME TO FormFieldsDisabled");
    frmPeople &w = openWindow();
    EXPECT_EQ(gintFieldCount, 7);
    EXPECT_EQ(w.control("txtName").MaxLength(), 20);
    EXPECT_EQ(w.control("txtName").HelpContextID(), 0);
    EXPECT_EQ(w.HelpContextID(), 0);
}

namespace zentrak::test {
namespace {

// The people window with the options of a window that hides the main window while it is open and
// shows an empty tab without a box.
RecordWindowSpec quietSpec()
{
    // The people settings, with the empty-table box turned off and hiding of the main window
    // turned on.
    RecordWindowSpec s = peopleSpec();
    s.noRecordsBox = false;
    s.hidesMainWindow = true;
    return s;
}

class frmQuietPeople : public FormInstance<frmQuietPeople, RecordWindow>
{
public:
    // Named frmPeople, so it loads the people rules from the control database.
    frmQuietPeople() : FormInstance(QStringLiteral("frmPeople"), quietSpec()) {}
};

TEST_F(RecordWindowTest, AWindowCanHideTheMainWindowAndShowAnEmptyTabWithoutABox)
{
    // The main window is shown first so that hiding it on open can be observed.
    pictures->Show();
    frmQuietPeople &w = frmQuietPeople::instance();
    w.Show();
    EXPECT_FALSE(pictures->isVisible());
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(statusText(w), "Dataset is Empty");
    // Leaving the empty tab and coming back shows no box either.
    w.control(QStringLiteral("SSTab1")).setTab(1);
    w.control(QStringLiteral("SSTab1")).setTab(0);
    EXPECT_TRUE(prompts().isEmpty());
    // Return unloads this window and shows the main window again.
    w.toolbar()->click("return");
    EXPECT_FALSE(frmQuietPeople::loaded());
    EXPECT_TRUE(pictures->isVisible());
}

} // namespace
} // namespace zentrak::test
