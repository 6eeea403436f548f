// The control adapter: properties by kind, exact colours, own flags, arrays and the layout tables.
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/VbError.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

// clang-format off
const QList<ControlDef> kTable = {
    {"lblName", ControlKind::Label, "Name", 120, 120, 1000, 255},
    {"txtName", ControlKind::TextBox, "", 120, 400, 2000, 285},
    {"txtNotes", ControlKind::TextBox, "", 120, 800, 2000, 600, "", 1},
    {"cboKind", ControlKind::ComboBox, "", 2400, 400, 1500, 315, "", 2},
    {"cboCity", ControlKind::ComboBox, "", 2400, 800, 1500, 315, "", 0},
    {"lstItems", ControlKind::ListBox, "", 4000, 400, 1500, 900},
    {"chkActive", ControlKind::CheckBox, "Active", 120, 1500, 1200, 255},
    {"optA", ControlKind::OptionButton, "A", 1400, 1500, 600, 255},
    {"cmdGo", ControlKind::CommandButton, "Go", 2100, 1500, 900, 375},
    {"Frame1", ControlKind::Frame, "Frame", 120, 2000, 3000, 1200},
    {"txtDay(0)", ControlKind::TextBox, "", 120, 240, 975, 285, "Frame1"},
    {"txtDay(1)", ControlKind::TextBox, "", 1200, 240, 975, 285, "Frame1"},
    {"imgLogo", ControlKind::Image, "", 5600, 120, 600, 600},
    {"picBox", ControlKind::PictureBox, "", 6300, 120, 600, 600},
    {"SSTab1", ControlKind::TabControl, "One|Two", 3300, 2000, 3000, 1500},
    {"txtOnTwo", ControlKind::TextBox, "", 240, 600, 1000, 285, "SSTab1:1"},
    {"grdList", ControlKind::DataGrid, "", 120, 3600, 4000, 1000},
    {"calDate", ControlKind::MonthView, "", 4300, 3600, 2800, 2300},
    {"Timer1", ControlKind::Timer, "", 0, 0, 0, 0, "", 65535},
};
// clang-format on

class AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = new Form(QStringLiteral("frmAdapter"));
        buildControls(*form, kTable);
        // clang-format off
        buildMenus(*form, {{"mnuFile", "&File"}, {"mnuNew", "&New Record", "mnuFile"}, {"mnuD1", "-", "mnuFile"},
                           {"mnuNav(1)", "First", "mnuFile"}, {"mnuNav(2)", "Prior", "mnuFile", false}});
        // clang-format on
    }
    void TearDown() override { delete form; }
    Form *form = nullptr;
};

long errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VbError &e) {
        return e.number;
    }
    return 0;
}

} // namespace

TEST_F(AdapterTest, ControlsKeepLoadOrderWithMenusLast)
{
    QStringList names;
    for (Control *c : form->Controls())
        names << c->displayName();
    EXPECT_EQ(names.first(), "lblName");
    EXPECT_EQ(names.indexOf("txtDay(0)") + 1, names.indexOf("txtDay(1)"));
    EXPECT_EQ(names.mid(names.size() - 5),
              QStringList({"mnuFile", "mnuNew", "mnuD1", "mnuNav(1)", "mnuNav(2)"}));
}

