// The figures of a project as the Projects page shows them, and the readings of typed amounts and
// dates, apart from the window.

#include "clients/ProjectFigures.h"

#include <gtest/gtest.h>

namespace zentrak {
namespace {

// One row of figures: a name for the trace, the input, and the texts expected in each box.
struct FigureCase
{
    const char *name;
    ProjectFigureInput in;
    ProjectFigures out;
};

// Builds order terms with true in the first member, the order type as a short Variant, and the
// amount.
PurchaseOrderTerms order(int type, double amount)
{
    return {true, Variant(short(type)), Variant(amount)};
}

// Worked rows: at rate 100 with 40 hours the total is $4,000.00, and 12.5 used bills $1,250.00 and
// leaves 27.50. A dollar order of 10,000 at rate 125 shows 80.00 units, and 8 used bills
// $1,000.00. At rate 90 the stored rounded hours are shown, but the total stays the order's amount
// rather than 90 × 111.11. An hours order at rate 90 and 120 hours totals 90 × 120 = $10,800.00.
// Negative units and credits are shown in parentheses.
TEST(ProjectFigures, EachBoxFromTheProjectItsOrderAndTheTimeLog)
{
    const Variant null = Variant::null();
    const FigureCase cases[] = {
        {"no order: hours 40, used 12.5, rate 100",
         {Variant(0), Variant(100.0), Variant(40.0), false, {}, 12.5, 0},
         {"Project Hours:", "40.00", "12.50", "27.50", "0.00", "$4,000.00", "$1,250.00", false}},
        {"used beyond the hours",
         {Variant(0), Variant(100.0), Variant(40.0), false, {}, 42.5, -1.5},
         {"Project Hours:", "40.00", "42.50", "(2.50)", "(1.50)", "$4,000.00", "$4,250.00", false}},
        {"dollar order 10,000 at rate 125",
         {Variant(0), Variant(125.0), Variant(0.0), true, order(0, 10000), 8, 0},
         {"Project Hours:", "80.00", "8.00", "", "0.00", "$10,000.00", "$1,000.00", false}},
        {"dollar order at rate 0 gives no units",
         {Variant(0), Variant(0.0), Variant(0.0), true, order(0, 10000), 0, 0},
         {"Project Hours:", "", "0.00", "", "0.00", "$10,000.00", "$0.00", false}},
        // The units stored for a dollar order are rounded; the total is the order's amount.
        {"dollar order 10,000 at rate 90",
         {Variant(0), Variant(90.0), Variant(111.11), true, order(0, 10000), 0, 0},
         {"Project Hours:", "111.11", "0.00", "111.11", "0.00", "$10,000.00", "$0.00", false}},
        {"dollar order 15,000 at rate 90",
         {Variant(0), Variant(90.0), Variant(166.67), true, order(0, 15000), 10, 0},
         {"Project Hours:", "166.67", "10.00", "156.67", "0.00", "$15,000.00", "$900.00", false}},
        {"hours order 120",
         {Variant(1), Variant(50.0), Variant(0.0), true, order(1, 120), 3, 0},
         {"Project Days:", "120.00", "3.00", "", "0.00", "$0.00", "$150.00", false}},
        {"hours order 120 at rate 90: the rate times the hours",
         {Variant(0), Variant(90.0), Variant(120.0), true, order(1, 120), 0, 0},
         {"Project Hours:", "120.00", "0.00", "120.00", "0.00", "$10,800.00", "$0.00", false}},
        {"a number without an order shows the button and the project's own hours",
         {Variant(3), Variant(10.0), Variant(8.0), true, {}, 1.5, 0},
         {"Project Bi-Weeks:", "8.00", "1.50", "6.50", "0.00", "$80.00", "$15.00", true}},
        {"Null hours on a found order keep the order's amount as the total",
         {Variant(6), Variant(20.0), null, true, order(1, 30), 2, 0},
         {"Project Item:", "30.00", "2.00", "", "0.00", "$30.00", "$40.00", false}},
        {"Nulls everywhere end nothing",
         {null, null, null, false, {}, 0, 0},
         {"Project :", "", "0.00", "", "0.00", "", "$0.00", false}},
    };
    for (const FigureCase &c : cases) {
        // Tags every failing expectation with the row's name.
        SCOPED_TRACE(c.name);
        const ProjectFigures f = projectFigures(c.in);
        EXPECT_EQ(f.unitsLabel, c.out.unitsLabel);
        EXPECT_EQ(f.projectUnits, c.out.projectUnits);
        EXPECT_EQ(f.used, c.out.used);
        EXPECT_EQ(f.remaining, c.out.remaining);
        EXPECT_EQ(f.credit, c.out.credit);
        EXPECT_EQ(f.contractTotal, c.out.contractTotal);
        EXPECT_EQ(f.totalBilled, c.out.totalBilled);
        EXPECT_EQ(f.addOrderButtonVisible, c.out.addOrderButtonVisible);
    }
}

// Codes 0 to 6 each have a unit word. Codes outside that range and Null give "Project :" with no
// unit.
TEST(ProjectFigures, UnitsLabelByRateCode)
{
    const struct
    {
        Variant code;
        const char *label;
    } cases[] = {{Variant(0), "Project Hours:"},  {Variant(1), "Project Days:"},
                 {Variant(2), "Project Weeks:"},  {Variant(3), "Project Bi-Weeks:"},
                 {Variant(4), "Project Months:"}, {Variant(5), "Project Years:"},
                 {Variant(6), "Project Item:"},   {Variant(-1), "Project :"},
                 {Variant(7), "Project :"},       {Variant::null(), "Project :"}};
    for (const auto &c : cases)
        EXPECT_EQ(projectUnitsLabel(c.code), QLatin1String(c.label)) << c.label;
}

// Dates are read as month/day/year with one or two digits. A month of 13, a time alone, letters
// and the empty text are refused.
TEST(ProjectFigures, TypedDatesAreCalendarDates)
{
    VbDate d;
    ASSERT_TRUE(readDate(QStringLiteral("3/4/2024"), d));
    EXPECT_EQ(Variant(d).toQDate(), QDate(2024, 3, 4));
    ASSERT_TRUE(readDate(QStringLiteral("03/15/2004"), d));
    EXPECT_EQ(Variant(d).toQDate(), QDate(2004, 3, 15));
    for (const char *text : {"", "letters", "13/45/2024", "9:30"})
        EXPECT_FALSE(readDate(QLatin1String(text), d)) << text;
}

TEST(ProjectFigures, FormatsOfTheFigures)
{
    EXPECT_EQ(formatUnits(12.5), "12.50");
    EXPECT_EQ(formatUnits(-3), "(3.00)");
    EXPECT_EQ(formatMoney(1234.5), "$1,234.50");
    EXPECT_EQ(formatMoney(-20), "($20.00)");
    // A dollar order (type 0) gives its amount over the rate, 5000 / 50 = 100.00. An hours order
    // (type 1) gives its amount as it stands. Type 2 gives no units.
    EXPECT_EQ(orderUnits(Variant(short(0)), Variant(5000.0), 50), "100.00");
    EXPECT_EQ(orderUnits(Variant(short(1)), Variant(80.0), 50), "80.00");
    EXPECT_EQ(orderUnits(Variant(short(2)), Variant(80.0), 50), "");
}

} // namespace
} // namespace zentrak
