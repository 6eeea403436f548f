// Switching, clearing and checking fields by the field table, without a database: the table is
// filled as LoadFieldsDisabled would fill it.
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "framework/modFormControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Pause.h"
#include "support/Doubles.h"

#include <gtest/gtest.h>

using namespace zentrak;

namespace {

// Back colour written before each call; a case that still finds it afterwards proves the call
// never wrote the colour.
constexpr long kSentinel = 0x123456;

// Each test gets a fresh form holding a toolbar, a two-page tab control and fields of every kind,
// with message boxes going to a scripted double and beeps counted.
class FieldRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setPauseScale(0);
        setMessageBoxService(&boxes);
        setBeepHandler([this] { ++beeps; });
        // Globals shared with the code under test are reset so edit modes, record counts and the
        // pending flag from an earlier test cannot leak in.
        gintEditMode = {};
        glngRecordCount = {};
        gblnChangesPending = false;
        // In the controls built below, txtA and txtOther share a position but sit on pages 0 and 1
        // of SSTab1, so only the page argument tells them apart; cboC gets one item so that
        // ListIndex 0 is a valid selection in the clearing test.
        form = std::make_unique<Form>("frmRules");
        // clang-format off
        buildControls(*form, {{"Toolbar1", ControlKind::Toolbar, "", 0, 0, 0, 630},
                              {"ImageList1", ControlKind::ImageList, ""},
                              {"SSTab1", ControlKind::TabControl, "One|Two", 0, 700, 6000, 3000},
                              {"txtA", ControlKind::TextBox, "", 120, 480, 1500, 285, "SSTab1:0"},
                              {"chkB", ControlKind::CheckBox, "B", 1800, 480, 1200, 255, "SSTab1:0"},
                              {"cboC", ControlKind::ComboBox, "", 120, 900, 1500, 315, "SSTab1:0", 2},
                              {"optD", ControlKind::OptionButton, "D", 1800, 900, 1200, 255, "SSTab1:0"},
                              {"txtOther", ControlKind::TextBox, "", 120, 480, 1500, 285, "SSTab1:1"},
                              {"txtFree", ControlKind::TextBox, "", 120, 1300, 1500, 285, "SSTab1:0"},
                              {"grdG", ControlKind::DataGrid, "", 120, 1700, 3000, 800, "SSTab1:0"},
                              {"cmdGo", ControlKind::CommandButton, "Go", 3300, 480, 900, 375, "SSTab1:0"},
                              {"lblA", ControlKind::Label, "A", 3300, 900, 900, 255, "SSTab1:0"}});
        // clang-format on
        form->control("cboC").AddItem("Client");
    }
    // The message box service and beep handler point at members of this fixture, so they are
    // unhooked before the fixture goes away.
    void TearDown() override
    {
        setMessageBoxService(nullptr);
        setBeepHandler(nullptr);
    }
    // Fills the field table as loading would, 1-based: row i sets gstrFieldName[i],
    // gintDisableOn[i] (the switching code) and gintFieldTab[i] (the page, where -1 stands for
    // every page). Slot 0 is never written, and an empty table leaves gintFieldCount at 0.
    void rows(const QList<std::tuple<QString, int, int>> &table)
    {
        gintFieldCount = 0;
        for (const auto &[name, code, tab] : table) {
            ++gintFieldCount;
            gstrFieldName[std::size_t(gintFieldCount)] = name;
            gintDisableOn[std::size_t(gintFieldCount)] = code;
            gintFieldTab[std::size_t(gintFieldCount)] = tab;
        }
    }

    // Records every message box shown and replies with answers queued by answer().
    test::ScriptedMessageBoxes boxes;
    int beeps = 0;
    std::unique_ptr<Form> form;
};

} // namespace

