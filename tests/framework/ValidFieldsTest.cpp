// The validation matrix: which rows require their field in which mode, and how colour, visibility,
// locking, the every-tab rows, lengths and the validation order change the outcome.
#include "RecordWindowFixture.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Fixture for the validation matrix. It builds one form named frmCheck, matching the form name
// every rule() row carries, with text boxes, a combo box, a check box, a button and a list box, so
// that each control kind can be tested against the rules.
class ValidFieldsTest : public RecordWindowTest
{
protected:
    // The base SetUp runs first, so the fixture's shared state exists before the form is built on
    // top of it.
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        form = std::make_unique<Form>("frmCheck");
        // clang-format off
        buildControls(*form, {{"txtA", ControlKind::TextBox, "", 120, 120, 2000, 285},
                              {"txtB", ControlKind::TextBox, "", 120, 500, 2000, 285},
                              {"cboC", ControlKind::ComboBox, "", 120, 900, 2000, 315, "", 2},
                              {"chkD", ControlKind::CheckBox, "D", 120, 1300, 2000, 285},
                              {"cmdE", ControlKind::CommandButton, "E", 120, 1700, 900, 375},
                              {"lstF", ControlKind::ListBox, "", 2400, 120, 1500, 900}});
        // clang-format on
        form->control("cboC").AddItem("One");
        // The combo box and the list box get one item each, so a case can select index 0; the loop
        // resets both to -1 before every case.
        form->control("lstF").AddItem("Two");
        form->Show();
    }
    // Owned by the fixture and reused by every case in Matrix; only its control settings are reset
    // between cases.
    std::unique_ptr<Form> form;
};

// One row of the matrix: the edit mode, the rule rows, the changes made to the form, and the
// expected result and prompts.
struct Case
{
    const char *what;
    // Written to gintEditMode[0] before the call; the case names show that 0 is viewing, 1 is
    // modifying and 2 is adding.
    int mode;
    QList<RuleRow> rows;
    // Runs after the loop has reset the controls, so it only has to set what differs from empty,
    // visible, unlocked and white.
    std::function<void(Form &)> setup;
    bool valid;
    // The prompts shown during the call, joined with '|'; it is empty when nothing was shown.
    QString message;
};

// Builds a rule row for frmCheck. A null tab marks an every-tab row, and a null size switches
// validation off. The code decides by mode: when modifying, codes 0, 1 and 8 require the field and
// 2 and 6 do not; when adding, 0 and 2 require it and 1 and 5 do not.
RuleRow rule(const char *field, Variant tab, int code, Variant size, int sequence,
             const char *description)
{
    return {"frmCheck", field, tab, code, size, sequence, description};
}

} // namespace