// Each property is offered only by the kinds that had it; the others raise 438.
TEST_F(AdapterTest, PropertiesAKindLacksRaise438)
{
    struct Case
    {
        const char *control;
        const char *property;
        bool supported;
    };
    auto probe = [&](Control &c, const QString &p) -> long {
        return errorOf([&] {
            if (p == "Locked")
                c.setLocked(c.Locked());
            else if (p == "BackColor")
                c.setBackColor(c.BackColor());
            else if (p == "TabStop")
                c.setTabStop(c.TabStop());
            else if (p == "ToolTipText")
                c.setToolTipText(c.ToolTipText());
            else if (p == "HelpContextID")
                c.setHelpContextID(c.HelpContextID());
            else if (p == "MaxLength")
                c.setMaxLength(c.MaxLength());
            else if (p == "Text")
                c.setText(c.Text());
            else if (p == "ListIndex")
                c.setListIndex(c.ListIndex());
            else if (p == "Value")
                (void)c.Value();
            else if (p == "Visible")
                c.setVisible(c.Visible());
            else if (p == "TabAction")
                c.setTabAction(c.TabAction());
        });
    };
    // clang-format off
    const Case cases[] = {
        {"txtName", "Locked", true},        {"cboKind", "Locked", true},         {"grdList", "Locked", true},
        {"chkActive", "Locked", false},     {"lstItems", "Locked", false},       {"cmdGo", "Locked", false},
        {"txtName", "BackColor", true},     {"lblName", "BackColor", true},      {"imgLogo", "BackColor", false},
        {"mnuNew", "BackColor", false},     {"calDate", "BackColor", false},     {"Timer1", "BackColor", false},
        {"txtName", "TabStop", true},       {"chkActive", "TabStop", true},      {"lblName", "TabStop", false},
        {"Frame1", "TabStop", false},       {"Timer1", "TabStop", false},        {"mnuNew", "TabStop", false},
        {"imgLogo", "ToolTipText", true},   {"mnuNew", "ToolTipText", false},    {"Timer1", "ToolTipText", false},
        {"txtName", "HelpContextID", true}, {"mnuNew", "HelpContextID", true},   {"lblName", "HelpContextID", false},
        {"txtNotes", "MaxLength", true},    {"cboKind", "MaxLength", false},     {"lstItems", "Text", true},
        {"lblName", "Text", false},         {"cboCity", "ListIndex", true},      {"txtName", "ListIndex", false},
        {"chkActive", "Value", true},       {"optA", "Value", true},             {"calDate", "Value", true},
        {"txtName", "Value", false},        {"Timer1", "Visible", false},        {"mnuNew", "Visible", true},
        {"grdList", "TabAction", true},     {"txtName", "TabAction", false},
    };
    // clang-format on
    for (const Case &c : cases) {
        long err = probe(form->control(c.control), c.property);
        EXPECT_EQ(err, c.supported ? 0 : 438) << c.control << "." << c.property;
    }
}