// Every switching code against the modes, on the row's own tab, another tab, or every tab.
TEST_F(FieldRulesTest, SwitchingCodesAgainstModes)
{
    // Untouched means locked by the call's first sweep but with colour and tab stop left as set;
    // TabStopOnly is the same except that the tab stop is switched on.
    enum Outcome { Editable, Locked, Untouched, TabStopOnly };
    // Reading the table: code 0 on its own page is editable in modes 1 and 2 and locked when
    // enable is false, locked on page -1, untouched on page 1; code 1 is editable in mode 1 on any
    // page and locked in mode 2; code 2 is the reverse; codes 5 and 6 behave like 1 and 2 with
    // colour O; code 4 takes O in mode 1 and, on page -1, only in mode 2; codes 8 and 12 stay
    // editable even with enable false; code 3 is locked in both modes, code 32 only sets the tab
    // stop, and code 7 leaves the field untouched.
    struct Case
    {
        int code;
        int rowTab; // the tab passed in is 0
        int mode;
        bool enable;
        Outcome outcome;
        long colour; // for Editable
    };
    // The two colours an editable field can take; the colour column shows which code gives which.
    const long N = 0xFFFFFF, O = 0xC0FFFF;
    // clang-format off
    const Case cases[] = {
        {0, 0, 1, true, Editable, N},   {0, 0, 2, true, Editable, N},    {0, 0, 0, false, Locked, 0},
        {0, 0, 4, false, Locked, 0},    {0, -1, 1, true, Locked, 0},     {0, 1, 1, true, Untouched, 0},
        {1, 0, 1, true, Editable, N},   {1, -1, 1, true, Editable, N},   {1, 0, 2, true, Locked, 0},
        {5, 0, 1, true, Editable, O},   {5, 0, 2, true, Locked, 0},      {2, 0, 2, true, Editable, N},
        {2, 0, 1, true, Locked, 0},     {2, -1, 2, true, Locked, 0},     {6, 0, 2, true, Editable, O},
        {6, 0, 1, true, Locked, 0},     {3, 0, 2, true, Locked, 0},      {3, 0, 1, true, Locked, 0},
        {4, 0, 1, true, Editable, O},   {4, 0, 0, false, Locked, 0},     {4, -1, 2, true, Editable, O},
        {4, -1, 1, true, Locked, 0},    {8, 0, 0, false, Editable, N},   {8, 0, 4, false, Editable, N},
        {12, 0, 0, false, Editable, O}, {32, 0, 1, true, TabStopOnly, 0}, {7, 0, 1, true, Untouched, 0},
    };
    // clang-format on
    Control &txt = form->control("txtA");
    Control &chk = form->control("chkB");
    // The text box and the check box carry the same rule, so each case checks a coloured, lockable
    // field and a field switched by Enabled.
    for (const Case &c : cases) {
        rows({{"txtA", c.code, c.rowTab}, {"chkB", c.code, c.rowTab}});
        gintEditMode[0] = c.mode;
        // Each control starts opposite to its expected result, so every property asserted below
        // must have been written by the call: txtA unlocked with no tab stop and the sentinel
        // colour, chkB enabled unless Editable is expected and with a tab stop only when Locked is
        // expected.
        txt.setBackColor(kSentinel);
        txt.setLocked(false);
        txt.setTabStop(false);
        chk.setEnabled(!(c.outcome == Editable));
        chk.setTabStop(c.outcome == Locked);
        // Set so the call can be seen to clear it.
        gblnChangesPending = true;
        // Switches the fields of page 0; the last argument is the tab stop flag that
        // Code4FollowsTheTabStopFlagWhenLocked turns on.
        EnableDisableFormFields(*form, c.enable, 0, false);
        const std::string what = "code " + std::to_string(c.code) + " rowTab " +
                                 std::to_string(c.rowTab) + " mode " + std::to_string(c.mode);
        switch (c.outcome) {
        case Editable:
            EXPECT_FALSE(txt.Locked()) << what;
            EXPECT_EQ(txt.BackColor(), c.colour) << what;
            EXPECT_TRUE(txt.TabStop()) << what;
            EXPECT_TRUE(chk.Enabled()) << what;
            EXPECT_TRUE(chk.TabStop()) << what;
            break;
        case Locked:
            EXPECT_TRUE(txt.Locked()) << what;
            EXPECT_EQ(txt.BackColor(), glngColorLocked) << what;
            EXPECT_FALSE(txt.TabStop()) << what;
            EXPECT_FALSE(chk.Enabled()) << what;
            EXPECT_FALSE(chk.TabStop()) << what;
            break;
        case Untouched:
            EXPECT_TRUE(txt.Locked()) << what;
            EXPECT_EQ(txt.BackColor(), kSentinel) << what;
            EXPECT_FALSE(txt.TabStop()) << what;
            break;
        case TabStopOnly:
            EXPECT_TRUE(txt.Locked()) << what;
            EXPECT_EQ(txt.BackColor(), kSentinel) << what;
            EXPECT_TRUE(txt.TabStop()) << what;
            break;
        }
        // The check box never takes a field colour.
        EXPECT_NE(chk.BackColor(), glngColorLocked) << what;
        // Every case expects the switch to clear the pending-changes flag, whatever the outcome.
        EXPECT_FALSE(gblnChangesPending) << what;
    }
}

