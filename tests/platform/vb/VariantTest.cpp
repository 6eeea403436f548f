/*
 * Checks Variant conversions to numbers, text and dates, the errors they raise, comparisons
 * between mixed types and Null, and that copies, moves and self-assignment keep type and value.
 * Null raises Invalid use of Null when read as a value, while Empty reads as 0 or empty text.
 * vbCompare returns a std::partial_ordering, so Null can come out unordered.
 */
#include "VbTestUtil.h"

using namespace zentrak;
using namespace zentrak::test;

TEST(Variant, NullInArithmeticIsError94)
{
    // Catching the VbError directly lets the test check its description as well as its number.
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
    struct Case
    {
        Variant v;
        double d;
        QString s;
    };
    // A dollar sign and thousands commas are accepted, and parentheses make the number negative.
    // True reads as -1 but prints as True, and Empty gives 0 and empty text.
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
    // toInt rounds half to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    EXPECT_EQ(Variant(3.5).toInt(), 4);
}

TEST(Variant, DatesRoundTripThroughSerials)
{
    Variant d(QDate(2026, 12, 14));
    EXPECT_EQ(d.toDate().serial, 46370.0);
    EXPECT_EQ(Variant(QStringLiteral("12/14/2026")).toQDate(), QDate(2026, 12, 14));
    // Two-digit years 29 and 30 fall on either side of the century split, as in DateSerial.
    EXPECT_EQ(Variant(QStringLiteral("1/2/29")).toQDate(), QDate(2029, 1, 2));
    EXPECT_EQ(Variant(QStringLiteral("1/2/30")).toQDate(), QDate(1930, 1, 2));
    EXPECT_THROW((void)Variant(QStringLiteral("13/45/2026")).toDate(), VbError);
}

TEST(Variant, ConversionErrors)
{
    EXPECT_EQ(errorOf([] { (void)Variant(QStringLiteral("abc")).toDouble(); }),
              vberr::TypeMismatch);
    EXPECT_EQ(errorOf([] { (void)Variant(QStringLiteral("abc")).toDate(); }), vberr::TypeMismatch);
    // 1e10 and 5000000000 are beyond the Long range and 40000 is beyond the Integer range, so each
    // raises Overflow.
    EXPECT_EQ(errorOf([] { (void)Variant(1e10).toLong(); }), vberr::Overflow);
    EXPECT_EQ(errorOf([] { (void)Variant(40000).toInt(); }), vberr::Overflow);
    EXPECT_EQ(errorOf([] { (void)Variant(5000000000LL).toLong(); }), vberr::Overflow);
    EXPECT_EQ(errorOf([] { (void)Variant::null().toString(); }), vberr::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { (void)Variant::null().toBool(); }), vberr::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { (void)Variant::null().toQDate(); }), vberr::InvalidUseOfNull);
    // An invalid QDate becomes Null. str() returns empty text for Null where toString raises,
    // which is why failure messages use str().
    EXPECT_TRUE(Variant(QDate()).isNull());
    EXPECT_EQ(Variant::null().str(), QString());
}