TEST_F(ValidFieldsTest, Matrix)
{
    // A null Variant used as the tab of an every-tab row and as a missing size.
    const Variant null = Variant::null();
    auto none = [](Form &) {};
    // Returns a setup that fills txtA and txtB. Passing " " shows that a lone blank still counts
    // as empty, because "modify code 0" expects the field to be required.
    auto text = [](const char *a, const char *b = "") {
        return [=](Form &f) {
            f.control("txtA").setText(a);
            f.control("txtB").setText(b);
        };
    };
    // clang-format off
    const Case cases[] = {
        {"modify code 0", 1, {rule("txtA", 0, 0, 10, 1, "Alpha")}, text(" "), false, "Alpha is a required field"},
        {"modify code 1", 1, {rule("txtA", 0, 1, 10, 1, "Alpha")}, none, false, "Alpha is a required field"},
        {"modify code 8", 1, {rule("txtA", 0, 8, 10, 1, "Alpha")}, none, false, "Alpha is a required field"},
        {"modify code 2", 1, {rule("txtA", 0, 2, 10, 1, "Alpha")}, none, true, ""},
        {"modify code 6", 1, {rule("txtA", 0, 6, 10, 1, "Alpha")}, none, true, ""},
        {"add code 0", 2, {rule("txtA", 0, 0, 10, 1, "Alpha")}, none, false, "Alpha is a required field"},
        {"add code 2", 2, {rule("txtA", 0, 2, 10, 1, "Alpha")}, none, false, "Alpha is a required field"},
        {"add code 1", 2, {rule("txtA", 0, 1, 10, 1, "Alpha")}, none, true, ""},
        {"add code 5", 2, {rule("txtA", 0, 5, 10, 1, "Alpha")}, none, true, ""},
        {"viewing requires nothing", 0, {rule("txtA", 0, 0, 10, 1, "Alpha")}, none, true, ""},
        {"viewing still checks length", 0, {rule("txtA", 0, 0, 3, 1, "Alpha")}, text("abcd"), false,
         "Alpha must be 3 characters or less"},
        {"optional colour", 2, {rule("txtA", 0, 0, 10, 1, "Alpha")},
         [](Form &f) { f.control("txtA").setBackColor(0xC0FFFF); }, true, ""},
        {"locked colour", 2, {rule("txtA", 0, 0, 10, 1, "Alpha")},
         [](Form &f) { f.control("txtA").setBackColor(0xE6D8C1); }, true, ""},
        {"another colour keeps the decision", 2, {rule("txtA", 0, 0, 10, 1, "Alpha")},
         [](Form &f) { f.control("txtA").setBackColor(0x123456); }, false, "Alpha is a required field"},
        {"hidden", 2, {rule("txtA", 0, 0, 10, 1, "Alpha")}, [](Form &f) { f.control("txtA").setVisible(false); },
         true, ""},
        {"hidden but too long", 2, {rule("txtA", 0, 0, 2, 1, "Alpha")},
         [](Form &f) {
             // A hidden control skips the required check but not the length check: "abc" has 3
             // characters, which is over the size of 2, so the case fails.
             f.control("txtA").setVisible(false);
             f.control("txtA").setText("abc");
         },
         false, "Alpha must be 2 characters or less"},
        {"every-tab row, locked", 1, {rule("txtA", null, 0, 10, 1, "Alpha")},
         [](Form &f) { f.control("txtA").setLocked(true); }, true, ""},
        {"every-tab row, unlocked", 1, {rule("txtA", null, 0, 10, 1, "Alpha")}, none, false,
         "Alpha is a required field"},
        {"every-tab row on a kind without Locked", 1, {rule("lstF", null, 1, 10, 1, "Choice")}, none, false,
         "Please select a Choice"},
        {"negative tab never validated", 2, {rule("txtA", -1, 0, 2, 1, "Alpha")}, text("abcdef"), true, ""},
        {"another tab's row", 2, {rule("txtA", 1, 0, 10, 1, "Alpha")}, none, true, ""},
        {"no size, no validation", 2, {rule("txtA", 0, 0, null, 1, "Alpha")}, none, true, ""},
        {"lowest sequence wins", 2, {rule("txtA", 0, 0, 10, 5, "Alpha"), rule("txtB", 0, 0, 10, 2, "Beta")}, none,
         false, "Beta is a required field"},
        {"length counts without blanks", 1, {rule("txtA", 0, 5, 3, 1, "Alpha")}, text("  abc  "), true, ""},
        {"size 0 refuses any text", 1, {rule("txtA", 0, 5, 0, 1, "Alpha")}, text("x"), false,
         "Alpha must be 0 characters or less"},
        {"combo without selection", 2, {rule("cboC", 0, 0, 10, 1, "Activity")}, none, false,
         "Please select an Activity"},
        {"combo with selection", 2, {rule("cboC", 0, 0, 10, 1, "Activity")},
         [](Form &f) { f.control("cboC").setListIndex(0); }, true, ""},
        {"check box never fails", 2, {rule("chkD", 0, 0, 10, 1, "Done")}, none, true, ""},
        {"unknown control and the window row are passed", 2,
         {rule("txtNone", 0, 0, 10, 1, "None"), rule("<FORM>", 0, 0, 10, 2, "Window")}, none, true, ""},
        {"a button cannot be validated and does not stop", 2,
         {rule("cmdE", 0, 0, 10, 1, "Button"), rule("txtA", 0, 0, 10, 2, "Alpha")}, none, false,
         "Unable to Validate Data for cmdE|Alpha is a required field"},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Clears the previous case's rows, so that only this case's rows apply to frmCheck.
        control.Execute("DELETE FROM FormFieldsDisabled WHERE FormName = 'frmCheck'");
        addRules(c.rows);
        // Resets both text boxes to empty, visible, unlocked and white (0xFFFFFF), because cases
        // change exactly these properties.
        for (const char *name : {"txtA", "txtB"}) {
            Control &t = form->control(name);
            t.setText("");
            t.setVisible(true);
            t.setLocked(false);
            t.setBackColor(0xFFFFFF);
        }
        form->control("cboC").setListIndex(-1);
        form->control("lstF").setListIndex(-1);
        c.setup(*form);
        gintEditMode[0] = c.mode;
        // Empties the shown boxes and the beep count, so that prompts() reports only what this
        // call showed.
        boxes.shown.clear();
        beeps = 0;
        // Each expectation carries the case name, so a failure says which row of the matrix broke.
        EXPECT_EQ(ValidFields(*form, 0), c.valid) << c.what;
        EXPECT_EQ(prompts().join('|'), c.message) << c.what;
    }
}

// A damaged row (a size without a description) is an unexpected error that ends the program.
TEST_F(ValidFieldsTest, ARowWithASizeButNoDescriptionEndsTheProgram)
{
    // A row with a size of 10 but a null description. In add mode the test expects ValidFields to
    // show an "Unexpected Error in ValidFields" box and, after Cancel, to throw ProgramEnded.
    addRules({{"frmCheck", "txtA", 0, 0, 10, 1, Variant::null()}});
    gintEditMode[0] = 2;
    boxes.answer(vbCancel);
    EXPECT_THROW(ValidFields(*form, 0), ProgramEnded);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.last().prompt.startsWith("Unexpected Error in ValidFields"))
        << boxes.shown.last().prompt.toStdString();
}
