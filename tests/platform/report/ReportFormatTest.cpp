// Output formats of report fields.
#include "platform/report/ReportFormat.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zentrak;

// Each row sends one value through formatReportValue with one pattern and expects exactly that
// text. The rows cover thousands grouping, rounding to the pattern's decimals (2.675 gives 2.68),
// a second section after ';' used for negatives (-3.0 gives "($3.00)"), numeric strings that are
// formatted as numbers, a non-numeric string that comes back unchanged, and date patterns in
// either case. A null or empty Variant gives empty text, and an empty pattern leaves 7.5 as "7.5".
TEST(ReportFormat, PatternsTheLayoutsUse)
{
    const struct
    {
        Variant value;
        const char *pattern;
        const char *text;
    } cases[] = {
        {Variant(1000), "#,##0", "1,000"},
        {Variant(999), "#,##0", "999"},
        {Variant(1234567.456), "#,##0.00", "1,234,567.46"},
        {Variant(0.0), "#,##0.00", "0.00"},
        {Variant(-12.5), "#,##0.00", "-12.50"},
        {Variant(2.675), "#,##0.00", "2.68"},
        {Variant(55.6), "#,##0.0", "55.6"},
        {Variant(1440.0), "$#,##0.00", "$1,440.00"},
        {Variant(-3.0), "$#,##0.00;($#,##0.00)", "($3.00)"},
        {Variant(QStringLiteral("7.5")), "#,##0.00", "7.50"},
        {Variant(QStringLiteral("-0-")), "#,##0.00", "-0-"},
        {Variant(QDate(2011, 4, 6)), "mm/dd/yyyy", "04/06/2011"},
        {Variant(QDate(2011, 4, 6)), "mm/dd/yy", "04/06/11"},
        {Variant(QDate(2011, 4, 6)), "mmmm", "April"},
        {Variant(QDate(2011, 4, 6)), "mmmm d, yyyy", "April 6, 2011"},
        {Variant(QDate(2011, 4, 6)), "MM/DD/YYYY", "04/06/2011"},
        {Variant(QStringLiteral("4/6/2011")), "mm/dd/yyyy", "04/06/2011"},
        {Variant::null(), "#,##0.00", ""},
        {Variant(), "mm/dd/yyyy", ""},
        {Variant(7.5), "", "7.5"},
    };
    // The pattern and text are streamed after the check so that a failure inside the loop names
    // the row that failed.
    for (const auto &c : cases)
        EXPECT_EQ(formatReportValue(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromUtf8(c.text))
            << c.pattern << " " << c.text;
}