// Mode 0 with enable false locks a code 4 field and gives it the locked colour, as in the matching
// table case, but the true tab stop flag leaves its tab stop on.
TEST_F(FieldRulesTest, Code4FollowsTheTabStopFlagWhenLocked)
{
    rows({{"txtA", 4, 0}});
    gintEditMode[0] = 0;
    EnableDisableFormFields(*form, false, 0, true);
    EXPECT_TRUE(form->control("txtA").Locked());
    EXPECT_EQ(form->control("txtA").BackColor(), glngColorLocked);
    EXPECT_TRUE(form->control("txtA").TabStop());
}

TEST_F(FieldRulesTest, EveryTextBoxStartsLockedAndOnlyTheFirstRowCounts)
{
    // txtOther's first row is tab 1; a second row for tab 0 is never seen.
    rows({{"txtA", 8, 0}, {"txtOther", 8, 1}, {"txtOther", 8, 0}, {"grdG", 8, 0}});
    // Unlocked first, so its Locked state afterwards can only come from the call, since txtFree
    // has no row at all.
    form->control("txtFree").setLocked(false);
    gintEditMode[0] = 1;
    EnableDisableFormFields(*form, true, 0, false);
    EXPECT_TRUE(form->control("txtFree").Locked());
    EXPECT_TRUE(form->control("txtOther").Locked());
    EXPECT_FALSE(form->control("txtA").Locked());
    // A grid that an editable rule unlocks moves between cells with the Tab key.
    EXPECT_EQ(form->control("grdG").TabAction(), 2);
    // With an empty table nothing is unlocked again: the grid's TabAction returns to 0 and txtA is
    // locked, so each call resets what an earlier call set rather than keeping it.
    rows({});
    EnableDisableFormFields(*form, true, 0, false);
    EXPECT_EQ(form->control("grdG").TabAction(), 0);
    EXPECT_TRUE(form->control("txtA").Locked());
}