// A month view holds the dates the program holds, whatever its own year box is given.
TEST_F(AdapterTest, AMonthViewHoldsOnlyTheProgramsDates)
{
    Control &cal = form->control("calDate");
    const struct
    {
        QDate given, held;
    } cases[] = {
        {QDate(1, 1, 1), QDate(100, 1, 1)},         {QDate(99, 12, 31), QDate(100, 1, 1)},
        {QDate(100, 1, 1), QDate(100, 1, 1)},       {QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {QDate(9999, 12, 31), QDate(9999, 12, 31)}, {QDate(10000, 1, 2), QDate(9999, 12, 31)},
    };
    for (const auto &c : cases) {
        cal.as<QCalendarWidget>()->setSelectedDate(c.given);
        EXPECT_EQ(cal.Value().toQDate(), c.held) << c.given.toString().toStdString();
    }
}

TEST_F(AdapterTest, IndexOutsideAnArrayRaises343AndMembersAreFoundByIndex)
{
    EXPECT_EQ(errorOf([&] { (void)form->control("txtName").Index(); }), 343);
    EXPECT_EQ(form->control("txtDay", 1).Index(), 1);
    EXPECT_EQ(form->control("mnuNav", 2).Caption(), "Prior");
    EXPECT_EQ(errorOf([&] { (void)form->control("txtDay", 7); }), 340);
    EXPECT_EQ(errorOf([&] { (void)form->control("mnuNoSuchMenu"); }), 438);
}

TEST_F(AdapterTest, BackColorReadsBackExactlyAndIsShownAsBgr)
{
    Control &t = form->control("txtName");
    for (long colour : {0xFFFFFFL, 0xC0FFFFL, 0xE6D8C1L}) {
        t.setBackColor(colour);
        EXPECT_EQ(t.BackColor(), colour);
    }
    // &HE6D8C1: red C1, green D8, blue E6.
    EXPECT_EQ(t.widget()->palette().color(QPalette::Base), QColor(0xC1, 0xD8, 0xE6));
    // A system colour before any is set.
    EXPECT_EQ(form->control("txtNotes").BackColor(), 0x80000005L);
}

TEST_F(AdapterTest, VisibleAndEnabledAreTheControlsOwnFlags)
{
    form->Show();
    // On a page that is not in front, but still Visible.
    EXPECT_TRUE(form->control("txtOnTwo").Visible());
    EXPECT_FALSE(form->control("txtOnTwo").widget()->isVisible());
    form->control("Frame1").setEnabled(false);
    EXPECT_TRUE(form->control("txtDay", 0).Enabled());
    form->control("txtDay", 0).setVisible(false);
    EXPECT_FALSE(form->control("txtDay", 0).Visible());
    // Focus cannot go to a hidden or disabled control: 5.
    EXPECT_EQ(errorOf([&] { form->control("txtDay", 0).SetFocus(); }), 5);
    EXPECT_EQ(errorOf([&] { form->control("txtDay", 1).SetFocus(); }), 5);
    EXPECT_EQ(errorOf([&] { form->control("txtName").SetFocus(); }), 0);
    EXPECT_TRUE(form->control("txtName").hasFocus());
}

TEST_F(AdapterTest, LayoutIsInTwipsAndTabPagesUseTheTabControlsCoordinates)
{
    Control &t = form->control("txtName");
    EXPECT_EQ(t.widget()->geometry(), QRect(8, 27, 133, 19));
    EXPECT_EQ(t.Left(), 120);
    EXPECT_EQ(t.Width(), 1995); // 2000 twips is 133 pixels
    Control &onTab = form->control("txtOnTwo");
    QWidget *tabs = form->control("SSTab1").widget();
    EXPECT_EQ(onTab.widget()->mapTo(tabs, QPoint(0, 0)), QPoint(16, 40));
    form->setWidth(9630);
    form->setHeight(7260);
    EXPECT_EQ(form->Width(), 9630);
    EXPECT_EQ(form->Height(), 7260);
}

TEST_F(AdapterTest, ListsCarryItemDataAndTextBoxesTheirMaximumLength)
{
    Control &c = form->control("cboKind");
    c.AddItem("<none>");
    c.setItemData(c.NewIndex(), -1);
    c.AddItem("Agency");
    c.setItemData(c.NewIndex(), 42);
    EXPECT_EQ(c.ListIndex(), -1);
    c.setListIndex(1);
    EXPECT_EQ(c.Text(), "Agency");
    EXPECT_EQ(c.ItemData(0), -1);
    EXPECT_EQ(c.ItemData(1), 42);
    EXPECT_EQ(errorOf([&] { (void)c.ItemData(2); }), 381);

    Control &notes = form->control("txtNotes");
    notes.setMaxLength(5);
    notes.setText("abcdefgh");
    EXPECT_EQ(notes.Text(), "abcde");
    Control &name = form->control("txtName");
    name.setMaxLength(3);
    EXPECT_EQ(name.MaxLength(), 3);
    name.setMaxLength(0);
    EXPECT_EQ(name.MaxLength(), 0);
}

TEST_F(AdapterTest, TextBoxesEndAtANul)
{
    // What follows a NUL would be kept by one database and dropped by another.
    const QString pasted = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    for (const char *name : {"txtName", "txtNotes"}) {
        Control &c = form->control(name);
        c.setText(pasted);
        EXPECT_EQ(c.Text(), QStringLiteral("ab")) << name;
    }
}

// A single-line box keeps no line break, tab or other control character, whether the text is set by
// code, pasted or given at design; a line break or tab separated words, so a run of them becomes
// one blank between words and nothing at either end of the text. A multi-line box keeps its lines
// and its tabs.
TEST_F(AdapterTest, ASingleLineBoxKeepsNoLineBreakOrControlCharacter)
{
    const struct
    {
        QString given, oneLine;
        QString between; // pasted between "[" and "]"
    } cases[] = {
        {QStringLiteral("Acme\r\nWidgets\nInc"), QStringLiteral("Acme Widgets Inc"),
         QStringLiteral("[Acme Widgets Inc]")},
        {QStringLiteral("Line1 Co\r\n\r\nLine2 Co"), QStringLiteral("Line1 Co Line2 Co"),
         QStringLiteral("[Line1 Co Line2 Co]")},
        {QStringLiteral("a\tb\x01"
                        "c\x07"
                        "d\x1b"
                        "e\x7f"),
         QStringLiteral("a bcde"), QStringLiteral("[a bcde]")},
        {QStringLiteral("line\u2028para\u2029end\u0085"), QStringLiteral("line para end"),
         QStringLiteral("[line para end ]")},
        {QStringLiteral("\r\n\tAcme\r\n"), QStringLiteral("Acme"), QStringLiteral("[ Acme ]")},
        {QStringLiteral("\r\n"), QString(), QStringLiteral("[ ]")},
        {QStringLiteral("O'Brien \u00e9 \u05e9"), QStringLiteral("O'Brien \u00e9 \u05e9"),
         QStringLiteral("[O'Brien \u00e9 \u05e9]")},
        // A blank beside a break: still one blank between the words.
        {QStringLiteral("Line1 \nLine2"), QStringLiteral("Line1 Line2"),
         QStringLiteral("[Line1 Line2]")},
        {QStringLiteral("Line1\n Line2"), QStringLiteral("Line1 Line2"),
         QStringLiteral("[Line1 Line2]")},
        {QStringLiteral("Line1  \r\n\t Line2 "), QStringLiteral("Line1 Line2 "),
         QStringLiteral("[Line1 Line2 ]")},
        {QStringLiteral("Acme \n"), QStringLiteral("Acme"), QStringLiteral("[Acme ]")},
        {QStringLiteral("\n  Acme"), QStringLiteral("Acme"), QStringLiteral("[ Acme]")},
        // Blanks with no break among them stay as typed.
        {QStringLiteral("  Line1  Line2  "), QStringLiteral("  Line1  Line2  "),
         QStringLiteral("[  Line1  Line2  ]")},
    };
    Control &name = form->control("txtName");
    auto *line = qobject_cast<QLineEdit *>(name.widget());
    ASSERT_NE(line, nullptr);
    // The field's Change never sees what the box does not keep.
    QStringList changes;
    QObject::connect(line, &QLineEdit::textChanged, [&](const QString &t) { changes << t; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        line->clear();
        changes.clear();
        name.setText(c.given);
        EXPECT_EQ(name.Text(), c.oneLine);
        EXPECT_EQ(changes, QStringList(c.oneLine));
        // Pasted between two letters: the caret ends after what was pasted.
        line->setText(QStringLiteral("[]"));
        line->setCursorPosition(1);
        line->insert(c.given);
        EXPECT_EQ(line->text(), c.between);
        EXPECT_EQ(line->cursorPosition(), c.between.size() - 1);
    }
    // Pasted from the clipboard with the keyboard, as the user does.
    QGuiApplication::clipboard()->setText(QStringLiteral("Line1 Co\r\nLine2 Co\r\n"));
    line->clear();
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("To: "));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name.Text(), QStringLiteral("To: Line1 Co Line2 Co"));
    QGuiApplication::clipboard()->clear();
    // Typing still types.
    line->clear();
    QTest::keyClicks(line, QStringLiteral("Ab 1"));
    EXPECT_EQ(name.Text(), QStringLiteral("Ab 1"));

    Control &notes = form->control("txtNotes");
    const QString lines = QStringLiteral("Acme\nWidgets\tInc");
    notes.setText(lines);
    EXPECT_EQ(notes.Text(), lines);

    Form other(QStringLiteral("frmOther"));
    buildControls(other, {{"txtCaption", ControlKind::TextBox, "one\ntwo", 0, 0, 900, 285}});
    EXPECT_EQ(other.control("txtCaption").Text(), QStringLiteral("one two"));
}

