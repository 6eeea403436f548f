/*
 * Checks the VB-style conversions brought in through VbTestUtil.h: Val, IsNumeric, CInt and CLng,
 * CDbl, CCur, CBool, CStr, IsDate and CDate, and parseTypedDate. Most tests are tables of inputs
 * and expected results run in a loop. For cases that must raise, errorOf gives the VbError number.
 * The date tests install a FixedClock so that text without a year takes 2026. The last test checks
 * that Format's output reads back through CDate unchanged.
 */
#include "VbTestUtil.h"

#include <cmath>
#include <limits>

using namespace zentrak;
using namespace zentrak::test;

TEST(Conversions, ValReadsTheLeadingNumber)
{
    struct Case
    {
        const char *text;
        double expected;
    };
    // Val skips spaces, tabs and newlines anywhere in the text, and stops at the first character
    // that cannot continue the number. It returns 0 when nothing starts a number, so "1,234" gives
    // 1 and "$5" gives 0. Short &H values wrap as 16-bit and long ones as 32-bit, so &HFFFF and
    // &HFFFFFFFF are both -1 while &H10000 stays 65536. &O and a bare & read octal, so &17 is 15,
    // and D works as an exponent letter like E.
    const Case cases[] = {
        {"12abc", 12},
        {" 1 2 3", 123},
        {"&HFF", 255},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&O17", 15},
        {"&17", 15},
        {"abc", 0},
        {"", 0},
        {"-12.5e2x", -1250},
        {"1,234", 1},
        {"$5", 0},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"1e", 1},
        {"1d2", 100},
        {"  -  3", -3},
        {"\t4\n2", 42},
        {"+7", 7},
        {"12345.6", 12345.6},
        {"400.2 miles", 400.2},
        {"-", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Conversions, IsNumericFollowsTheConversion)
{
    struct Case
    {
        Variant value;
        bool expected;
    };
    // Unlike Val, IsNumeric needs the whole text to convert. A dollar sign, thousands separators,
    // parentheses and a trailing minus are allowed. Trailing letters, an inner space, a doubled
    // sign and an exponent out of range are not. Null and dates are not numeric, while an empty
    // Variant, booleans and currency are.
    const Case cases[] = {
        {QStringLiteral("12"), true},
        {QStringLiteral(" 12 "), true},
        {QStringLiteral("$1,234.50"), true},
        {QStringLiteral("(5)"), true},
        {QStringLiteral("-5"), true},
        {QStringLiteral("5-"), true},
        {QStringLiteral("-$5"), true},
        {QStringLiteral("1e5"), true},
        {QStringLiteral("&HFF"), true},
        {QStringLiteral(".5"), true},
        {QStringLiteral("12abc"), false},
        {QStringLiteral(""), false},
        {QStringLiteral("abc"), false},
        {QStringLiteral("."), false},
        {QStringLiteral("$"), false},
        {QStringLiteral("1 000"), false},
        {QStringLiteral("(5"), false},
        {QStringLiteral("--5"), false},
        {QStringLiteral("1e999"), false},
        {QStringLiteral("12/14/2026"), false},
        {Variant::null(), false},
        {Variant(), true},
        {dt(2026, 12, 14), false},
        {5, true},
        {true, true},
        {VbCurrency{1}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNumeric(c.value), c.expected) << c.value.str().toStdString();
}

TEST(Conversions, WholeNumbersRoundHalfToEven)
{
    struct Case
    {
        Variant value;
        int expected; // or the error number, below
        long error;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. True converts to
    // -1, and currency of 25000 ten-thousandths (2.5) rounds to 2. The range is checked after
    // rounding: 32767.5 rounds to 32768 and overflows, while -32768.5 rounds to -32768 and fits.
    const Case cases[] = {
        {0.5, 0, 0},
        {1.5, 2, 0},
        {2.5, 2, 0},
        {3.5, 4, 0},
        {-0.5, 0, 0},
        {-1.5, -2, 0},
        {-2.5, -2, 0},
        {2.6, 3, 0},
        {QStringLiteral("2.5"), 2, 0},
        {QStringLiteral("$1,234.5"), 1234, 0},
        {true, -1, 0},
        {Variant(), 0, 0},
        {VbCurrency{25000}, 2, 0},
        {32767.4, 32767, 0},
        {-32768.5, -32768, 0},
        {32767.5, 0, vberr::Overflow},
        {-32769, 0, vberr::Overflow},
        {QStringLiteral("abc"), 0, vberr::TypeMismatch},
        {Variant::null(), 0, vberr::InvalidUseOfNull},
    };
    for (const auto &c : cases) {
        // Null has no text, so it is named directly for the failure message.
        const std::string what = c.value.isNull() ? "Null" : c.value.str().toStdString();
        if (c.error) {
            EXPECT_EQ(errorOf([&] { CInt(c.value); }), c.error) << what;
        } else {
            EXPECT_EQ(CInt(c.value), c.expected) << what;
            // Inside the Integer range, CLng agrees with CInt; its own wider limits are checked
            // after the loop.
            EXPECT_EQ(CLng(c.value), c.expected) << what;
        }
    }
    EXPECT_EQ(CLng(2147483647.4), 2147483647L);
    EXPECT_EQ(CLng(-2147483648.5), -2147483648L);
    EXPECT_EQ(CLng(40000), 40000L);
    EXPECT_EQ(errorOf([] { CLng(2147483647.5); }), vberr::Overflow);
    EXPECT_EQ(errorOf([] { CLng(1e10); }), vberr::Overflow);
    // NaN raises Overflow, not TypeMismatch.
    EXPECT_EQ(errorOf([] { CLng(std::numeric_limits<double>::quiet_NaN()); }), vberr::Overflow);
}

TEST(Conversions, NumbersAndMoneyFromText)
{
    struct Case
    {
        const char *text;
        double expected;
    };
    // CDbl accepts the money forms that Val stops at: separators, a dollar sign, parentheses for a
    // negative and a trailing minus.
    const Case cases[] = {
        {"1,234.5", 1234.5},
        {"$1,234.50", 1234.5},
        {"($1,234.50)", -1234.5},
        {"-$5", -5},
        {"5-", -5},
        {" 7 ", 7},
        {"1D3", 1000},
        {"&H10", 16},
        {"1.", 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CDbl(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(errorOf([] { CDbl(QStringLiteral("12abc")); }), vberr::TypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(Variant::null()); }), vberr::InvalidUseOfNull);

    // Currency holds a whole count of ten-thousandths, so $1,234.5678 becomes 12345678.
    EXPECT_EQ(CCur(QStringLiteral("$1,234.5678")).tenThousandths, 12345678);
    EXPECT_EQ(CCur(2.00025).tenThousandths, 20002); // four places, half to even
    // 2.00015 lies halfway between 20001 and 20002 ten-thousandths and goes to the even 20002.
    EXPECT_EQ(CCur(2.00015).tenThousandths, 20002);
    EXPECT_EQ(CCur(40000).tenThousandths, 400000000);
    // 1e15 needs 1e19 ten-thousandths, which is more than a signed 64-bit count can hold.
    EXPECT_EQ(errorOf([] { CCur(1e15); }), vberr::Overflow);
    const VbCurrency most{std::numeric_limits<std::int64_t>::max()};
    EXPECT_EQ(errorOf([&] { (void)(most + VbCurrency{1}); }), vberr::Overflow);
    // (12345 + 5) * 2 = 24700 ten-thousandths; both the sum and the product stay in currency.
    EXPECT_EQ((VbCurrency{12345} + VbCurrency{5}) * 2.0, VbCurrency{24700});

    // CBool trims the text and ignores case for True and False, reads numeric text as true when it
    // is nonzero, and refuses other words.
    EXPECT_TRUE(CBool(QStringLiteral(" true ")));
    EXPECT_FALSE(CBool(QStringLiteral("False")));
    EXPECT_TRUE(CBool(QStringLiteral("-1")));
    EXPECT_FALSE(CBool(0.0));
    EXPECT_EQ(errorOf([] { CBool(QStringLiteral("yes")); }), vberr::TypeMismatch);
}

TEST(Conversions, TextOfValues)
{
    struct Case
    {
        Variant value;
        const char *expected;
    };
    // 123456789012345, with 15 digits, prints whole, while 1234567890123456 is cut to 15
    // significant digits in E notation; 1e16 is written 1E+16. Dates print as month/day/year with
    // a 12-hour time. A date with no time prints only the date, and serial 0 prints only the time.
    const Case cases[] = {
        {2.5, "2.5"},
        {0.1 + 0.2, "0.3"},
        {1e16, "1E+16"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {0.1f, "0.1"},
        {-0.0, "0"},
        {42, "42"},
        {VbCurrency{1000}, "0.1"},
        {VbCurrency{-5}, "-0.0005"},
        {VbCurrency{12345678}, "1234.5678"},
        {true, "True"},
        {dt(2026, 12, 14), "12/14/2026"},
        {dt(2026, 1, 5, 15, 4, 5), "1/5/2026 3:04:05 PM"},
        {TimeSerial(9, 5, 0), "9:05:00 AM"},
        {VbDate{0}, "12:00:00 AM"},
        {Variant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CStr(c.value), QString::fromLatin1(c.expected));
    EXPECT_EQ(errorOf([] { CStr(Variant::null()); }), vberr::InvalidUseOfNull);
}

// A date field's text: its calendar day, the time typed with it dropped (also before 1899, where
// the serial is below 0); a time of day alone is no day at all, not the serial's first day.
TEST(Conversions, TypedDatesNeedTheirDay)
{
    // Pins today to June 1, 2026, so "12/14" takes the year 2026.
    FixedClock clock(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    const struct
    {
        const char *text;
        QDate expected; // invalid: no date
    } cases[] = {
        {"12/14/2026", QDate(2026, 12, 14)},
        {"Wednesday, September 30, 2026", QDate(2026, 9, 30)},
        {"12/14/2026 3:04 PM", QDate(2026, 12, 14)},
        {"1/1/1800 6:00 PM", QDate(1800, 1, 1)},
        {"12/30/1899", QDate(1899, 12, 30)},
        {"12/14", QDate(2026, 12, 14)},
        {"3:04 PM", {}},
        {"0:00", {}},
        {"abc", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        VbDate d;
        // The return value says whether the text was read; d is checked only when it was.
        const bool read = parseTypedDate(QString::fromLatin1(c.text), d);
        EXPECT_EQ(read, c.expected.isValid());
        if (read) {
            EXPECT_EQ(vbDateToQDate(d), c.expected);
            // Any time typed with the date is dropped, leaving midnight.
            EXPECT_EQ(vbSecondsOfDay(d), 0);
        }
    }
}

TEST(Conversions, DatesFromText)
{
    FixedClock clock(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    struct Case
    {
        const char *text;
        QDateTime expected; // invalid: no date
    };
    // Builds the expected QDateTime, with the time defaulting to midnight.
    auto on = [](int y, int m, int d, int h = 0, int n = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, n, s));
    };
    // Month/day is read first, and day/month only when the first number cannot be a month. A month
    // and year alone give the 1st, and a time alone falls on the zero day, December 30, 1899.
    // Two-digit years 00 to 29 mean 20xx and 30 to 99 mean 19xx. Impossible calendar days,
    // trailing characters, bare numbers, hours past 23 and 13 PM are refused.
    const Case cases[] = {
        {"12/14/2026", on(2026, 12, 14)},
        {"MM/DD/YYYY", {}},
        {"01/05/2004", on(2004, 1, 5)},
        {"1/2/29", on(2029, 1, 2)}, // two-digit years: 1930-2029
        {"1/2/30", on(1930, 1, 2)},
        {"12/31/99", on(1999, 12, 31)},
        {"1/1/00", on(2000, 1, 1)},
        {"12-14-2026", on(2026, 12, 14)},
        {"1-5-2004", on(2004, 1, 5)},
        {"12.14.2026", on(2026, 12, 14)},
        {"2026-12-14", on(2026, 12, 14)},
        {"December 14, 2026", on(2026, 12, 14)},
        {"Dec 14 2026", on(2026, 12, 14)},
        {"14-Dec-26", on(2026, 12, 14)},
        {"14 december 2026", on(2026, 12, 14)},
        {"Monday, December 14, 2026", on(2026, 12, 14)},
        {"December 2026", on(2026, 12, 1)},
        {"Dec 14", on(2026, 12, 14)},
        {"12/14", on(2026, 12, 14)},    // the current year
        {"13/5/2026", on(2026, 5, 13)}, // no 13th month: read as day/month
        {"12/2026", on(2026, 12, 1)},
        {"12/99", on(1999, 12, 1)},
        {"400.2", {}},
        {"12345.6", {}},
        {"2/29/2024", on(2024, 2, 29)},
        {"2/29/2026", {}},
        {"2/30/2026", {}},
        {"13/45/2026", {}},
        {"0/0/2026", {}},
        {"12/14/10000", {}},
        {"12/14/2026x", {}},
        {"abc", {}},
        {"", {}},
        {"   ", {}},
        {"5", {}},
        {"December", {}},
        {"9:5", on(1899, 12, 30, 9, 5)},
        {"9:30:45", on(1899, 12, 30, 9, 30, 45)},
        {"3:04:05 PM", on(1899, 12, 30, 15, 4, 5)},
        {"3 pm", on(1899, 12, 30, 15, 0)},
        {"3PM", on(1899, 12, 30, 15, 0)},
        {"12:30 AM", on(1899, 12, 30, 0, 30)},
        {"12:00 PM", on(1899, 12, 30, 12, 0)},
        {"930:00", {}},
        {"25:00", {}},
        {"12:60", {}},
        {"13:00 PM", {}},
        {"9:", {}},
        {"PM", {}},
        {"12/14/2026 3:04 PM", on(2026, 12, 14, 15, 4)},
        {"3:04 PM 12/14/2026", on(2026, 12, 14, 15, 4)},
        {"2026-12-14 15:04:05", on(2026, 12, 14, 15, 4, 5)},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // IsDate and the conversion must agree: text that IsDate accepts converts, and text it
        // refuses makes CDate raise TypeMismatch.
        EXPECT_EQ(IsDate(text), c.expected.isValid()) << c.text;
        if (c.expected.isValid())
            EXPECT_EQ(Variant(text).toQDateTime(), c.expected) << c.text;
        else
            EXPECT_EQ(errorOf([&] { CDate(text); }), vberr::TypeMismatch) << c.text;
    }
    EXPECT_TRUE(IsDate(dt(2026, 12, 14)));
    // A number is not a date to IsDate, though CDate converts it: serial 46370.5 is noon on
    // December 14, 2026, as the next lines show.
    EXPECT_FALSE(IsDate(46370));
    EXPECT_FALSE(IsDate(Variant::null()));
    EXPECT_FALSE(IsDate(Variant()));
    EXPECT_EQ(CDate(46370.5), dt(2026, 12, 14, 12, 0, 0));
    // 1e9 days is past the range of dates, so the conversion raises Overflow.
    EXPECT_EQ(errorOf([] { CDate(1e9); }), vberr::Overflow);
    // What Format writes, CDate reads back unchanged.
    const VbDate d = dt(2026, 12, 14, 15, 4, 5);
    for (const char *p : {"MM/DD/YYYY hh:nn:ss", "General Date", "Long Date", "Medium Date"}) {
        const QString text = Format(d, p);
        EXPECT_EQ(Format(CDate(text), p), text) << p;
    }
}