TEST(Variant, ComparisonsFollowTheRuntime)
{
    using O = std::partial_ordering;
    struct Case
    {
        Variant a, b;
        O expected;
    };
    // Text that reads as a number compares as that number, other text sorts after any number, and
    // two strings compare by character code. Empty equals 0 and empty text, and Null against
    // anything, itself included, is unordered.
    const Case cases[] = {
        {5, 5.0, O::equivalent},
        {QStringLiteral("5"), 5, O::equivalent}, // text that reads as a number
        {QStringLiteral("10"), 9, O::greater},
        {QStringLiteral("abc"), 5, O::greater}, // a number sorts before text
        {5, QStringLiteral("abc"), O::less},
        {QStringLiteral("abc"), QStringLiteral("abd"), O::less},
        {QStringLiteral("abc"), QStringLiteral("ABC"), O::greater}, // by character code
        {Variant(), 0, O::equivalent},
        {Variant(), QString(), O::equivalent},
        {Variant(), Variant(), O::equivalent},
        {true, -1, O::equivalent},
        {VbCurrency{25000}, 2.5, O::equivalent},
        {VbCurrency{25000}, VbCurrency{25001}, O::less},
        {dt(2026, 12, 14), QStringLiteral("12/14/2026"), O::equivalent},
        {dt(2026, 12, 14), dt(2026, 12, 15), O::less},
        {dt(1899, 12, 29, 6), dt(1899, 12, 29, 18), O::less}, // before day 0 too
        {Variant::null(), 5, O::unordered},
        {Variant::null(), Variant::null(), O::unordered},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(vbCompare(c.a, c.b) == c.expected)
            << c.a.str().toStdString() << " vs " << c.b.str().toStdString();
    }
    // Passing Qt::CaseInsensitive makes strings equal regardless of case.
    EXPECT_TRUE(vbCompare(QStringLiteral("abc"), QStringLiteral("ABC"), Qt::CaseInsensitive) == 0);
    // A comparison with Null counts as false, but == stays an equivalence.
    EXPECT_FALSE(Variant::null() < Variant(5));
    EXPECT_FALSE(Variant::null() >= Variant(5));
    EXPECT_TRUE(Variant::null() == Variant::null());
    // Null == 0 is false. 3 < "12" holds because "12" reads as a number; compared as text, "12"
    // would come first.
    EXPECT_FALSE(Variant::null() == Variant(0));
    EXPECT_TRUE(Variant(QStringLiteral("5")) == Variant(5));
    EXPECT_TRUE(Variant(3) < Variant(QStringLiteral("12")));
}

// Copies and assignments between every kind of value leave each side whole: the type and value
// of the copy, a string replaced by a number and back, a value assigned to itself, a moved-from
// value that can be assigned again.
TEST(Variant, CopiesAndAssignmentsKeepTypeAndValue)
{
    // One value of each kind, including Empty, Null and a null QString.
    const Variant values[] = {Variant(),
                              Variant::null(),
                              Variant(true),
                              Variant(short(-7)),
                              Variant(123456),
                              Variant(2.5f),
                              Variant(-0.125),
                              Variant(VbCurrency{12345678}),
                              Variant(VbDate{45000.75}),
                              Variant(QStringLiteral("Springfield")),
                              Variant(QString())};
    auto same = [](const Variant &a, const Variant &b) {
        if (a.type() != b.type())
            return false;
        if (a.isNull() || a.isEmpty())
            return true;
        if (a.isString())
            return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
        return a.toDouble() == b.toDouble();
    };
    // All 121 ordered pairs go through copy construction, copy and move assignment, reuse of the
    // moved-from value, and move construction.
    for (const Variant &a : values) {
        for (const Variant &b : values) {
            Variant copy(a);
            EXPECT_TRUE(same(copy, a));
            copy = b;
            EXPECT_TRUE(same(copy, b));
            Variant moved(a);
            Variant target(b);
            target = std::move(moved);
            EXPECT_TRUE(same(target, a));
            moved = b; // a moved-from value takes a new one
            EXPECT_TRUE(same(moved, b));
            Variant constructed(std::move(target));
            EXPECT_TRUE(same(constructed, a));
        }
        Variant self(a);
        const Variant &alias = self;
        self = alias;
        EXPECT_TRUE(same(self, a));
    }
    // Strings are shared, not cut off, by copies that outlive the original.
    QString text = QStringLiteral("Project 7-1");
    Variant kept;
    {
        const Variant first(text);
        kept = first;
    }
    // Changing text after first is gone must not reach the copy held in kept.
    text[0] = QLatin1Char('X');
    EXPECT_EQ(kept.toString(), QStringLiteral("Project 7-1"));
}
