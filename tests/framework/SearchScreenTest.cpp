/*
 * Tests the modal search dialog and its SearchArgument helper. SearchArgument turns typed text
 * into a LIKE pattern by doubling apostrophes and replacing asterisks with the global wildcard.
 * The fixture resets the shared globals gvarWildCard, gstrSearchText and gintSearchOption before
 * each test and sets the option captions. search() shows the dialog and runs its callback once the
 * dialog is up, so every user action happens inside the modal show. After Show returns, the tests
 * read the result from the globals: an option button stores the escaped text and its index, while
 * Return or the close box leave the text empty and keep the previous option.
 */
#include "support/TypingAhead.h"
#include "support/WindowsFixture.h"
#include "support/framework/SearchDialog.h"

#include "framework/SearchScreen.h"
#include "platform/data/Recordset.h"
#include "platform/forms/StatusBar.h"

#include <QTest>

namespace zentrak::test {

namespace {

// One row of the argument table: the raw typed text, the wildcard in force, and the pattern
// SearchArgument must return.
struct ArgumentCase
{
    const char *typed;
    // A null Variant and an empty string both drop the asterisks entirely, as the two rows giving
    // "abc" show.
    Variant wildcard;
    const char *expected;
};

TEST(SearchArgumentTest, EscapesApostrophesAndPutsTheWildcardForAsterisks)
{
    // Worked example: "O'Br*" with "%" becomes "O''Br%", with the apostrophe doubled and the
    // asterisk replaced. A wildcard of "**" is inserted as it stands, so "a*b" gives "a**b" and
    // the inserted asterisks are not replaced again.
    const ArgumentCase cases[] = {
        {"O'Brien", Variant(QStringLiteral("%")), "O''Brien"},
        {"ab*c*", Variant(QStringLiteral("%")), "ab%c%"},
        {"O'Br*", Variant(QStringLiteral("%")), "O''Br%"},
        {"'*'", Variant(QStringLiteral("%")), "''%''"},
        {"ab*c*", Variant(), "abc"},
        {"ab*c*", Variant(QString()), "abc"},
        {"a*b", Variant(QStringLiteral("**")), "a**b"},
        {"", Variant(QStringLiteral("%")), ""},
        {"plain text", Variant(QStringLiteral("%")), "plain text"},
    };
    // Streaming the typed text names the failing row in the test output.
    for (const ArgumentCase &c : cases)
        EXPECT_EQ(SearchArgument(QString::fromUtf8(c.typed), c.wildcard),
                  QString::fromUtf8(c.expected))
            << c.typed;
}

class SearchScreenTest : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        // The stale text and option 0 let each test tell whether the dialog overwrote or kept the
        // globals.
        gvarWildCard = Variant(QStringLiteral("%"));
        gstrSearchText = QStringLiteral("left over");
        gintSearchOption = 0;
    }

    // Every helper goes through the shared instance, including reads made after the dialog has
    // unloaded.
    static SearchScreen &dialog() { return SearchScreen::instance(); }
    // An index below zero selects the plain lookup; any other value picks one member of a control
    // array.
    static Control &c(const QString &name, int index = -1)
    {
        return index < 0 ? dialog().control(name) : dialog().control(name, index);
    }

    // An empty caption hides that option's button and label, as the first option test checks for
    // the third option.
    static void label(const QString &c0, const QString &c1, const QString &c2)
    {
        dialog().SearchLabel(0).setCaption(c0);
        dialog().SearchLabel(1).setCaption(c1);
        dialog().SearchLabel(2).setCaption(c2);
    }

    // Shows the dialog modally as the callers do; `user` acts on it once it is up.
    void search(const std::function<void()> &user)
    {
        // The hook is registered before Show because a modal Show returns only once the dialog is
        // dismissed, so the callback itself must end the dialog.
        whenSearchDialogUp([user](SearchScreen &) { user(); });
        dialog().Show(true);
        // Drains events still queued after the modal loop ends, so the checks that follow see the
        // settled state.
        QCoreApplication::processEvents();
    }

    static void type(const QString &text) { typeSearchText(dialog(), text); }
};

