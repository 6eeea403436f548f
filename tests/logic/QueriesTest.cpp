// The report builder's date rules, its queries' text and the values it computes for the rows.
#include "TimelogTestUtil.h"

#include "platform/report/Report.h"

#include "logic/ReportPresets.h"
#include "logic/ReportQueries.h"
#include "platform/vb/Format.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST(ReportDates, TheWeekEndsOnTheSundayOnOrAfterADate)
{
    // Monday gives the Sunday six days on, Saturday the next day, Sunday itself.
    EXPECT_EQ(GetWeekEndingDate(d(2011, 4, 4)), d(2011, 4, 10));
    EXPECT_EQ(GetWeekEndingDate(d(2011, 4, 9)), d(2011, 4, 10));
    EXPECT_EQ(GetWeekEndingDate(d(2011, 4, 10)), d(2011, 4, 10));
    EXPECT_EQ(GetWeekEndingDate(d(2010, 12, 29)), d(2011, 1, 2));
    EXPECT_EQ(GetWeekEndingDate(d(2024, 2, 27)), d(2024, 3, 3));
}

TEST(ReportDates, WeeklyReportsMoveTheRangeToWholeWeeks)
{
    const struct
    {
        int report;
        QDate start, end, wantStart, wantEnd;
    } cases[] = {
        // The week of the end date; the chosen start plays no part.
        {3, d(2011, 1, 1), d(2011, 4, 6), d(2011, 4, 4), d(2011, 4, 10)},
        {3, d(2011, 4, 10), d(2011, 4, 10), d(2011, 4, 4), d(2011, 4, 10)},
        {8, d(2011, 3, 1), d(2011, 1, 1), d(2010, 12, 27), d(2011, 1, 2)},
        {10, d(2024, 2, 29), d(2024, 2, 29), d(2024, 2, 26), d(2024, 3, 3)},
        // Whole weeks from the first Monday on or after the start: a week whose Monday comes
        // before the start is left to the run before; a start on a Monday stays.
        {12, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 7), d(2011, 4, 3)},
        {12, d(2011, 3, 6), d(2011, 3, 31), d(2011, 3, 7), d(2011, 4, 3)},
        {12, d(2011, 3, 7), d(2011, 3, 7), d(2011, 3, 7), d(2011, 3, 13)},
        {12, d(2011, 4, 1), d(2011, 4, 30), d(2011, 4, 4), d(2011, 5, 1)},
        // Everything else keeps the range.
        {2, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 2), d(2011, 3, 31)},
        {4, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 2), d(2011, 3, 31)},
        {11, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 2), d(2011, 3, 31)},
    };
    for (const auto &c : cases) {
        QDate start = c.start, end = c.end;
        AdjustReportDates(c.report, start, end);
        EXPECT_EQ(start, c.wantStart) << "report " << c.report;
        EXPECT_EQ(end, c.wantEnd) << "report " << c.report;
    }
}

TEST(ReportDates, WeeklySheetsRunMonthByMonthPrintEveryWeekOnce)
{
    // The previous month, as report 12's preset gives it, run on the 15th of every month of four
    // years: each run is whole Monday-to-Sunday weeks and begins the day after the one before
    // ended, so no week is left out and none comes twice.
    QDate previousEnd;
    for (QDate today = d(2010, 2, 15); today <= d(2014, 1, 15); today = today.addMonths(1)) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const auto month = presetRange(21, today, [](const QDate &x) { return x; });
        ASSERT_TRUE(month.has_value());
        QDate start = month->start, end = month->end;
        AdjustReportDates(12, start, end);
        EXPECT_EQ(start.dayOfWeek(), Qt::Monday);
        EXPECT_EQ(end.dayOfWeek(), Qt::Sunday);
        // Its first Monday on, to the end of the week of its last day.
        EXPECT_GE(start, month->start);
        EXPECT_LT(month->start.daysTo(start), 7);
        EXPECT_GE(end, month->end);
        EXPECT_LT(month->end.daysTo(end), 7);
        if (previousEnd.isValid()) {
            EXPECT_EQ(start, previousEnd.addDays(1));
        }
        previousEnd = end;
    }
}

TEST(ReportWeek, IsTheSundayThatEndsTheMondayToSundayWeek)
{
    // Over ten years of Mondays: the seven days of a week share one key, also across January 1,
    // and each week's key sorts after the one before.
    QString previous;
    for (QDate monday = d(2009, 12, 21); monday <= d(2020, 1, 6); monday = monday.addDays(7)) {
        const QString key = ReportWeekKey(monday);
        for (int i = 1; i < 7; ++i)
            ASSERT_EQ(ReportWeekKey(monday.addDays(i)), key)
                << monday.toString(Qt::ISODate).toStdString();
        ASSERT_LT(previous, key);
        previous = key;
    }
    EXPECT_EQ(ReportWeekKey(d(2010, 12, 27)), ReportWeekKey(d(2011, 1, 2)));
}

