// Keys typed ahead of the main window: the first keys of a field arrive while the window still
// handles the move into it (its prompt pauses and lets pending events run), the rest after. Each
// key reaches the field that has the focus, in order, after its text was selected on entry.

#include "support/TypingAhead.h"
#include "MainWindowFixture.h"

#include "core/Globals.h"
#include "framework/modFormControls.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/DateTime.h"
#include "timelog/MainMenu.h"

#include <QApplication>

namespace zentrak::test {
namespace {

class TypingAheadTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
        // A meal stored before, for the completing fields.
        exec(QStringLiteral("INSERT INTO LunchLog (Date, [Lunch$], LunchPlace, MealPurpose) "
                            "VALUES (?, 9.5, 'Joes Diner', 'Team lunch')"),
             {Variant(monday.addDays(-7))});
        showMainWindow();
    }

    // Gives the keys at once and lets the window take them.
    static void typeAtOnce(const char *keys)
    {
        typeAhead(QLatin1String(keys));
        letTheProgramTakeIt();
    }
};

TEST_F(TypingAheadTest, AMealTypedWithoutWaitingForTheFieldsIsStoredAsTyped)
{
    selectTab(2);
    click(QStringLiteral("new"));
    type(QStringLiteral("txtDateMeal"), md(monday), false);
    // Tab, "L", Tab and "12.50" and so on, each field's first keys while the window still
    // handles the move into it.
    for (const char *keys : {"\tL", "\t12", ".50\tJo", "es Diner\tTe", "am lunch"})
        typeAtOnce(keys);
    EXPECT_EQ(ctl(QStringLiteral("txtMealCost")).Text(), QStringLiteral("12.50"));
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT [Lunch$], LunchPlace, MealPurpose FROM LunchLog "
                                  "WHERE Date = ?"),
                   {Variant(monday)}),
              (QList<QStringList>{{QStringLiteral("12.5"), QStringLiteral("Joes Diner"),
                                   QStringLiteral("Team lunch")}}));
}

TEST_F(TypingAheadTest, EveryKindOfFieldTakesTheKeysTypedAsTheFocusMovesIntoIt)
{
    struct Case
    {
        const char *kind;
        int tab;
        const char *from, *field;
        const char *ahead, *after; // typed while the focus moves in, and after
        const char *shown;         // what the field shows, or begins with for a list
    };
    const Case cases[] = {
        {"plain text", 0, "cboProject", "txtActivity", "Des", "ign review", "Design review"},
        {"money", 2, "cboMeal", "txtMealCost", "12", ".50", "12.50"},
        {"completing", 2, "txtMealCost", "txtMealLocation", "Jo", "es Diner", "Joes Diner"},
        {"completing, another name", 2, "txtMealCost", "txtMealLocation", "Ja", "ck's", "Jack's"},
        {"drop-down list", 0, "txtEndTime", "cboClient", "Ze", "n", "Zenith Ltd"},
    };
    // The focus moves on with Tab, and with Enter, which the window sends on as Tab.
    for (const char *move : {"\t", "\r"}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.kind) + (move[0] == '\t' ? " after Tab" : " after Enter"));
            // A list's search starts anew after its pause; the test's clock stands still otherwise.
            setClockForTests(clockNow().addSecs(2));
            selectTab(k.tab);
            click(QStringLiteral("new"));
            ASSERT_EQ(gintEditMode[std::size_t(k.tab)], EditAdding);
            ctl(QLatin1String(k.from)).SetFocus();
            letTheProgramTakeIt();
            typeAtOnce(QByteArray(move).append(k.ahead).constData());
            EXPECT_TRUE(ctl(QLatin1String(k.field)).hasFocus());
            typeAtOnce(k.after);
            EXPECT_TRUE(ctl(QLatin1String(k.field)).Text().startsWith(QLatin1String(k.shown)))
                << ctl(QLatin1String(k.field)).Text().toStdString();
            EXPECT_TRUE(ctl(QLatin1String(k.from)).Text().isEmpty() ||
                        ctl(QLatin1String(k.from)).kind() == ControlKind::ComboBox)
                << "keys went to " << k.from;
            boxes.answer(vbYes);
            click(QStringLiteral("cancel"));
            ASSERT_NE(gintEditMode[std::size_t(k.tab)], EditAdding);
        }
    }
}

} // namespace
} // namespace zentrak::test