// A line break pasted at the end of a single-line box shows as nothing there, but the next word the
// user types or pastes right after it is still a word of its own, also after a visit to another
// window; a blank typed there is the one blank between them. Once the caret has moved or the focus
// has gone to another field, or when the program set the text, nothing waits; nor does a blank the
// box has no room for push out a typed key.
TEST_F(AdapterTest, ABreakPastedAtTheEndSeparatesTheWordTypedAfterIt)
{
    enum Kind { Paste, Type, Key, Leave, OtherWindow, SetByCode };
    struct Step
    {
        Kind kind;
        QString text = {};
        Qt::Key key = Qt::Key_unknown;
    };
    const struct
    {
        const char *name;
        QList<Step> steps;
        QString shown;
        int caret;
        int maxLength = 0;
    } cases[] = {
        {"typed after the break", {{Paste, "Line1\n"}, {Type, "Line2"}}, "Line1 Line2", 11},
        {"a blank before the break", {{Paste, "Line1 \r\n"}, {Type, "Line2"}}, "Line1 Line2", 11},
        {"a blank typed after it", {{Paste, "Line1\n"}, {Type, " "}}, "Line1 ", 6},
        {"a blank, then the word", {{Paste, "Line1\n"}, {Type, " Line2"}}, "Line1 Line2", 11},
        {"pasted after the break", {{Paste, "Line1\n"}, {Paste, "Line2"}}, "Line1 Line2", 11},
        {"a break after the break", {{Paste, "Line1\n"}, {Paste, "\nLine2\n"}}, "Line1 Line2", 11},
        {"nothing after the break", {{Paste, "Line1\n"}}, "Line1", 5},
        {"typed after text before it",
         {{Type, "To: "}, {Paste, "Line1\n"}, {Type, "Line2"}},
         "To: Line1 Line2",
         15},
        {"the caret moved away and back",
         {{Paste, "Line1\n"}, {Key, {}, Qt::Key_Left}, {Key, {}, Qt::Key_End}, {Type, "2"}},
         "Line12",
         6},
        {"the focus left", {{Paste, "Line1\n"}, {Leave}, {Type, "2"}}, "Line12", 6},
        {"another window in between",
         {{Paste, "Line1\n"}, {OtherWindow}, {Paste, "Line2"}},
         "Line1 Line2",
         11},
        {"set by the program", {{SetByCode, "Line1\n"}, {Type, "2"}}, "Line12", 6},
        {"no room for the blank", {{Paste, "Line1\n"}, {Type, "2"}}, "Line12", 6, 6},
    };
    Control &name = form->control("txtName");
    auto *line = qobject_cast<QLineEdit *>(name.widget());
    ASSERT_NE(line, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        line->setText(QString());
        line->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Paste:
                QGuiApplication::clipboard()->setText(s.text);
                QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
                break;
            case Type:
                QTest::keyClicks(line, s.text);
                break;
            case Key:
                QTest::keyClick(line, s.key);
                break;
            case Leave:
            case OtherWindow: {
                QFocusEvent out(QEvent::FocusOut,
                                s.kind == Leave ? Qt::TabFocusReason : Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(line, &out);
                break;
            }
            case SetByCode:
                name.setText(s.text);
                break;
            }
        }
        EXPECT_EQ(line->text(), c.shown);
        EXPECT_EQ(line->cursorPosition(), c.caret);
    }
    // A paste between two words: the break after it gives the blank before the next word, and the
    // caret stands after that blank.
    line->setMaxLength(32767);
    name.setText(QStringLiteral("Line1 Line3"));
    line->setCursorPosition(6);
    QGuiApplication::clipboard()->setText(QStringLiteral("Line2\r\n"));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text(), QStringLiteral("Line1 Line2 Line3"));
    EXPECT_EQ(line->cursorPosition(), 12);
    QGuiApplication::clipboard()->clear();
}