TEST_F(SearchScreenTest, AnOptionGivesTheEscapedTextAndItsIndexAndUnloadsTheDialog)
{
    label(QStringLiteral("Search for Company Name"), QStringLiteral("Search for Date"), QString());
    // Starts true so the check also fails if the callback never ran.
    bool thirdShown = true;
    bool secondShown = false;
    search([&] {
        thirdShown = c(QStringLiteral("cmdOption"), 2).Visible() ||
                     c(QStringLiteral("SearchLabel"), 2).Visible();
        secondShown = c(QStringLiteral("cmdOption"), 1).Visible() &&
                      c(QStringLiteral("SearchLabel"), 1).Visible();
        // The apostrophe and trailing asterisk make the result show both escaping and wildcard
        // substitution.
        type(QStringLiteral("O'Brien*"));
        QTest::mouseClick(c(QStringLiteral("cmdOption"), 1).widget(), Qt::LeftButton);
    });
    EXPECT_FALSE(thirdShown);
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(gstrSearchText, QStringLiteral("O''Brien%"));
    EXPECT_EQ(gintSearchOption, 1);
    // Picking an option unloads the dialog rather than only hiding it.
    EXPECT_FALSE(SearchScreen::loaded());

    // The next use starts with an empty text box.
    EXPECT_TRUE(c(QStringLiteral("SearchText")).Text().isEmpty());
}

// The first click on an option's button after typing searches, though its release comes while the
// dialog still shows the prompts of the focus leaving the text; so does the Return key.
TEST_F(SearchScreenTest, TheFirstClickOrReturnAfterTypingSearches)
{
    // Describes how one search is triggered and which option index it must record.
    struct Case
    {
        const char *how;
        int option;       // the button clicked, or -1
        const char *keys; // typed after the text, when no button is clicked
        int searchedBy;
    };
    const Case cases[] = {
        {"a click on the first option", 0, "", 0},
        {"a click on the second option", 1, "", 1},
        {"Return in the text: the first option", -1, "\r", 0},
        {"Tab to the first option, Return", -1, "\t\r", 0},
        {"Tab to the second option, Return", -1, "\t\t\r", 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.how);
        // Option 2 is preset so that a case recording nothing can be told apart from options 0 and
        // 1.
        gintSearchOption = 2;
        label(QStringLiteral("Search for Company Name"), QStringLiteral("Search for Date"),
              QString());
        bool stillUp = true;
        search([&] {
            type(QStringLiteral("03/20/2024"));
            if (k.option >= 0)
                clickAhead(c(QStringLiteral("cmdOption"), k.option).widget());
            else
                typeAhead(QLatin1String(k.keys));
            // Delivers the queued click or keys through the event loop, the way the program
            // receives real input.
            letTheProgramTakeIt();
            // If the dialog survived, cmdReturn_Click dismisses it so the modal Show returns and
            // the loop can go on; the expectations below still fail that case.
            stillUp = SearchScreen::loaded() && dialog().isVisible();
            if (stillUp)
                dialog().cmdReturn_Click();
        });
        EXPECT_FALSE(stillUp);
        EXPECT_EQ(gstrSearchText, QStringLiteral("03/20/2024"));
        EXPECT_EQ(gintSearchOption, k.searchedBy);
    }
}

