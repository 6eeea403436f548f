// The report builder's date rules, its queries' text and the values it computes for the rows.
#include "TimelogTestUtil.h"

#include "platform/report/Report.h"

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
        // Sunday to Sunday.
        {12, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 6), d(2011, 4, 3)},
        {12, d(2011, 3, 6), d(2011, 3, 31), d(2011, 3, 6), d(2011, 4, 3)},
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

TEST(ReportWeek, MatchesTheRuntimesMondayBasedWeekOfTheYear)
{
    // Ten years of days, against the runtime's own "ww" with weeks from Monday and week 1 the
    // week of January 1.
    for (QDate day = d(2009, 12, 20); day <= d(2020, 1, 10); day = day.addDays(1)) {
        const QString runtime = Format(Variant(day), QStringLiteral("yyyy")) +
                                Format(Variant(day), QStringLiteral("ww"), vbMonday, vbFirstJan1)
                                    .rightJustified(2, '0');
        ASSERT_EQ(ReportWeekKey(day), runtime) << day.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(ReportWeekKey(d(2010, 12, 27)), "201053");
    EXPECT_EQ(ReportWeekKey(d(2011, 1, 1)), "201101");
    EXPECT_EQ(ReportWeekKey(d(2011, 1, 3)), "201102");
}

TEST(ReportWeek, RowsAreOrderedByWeekAndWeeksOfDifferentYearsStayApart)
{
    // As the query returns them: by client, project and date.
    std::vector<std::vector<Variant>> rows{
        {Variant("Acme"), Variant(d(2010, 1, 4))},  // week 02 of 2010
        {Variant("Acme"), Variant(d(2010, 12, 28))}, // week 53 of 2010
        {Variant("Acme"), Variant(d(2011, 1, 1))},  // week 01 of 2011
        {Variant("Acme"), Variant(d(2011, 1, 4))},  // week 02 of 2011
        {Variant("Bolt"), Variant(d(2010, 1, 5))},  // week 02 of 2010
        {Variant("Bolt"), Variant(d(2011, 1, 2))},  // week 01 of 2011
    };
    auto source = MakeReportRows({"ClientName", "Date"}, rows, ReportQuery::Keys::ReportWeek);
    QStringList seen;
    for (source->moveFirst(); !source->eof(); source->moveNext())
        seen << source->field("ReportWeek").str() + ' ' + source->field("ClientName").str() + ' ' +
                    source->field("Date").toQDate().toString("MM/dd");
    EXPECT_EQ(seen, QStringList({"201002 Acme 01/04", "201002 Bolt 01/05", "201053 Acme 12/28",
                                 "201101 Acme 01/01", "201101 Bolt 01/02", "201102 Acme 01/04"}));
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
            EXPECT_FALSE(outsideQuotes.contains(forbidden)) << report << ": " << q.sql.toStdString();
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