TEST_F(AdapterTest, LockedComboKeepsItsSelectionAgainstKeys)
{
    Control &c = form->control("cboKind");
    c.AddItem("One");
    c.AddItem("Two");
    c.setListIndex(0);
    c.setLocked(true);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(c.widget(), &down);
    EXPECT_EQ(c.ListIndex(), 0);
    c.setLocked(false);
    QCoreApplication::sendEvent(c.widget(), &down);
    EXPECT_EQ(c.ListIndex(), 1);
}

TEST_F(AdapterTest, ToolbarPicturesAreOurOwn32By32)
{
    for (int i = 0; i < kToolbarPictureCount; ++i) {
        QPixmap p = toolbarPicture(i);
        ASSERT_FALSE(p.isNull()) << i;
        EXPECT_EQ(p.size(), QSize(32, 32)) << i;
    }
    EXPECT_TRUE(toolbarPicture(24).isNull());
}

// Setting an option button to False clears it, also when it is the checked button of its group, so
// a cleared record shows no choice; choosing a button afterwards still clears the other.
TEST(OptionButtons, CanBeClearedAndStayExclusive)
{
    Form form(QStringLiteral("frmOptions"));
    // clang-format off
    buildControls(form, {{"fraType", ControlKind::Frame, "Type", 120, 120, 3000, 900},
                         {"optType(0)", ControlKind::OptionButton, "Dollars", 120, 240, 1200, 255, "fraType"},
                         {"optType(1)", ControlKind::OptionButton, "Hours", 1440, 240, 1200, 255, "fraType"}});
    // clang-format on
    form.Show();
    Control &dollars = form.control("optType", 0);
    Control &hours = form.control("optType", 1);
    struct Step
    {
        Control *button;
        bool value;
        bool dollarsAfter, hoursAfter;
    };
    const Step steps[] = {
        {&dollars, true, true, false}, {&hours, true, false, true},
        {&hours, false, false, false}, {&dollars, false, false, false},
        {&dollars, true, true, false}, {&dollars, false, false, false},
        {&hours, true, false, true},   {&dollars, true, true, false},
    };
    int n = 0;
    for (const Step &s : steps) {
        s.button->setValue(Variant(s.value));
        EXPECT_EQ(dollars.Value().toBool(), s.dollarsAfter) << "step " << n;
        EXPECT_EQ(hours.Value().toBool(), s.hoursAfter) << "step " << n;
        ++n;
    }
    // The user's own click keeps the group exclusive after a clearing.
    hours.setValue(Variant(false));
    dollars.setValue(Variant(false));
    QTest::mouseClick(hours.widget(), Qt::LeftButton);
    QTest::mouseClick(dollars.widget(), Qt::LeftButton);
    EXPECT_TRUE(dollars.Value().toBool());
    EXPECT_FALSE(hours.Value().toBool());
}

