/*
 * Checks Format across number, section, named, date, text and week-of-year patterns, and under a
 * German default locale. Each Case row pairs a value and a pattern with the expected text, and
 * check runs a range of rows. The expectations fix United States output: comma thousands, period
 * decimals, English names, dollar currency and month-first dates.
 */
#include "VbTestUtil.h"

#include <QLocale>
#include <clocale>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// One Format expectation; value is a Variant, so a table can mix numbers, text, dates, currency,
// Null and Empty.
struct Case
{
    Variant value;
    const char *pattern;
    const char *expected;
};

// Walks the half-open range, reading pattern and expected text as UTF-8 and naming the value
// through str() on failure.
void check(const Case *begin, const Case *end)
{
    for (const Case *c = begin; c != end; ++c) {
        EXPECT_EQ(Format(c->value, QString::fromUtf8(c->pattern)), QString::fromUtf8(c->expected))
            << "value " << c->value.str().toStdString() << ", pattern " << c->pattern;
    }
}

} // namespace

TEST(Format, NumberPatterns)
{
    // Rounding is half away from zero on the decimal digits, so 5.25 under 0#.0 gives 05.3, with
    // the leading 0 padding a digit. A trailing comma divides by a thousand, so 1234567 gives
    // 1,235. A lone # prints nothing for 0, and 0.## keeps the point even with no decimals.
    // VbCurrency{12345678} prints as 1,234.5678, so currency counts ten-thousandths.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {1234567, "#,##0", "1,234,567"},
        {30, "#,##0", "30"},
        {0, "#,##0", "0"},
        {12, "#,##0;-#,##0", "12"},
        {-1234567, "#,##0;-#,##0", "-1,234,567"},
        {3, "#0", "3"},
        {13, "#0", "13"},
        {7, "00", "07"},
        {123, "00", "123"},
        {42, "0000", "0042"},
        {54.4, "0#.0", "54.4"},
        {5.25, "0#.0", "05.3"},
        {12345.66, "#0.0", "12345.7"},
        {QStringLiteral("12,345.66"), "#0.0", "12345.7"},
        {0.5, "0.0", "0.5"},
        {9.96, "0.0", "10.0"},
        {2.5, "0", "3"}, // Format rounds half away from zero, unlike CInt
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1.01"}, // on the decimal digits, not the binary value
        {0, "#", ""},
        {5, "#", "5"},
        {1, "0.##", "1."},
        {0.5, "#.##", ".5"},
        {1234567, "#,##0,", "1,235"},
        {0.1234, "0.0%", "12.3%"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {0.000123, "0.00E-00", "1.23E-04"},
        {5551234567LL, "(###) ###-####", "(555) 123-4567"},
        {5, "\"Qty: \"0", "Qty: 5"},
        {5, "0\\%", "5%"},
        {VbCurrency{12345678}, "#,##0.0000", "1,234.5678"},
        {true, "0", "-1"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, SectionsAndMoney)
{
    // Semicolons split the pattern into positive, negative, zero and Null sections. An empty
    // negative section falls back to the first with a minus. Null or Empty with no fourth section
    // gives empty text, and text that does not read as a number comes back unchanged.
    const Case cases[] = {
        {1234.5, "$#,##0.00;($#,##0.00)", "$1,234.50"},
        {-1234.5, "$#,##0.00;($#,##0.00)", "($1,234.50)"},
        {0, "$#,##0.00;($#,##0.00)", "$0.00"},
        {VbCurrency{-5000}, "$#,##0.00;($#,##0.00)", "($0.50)"},
        {QStringLiteral("(1,234.5)"), "$#,##0.00;($#,##0.00)", "($1,234.50)"},
        {-5, "0;;\\Z\\e\\r\\o", "-5"}, // an empty negative section: the first, with a minus
        {0, "0;;\\Z\\e\\r\\o", "Zero"},
        {0, "0;(0);\"nil\"", "nil"},
        {Variant::null(), "0;(0);0;\"n/a\"", "n/a"},
        {Variant::null(), "$#,##0.00", ""},
        {Variant(), "0.00", ""},
        {QStringLiteral("abc"), "0.00", "abc"},
        {QString(), "0.00", ""},
        {-5, "$0.00", "-$5.00"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, NamedPatterns)
{
    const VbDate d = dt(2026, 12, 14, 15, 4, 5);
    // Names match ignoring case. General Date leaves out a midnight time, and the date when only a
    // time is set. Medium Date has a two-digit year, Short Time is 24-hour, and the other times
    // use AM/PM.
    const Case cases[] = {
        {1234.5, "Currency", "$1,234.50"},
        {-1234.5, "currency", "($1,234.50)"},
        {1234.5, "Fixed", "1234.50"},
        {-0.5, "Fixed", "-0.50"},
        {1234.5, "Standard", "1,234.50"},
        {0.12345, "Percent", "12.35%"},
        {0, "Percent", "0.00%"},
        {1234.5, "General Number", "1234.5"},
        {1234.5, "Scientific", "1.23E+03"},
        {0, "Yes/No", "No"},
        {-1, "Yes/No", "Yes"},
        {d, "General Date", "12/14/2026 3:04:05 PM"},
        {dt(2026, 12, 14), "General Date", "12/14/2026"},
        {TimeSerial(9, 5, 0), "General Date", "9:05:00 AM"},
        {d, "Long Date", "Monday, December 14, 2026"},
        {d, "Medium Date", "14-Dec-26"},
        {d, "Short Date", "12/14/2026"},
        {d, "Long Time", "3:04:05 PM"},
        {d, "Medium Time", "03:04 PM"},
        {d, "Short Time", "15:04"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, DatePatterns)
{
    const VbDate d = dt(2026, 12, 14, 15, 4, 5); // a Monday
    const VbDate jan = dt(2004, 1, 5, 0, 30, 0);
    // Codes ignore case, except that mm means minutes right after an hour or right before seconds,
    // and months elsewhere. A number is read as a date serial, 46370 being 12/14/2026. A date
    // under a number pattern prints its serial with the time as a fraction: 15:04:05 is 54245 of
    // 86400 seconds, about 0.628, hence 46370.63.
    const Case cases[] = {
        {d, "mm/dd/yyyy", "12/14/2026"},
        {d, "MM/DD/YYYY", "12/14/2026"},
        {jan, "MM/dd/yyyy", "01/05/2004"},
        {jan, "m/d/yy", "1/5/04"},
        {d, "mmmm", "December"},
        {d, "mmm", "Dec"},
        {d, "dddd", "Monday"},
        {d, "DDDD", "Monday"},
        {d, "ddd", "Mon"},
        {d, "yyyy", "2026"},
        {d, "q", "4"},
        {d, "y", "348"},
        {d, "w", "2"},
        {d, "mmmm d, yyyy", "December 14, 2026"},
        {d, "hh:mm", "15:04"},
        {d, "HH:MM", "15:04"}, // mm after an hour is minutes
        {d, "hh:mm:ss", "15:04:05"},
        {d, "mm:ss", "04:05"}, // and before seconds
        {d, "hh:nn", "15:04"},
        {d, "h:mm AM/PM", "3:04 PM"},
        {d, "h:nn am/pm", "3:04 pm"},
        {d, "h:mm a/p", "3:04 p"},
        {jan, "h:mm AM/PM", "12:30 AM"},
        {dt(2026, 1, 1, 12, 0, 0), "h:mm AM/PM", "12:00 PM"},
        {d, "ddddd", "12/14/2026"},
        {d, "ttttt", "3:04:05 PM"},
        {d, "\"Week \"ww", "Week 51"},
        {d, "dd\\-mmm", "14-Dec"},
        {d, ">mmm", "DEC"},
        {46370, "mm/dd/yyyy", "12/14/2026"}, // numbers are serials
        {QStringLiteral("12/14/2026"), "mmmm", "December"},
        {QStringLiteral("1-5-2004"), "MM/DD/YYYY", "01/05/2004"},
        {QStringLiteral("abc"), "mm/dd/yyyy", "abc"},
        {d, "0.00", "46370.63"}, // dates are serials to number patterns
    };
    check(std::begin(cases), std::end(cases));
    // A fraction of a second rounds to the nearest second, carrying into the next day.
    EXPECT_EQ(Format(VbDate{46370.0 + 86399.6 / 86400.0}, "mm/dd/yyyy hh:mm:ss"),
              QStringLiteral("12/15/2026 00:00:00"));
}

TEST(Format, TextPatterns)
{
    // @ fills from the right, padding short text with leading spaces, and ! fills from the left so
    // the padding trails; & adds no padding. Text longer than the placeholders is kept whole, and
    // a second section serves empty or Null text.
    const Case cases[] = {
        {QStringLiteral("abc"), "@@@@@", "  abc"},
        {QStringLiteral("abc"), "!@@@@@", "abc  "},
        {QStringLiteral("abc"), "&&&&&", "abc"},
        {QStringLiteral("abcdef"), "@@@", "abcdef"},
        {QStringLiteral("5551234"), "@@@-@@@@", "555-1234"},
        {QStringLiteral("abc"), ">", "ABC"},
        {QStringLiteral("ABC"), "<", "abc"},
        {QString(), "@;\"(none)\"", "(none)"},
        {Variant::null(), "@;\"(none)\"", "(none)"},
        {123, "@@@@@", "  123"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, WeekOfYearByFirstDayAndFirstWeek)
{
    // Monday with the four-day rule is the ISO week; the other columns follow the definitions
    // of the week of January 1 and of the first full week.
    struct WeekCase
    {
        VbDate date;
        int firstDay, firstWeek, week;
    };
    // Under vbFirstFourDays, week 1 is the first week with four or more days in the new year;
    // under vbFirstFullWeek, it is the first full week. Earlier days belong to the previous year's
    // last week. 1 January 2026 is a Thursday, so with Sunday weeks it is week 53, and with Monday
    // full weeks it is week 52.
    const WeekCase cases[] = {
        {dt(2026, 12, 14), vbSunday, vbFirstJan1, 51},
        {dt(2026, 12, 31), vbSunday, vbFirstJan1, 53},
        {dt(2000, 12, 31), vbSunday, vbFirstJan1, 54}, // leap year starting on a Saturday
        {dt(2026, 1, 1), vbMonday, vbFirstJan1, 1},
        {dt(2025, 12, 29), vbMonday, vbFirstJan1, 53},
        {dt(2027, 1, 1), vbMonday, vbFirstJan1, 1},
        {dt(2027, 1, 3), vbMonday, vbFirstJan1, 1}, // Sunday ends the Monday week
        {dt(2027, 1, 4), vbMonday, vbFirstJan1, 2},
        {dt(2021, 1, 3), vbSunday, vbFirstJan1, 2},
        {dt(2025, 12, 29), vbMonday, vbFirstFourDays, 1}, // belongs to the next year's week 1
        {dt(2026, 1, 1), vbMonday, vbFirstFourDays, 1},
        {dt(2027, 1, 1), vbMonday, vbFirstFourDays, 53}, // belongs to the previous year
        {dt(2021, 1, 3), vbMonday, vbFirstFourDays, 53},
        {dt(2027, 1, 4), vbMonday, vbFirstFourDays, 1},
        {dt(2026, 1, 1), vbSunday, vbFirstFourDays, 53},
        {dt(2026, 1, 1), vbMonday, vbFirstFullWeek, 52},
        {dt(2026, 1, 5), vbMonday, vbFirstFullWeek, 1},
        {dt(2025, 12, 29), vbMonday, vbFirstFullWeek, 52},
        {dt(2000, 12, 31), vbSunday, vbFirstFullWeek, 53},
        {dt(2026, 12, 14), vbUseSystemDayOfWeek, vbUseSystem, 51},
    };
    for (const auto &c : cases) {
        const QString where = Format(c.date, "mm/dd/yyyy") +
                              QStringLiteral(" %1 %2").arg(c.firstDay).arg(c.firstWeek);
        // Format with ww and DatePart with ww must agree on every row.
        EXPECT_EQ(Format(c.date, "ww", c.firstDay, c.firstWeek), QString::number(c.week))
            << where.toStdString();
        EXPECT_EQ(DatePart("ww", c.date, c.firstDay, c.firstWeek), c.week) << where.toStdString();
    }
    // The report week key: year and two-digit week, Monday weeks, week of January 1.
    EXPECT_EQ(
        Format(dt(2026, 3, 4), "yyyy") +
            Format(dt(2026, 3, 4), "ww", vbMonday, vbFirstJan1).rightJustified(2, QLatin1Char('0')),
        QStringLiteral("202610"));
    // With Monday as the first day, Thursday is day 4.
    EXPECT_EQ(Format(dt(2026, 1, 1), "w", vbMonday), QStringLiteral("4"));
    // A first-day value of 8 is out of range.
    EXPECT_EQ(errorOf([] { Format(dt(2026, 1, 1), "ww", 8); }), vberr::InvalidProcedureCall);
}

TEST(Format, StaysUnitedStatesUnderAnotherLocale)
{
    const QLocale saved;
    // setDefault affects QLocale objects built afterwards, so saved keeps the earlier default for
    // restoring.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The C library locale too, where the machine has it.
    const char *cSaved = std::setlocale(LC_ALL, nullptr);
    // The name setlocale returns may be overwritten by the next call, so it is copied first. If
    // de_DE.UTF-8 is missing, setlocale fails and the C locale stays as it was.
    const std::string cBefore = cSaved ? cSaved : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    const VbDate d = dt(2026, 12, 14, 15, 4, 5);
    EXPECT_EQ(Format(1234.5, "#,##0.00"), QStringLiteral("1,234.50"));
    EXPECT_EQ(Format(-1234.5, "Currency"), QStringLiteral("($1,234.50)"));
    EXPECT_EQ(Format(0.125, "Percent"), QStringLiteral("12.50%"));
    EXPECT_EQ(Format(d, "dddd, mmmm d, yyyy"), QStringLiteral("Monday, December 14, 2026"));
    EXPECT_EQ(Format(d, "Short Date"), QStringLiteral("12/14/2026"));
    EXPECT_EQ(Format(d, "General Date"), QStringLiteral("12/14/2026 3:04:05 PM"));
    EXPECT_EQ(CStr(2.5), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("2.75")), 2.75);
    EXPECT_EQ(CDate(QStringLiteral("12/11/2026")), dt(2026, 12, 11));

    // EXPECT failures do not leave the test, so both locales are restored whatever the results.
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(saved);
}