// Only the rows on page 0 are cleared: txtOther on page 1 keeps its text, and cmdGo has a row but
// no value to empty.
TEST_F(FieldRulesTest, ClearingEmptiesTheTabsFieldsWithTheModeHeldAtViewing)
{
    rows({{"txtA", 0, 0},
          {"chkB", 0, 0},
          {"cboC", 0, 0},
          {"optD", 0, 0},
          {"txtOther", 0, 1},
          {"cmdGo", 0, 0}});
    form->control("txtA").setText("abc");
    form->control("chkB").setValue(Variant(short(1)));
    // Selects the single item added in SetUp, so clearing has a selection to remove.
    form->control("cboC").setListIndex(0);
    form->control("optD").setValue(Variant(true));
    form->control("txtOther").setText("keep");
    QList<int> modesSeen;
    // Records the edit mode at each Change of txtA; the single entry expected shows one Change was
    // raised, with the mode at EditViewing during clearing and put back to EditAdding afterwards.
    form->on("txtA", Event::Change, [&](EventArgs &) { modesSeen << gintEditMode[0]; });
    gintEditMode[0] = EditAdding;
    ClearFormFields(*form, 0);
    EXPECT_EQ(form->control("txtA").Text(), "");
    EXPECT_EQ(form->control("chkB").Value().toInt(), 0);
    EXPECT_EQ(form->control("cboC").ListIndex(), -1);
    EXPECT_FALSE(form->control("optD").Value().toBool());
    EXPECT_EQ(form->control("txtOther").Text(), "keep");
    EXPECT_EQ(modesSeen, QList<int>({EditViewing}));
    EXPECT_EQ(gintEditMode[0], EditAdding);
}

// Text boxes, combo boxes and grids are fields that lock and take a colour; check boxes, option
// buttons and command buttons are fields switched by Enabled without a colour; labels and the tab
// control are not fields.
TEST_F(FieldRulesTest, ControlKindTests)
{
    struct Case
    {
        const char *control;
        bool field, usesEnabled, colour;
    };
    // clang-format off
    const Case cases[] = {
        {"txtA", true, false, true},  {"cboC", true, false, true},   {"grdG", true, false, true},
        {"chkB", true, true, false},  {"optD", true, true, false},   {"cmdGo", true, true, false},
        {"lblA", false, false, false}, {"SSTab1", false, false, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        Control &ctl = form->control(c.control);
        EXPECT_EQ(rtnCtlIsField(ctl), c.field) << c.control;
        EXPECT_EQ(rtnCtlUsesEnabled(ctl), c.usesEnabled) << c.control;
        EXPECT_EQ(rtnCtlBackColor(ctl), c.colour) << c.control;
    }
}

TEST_F(FieldRulesTest, ErrorFieldMessages)
{
    // Shown so the focus can move between controls.
    form->Show();
    struct Case
    {
        const char *control;
        QString text; // typed into a text box; "" leaves a list without selection
        bool required;
        QString description;
        int size;
        QString message; // empty: no error
    };
    // clang-format off
    const Case cases[] = {
        {"txtA", "   ", true, "Activity", 50, "Activity is a required field"},
        {"txtA", "", false, "Activity", 50, ""},
        {"txtA", "  1234567890123456789012345678901  ", false, "Notes", 30, "Notes must be 30 characters or less"},
        {"txtA", " 123456789012345678901234567890 ", true, "Notes", 30, ""},
        {"txtA", "x", false, "Code", 0, "Code must be 0 characters or less"},
        {"cboC", "", true, "Activity", 10, "Please select an Activity"},
        {"cboC", "", true, "Client", 10, "Please select a Client"},
        {"cboC", "", true, "", 10, "Please select a "},
        {"cboC", "", false, "Client", 10, ""},
        {"chkB", "", true, "Active", 10, ""},
        {"grdG", "", true, "Grid", 10, ""},
    };
    // clang-format on
    for (const Case &c : cases) {
        boxes.shown.clear();
        beeps = 0;
        Control &ctl = form->control(c.control);
        // A text box gets the case's text; a combo box is left with no selection.
        if (ctl.kind() == ControlKind::TextBox)
            ctl.setText(c.text);
        else if (ctl.kind() == ControlKind::ComboBox)
            ctl.setListIndex(-1);
        // Focus goes elsewhere first, so hasFocus below proves ErrorField moved it to the failing
        // control. Text is trimmed before both checks: three spaces fail a required check, 31
        // digits between spaces exceed 30, yet 30 digits between spaces pass although 32
        // characters long; a size of 0 rejects any text. The combo prompt takes "an" before
        // Activity, "a" before Client and "a " before an empty description, and check boxes and
        // grids never fail.
        form->control("txtFree").SetFocus();
        bool error = ErrorField(ctl, c.required, c.description, c.size);
        EXPECT_EQ(error, !c.message.isEmpty()) << c.control << " " << c.description.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty());
            continue;
        }
        // Every failure shows one exclamation box with OK only, beeps once and moves the focus.
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt, c.message);
        EXPECT_EQ(boxes.shown[0].buttons, vbExclamation + vbOKOnly);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(ctl.hasFocus()) << c.control;
    }
}