// A field on a tab page that is not in front cannot take the focus: the move is skipped without an
// error and the page stays. A field hidden by its own flag or disabled still raises 5.
TEST_F(AdapterTest, FocusOnAPageNotInFrontIsSkipped)
{
    form->Show();
    Control &onTwo = form->control("txtOnTwo");
    form->control("txtName").SetFocus();
    struct Case
    {
        const char *what;
        bool ownFlag, enabled;
        int tab;
        long error;
        bool focused;
    };
    const Case cases[] = {
        {"page not in front", true, true, 0, 0, false},
        {"hidden by its own flag", false, true, 0, 5, false},
        {"disabled", true, false, 0, 5, false},
        {"page in front", true, true, 1, 0, true},
    };
    for (const Case &c : cases) {
        onTwo.setVisible(c.ownFlag);
        onTwo.setEnabled(c.enabled);
        form->control("SSTab1").setTab(c.tab);
        if (c.tab == 0)
            form->control("txtName").SetFocus();
        EXPECT_EQ(errorOf([&] { onTwo.SetFocus(); }), c.error) << c.what;
        EXPECT_EQ(onTwo.hasFocus(), c.focused) << c.what;
        EXPECT_EQ(form->control("SSTab1").Tab(), c.tab) << c.what;
        if (!c.focused) {
            EXPECT_TRUE(form->control("txtName").hasFocus()) << c.what;
        }
    }
}

TEST(PictureFitting, TheLargestSizeOfThePicturesProportionsInsideTheBox)
{
    struct Case
    {
        QSize picture, box, expected;
    };
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}}, // wider than the box
        {{100, 200}, {100, 100}, {50, 100}}, // taller
        {{50, 25}, {200, 100}, {200, 100}},  // same proportions, grown
        {{3, 2}, {100, 100}, {100, 67}},     // rounded
        {{0, 10}, {80, 40}, {80, 40}},       // no picture: the box
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitInside(c.picture, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height();
}
