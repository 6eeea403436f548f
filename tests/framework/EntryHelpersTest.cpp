#include "HelpersFixture.h"

#include "framework/SetToolBar.h"
#include "framework/modEntryHelpers.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/vb/DateTime.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace zentrak::test {

namespace {

// A small entry window: two text fields, two drop-down lists, a hidden completion list and a check
// box. Enter, Backspace and the type-ahead search are wired as the windows wire them.
class frmEntry : public FormInstance<frmEntry>
{
public:
    frmEntry() : FormInstance<frmEntry>(QStringLiteral("frmEntry")) {}

    Control &c(const char *name) { return control(QLatin1String(name)); }

protected:
    void Form_Load() override
    {
        // clang-format off
        buildControls(*this, {
                                 {"txtCity", ControlKind::TextBox, "", 120, 120, 2400, 285},
                                 {"txtState", ControlKind::TextBox, "", 120, 480, 2400, 285},
                                 {"cboClient", ControlKind::ComboBox, "", 120, 840, 2400, 315, {}, 2},
                                 {"cboProject", ControlKind::ComboBox, "", 120, 1200, 2400, 315, {}, 2},
                                 {"lstCity", ControlKind::ListBox, "", 3000, 120, 2400, 1000, {}, 0, false},
                                 {"chkClosed", ControlKind::CheckBox, "Closed", 120, 1560, 2400, 285},
                             });
        // clang-format on
        setWidth(6000);
        setHeight(3000);
        for (const char *name : {"txtCity", "txtState"})
            on(QLatin1String(name), Event::KeyPress,
               [](EventArgs &a) { rtnTextKeyPress(a.keyAscii, *a.control); });
        for (const char *name : {"cboClient", "cboProject"})
            on(QLatin1String(name), Event::KeyPress,
               [](EventArgs &a) { rtnComboKeyPress(*a.control, a.keyAscii); });
        on(QStringLiteral("txtCity"), Event::Change, [this](EventArgs &) {
            if (isVisible() && completing)
                rtnTypeOMatic(c("txtCity"), c("lstCity"));
        });
    }

public:
    bool completing = false;
};

void fill(Control &list, const QList<QPair<QString, long>> &items)
{
    list.Clear();
    for (const auto &[text, id] : items) {
        list.AddItem(text);
        list.setItemData(list.NewIndex(), id);
    }
}

class EntryHelpersTest : public HelpersTest
{
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        gtypComboSearch = ComboSearch{};
        setClockAt(0);
    }
    void TearDown() override
    {
        if (frmEntry::loaded())
            frmEntry::instance().Unload();
        QCoreApplication::processEvents();
        setClockForTests(QDateTime());
        HelpersTest::TearDown();
    }

    // The clock at 10:00:00 plus the milliseconds.
    void setClockAt(int milliseconds)
    {
        setClockForTests(QDateTime(QDate(2026, 3, 2), QTime(10, 0)).addMSecs(milliseconds));
    }

    frmEntry &shownWindow()
    {
        frmEntry &w = frmEntry::instance();
        w.Show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // Types one character into the list at the clock's time; returns the key code left over.
    int typeInto(Control &combo, char ch, int atMs)
    {
        setClockAt(atMs);
        int key = ch;
        rtnComboKeyPress(combo, key);
        return key;
    }
};

} // namespace

TEST_F(EntryHelpersTest, EnterMovesToTheNextField)
{
    frmEntry &w = shownWindow();
    w.c("txtCity").SetFocus();
    ASSERT_TRUE(w.c("txtCity").hasFocus());
    QTest::keyClick(w.c("txtCity").widget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.c("txtState").hasFocus());

    // The same from a drop-down list.
    w.c("cboClient").SetFocus();
    int key = 13;
    rtnComboKeyPress(w.c("cboClient"), key);
    EXPECT_EQ(key, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.c("cboProject").hasFocus());
}

