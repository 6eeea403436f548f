/*
 * Checks Variant conversions. Null in arithmetic raises error 94. Strings with currency signs,
 * thousands separators and parentheses convert to numbers, and True becomes -1. Dates convert both
 * ways between serials and strings, with two-digit years split by century.
 */
#include "vb/Variant.h"

#include <gtest/gtest.h>

using namespace zentrak;

TEST(Variant, NullInArithmeticIsError94)
{
    try {
        (void)Variant::null().toDouble();
        FAIL() << "no error raised";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, 94);
        EXPECT_EQ(e.description, QStringLiteral("Invalid use of Null"));
    }
}

TEST(Variant, ConversionsFollowTheRuntime)
{
    struct Case { Variant v; double d; QString s; };
    const Case cases[] = {
        {Variant(QStringLiteral("$1,234.50")), 1234.5, QStringLiteral("$1,234.50")},
        {Variant(QStringLiteral("(12.5)")), -12.5, QStringLiteral("(12.5)")},
        {Variant(true), -1.0, QStringLiteral("True")},
        {Variant(2.5), 2.5, QStringLiteral("2.5")},
        {Variant(), 0.0, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.d) << c.s.toStdString();
        EXPECT_EQ(c.v.toString(), c.s);
    }
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    // Halves round to the even integer: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Variant(3.5).toInt(), 4);
}

TEST(Variant, DatesRoundTripThroughSerials)
{
    Variant d(QDate(2026, 12, 14));
    EXPECT_EQ(d.toDate().serial, 46370.0);
    EXPECT_EQ(Variant(QStringLiteral("12/14/2026")).toQDate(), QDate(2026, 12, 14));
    // The two-digit year 29 maps to 2029, while 30 maps to 1930.
    EXPECT_EQ(Variant(QStringLiteral("1/2/29")).toQDate(), QDate(2029, 1, 2));
    EXPECT_EQ(Variant(QStringLiteral("1/2/30")).toQDate(), QDate(1930, 1, 2));
    EXPECT_THROW((void)Variant(QStringLiteral("13/45/2026")).toDate(), VbError);
}