TEST(ReportWeek, RowsAreOrderedByWeekAndAWeekAcrossTheNewYearIsOne)
{
    // As the query returns them: by client, project and date.
    std::vector<std::vector<Variant>> rows{
        {Variant("Acme"), Variant(d(2010, 1, 4))},   // week ending 01/10/2010
        {Variant("Acme"), Variant(d(2010, 12, 28))}, // week ending 01/02/2011
        {Variant("Acme"), Variant(d(2011, 1, 1))},   // the same week
        {Variant("Acme"), Variant(d(2011, 1, 4))},   // week ending 01/09/2011
        {Variant("Bolt"), Variant(d(2010, 1, 5))},   // week ending 01/10/2010
        {Variant("Bolt"), Variant(d(2011, 1, 2))},   // week ending 01/02/2011
    };
    auto source = MakeReportRows({"ClientName", "Date"}, rows, ReportQuery::Keys::ReportWeek);
    QStringList seen;
    for (source->moveFirst(); !source->eof(); source->moveNext())
        seen << source->field("ReportWeek").str() + ' ' + source->field("ClientName").str() + ' ' +
                    source->field("Date").toQDate().toString("MM/dd");
    EXPECT_EQ(seen,
              QStringList({"20100110 Acme 01/04", "20100110 Bolt 01/05", "20110102 Acme 12/28",
                           "20110102 Acme 01/01", "20110102 Bolt 01/02", "20110109 Acme 01/04"}));
}

TEST(ReportRows, HourTotalsCarryTheMonthAndYearOfEachEntry)
{
    std::vector<std::vector<Variant>> rows{{Variant("Acme"), Variant(d(2010, 3, 31))},
                                           {Variant("Acme"), Variant(d(2011, 3, 1))},
                                           {Variant("Acme"), Variant::null()}};
    auto source = MakeReportRows({"ClientName", "Date"}, rows, ReportQuery::Keys::MonthAndYear);
    source->moveFirst();
    EXPECT_EQ(source->field("MONTH").toInt(), 3);
    EXPECT_EQ(source->field("YEAR").toInt(), 2010);
    source->moveNext();
    EXPECT_EQ(source->field("MONTH").toInt(), 3);
    EXPECT_EQ(source->field("YEAR").toInt(), 2011);
    source->moveNext();
    EXPECT_TRUE(source->field("MONTH").isNull());
}

TEST(ReportQueries, KeepToTheSqlBothProvidersAccept)
{
    // Outside quoted text: no right joins, no concatenation, no runtime functions, no date
    // literals: dates are bound values.
    const QRegularExpression forbidden(
        QStringLiteral("RIGHT\\s+JOIN|\\+|&|#|\\b(Format|IIf|CDate|Month|Year|Day|Weekday|"
                       "DatePart|DateAdd|Now|Date)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    for (int report = 1; report <= 12; ++report) {
        for (int picked : {0, 4, -7}) {
            const ReportQuery q = BuildReportQuery(report, d(2011, 4, 4), d(2011, 4, 10), picked);
            ASSERT_FALSE(q.sql.isEmpty()) << report;
            QString outsideQuotes = q.sql;
            outsideQuotes.remove(QRegularExpression(QStringLiteral("'[^']*'")));
            EXPECT_FALSE(outsideQuotes.contains(forbidden))
                << report << ": " << q.sql.toStdString();
            EXPECT_EQ(q.sql.count('?'), q.params.size()) << report;
        }
    }
    EXPECT_TRUE(BuildReportQuery(0, d(2011, 4, 4), d(2011, 4, 10)).sql.isEmpty());
    EXPECT_TRUE(BuildReportQuery(13, d(2011, 4, 4), d(2011, 4, 10)).sql.isEmpty());
    // The range is bound, start first.
    const ReportQuery sheet = BuildReportQuery(3, d(2011, 4, 4), d(2011, 4, 10));
    ASSERT_EQ(sheet.params.size(), 2);
    EXPECT_EQ(sheet.params[0].toQDate(), d(2011, 4, 4));
    EXPECT_EQ(sheet.params[1].toQDate(), d(2011, 4, 10));
    // The picker narrows the project summary to a client or a project.
    EXPECT_EQ(BuildReportQuery(9, {}, {}, 4).params, QList<Variant>{Variant(4)});
    EXPECT_EQ(BuildReportQuery(9, {}, {}, -7).params, QList<Variant>{Variant(7)});
    EXPECT_TRUE(BuildReportQuery(9, {}, {}, 0).params.isEmpty());
}

} // namespace
