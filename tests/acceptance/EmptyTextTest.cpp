// One rule for the text columns of every record window: an empty text field stores an empty text,
// as typed; a Null that another program stored still shows as an empty field. On both engines.

#include "MainWindowFixture.h"

#include "core/Globals.h"
#include "platform/forms/Form.h"
#include "timelog/MainMenu.h"

#include <QCoreApplication>

namespace zentrak::test {

TEST_P(MainWindowTest, AnEmptyTextFieldStoresEmptyTextAndANullShowsEmpty)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    exec(QStringLiteral("INSERT INTO LunchLog (Date, [Lunch$], LunchPlace, MealPurpose) "
                        "VALUES (?, ?, ?, ?)"),
         {Variant(monday), Variant(10.0), Variant(QStringLiteral("Diner")), Variant::null()});
    showMainWindow();
    ctl(QStringLiteral("SSTab1")).setTab(2);
    QCoreApplication::processEvents();

    const QDate tuesday = monday.addDays(1);
    click(QStringLiteral("new"));
    type(QStringLiteral("txtDateMeal"), tuesday.toString(QStringLiteral("MM/dd/yyyy")));
    type(QStringLiteral("txtMealCost"), QStringLiteral("12.50"));
    type(QStringLiteral("txtMealLocation"), QStringLiteral("Blue Door Cafe"));
    type(QStringLiteral("txtMealPurpose"), QString(), false);
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).prompt.toStdString();
    EXPECT_EQ(gintEditMode[2], EditViewing);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE Date = ? AND "
                                   "LunchPlace = 'Blue Door Cafe' AND MealPurpose = ''"),
                    {Variant(tuesday)}),
              1);
    EXPECT_EQ(ctl(QStringLiteral("txtMealPurpose")).Text(), QString());

    // The row stored with a Null is read as before: an empty field.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE Date = ? AND "
                                   "MealPurpose IS NULL"),
                    {Variant(monday)}),
              1);
    if (engine == Engine::File) {
        click(QStringLiteral("moveprior"));
        EXPECT_EQ(ctl(QStringLiteral("txtMealLocation")).Text(), QStringLiteral("Diner"));
        EXPECT_EQ(ctl(QStringLiteral("txtMealPurpose")).Text(), QString());
        EXPECT_EQ(gintEditMode[2], EditViewing);
    }
}

} // namespace zentrak::test
