/*
 * Tests the record search helpers: the criterion builders turn typed text into a filter string or
 * into nothing, SearchRecords takes a scripted answer from the search dialog, builds a criterion
 * and moves a recordset to the first match, and FindNextRecord reuses the stored criterion to step
 * on from the current row. The fixture fills a Trips table in the master connection and keeps a
 * keyset recordset over it, ordered by date. The target it hands to both routines has a display
 * callback that appends the current row's ID to `shown`, so each test can see which row was
 * displayed and how often. The globals the routines read and write (criterion, record number,
 * count, bookmark) are reset in SetUp, and message boxes and beeps are captured and counted
 * instead of shown.
 */
#include "support/WindowsFixture.h"
#include "support/framework/SearchDialog.h"

#include "framework/RecordSearch.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"

namespace zentrak::test {

namespace {

// Each case pairs what a builder returned with the expected criterion, where std::nullopt means
// the text makes no criterion: an impossible date, a word, a number with trailing units, an empty
// text or one too large for a double. Dates come out as two-digit month and day with a four-digit
// year between # signs, so "1/5/24" gives #01/05/2024#. Numbers lose their thousands separators
// and surrounding spaces, so "12,345" gives 12345. Contains keeps a doubled apostrophe doubled.
TEST(SearchCriteriaTest, OptionsBuildTheirCriterionFromTheTypedText)
{
    struct Case
    {
        std::optional<QString> built;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {DateOnOrAfter("Date", "1/5/24"), "Date >= #01/05/2024#"},
        {DateOnOrAfter("Date", "December 31, 2029"), "Date >= #12/31/2029#"},
        {DateOnOrAfter("Date", "13/45/2024"), std::nullopt},
        {DateOnOrAfter("Date", "yesterday"), std::nullopt},
        {DateOnOrAfter("Date", "O''Brien"), std::nullopt},
        {NumberAtLeast("StartMileage", "12,345"), "StartMileage >= 12345"},
        {NumberAtLeast("StartMileage", " 812.3 "), "StartMileage >= 812.3"},
        {NumberAtLeast("StartMileage", "12 miles"), std::nullopt},
        {NumberAtLeast("StartMileage", ""), std::nullopt},
        {NumberAtLeast("StartMileage", "1e400"), std::nullopt}, // beyond any number
        {Contains("ClientName", "O''Brien"), "ClientName LIKE '*O''Brien*'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.built, c.expected) << c.expected.value_or("(none)").toStdString();
    // SearchTextAsTyped turns each doubled apostrophe back into one, which is how the text appears
    // in a warning.
    EXPECT_EQ(SearchTextAsTyped("O''Brien''s"), "O'Brien's");
}

// A window with a status bar over a small table of dated rows; the display records the row shown.
class RecordSearchTest : public WindowsTest
{
protected:
    // Every global the search routines share is reset here, so a criterion, bookmark or record
    // number left by one test cannot steer the next.
    void SetUp() override
    {
        WindowsTest::SetUp();
        setMessageBoxService(&boxes);
        setBeepHandler([this] { ++beeps; });
        gvarWildCard = Variant(QStringLiteral("%"));
        gstrFindCriteria.clear();
        gstrMsgTitle = QStringLiteral("Main Menu");
        gintEditMode = {};
        gvarBookmark = {};
        glngRecordNumber = {};
        glngRecordCount = {};
        gblnChangesPending = false;

        gcnnMaster.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                        path(QStringLiteral("ZentrakDB.mdb")));
        // Rows 2 and 3 share a date, so an equal-date search must land on the first of them, and
        // row 4's 12345 checks that a thousands separator is not read as the end of the number.
        gcnnMaster.Execute(QStringLiteral("CREATE TABLE Trips (ID INTEGER PRIMARY KEY, Date DATE, "
                                          "StartMileage DOUBLE, Destination TEXT(30))"));
        // clang-format off
        const QList<std::tuple<int, QString, double, QString>> rows = {
            {1, "2024-01-02", 100.0, "Akron"},
            {2, "2024-01-05", 150.0, "O'Brien Plant"},
            {3, "2024-01-05", 180.0, "Canton"},
            {4, "2024-01-10", 12345.0, "Dayton"},
            {5, "2024-01-12", 12400.0, "Elyria"},
        };
        // clang-format on
        for (const auto &[id, date, miles, place] : rows)
            gcnnMaster.Execute(QStringLiteral("INSERT INTO Trips VALUES (?, ?, ?, ?)"),
                               {id, date, miles, place});
        // Dates never decrease as the ID rises, so each row's absolute position equals its ID, and
        // the tests compare glngRecordNumber[1] directly with IDs.
        rs.Open(QStringLiteral("SELECT * FROM Trips ORDER BY Date"), gcnnMaster, adOpenKeyset,
                adLockOptimistic);
        // Slot 1 of the per-window globals belongs to this recordset, matching the index target()
        // passes.
        glngRecordCount[1] = rs.RecordCount();

        window = std::make_unique<Form>(QStringLiteral("MainMenu"));
        buildControls(*window, {{"StatusBar1", ControlKind::StatusBar, "", 0, 0, 0, 315}});
        window->resize(600, 200);
        window->Show();
    }

    void TearDown() override
    {
        window.reset();
        rs.Close();
        setBeepHandler(nullptr);
        setMessageBoxService(nullptr);
        WindowsTest::TearDown();
    }

    // Puts the row on display, as the window's display leaves it.
    void showRow(long id)
    {
        // Starting from the first row makes Find scan the whole table, so the requested ID is
        // always reached.
        rs.MoveFirst();
        rs.Find(QStringLiteral("ID = ") + QString::number(id));
        ASSERT_FALSE(rs.EOF_());
        glngRecordNumber[1] = rs.AbsolutePosition();
        // The placeholder in panel 1 lets tests check that a search clears the record position
        // text.
        window->statusBar()->setPanelText(1, QStringLiteral("Record n of m"));
    }

    // Yields -1 when the recordset is past either end, so a test can tell "no row" apart from any
    // real ID.
    long current() { return rs.EOF_() || rs.BOF() ? -1 : rs.value(QStringLiteral("ID")).toLong(); }

    RecordSearchTarget target()
    {
        // The 1 selects the same global slot the fixture fills, and the callback stands in for the
        // window's display routine.
        return {*window, 1, &rs, [this] { shown << current(); }};
    }

    // The dialog's answer is arranged before the call; option 0 builds a date criterion and any
    // other option an odometer one, and the third label is empty.
    FindOutcome search(const QString &text, int option)
    {
        answerSearchDialog(text, option);
        return SearchRecords(
            target(),
            {QStringLiteral("Search for Date"), QStringLiteral("Search for Odometer Reading"), {}},
            [](int opt, const QString &t) {
                return opt == 0 ? DateOnOrAfter(QStringLiteral("Date"), t)
                                : NumberAtLeast(QStringLiteral("StartMileage"), t);
            },
            QStringLiteral("MainMenu:FindRecords"));
    }

    QString status() const { return window->statusBar()->panelText(1); }

    std::unique_ptr<Form> window;
    Recordset rs;
    QList<long> shown;
    int beeps = 0;
};

// Each case starts on row 5, so finding an earlier row shows the search begins at the top and not
// at the row on display. For example, "160" passes over 100 and 150 and stops at 180, which is ID
// 3. The last case leaves "StartMileage >= 99" stored as the criterion, and the pointer must be
// back to default afterwards.
TEST_F(RecordSearchTest, SearchGoesToTheFirstRowOnOrAfterTheTextAndCountsItsPosition)
{
    struct Case
    {
        const char *typed;
        int option;
        long found;
    };
    const Case cases[] = {
        {"1/3/2024", 0, 2},   // between two entries: the first after
        {"01/05/2024", 0, 2}, // equal to an entry: the first of that date
        {"12/31/2023", 0, 1}, // before every entry
        {"160", 1, 3},        // odometer
        {"12,345", 1, 4},     // the full number, not 12
        {"99", 1, 1},         // below every reading
    };
    for (const Case &c : cases) {
        showRow(5);
        shown.clear();
        EXPECT_EQ(search(QString::fromUtf8(c.typed), c.option), FindOutcome::Found) << c.typed;
        EXPECT_EQ(shown, QList<long>{c.found}) << c.typed;
        EXPECT_EQ(glngRecordNumber[1], c.found) << "the row's place in the log, " << c.typed;
        EXPECT_TRUE(status().isEmpty()) << c.typed;
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(gstrFindCriteria, QStringLiteral("StartMileage >= 99"));
    EXPECT_EQ(mousePointer(), vbDefault);
}

// A miss warns once with the text exactly as typed, beeps once, redisplays row 3 and stores its
// bookmark in slot 1.
TEST_F(RecordSearchTest, NothingFoundWarnsWithTheTextAsTypedAndKeepsTheRowOnDisplay)
{
    showRow(3);
    EXPECT_EQ(search(QStringLiteral("2/1/2024"), 0), FindOutcome::NotFound);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("No information found for '2/1/2024'\r\nBe sure the correct key and "
                             "search function were specified"));
    EXPECT_EQ(boxes.shown[0].buttons, vbExclamation | vbOKOnly);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Main Menu"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(shown, QList<long>{3});
    EXPECT_EQ(glngRecordNumber[1], 3);
    EXPECT_EQ(gvarBookmark[1], rs.Bookmark());

    // An apostrophe is searched for, and shown single in the warning.
    boxes.shown.clear();
    // Searches Destination with Contains, so the typed text goes into a LIKE pattern.
    const auto byDestination = [this](const QString &typed) {
        answerSearchDialog(typed, 0);
        return SearchRecords(
            target(), {QStringLiteral("Search for Destination"), {}, {}},
            [](int, const QString &t) { return std::optional(Contains("Destination", t)); },
            QStringLiteral("frmTest:FindRecords"));
    };
    EXPECT_EQ(byDestination(QStringLiteral("O'Brien Works")), FindOutcome::NotFound);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("No information found for 'O'Brien Works'\r\n")));
    // A lowercase text still finds "O'Brien Plant", ID 2.
    EXPECT_EQ(byDestination(QStringLiteral("o'brien")), FindOutcome::Found);
    EXPECT_EQ(current(), 2);
}

// Option -1 stands for a cancelled dialog and "" for an answer with no text; both redisplay row 4
// and leave the earlier criterion stored.
TEST_F(RecordSearchTest, CancelOrNothingTypedShowsTheRowAgainAndKeepsTheCriterion)
{
    gstrFindCriteria = QStringLiteral("Date >= #01/05/2024#");
    for (const auto &[text, option] : {std::pair{"1/3/2024", -1}, std::pair{"", 0}}) {
        showRow(4);
        shown.clear();
        EXPECT_EQ(search(QString::fromUtf8(text), option), FindOutcome::NoCriterion);
        EXPECT_EQ(shown, QList<long>{4});
        EXPECT_TRUE(status().isEmpty());
        EXPECT_EQ(gstrFindCriteria, QStringLiteral("Date >= #01/05/2024#"));
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Text the builder rejects ends the search with no display, no message and no beep, and the stored
// criterion stays as it was.
TEST_F(RecordSearchTest, ATextThatMakesNoCriterionEndsTheSearchQuietly)
{
    gstrFindCriteria = QStringLiteral("Date >= #01/05/2024#");
    for (const auto &[text, option] : {std::pair{"someday", 0}, std::pair{"far", 1}}) {
        showRow(4);
        shown.clear();
        EXPECT_EQ(search(QString::fromUtf8(text), option), FindOutcome::Unusable);
        EXPECT_TRUE(shown.isEmpty()) << "no new display";
        EXPECT_EQ(current(), 4);
        EXPECT_TRUE(status().isEmpty());
        EXPECT_EQ(gstrFindCriteria, QStringLiteral("Date >= #01/05/2024#"));
    }
    // A criterion the recordset cannot evaluate, or one naming a column it lacks, the same way.
    for (const char *criterion : {"Destination LIKE '*a%b*'", "ClientName LIKE '*corp*'"}) {
        // "a%b" is a pattern the recordset cannot evaluate, and ClientName is not a Trips column;
        // both count as Unusable.
        answerSearchDialog(QStringLiteral("x"), 0);
        EXPECT_EQ(
            SearchRecords(
                target(), {QStringLiteral("a"), {}, {}},
                [&](int, const QString &) { return std::optional(QString::fromUtf8(criterion)); },
                QStringLiteral("frmTest:FindRecords")),
            FindOutcome::Unusable);
        EXPECT_EQ(current(), 4);
        EXPECT_TRUE(shown.isEmpty());
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(beeps, 0);
}

// With no option labels, no search dialog is loaded and the row is simply shown again.
TEST_F(RecordSearchTest, NoOptionsShowsNoDialogAndTheRowAgain)
{
    showRow(2);
    EXPECT_EQ(SearchRecords(target(), {}, {}, QStringLiteral("frmTest:FindRecords")),
              FindOutcome::NoCriterion);
    EXPECT_FALSE(SearchScreen::loaded());
    EXPECT_EQ(shown, QList<long>{2});
    EXPECT_TRUE(status().isEmpty());
}

// From row 1 with "Date >= #01/05/2024#", each FindNext moves to the next match, giving positions
// 2, 3, 4 and 5.
TEST_F(RecordSearchTest, FindNextStepsThroughLaterMatchesThenBeepsOnTheLastOne)
{
    showRow(1);
    gstrFindCriteria = QStringLiteral("Date >= #01/05/2024#");
    QList<long> numbers;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FindNextRecord(target(), {}, QStringLiteral("MainMenu:FindNext")),
                  FindOutcome::Found);
        numbers << glngRecordNumber[1];
    }
    EXPECT_EQ(shown, (QList<long>{2, 3, 4, 5}));
    EXPECT_EQ(numbers, (QList<long>{2, 3, 4, 5}));
    EXPECT_EQ(beeps, 0);

    // On the last row: a beep, the row stays, and with the option it is shown again.
    for (bool redisplay : {false, true}) {
        shown.clear();
        // redisplayOnMiss only decides whether the unchanged row is shown again; the beep happens
        // either way.
        EXPECT_EQ(FindNextRecord(target(), {.redisplayOnMiss = redisplay}, "MainMenu:FindNext"),
                  FindOutcome::NotFound);
        EXPECT_EQ(current(), 5);
        EXPECT_EQ(shown, redisplay ? QList<long>{5} : QList<long>{});
    }
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // No later match from the middle: back on the row on display.
    showRow(2);
    // Only row 1 matches, and it lies before row 2, so the search misses and the recordset returns
    // to row 2.
    gstrFindCriteria = QStringLiteral("Destination LIKE '*akron*'");
    EXPECT_EQ(FindNextRecord(target(), {}, "MainMenu:FindNext"), FindOutcome::NotFound);
    EXPECT_EQ(current(), 2);
}

TEST_F(RecordSearchTest, FindNextWithoutACriterionDoesNothing)
{
    // gstrFindCriteria was cleared in SetUp, so nothing is searched and there is no beep, even
    // with beepOnUnusable set.
    showRow(2);
    EXPECT_EQ(FindNextRecord(target(), {.beepOnUnusable = true}, "frmTest:mnuFindNext_Click"),
              FindOutcome::NoCriterion);
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(beeps, 0);
}

// The criterion of another window's search names columns this recordset lacks: the recordset
// stays on the row on display, so Modify and Save change that row and no other.
TEST_F(RecordSearchTest, ACriterionFromAnotherWindowLeavesTheRecordsetOnTheRowOnDisplay)
{
    // For rows 2 and 5, with and without a beep, the unusable criterion must leave the recordset
    // where it was; the edit and Update that follow then prove that only those two rows change.
    for (long row : {2L, 5L}) {
        for (bool beep : {false, true}) {
            showRow(row);
            beeps = 0;
            gstrFindCriteria = QStringLiteral("ClientName LIKE '*corp*'");
            EXPECT_EQ(FindNextRecord(target(), {.beepOnUnusable = beep}, "MainMenu:FindNext"),
                      FindOutcome::Unusable);
            EXPECT_EQ(current(), row);
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(beeps, beep ? 1 : 0);
        }
        rs.Fields(QStringLiteral("Destination")) = Variant(QStringLiteral("Edited"));
        rs.Update();
    }
    auto check = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT ID FROM Trips WHERE Destination = 'Edited' ORDER BY ID"));
    QList<long> edited;
    for (; !check->EOF_(); check->MoveNext())
        edited << check->value(QStringLiteral("ID")).toLong();
    EXPECT_EQ(edited, (QList<long>{2, 5}));
}

// With wrapFromEnd, a search past the end restarts at the top, and the first mileage of at least
// 150 is ID 2; without it, the same position gives a miss and a beep.
TEST_F(RecordSearchTest, FindNextFromPastTheEndStartsAtTheFirstRowWhenAsked)
{
    gstrFindCriteria = QStringLiteral("StartMileage >= 150");
    rs.MoveLast();
    rs.MoveNext();
    ASSERT_TRUE(rs.EOF_());
    EXPECT_EQ(FindNextRecord(target(), {.wrapFromEnd = true}, "frmTest:mnuFindNext_Click"),
              FindOutcome::Found);
    EXPECT_EQ(current(), 2);

    rs.MoveLast();
    rs.MoveNext();
    EXPECT_EQ(FindNextRecord(target(), {}, "frmTest:mnuFindNext_Click"), FindOutcome::NotFound);
    EXPECT_EQ(beeps, 1);
}

} // namespace

} // namespace zentrak::test
