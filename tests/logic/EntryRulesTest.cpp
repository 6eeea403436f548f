// The entry rules of the three logs as pure functions: time, date, odometer and cost.

#include "TimelogTestUtil.h"
#include "logic/modLogEntry.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

namespace zentrak {
namespace {

// One row of the time table: the typed text, whether it goes in the end field, the text the rule
// should leave, and whether it should beep.
struct TimeCase
{
    const char *typed;
    bool isEnd;
    const char *expected;
    bool beep;
};

// Each typed time goes through TimeFieldRule. A time it reads comes back as zero-padded HH:MM,
// with seconds dropped and AM/PM moved to the 24-hour clock; "5:15 PM" gives 17:15 and "12:30 AM"
// gives 00:30. A time it cannot read comes back unchanged with the beep set.
TEST(EntryRules, TimeRuleNormalisesOrKeepsWhatIsNoTime)
{
    // Only one or two digits are taken without a colon ("7", "13", "0"), so "930" and "0930" are
    // refused. "24:00", "23:60", "12:61", "25" and "13p" are out of range and are kept as typed
    // with a beep. An empty text beeps only in the end field.
    const TimeCase cases[] = {
        {"7", false, "07:00", false},
        {"7:3", false, "07:03", false},
        {"9:", false, "09:00", false},
        {"13", true, "13:00", false},
        {"9:5", true, "09:05", false},
        {"9:30:45", false, "09:30", false},
        {"5:15 PM", true, "17:15", false},
        {"1:00 PM", false, "13:00", false},
        {"1 pm", true, "13:00", false},
        {"1:PM", false, "13:00", false},
        {"12:30 AM", false, "00:30", false},
        // The 12-hour clock as it is typed in a hurry, without the "M".
        {"9p", true, "21:00", false},
        {"9 a", false, "09:00", false},
        {"12p", true, "12:00", false},
        {"12a", false, "00:00", false},
        {"9:30p", true, "21:30", false},
        {"13p", true, "13p", true},
        {"p", false, "p", true},
        {"24:00", false, "24:00", true},
        {"23:60", true, "23:60", true},
        {"0930", false, "0930", true},
        {"0", false, "00:00", false},
        {"25", false, "25", true},
        {"930", false, "930", true},
        {"abc", true, "abc", true},
        {"12:61", false, "12:61", true},
        {"", false, "", false}, // an empty start is left alone
        {"", true, "", true},   // an empty end beeps
    };
    for (const TimeCase &c : cases) {
        // The trace names the field as well as the text, because the empty text appears twice with
        // opposite beeps.
        SCOPED_TRACE(std::string(c.typed) + (c.isEnd ? " (end)" : " (start)"));
        const TimeRuleResult r = TimeFieldRule(QString::fromLatin1(c.typed), c.isEnd);
        EXPECT_EQ(r.text, QString::fromLatin1(c.expected));
        EXPECT_EQ(r.beep, c.beep);
    }
}

// An accepted date comes back as M/D/YYYY without leading zeros. A two-digit year like "24" reads
// as 2024. A missing year takes the current one, so that expected text is built at run time.
// Impossible dates such as 13/45 or 02/30, words, and dates at the calendar's ends come back as
// typed.
TEST(EntryRules, DateRuleWritesTheShortDateOrKeepsWhatIsNoDate)
{
    const int year = QDate::currentDate().year();
    const struct
    {
        QString typed;
        QString expected;
    } cases[] = {
        {QStringLiteral("01/08/2024"), QStringLiteral("1/8/2024")},
        {QStringLiteral("1-8-24"), QStringLiteral("1/8/2024")},
        {QStringLiteral("3/7"), QStringLiteral("3/7/%1").arg(year)},
        {QStringLiteral("Jan 14, 2024"), QStringLiteral("1/14/2024")},
        {QStringLiteral("13/45/2024"), QStringLiteral("13/45/2024")},
        {QStringLiteral("02/30/2026"), QStringLiteral("02/30/2026")},
        {QStringLiteral("hello"), QStringLiteral("hello")},
        // A date the program refuses is kept as typed too, for Save to name.
        {QStringLiteral("01/01/0100"), QStringLiteral("01/01/0100")},
        {QStringLiteral("12/31/9999"), QStringLiteral("12/31/9999")},
        {QStringLiteral("12/31/9998"), QStringLiteral("12/31/9998")},
        {QStringLiteral("01/01/1000"), QStringLiteral("1/1/1000")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(DateFieldRule(c.typed), c.expected);
    }
}

// ParseEntryDate takes only 01/01/1000 through 12/31/9998. Each accepted date must format back
// with MM/DD/YYYY to exactly the typed text, so the 1752 and 1899 rows check that the round trip
// also holds inside the range. Times and empty text are refused.
TEST(EntryRules, EntryDatesStayWhereTheirWeekAndMonthCanBeComputed)
{
    const struct
    {
        const char *typed;
        bool accepted;
    } cases[] = {
        {"01/01/1000", true},  {"12/31/9998", true},  {"09/14/1752", true},  {"12/30/1899", true},
        {"12/31/0999", false}, {"01/01/0100", false}, {"01/01/9999", false}, {"12/31/9999", false},
        {"hello", false},      {"", false},           {"9:30", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        VbDate date;
        EXPECT_EQ(ParseEntryDate(QString::fromLatin1(c.typed), date), c.accepted);
        if (c.accepted) {
            // Format with MM/DD/YYYY keeps the leading zeros, so the typed text is the expected
            // output.
            EXPECT_EQ(Format(Variant(date), QStringLiteral("MM/DD/YYYY")),
                      QString::fromLatin1(c.typed));
        }
    }
    // The refusal names the field and the dates it takes.
    EXPECT_EQ(
        EntryDateMessage(),
        QStringLiteral("Please enter a valid Date (MM/DD/YYYY) from 01/01/1000 to 12/31/9998"));
}

// WeekOfDate gives the Monday and Sunday of a date's week. January 1, 2025 is a Wednesday, so its
// Monday falls in the year before. 12/26/9999 is itself a Sunday, so its week still fits, and it
// is passed as text to show that strings are read too.
TEST(EntryRules, WeekOfDateAtTheCalendarsEnds)
{
    VbDate monday, sunday;
    ASSERT_TRUE(WeekOfDate(Variant(QDate(2025, 1, 1)), monday, sunday));
    EXPECT_EQ(vbDateToQDate(monday), QDate(2024, 12, 30));
    EXPECT_EQ(vbDateToQDate(sunday), QDate(2025, 1, 5));
    ASSERT_TRUE(WeekOfDate(Variant(QStringLiteral("12/26/9999")), monday, sunday));
    EXPECT_EQ(vbDateToQDate(sunday), QDate(9999, 12, 26));

    // A week that leaves the calendar, or no date at all: nothing is computed and nothing raised.
    const VbDate before = monday;
    // The last and first dates of the calendar have weeks reaching past it. Empty text, null and
    // "x" hold no date.
    for (const Variant &v : {Variant(QDate(9999, 12, 31)), Variant(QDate(100, 1, 1)),
                             Variant(QString()), Variant::null(), Variant(QStringLiteral("x"))}) {
        EXPECT_FALSE(WeekOfDate(v, monday, sunday));
        EXPECT_EQ(monday, before);
    }
}

// The checks run in order: a start that is empty or only spaces is StartMissing, even when the end
// is empty too. Then an unreadable start, then an unreadable end. Last, the end must be strictly
// later than the start, so an equal end or an empty end after a valid start is OutOfOrder. 12-hour
// and 24-hour forms are compared by their value.
TEST(EntryRules, TimePairNamesTheFieldAtFault)
{
    const struct
    {
        const char *start;
        const char *end;
        TimePair expected;
    } cases[] = {
        {"08:30", "17:15", TimePair::InOrder},      {"1:00 PM", "17:00", TimePair::InOrder},
        {"", "17:00", TimePair::StartMissing},      {"  ", "17:00", TimePair::StartMissing},
        {"", "", TimePair::StartMissing},           {"ab", "17:00", TimePair::StartInvalid},
        {"24:00", "17:00", TimePair::StartInvalid}, {"08:00", "23:60", TimePair::EndInvalid},
        {"09:00", "", TimePair::OutOfOrder},        {"09:00", "09:00", TimePair::OutOfOrder},
        {"17:00", "1:00 PM", TimePair::OutOfOrder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        VbDate start, end;
        EXPECT_EQ(
            CheckTimePair(QString::fromLatin1(c.start), QString::fromLatin1(c.end), start, end),
            c.expected);
    }
}

// The name is overwritten, and true returned, only for a date that reads. January 14, 2024 is a
// Sunday. Seeding with Friday makes the overwrite visible.
TEST(EntryRules, WeekdayNameFollowsOnlyReadableDates)
{
    QString name = QStringLiteral("Friday");
    EXPECT_TRUE(WeekdayNameOf(QStringLiteral("01/14/2024"), name));
    EXPECT_EQ(name, QStringLiteral("Sunday"));
    // Half typed or cleared: the previous name stays.
    EXPECT_FALSE(WeekdayNameOf(QStringLiteral("01/"), name));
    EXPECT_FALSE(WeekdayNameOf(QString(), name));
    EXPECT_EQ(name, QStringLiteral("Sunday"));
}

// When the typed end's integer part is shorter than the begin reading's and longer than one
// character, the missing leading digits come from the begin. For "12345.6" and "400", five digits
// against three, "12" is prefixed to give "12400", and the begin's decimal is not copied. Nothing
// carries over, so "120" after 99950 gives 99120. ReadingFieldRule then shows one decimal,
// dropping leading zeros ("0400" to "400.0") and leaving text it cannot read as typed.
TEST(EntryRules, OdometerCompletionAndOneDecimal)
{
    const struct
    {
        const char *begin;
        const char *typedEnd;
        const char *completed;
        const char *shown;
    } cases[] = {
        {"12345.6", "400", "12400", "12400.0"},
        {"12345.6", "400.2", "12400.2", "12400.2"},
        {"12345.6", "12400.5", "12400.5", "12400.5"}, // not smaller: as typed
        {"12345.6", "5", "5", "5.0"},                 // one character: too short
        {"500.0", "0400", "0400", "400.0"},           // integer part not shorter
        {"99950.0", "120", "99120", "99120.0"},       // nothing carries over
        {"", "400", "400", "400.0"},                  // no begin reading
        {"12345.6", "", "", ""},
        {"12345.6", "abc", "12abc", "12abc"}, // no number counts as 0: completed, not reformatted
        {"12,345.66", "12400", "12400", "12400.0"},
        {"12345.6", "1e400", "1e400", "1e400"}, // beyond any number: as typed
        {"1e400", "400", "400", "400.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " / " + c.typedEnd);
        // The completed text then goes through the leaving rule, as when the end field loses
        // focus.
        const QString completed =
            CompleteOdometer(QString::fromLatin1(c.begin), QString::fromLatin1(c.typedEnd));
        EXPECT_EQ(completed, QString::fromLatin1(c.completed));
        EXPECT_EQ(ReadingFieldRule(completed), QString::fromLatin1(c.shown));
    }
    // Two decimals are rounded to one and the thousands comma is dropped: 12,345.66 shows as
    // 12345.7.
    EXPECT_EQ(ReadingFieldRule(QStringLiteral("12,345.66")), QStringLiteral("12345.7"));
    EXPECT_EQ(ReadingFieldRule(QStringLiteral("850")), QStringLiteral("850.0"));
}

// Miles are written only when both readings read as numbers above zero. The difference end minus
// begin shows one decimal and at least two integer digits: 105.25 - 100 = 5.25 shows "05.3", and
// 1000.0 - 999.9 shows "00.1". A negative difference still shows, as "-100.0". "1,200" reads as 1,
// so 1300 - 1 = 1299.0.
TEST(EntryRules, MilesDrivenOnlyWhenBothReadingsArePositive)
{
    const struct
    {
        const char *begin;
        const char *end;
        bool shown;
        const char *miles;
    } cases[] = {
        {"12345.6", "12400.0", true, "54.4"},
        {"100", "105.25", true, "05.3"},
        {"999.9", "1000.0", true, "00.1"},
        {"500", "400", true, "-100.0"},
        {"12345.6", "", false, ""},
        {"", "400", false, ""},
        {"abc", "400", false, ""},
        {"1,200", "1300", true, "1299.0"}, // a thousands comma ends the number
        {"100", "1e400", false, ""},       // beyond any number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " / " + c.end);
        // The sentinel proves the out-parameter is untouched when nothing is shown.
        QString miles = QStringLiteral("unchanged");
        EXPECT_EQ(MilesDriven(QString::fromLatin1(c.begin), QString::fromLatin1(c.end), miles),
                  c.shown);
        EXPECT_EQ(miles, c.shown ? QString::fromLatin1(c.miles) : QStringLiteral("unchanged"));
    }
}

// ParseMealCost reads the shown form (dollar sign, thousands commas, parentheses for a negative)
// and plain typed numbers with surrounding spaces. It refuses words, empty text, malformed numbers
// and any amount beyond 9999999.99 either way. The fifteen-digit row is refused although it starts
// with a zero.
TEST(EntryRules, MealCostReadsTheShownAndTypedForms)
{
    const struct
    {
        const char *text;
        bool ok;
        double amount;
    } cases[] = {
        {"$1,234.50", true, 1234.5},
        {"($12.50)", true, -12.5},
        {"12.5", true, 12.5},
        {"-3", true, -3.0},
        {"$0.00", true, 0.0},
        {" 7.25 ", true, 7.25},
        {"twelve", false, 0.0},
        {"", false, 0.0},
        {"12..5", false, 0.0},
        {"1e30", false, 0.0}, // beyond a money amount
        // The largest amounts whose shown form fills the box, and the first ones beyond.
        {"9999999.99", true, 9999999.99},
        {"-9999999.99", true, -9999999.99},
        {"10000000", false, 0.0},
        {"012345678901234", false, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        VbCurrency cost;
        EXPECT_EQ(ParseMealCost(QString::fromLatin1(c.text), cost), c.ok);
        if (c.ok) {
            EXPECT_EQ(cost, VbCurrency::fromDouble(c.amount));
        }
    }
    // Round trip through the shown form.
    for (double amount : {-12.5, 1234.5, 0.07}) {
        VbCurrency cost;
        const QString shown = Format(Variant(amount), QStringLiteral("$#,##0.00;($#,##0.00)"));
        ASSERT_TRUE(ParseMealCost(shown, cost)) << shown.toStdString();
        EXPECT_EQ(cost, VbCurrency::fromDouble(amount));
    }
}

// The save conversions mirror the leaving rules. A time becomes a VbDate holding only a time of
// day, with seconds cut to zero (17:15:59 becomes 17:15:00). A date becomes a VbDate. A reading
// becomes a double that takes thousands commas but no trailing letters. Empty text fails each of
// them.
TEST(EntryRules, SaveConversionsRefuseWhatDoesNotConvert)
{
    VbDate t;
    ASSERT_TRUE(ParseTimeField(QStringLiteral("7"), t));
    EXPECT_EQ(Format(Variant(t), QStringLiteral("HH:MM")), QStringLiteral("07:00"));
    // A whole part of zero in the serial means the value carries no day.
    EXPECT_DOUBLE_EQ(std::trunc(t.serial), 0.0); // a time of day, no date part
    ASSERT_TRUE(ParseTimeField(QStringLiteral("17:15:59"), t));
    EXPECT_EQ(Format(Variant(t), QStringLiteral("HH:MM:SS")), QStringLiteral("17:15:00"));
    EXPECT_FALSE(ParseTimeField(QString(), t));
    EXPECT_FALSE(ParseTimeField(QStringLiteral("25"), t));

    VbDate d;
    ASSERT_TRUE(ParseDateField(QStringLiteral("01/14/2024"), d));
    EXPECT_EQ(vbDateToQDate(d), QDate(2024, 1, 14));
    EXPECT_FALSE(ParseDateField(QString(), d));
    EXPECT_FALSE(ParseDateField(QStringLiteral("soon"), d));

    double reading = 0;
    EXPECT_TRUE(ParseReadingField(QStringLiteral("12,400.5"), reading));
    EXPECT_DOUBLE_EQ(reading, 12400.5);
    EXPECT_FALSE(ParseReadingField(QStringLiteral("12a"), reading));
    EXPECT_FALSE(ParseReadingField(QString(), reading));
    // A reading the box could not show whole is refused, and the leaving rule keeps it as typed.
    EXPECT_TRUE(ParseReadingField(QStringLiteral("-9999999.9"), reading));
    EXPECT_EQ(ReadingFieldRule(QStringLiteral("-9999999.9")), QStringLiteral("-9999999.9"));
    // An eight-digit reading, ten digits led by a zero, and exponent forms are refused on save.
    // The leaving rule returns them untouched, so they stay as typed.
    for (const char *far : {"10000000", "0123456789", "1E+300", "1e400"}) {
        EXPECT_FALSE(ParseReadingField(QLatin1String(far), reading)) << far;
        EXPECT_EQ(ReadingFieldRule(QLatin1String(far)), QLatin1String(far));
    }
}

} // namespace
} // namespace zentrak