TEST_F(FieldRulesTest, ErrorFieldOnAControlThatCannotTakeTheFocusOrIsNoEntryKind)
{
    form->Show();
    gstrMsgTitle = "Rules";
    // On page 1, which is hidden, so this control cannot take the focus; the required check still
    // fails and the box carries gstrMsgTitle.
    Control &txt = form->control("txtOther"); // on the page behind
    txt.setText("");
    EXPECT_TRUE(ErrorField(txt, true, "Other", 10));
    EXPECT_EQ(boxes.shown.last().prompt, "Other is a required field");
    EXPECT_EQ(boxes.shown.last().title, "Rules");
    // Reset so the count below covers only the cmdGo call.
    beeps = 0;
    // A command button is not a kind ErrorField checks: it returns false, shows the message,
    // stores it in gstrMsg and does not beep.
    EXPECT_FALSE(ErrorField(form->control("cmdGo"), true, "Go", 10));
    EXPECT_EQ(boxes.shown.last().prompt, "Unable to Validate Data for cmdGo");
    EXPECT_EQ(gstrMsg, "Unable to Validate Data for cmdGo");
    EXPECT_EQ(beeps, 0);
}

// Nothing pending returns true without asking; with changes pending, No keeps them and returns
// false, Yes returns true and clears the flag. A non-empty prompt argument replaces the standard
// one, and since shown is never cleared here the second box is at index 1.
TEST_F(FieldRulesTest, AbandonChangesAsksOnlyWhenChangesArePending)
{
    gstrMsgTitle = "Rules";
    gintEditMode[0] = EditModifying;
    gblnChangesPending = false;
    EXPECT_TRUE(rtnAbandonChanges(*form, 0, ""));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(beeps, 0);

    gblnChangesPending = true;
    boxes.answer(vbNo);
    EXPECT_FALSE(rtnAbandonChanges(*form, 0, ""));
    EXPECT_TRUE(gblnChangesPending);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              "The changes that you are currently working on have not been saved\r\n"
              "Do you want to abandon the changes that you have made?");
    EXPECT_EQ(boxes.shown[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);
    EXPECT_EQ(boxes.shown[0].title, "Rules");
    EXPECT_EQ(beeps, 1);

    boxes.answer(vbYes);
    EXPECT_TRUE(rtnAbandonChanges(*form, 0, "Drop it?"));
    EXPECT_EQ(boxes.shown[1].prompt, "Drop it?");
    EXPECT_FALSE(gblnChangesPending);
}

// The count gets thousands separators, 1234 giving "1,234"; a count of 0 gives the empty text
// whatever the record number, here 3.
TEST_F(FieldRulesTest, RecordPromptsAndTheirTexts)
{
    glngRecordCount[2] = 1234;
    glngRecordNumber[2] = 1;
    EXPECT_EQ(recordPositionText(2), "Record 1 of 1,234");
    glngRecordCount[2] = 0;
    glngRecordNumber[2] = 3;
    EXPECT_EQ(recordPositionText(2), "Dataset is Empty");
    gstrMsgTitle = "Rules";
    rtnNoRecordsMessage();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              "There are no matching records in the Database\rBegin by adding new records");
    EXPECT_EQ(boxes.shown[0].buttons, vbOKOnly + vbInformation);
}