TEST_F(SearchScreenTest, AnOptionWithNothingTypedIsNoSearch)
{
    label(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    search([] { QTest::mouseClick(c(QStringLiteral("cmdOption"), 2).widget(), Qt::LeftButton); });
    // The fixture's "left over" text is cleared, so callers get an empty argument, while the
    // clicked index is still stored.
    EXPECT_TRUE(gstrSearchText.isEmpty());
    EXPECT_EQ(gintSearchOption, 2);
}

TEST_F(SearchScreenTest, ReturnCancelsButKeepsTheTypedTextAndThePreviousOption)
{
    label(QStringLiteral("Search for Client Name"), QStringLiteral("Search for Account Manager"),
          QString());
    search([] {
        type(QStringLiteral("first"));
        QTest::mouseClick(c(QStringLiteral("cmdOption"), 1).widget(), Qt::LeftButton);
    });
    // Asserted because the steps below only mean something once option 1 has been recorded.
    ASSERT_EQ(gintSearchOption, 1);

    search([] {
        type(QStringLiteral("second"));
        QTest::mouseClick(c(QStringLiteral("cmdReturn")).widget(), Qt::LeftButton);
    });
    EXPECT_TRUE(gstrSearchText.isEmpty());
    EXPECT_EQ(gintSearchOption, 1);
    // Because Return only hides the dialog, the text box still holds "second" at the next show.
    ASSERT_TRUE(SearchScreen::loaded()) << "Return hides the dialog, it does not unload it";

    QString shownText = QStringLiteral("?");
    QString resultWhileShown = QStringLiteral("?");
    search([&] {
        shownText = c(QStringLiteral("SearchText")).Text();
        // Captured during the show to prove the result global is not refilled until an option is
        // picked.
        resultWhileShown = gstrSearchText;
        QTest::mouseClick(c(QStringLiteral("cmdOption"), 0).widget(), Qt::LeftButton);
    });
    EXPECT_EQ(shownText, QStringLiteral("second"));
    EXPECT_TRUE(resultWhileShown.isEmpty());
    EXPECT_EQ(gstrSearchText, QStringLiteral("second"));
    EXPECT_EQ(gintSearchOption, 0);
}

TEST_F(SearchScreenTest, TheCloseBoxCancelsTheSearch)
{
    // Preset so the check can prove that closing leaves the option untouched.
    gintSearchOption = 2;
    label(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    search([] {
        type(QStringLiteral("typed"));
        // Closing the window, as the close box does, unloads the dialog and clears the text.
        dialog().close();
    });
    EXPECT_TRUE(gstrSearchText.isEmpty());
    EXPECT_EQ(gintSearchOption, 2);
    EXPECT_FALSE(SearchScreen::loaded());
}

TEST_F(SearchScreenTest, PromptsFollowTheFocus)
{
    // The default status text, which must reach the log when the focus leaves the text box.
    gstrDefaultStatus = QStringLiteral("Press 'F1' for help on this Form or Highlighted Field");
    label(QStringLiteral("a"), QStringLiteral("b"), QString());
    struct FocusCase
    {
        const char *control;
        int index;
        const char *prompt;
    };
    const FocusCase cases[] = {
        {"cmdOption", 0, "Locate the specified record"},
        {"SearchText", -1, "Enter search argument described under 'Search Option'"},
        {"cmdReturn", -1, "Cancel Search"},
        {"cmdOption", 1, "Locate the specified record"},
    };
    QStringList seen;
    QString afterLeavingText;
    search([&] {
        StatusBar *bar = dialog().statusBar();
        // Each focus change should leave that control's prompt in status bar panel 1.
        for (const FocusCase &f : cases) {
            c(QLatin1String(f.control), f.index).SetFocus();
            seen << bar->panelText(1);
        }
        c(QStringLiteral("SearchText")).SetFocus();
        // The tab focus reason imitates moving by keyboard.
        c(QStringLiteral("cmdReturn")).widget()->setFocus(Qt::TabFocusReason);
        // Leaving the text shows the default text before the button's own prompt.
        afterLeavingText = bar->panelText(1);
        // Dismisses the dialog so the modal show ends.
        dialog().cmdReturn_Click();
    });
    ASSERT_EQ(seen.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i], QLatin1String(cases[i].prompt)) << cases[i].control;
    EXPECT_EQ(afterLeavingText, QStringLiteral("Cancel Search"));
    // The default text is replaced in the panel at once, so it can only be checked in the log.
    EXPECT_TRUE(logText().contains(
        QStringLiteral("Press 'F1' for help on this Form or Highlighted Field")));
}

// A name with an apostrophe is found, both by the data layer's Find and in SQL text.
TEST_F(SearchScreenTest, ANameWithAnApostropheIsFound)
{
    // Opens the master connection on the test copy of the database.
    gcnnMaster.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                    path(QStringLiteral("ZentrakDB.mdb")));
    // Adds a name with an apostrophe beside a similar one, so the search must pick exactly ID 901.
    for (const auto &[id, name] :
         {std::pair{901, "O'Brien Consulting"}, std::pair{902, "Obrecht Ltd"}})
        gcnnMaster.Execute(
            QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (?, True, ?)"),
            {Variant(id), Variant(QString::fromUtf8(name))});

    label(QStringLiteral("Search for Client Name"), QString(), QString());
    search([] {
        type(QStringLiteral("o'brien*"));
        QTest::mouseClick(c(QStringLiteral("cmdOption"), 0).widget(), Qt::LeftButton);
    });
    // The doubled apostrophe keeps the pattern a single quoted literal in both queries below.
    ASSERT_EQ(gstrSearchText, QStringLiteral("o''brien%"));

    Recordset rs;
    rs.Open(QStringLiteral("SELECT ID, ClientName FROM Clients ORDER BY ID"), gcnnMaster,
            adOpenKeyset, adLockOptimistic);
    // The pattern is quoted into a criteria string, just as in the SQL text below.
    rs.Find(QStringLiteral("ClientName LIKE '") + gstrSearchText + QStringLiteral("'"));
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Fields(QStringLiteral("ID")).Value().toLong(), 901);

    auto found =
        gcnnMaster.OpenRecordset(QStringLiteral("SELECT ID FROM Clients WHERE ClientName LIKE '") +
                                 gstrSearchText + QStringLiteral("'"));
    // Exactly one row matches; the similar name is left out.
    ASSERT_EQ(found->RecordCount(), 1);
    EXPECT_EQ(found->Fields(QStringLiteral("ID")).Value().toLong(), 901);
}

} // namespace

} // namespace zentrak::test