TEST_F(EntryHelpersTest, BackspaceAfterTheFirstCharacterIsLeftAndDelete)
{
    frmEntry &w = shownWindow();
    Control &city = w.c("txtCity");
    city.SetFocus();
    city.setText(QStringLiteral("Boston"));
    city.setSelStart(3);
    QTest::keyClick(city.widget(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    // One character gone: the key itself never reached the field.
    EXPECT_EQ(city.Text(), QStringLiteral("Boton"));
    EXPECT_EQ(city.SelStart(), 2);

    // At the start of the field Backspace passes unchanged; other keys too.
    city.setSelStart(0);
    for (int code : {8, 65, 27}) {
        int key = code;
        rtnTextKeyPress(key, &city);
        EXPECT_EQ(key, code);
    }
}

TEST_F(EntryHelpersTest, SelectAllOnFocusOnlyOnceTheWindowIsShown)
{
    frmEntry &w = frmEntry::instance();
    Control &city = w.c("txtCity");
    city.setText(QStringLiteral("Boston"));
    rtnSelectAllText();
    EXPECT_EQ(city.SelLength(), 0);

    shownWindow();
    city.SetFocus();
    city.setSelStart(2);
    rtnSelectAllText();
    EXPECT_EQ(city.SelStart(), 0);
    EXPECT_EQ(city.SelLength(), 6);
}

TEST_F(EntryHelpersTest, TypeAheadSearchesTheTextTypedWithinThePause)
{
    frmEntry &w = frmEntry::instance();
    Control &client = w.c("cboClient");
    fill(client, {{"Apple", 1}, {"Banana", 2}, {"Bandana", 3}, {"Cherry", 4}});
    struct Step
    {
        char ch;
        int atMs;
        int expectedIndex;
        const char *searchText;
    };
    // clang-format off
    const Step steps[] = {
        {'b', 0, 1, "b"},        // Banana
        {'A', 300, 1, "bA"},     // still Banana, without regard to case
        {'n', 600, 1, "bAn"},    //
        {'d', 900, 2, "bAnd"},   // Bandana
        {'x', 1200, 2, "bAndx"}, // no match: the selection stays, the character joins the text
        {'c', 2300, 3, "c"},     // after the pause (1 second): a new search
        {'a', 3300, 0, "a"},     // exactly the pause: a new search
    };
    // clang-format on
    for (const Step &s : steps) {
        EXPECT_EQ(typeInto(client, s.ch, s.atMs), 0) << s.ch; // never reaches the list
        EXPECT_EQ(client.ListIndex(), s.expectedIndex) << s.ch;
        EXPECT_EQ(gtypComboSearch.strSearchText, QString::fromLatin1(s.searchText));
    }
    // The missing setting was created with one second at the first key.
    QString stored;
    EXPECT_TRUE(GetRegValue(HKEY_LOCAL_MACHINE, KeyPressTimeKey(), QStringLiteral("Key Press Time"),
                            stored));
    EXPECT_EQ(stored, QStringLiteral("1"));
}

TEST_F(EntryHelpersTest, TypeAheadStartsAnewInAnotherListAndWithAPauseOfZero)
{
    frmEntry &w = frmEntry::instance();
    Control &client = w.c("cboClient");
    Control &project = w.c("cboProject");
    fill(client, {{"Banana", 1}, {"Bandana", 2}});
    fill(project, {{"Alpha", 1}, {"Nile", 2}});
    typeInto(client, 'b', 0);
    typeInto(project, 'n', 100); // within the pause, but another list
    EXPECT_EQ(gtypComboSearch.strSearchText, QStringLiteral("n"));
    EXPECT_EQ(project.ListIndex(), 1);

    rtnKeyPressTime(0);
    ASSERT_TRUE(SetRegValue(HKEY_LOCAL_MACHINE, KeyPressTimeKey(), QStringLiteral("Key Press Time"),
                            Variant("0"), REG_SZ));
    typeInto(client, 'b', 200);
    typeInto(client, 'a', 210);
    EXPECT_EQ(gtypComboSearch.strSearchText, QStringLiteral("a"));

    // Keys outside 32 to 127 other than Enter reach the list unchanged.
    for (int code : {8, 9, 27, 128, 233}) {
        int key = code;
        rtnComboKeyPress(client, key);
        EXPECT_EQ(key, code);
    }
}

// A locked list shows the record's value: typing there neither moves its selection nor reaches
// the list, and Enter still moves on.
TEST_F(EntryHelpersTest, TypingIntoALockedListChangesNothing)
{
    frmEntry &w = shownWindow();
    Control &client = w.c("cboClient");
    fill(client, {{"Alpha", 1}, {"Banana", 2}});
    client.setListIndex(0);
    client.setLocked(true);
    EXPECT_EQ(typeInto(client, 'b', 0), 0);
    EXPECT_EQ(client.ListIndex(), 0);
    EXPECT_TRUE(gtypComboSearch.strSearchText.isEmpty());

    client.SetFocus();
    int key = 13;
    rtnComboKeyPress(client, key);
    EXPECT_EQ(key, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.c("cboProject").hasFocus());

    client.setLocked(false);
    typeInto(client, 'b', 5000);
    EXPECT_EQ(client.ListIndex(), 1);
}

TEST_F(EntryHelpersTest, CompletionTakesTheStoredValueWithItsTailSelected)
{
    frmEntry &w = frmEntry::instance();
    Control &city = w.c("txtCity");
    Control &list = w.c("lstCity");
    fill(list, {{"Albany", 0}, {"Boston ", 0}, {"Buffalo", 0}});
    struct Case
    {
        const char *typed;
        const char *text;
        int selStart;
        int selLength;
        int listIndex;
    };
    // clang-format off
    const Case cases[] = {
        {"bos", "Boston", 3, 3, 1},
        {"BOS", "Boston", 3, 3, 1},
        {"bu", "Buffalo", 2, 5, 2},
        {"x", "x", 1, 0, -1},
        {"", "", 0, 0, -1},
    };
    // clang-format on
    for (const Case &c : cases) {
        city.setText(QString::fromLatin1(c.typed));
        city.setSelStart(int(qstrlen(c.typed)));
        rtnTypeOMatic(city, list);
        EXPECT_EQ(city.Text(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(city.SelStart(), c.selStart) << c.typed;
        EXPECT_EQ(city.SelLength(), c.selLength) << c.typed;
        EXPECT_EQ(list.ListIndex(), c.listIndex) << c.typed;
        EXPECT_FALSE(city.Locked());
    }
}

TEST_F(EntryHelpersTest, TypingIntoACompletingFieldKeepsTheStoredLetterCase)
{
    frmEntry &w = shownWindow();
    w.completing = true;
    fill(w.c("lstCity"), {{"Albany", 0}, {"Boston", 0}});
    Control &city = w.c("txtCity");
    city.SetFocus();
    QTest::keyClicks(city.widget(), QStringLiteral("BOS"));
    EXPECT_EQ(city.Text(), QStringLiteral("Boston"));
    EXPECT_EQ(city.SelText(), QStringLiteral("ton"));
    // The next key replaces the completed tail.
    QTest::keyClicks(city.widget(), QStringLiteral("x"));
    EXPECT_EQ(city.Text(), QStringLiteral("Bosx"));
}

// Backspace and Delete remove text from a completing field for good: what is left may begin a
// stored value without being completed to it again, and typing on completes as before.
TEST_F(EntryHelpersTest, DeletingInACompletingFieldIsNotUndoneByTheCompletion)
{
    frmEntry &w = shownWindow();
    w.completing = true;
    fill(w.c("lstCity"), {{"Albany", 0}, {"Boston", 0}});
    Control &city = w.c("txtCity");
    city.SetFocus();
    struct Step
    {
        Qt::Key key;
        const char *typed;
        const char *text;
        const char *selected;
    };
    // clang-format off
    const Step steps[] = {
        {Qt::Key_unknown, "bos", "Boston", "ton"},
        {Qt::Key_Backspace, "", "Bos", ""},    // the completed tail goes
        {Qt::Key_Backspace, "", "Bo", ""},     // then a typed letter
        {Qt::Key_unknown, "s", "Boston", "ton"},
        {Qt::Key_Delete, "", "Bos", ""},
        {Qt::Key_unknown, "t", "Boston", "on"},
        {Qt::Key_End, "", "Boston", ""},
        {Qt::Key_Backspace, "", "Bosto", ""},
    };
    // clang-format on
    for (const Step &s : steps) {
        if (s.key != Qt::Key_unknown)
            QTest::keyClick(city.widget(), s.key);
        QTest::keyClicks(city.widget(), QLatin1String(s.typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(city.Text(), QLatin1String(s.text)) << s.key << s.typed;
        EXPECT_EQ(city.SelText(), QLatin1String(s.selected)) << s.key << s.typed;
    }
}

TEST_F(EntryHelpersTest, IdListsAreSetAndReadById)
{
    frmEntry &w = frmEntry::instance();
    Control &client = w.c("cboClient");
    fill(client, {{"<none>", -1}, {"Acme", 7}, {"Beta", 12}});
    int modeSeenByClick = -1;
    w.on(QStringLiteral("cboClient"), Event::Click,
         [&](EventArgs &) { modeSeenByClick = gintEditMode[1]; });

    struct Case
    {
        Variant id;
        int result;
        int index;
    };
    // clang-format off
    const Case cases[] = {
        {Variant(12), 0, 2},       {Variant("7"), 0, 1},     {Variant(-1), 0, 0},
        {Variant::null(), 0, -1},  {Variant(99), -1, -1},    {Variant("abc"), -1, -1},
        {Variant(7.5), -1, -1},    {Variant(short(7)), 0, 1},
    };
    // clang-format on
    for (const Case &c : cases) {
        client.setListIndex(2 - (c.index == 2)); // start from another selection
        gintEditMode[1] = EditModifying;
        modeSeenByClick = -1;
        EXPECT_EQ(SetComboElement(client, c.id, 1), c.result) << c.id.str().toStdString();
        EXPECT_EQ(client.ListIndex(), c.index) << c.id.str().toStdString();
        EXPECT_EQ(modeSeenByClick, EditViewing) << "the list's Click ran with the mode held at 0";
        EXPECT_EQ(gintEditMode[1], EditModifying);
        const Variant value = GetComboValue(client);
        if (c.index < 0)
            EXPECT_TRUE(value.isEmpty());
        else
            EXPECT_EQ(value, Variant(client.ItemData(c.index)));
    }
}

TEST_F(EntryHelpersTest, SetComboElementOnATabOutsideTheEditStateIsAnUnexpectedError)
{
    Control &client = frmEntry::instance().c("cboClient");
    EXPECT_EQ(endCodeOf([&] { SetComboElement(client, Variant(1), kMaxTabs); }), 1);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Unexpected Error in SetComboElement\r\n")));
}

TEST_F(EntryHelpersTest, IsCheckedOnlyForATickedBox)
{
    Control &box = frmEntry::instance().c("chkClosed");
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto &[value, checked] : cases) {
        box.setValue(Variant(value));
        EXPECT_EQ(IsChecked(box), checked) << value;
    }
}

// Every amount field reads its text this one way: the whole text is one amount, as typed or as the
// fields show amounts (a sign or parentheses, "$", commas between groups of three, one decimal
// point); nothing is kept of a text that is none, and the runtime's other number forms (hex,
// exponents, commas anywhere) are no amount.
TEST(ReadAmount, TheWholeTextIsOneNumberOrNone)
{
    const struct
    {
        const char *text;
        bool reads;
        double value;
    } cases[] = {
        {"12.50", true, 12.5},
        {"1,000", true, 1000},
        {"1,000.00", true, 1000},
        {"(3.50)", true, -3.5},
        {"-2", true, -2},
        {"$1,234.50", true, 1234.5},
        {"($12.00)", true, -12},
        {" 7.25 ", true, 7.25},
        {"", true, 0},
        {"  ", true, 0},
        {"1,234,567.89", true, 1234567.89},
        {"+45", true, 45},
        {"-$2.50", true, -2.5},
        {"$-2.50", true, -2.5},
        {".5", true, 0.5},
        {"12.", true, 12},
        {"-0", true, 0},
        {"5O.00", false, 0},
        {"12abc", false, 0},
        {"n/a", false, 0},
        {"1/2", false, 0},
        {"1.2.3", false, 0},
        {"12 hours", false, 0},
        {"1e400", false, 0},
        {"12,50", false, 0},
        {"1,2,3", false, 0},
        {"&H10", false, 0},
        {"1d2", false, 0},
        {"2.5e3", false, 0},
        {"1e308", false, 0},
        {"1,2345", false, 0},
        {",123", false, 0},
        {"1234,567", false, 0},
        {"1,234.5,6", false, 0},
        {"1 000", false, 0},
        {"(-3)", false, 0},
        {"(3", false, 0},
        {"3-", false, 0},
        {"--3", false, 0},
        {"$", false, 0},
        {".", false, 0},
        {"$$5", false, 0},
        {"5$", false, 0},
        {"\xef\xbc\x95", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        double v = -99;
        EXPECT_EQ(ReadAmount(QString::fromUtf8(c.text), v), c.reads);
        EXPECT_DOUBLE_EQ(v, c.reads ? c.value : -99);
    }
}

// Every date field reads its text this one way: a date in any form the program reads, typed whole,
// within the dates every log and database holds; the refusal names the field as its rule does.
TEST(EntryDates, OneReadingAndOneRangeForEveryDateField)
{
    const struct
    {
        const char *text;
        QDate expected; // invalid: refused
    } cases[] = {
        {"Dec 12, 2024", QDate(2024, 12, 12)},
        {"March 3, 2025", QDate(2025, 3, 3)},
        {"Sept 5, 2025", QDate(2025, 9, 5)},
        {"Wednesday, September 30, 2026", QDate(2026, 9, 30)},
        {" 1-8-24 ", QDate(2024, 1, 8)},
        {"12/12/2024 10:30", QDate(2024, 12, 12)},
        {"01/01/1000", QDate(1000, 1, 1)},
        {"12/31/9998", QDate(9998, 12, 31)},
        {"12/31/0999", {}},
        {"01/01/0100", {}},
        {"12/31/9999", {}},
        {"1/8/202", {}},
        {"9:30", {}},
        {"02/30/2026", {}},
        {"", {}},
        {"  ", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        VbDate d;
        EXPECT_EQ(ParseEntryDate(QString::fromLatin1(c.text), d), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(vbDateToQDate(d), c.expected);
        }
    }
    EXPECT_EQ(
        EntryDateMessage(),
        QStringLiteral("Please enter a valid Date (MM/DD/YYYY) from 01/01/1000 to 12/31/9998"));
    EXPECT_EQ(EntryDateMessage(QStringLiteral("PO End Date")),
              QStringLiteral(
                  "Please enter a valid PO End Date (MM/DD/YYYY) from 01/01/1000 to 12/31/9998"));
}

} // namespace zentrak::test
