// The report builder over the shipped master database: the week rules, the rows of the weekly time
// sheet, its three outputs, and the blank log's scratch rows.
#include "ReportDatabase.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports/modPrintReports.h"

#include <QDir>
#include <QFile>
#include <QMap>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Builds a plain QDate so that the case tables read as d(year, month, day).
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Each preview the builder opens is recorded through the preview hook: its title, page count and
// maximised state. Tests check the result without a window staying open.
class Builder : public ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        ReportDatabaseTest::SetUp();
        // The program's own time arithmetic over the database.
        resetReportServices();
        // The lambda captures this, so TearDown must clear the hook. Otherwise a later report
        // would call into a fixture that has already been destroyed.
        setPreviewHook([this](ReportPreview &p) {
            previews << p.windowTitle();
            previewPages << p.pageCount();
            previewMaximised << p.isMaximized();
        });
    }
    void TearDown() override
    {
        setPreviewHook({});
        // Tests point printer access at a PdfPrinter on their own stack, so it is reset before
        // that printer goes out of scope.
        setPrinterAccess(nullptr);
        ReportDatabaseTest::TearDown();
    }

    // A week of work for two clients, and entries in the weeks around it.
    void enterWeek()
    {
        // Week of Monday 4/4 to Sunday 4/10. Website's entries in it add up to 3 + 4.5 + 2.25 + 1
        // = 10.75 hours. Support has 1.5 hours and Migration 8. Website holds 100 contract hours
        // and Migration 40.
        addClient(1, "Acme Corp", "Dana Smith");
        addClient(2, "Bolt Inc");
        addProject(11, 1, "Website", 100, "PO-4471");
        addProject(12, 1, "Support", 0);
        addProject(21, 2, "Migration", 40);
        addEntry(d(2011, 3, 30), "09:00", "17:00", 1, 11, "Earlier week"); // 8 hours before
        addEntry(d(2011, 4, 4), "09:00", "12:00", 1, 11, "Design");
        addEntry(d(2011, 4, 4), "13:00", "17:30", 1, 11, "Review");
        addEntry(d(2011, 4, 6), "08:00", "10:15", 1, 11, "Testing");
        addEntry(d(2011, 4, 10), "10:00", "11:00", 1, 11, "Deploy");
        addEntry(d(2011, 4, 5), "09:00", "10:30", 1, 12, "Calls");
        addEntry(d(2011, 4, 8), "09:00", "17:00", 2, 21, "Cutover");
        addEntry(d(2011, 4, 11), "09:00", "12:00", 1, 11, "Later week"); // not counted
    }

    // PrintReports reads its range from gdteReportDates and may move it, so tests set it here and
    // read it back afterwards.
    void range(const QDate &start, const QDate &end)
    {
        gdteReportDates[0] = toVbDate(start);
        gdteReportDates[1] = toVbDate(end);
    }

    QStringList previews;
    QList<int> previewPages;
    QList<bool> previewMaximised;
};

TEST_F(Builder, WeeklyReportsMoveTheRangeToTheirWeeksBeforeTheyRun)
{
    // Report 3 with end Wednesday 4/6 becomes 4/4 to 4/10, the week holding the end date. Report
    // 10, ending Saturday 1/1/2011, becomes 12/27/2010 to 1/2/2011 even though its start lies
    // after its end. Report 12 over March becomes Monday 3/7 to Sunday 4/3. Report 2 keeps its
    // range.
    const struct
    {
        short report;
        QDate start, end, wantStart, wantEnd;
    } cases[] = {
        {3, d(2011, 1, 1), d(2011, 4, 6), d(2011, 4, 4), d(2011, 4, 10)},
        {8, d(2011, 1, 1), d(2011, 4, 10), d(2011, 4, 4), d(2011, 4, 10)},
        {10, d(2011, 5, 1), d(2011, 1, 1), d(2010, 12, 27), d(2011, 1, 2)},
        {12, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 7), d(2011, 4, 3)},
        {2, d(2011, 3, 2), d(2011, 3, 31), d(2011, 3, 2), d(2011, 3, 31)},
    };
    for (const auto &c : cases) {
        range(c.start, c.end);
        PrintReports(c.report, "Report");
        EXPECT_EQ(vbDateToQDate(gdteReportDates[0]), c.wantStart) << c.report;
        EXPECT_EQ(vbDateToQDate(gdteReportDates[1]), c.wantEnd) << c.report;
    }
}

TEST_F(Builder, WeeklySheetsRunMonthByMonthPrintEachWeekInOneMonthOnly)
{
    // March 2011 runs from Monday, March 7 to Sunday, April 3; April from Monday, April 4 to
    // Sunday, May 1. The week of March 28 (its Wednesday's entry) is March's alone.
    enterWeek();
    const struct
    {
        QDate first, last;
        QDate start, end;
    } months[] = {
        {d(2011, 3, 1), d(2011, 3, 31), d(2011, 3, 7), d(2011, 4, 3)},
        {d(2011, 4, 1), d(2011, 4, 30), d(2011, 4, 4), d(2011, 5, 1)},
    };
    QStringList printed;
    for (const auto &m : months) {
        // Each month's PDF is named after it, e.g. "March.pdf", and given as the Open dialog's
        // answer, so output 4 writes it there.
        const QString pdf = path(m.first.toString("MMMM") + ".pdf");
        services.dialogs.answer(DialogKind::Open, pdf);
        range(m.first, m.last);
        gintReportOutput = 4;
        PrintReports(12, "Weekly Time Sheets for a Period");
        EXPECT_EQ(vbDateToQDate(gdteReportDates[0]), m.start);
        EXPECT_EQ(vbDateToQDate(gdteReportDates[1]), m.end);
        printed << pdfLines(pdf);
    }
    // Across both months' PDFs each activity must appear exactly once. The two 4/4 Website entries
    // print as one day row, "Design; Review". The 3/30 entry falls in March's last week and the
    // 4/11 entry in April's first.
    for (const char *activity : {"Earlier week", "Design; Review", "Testing", "Deploy", "Calls",
                                 "Cutover", "Later week"}) {
        int times = 0;
        for (const QString &line : printed)
            times += line.contains(QLatin1String(activity)) ? 1 : 0;
        EXPECT_EQ(times, 1) << activity;
    }
}

TEST_F(Builder, TheCatalogueNamesEveryReportOnceAndActivatesThoseWithALayout)
{
    auto rs =
        gdbControlDB.OpenRecordset(QStringLiteral("SELECT * FROM Reports ORDER BY ReportNumber"));
    QList<int> numbers;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const int number = rs->value("ReportNumber").toInt();
        numbers << number;
        EXPECT_FALSE(rs->value("ReportName").str().isEmpty()) << number;
        EXPECT_TRUE(QStringList({"MainMenu", "frmClients", "frmCover"})
                        .contains(rs->value("ReportForm").str()))
            << number;
        const bool active = rs->value("IsActive").toBool();
        // The job search registers the layouts of 5 and 6 with the builder; its tests run them.
        const bool registeredAbove = number == 5 || number == 6;
        // A report counts as active exactly when the builder can make its layout, apart from 5 and
        // 6.
        EXPECT_EQ(active, registeredAbove || CreateReportLayout(number) != nullptr) << number;
        const int range = rs->value("DateRange").toInt();
        // DateRange takes only these values; the test checks the bounds and not their meaning.
        EXPECT_TRUE(range == 90 || (range >= 0 && range <= 49)) << number;
    }
    EXPECT_EQ(numbers, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(Builder, NumbersOutsideOneToTwelveBuildNothing)
{
    enterWeek();
    // For numbers outside 1 to 12, the range is left as set, no preview opens and no message box
    // appears.
    for (short report : {0, 13, -3}) {
        range(d(2011, 4, 6), d(2011, 4, 6));
        PrintReports(report, "Nothing");
        EXPECT_EQ(vbDateToQDate(gdteReportDates[0]), d(2011, 4, 6));
    }
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(Builder, PreviewsTheWeekOfTheEndDateOnePagePerProject)
{
    enterWeek();
    // End Thursday 4/7 moves the range to 4/4 to 4/10. Website, Support and Migration all have
    // entries that week, giving one page each, three in all.
    range(d(2011, 4, 1), d(2011, 4, 7));
    gintReportOutput = 2;
    PrintReports(3, "Weekly Time Sheet");
    ASSERT_EQ(previews, QStringList{"Weekly Time Sheet"});
    EXPECT_EQ(previewPages, QList<int>{3});
    EXPECT_EQ(previewMaximised, QList<bool>{true});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(Builder, PrintsToTheCurrentPrinter)
{
    enterWeek();
    PdfPrinter printer(path("printed.pdf"));
    setPrinterAccess(&printer);
    range(d(2011, 4, 1), d(2011, 4, 10));
    gintReportOutput = 3;
    // Output 3 prints straight to the current printer. The printer's dialog count stays at zero,
    // so no print dialog was asked for.
    PrintReports(10, "Agency Weekly Time Sheet");
    EXPECT_EQ(printer.dialogs, 0);
    const QStringList lines = pdfLines(path("printed.pdf"));
    // Page order: Acme's projects by description, then Bolt.
    const QString text = lines.join('\n');
    EXPECT_LT(text.indexOf("Acme Corp: Support"), text.indexOf("Acme Corp: Website"));
    EXPECT_LT(text.indexOf("Acme Corp: Website"), text.indexOf("Bolt Inc: Migration"));
    EXPECT_TRUE(lines.contains("Agency Weekly Time Sheet"));
    // 7.50 is the 3 hours of 9:00 to 12:00 plus the 4.5 hours of 13:00 to 17:30.
    EXPECT_TRUE(lines.contains("MON 04/04/11 7.50 Design; Review")) << text.toStdString();
    EXPECT_TRUE(lines.contains("WEEK TOTALS 10.75"));
    // Hours used to the report's Sunday: the week before counts, the week after does not.
    EXPECT_TRUE(lines.contains("Total Contract Hours Used: 18.75"));
    EXPECT_TRUE(lines.contains("Total Contract Hours Remaining: 81.25"));
    EXPECT_TRUE(lines.contains("Total Contract Hours Remaining: 32.00"));
}

TEST_F(Builder, WritesThePdfFileTheUserNamesAndTheProgramFoldersCopy)
{
    enterWeek();
    const QString chosen = path("sheets/week14.pdf");
    QDir().mkpath(path("sheets"));
    services.dialogs.answer(DialogKind::Open, chosen);
    range(d(2011, 4, 6), d(2011, 4, 6));
    gintReportOutput = 4;
    PrintReports(3, "Weekly Time Sheet");
    EXPECT_TRUE(pdfLines(chosen).contains("TUE 04/05/11 1.50 Calls"));
    // Besides the chosen file, the same content is written to Zentrak.pdf under the test's folder.
    EXPECT_EQ(pdfLines(path("Zentrak.pdf")), pdfLines(chosen));
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(Builder, AnEmptyWeekSaysNothingToReportOnceAndShowsNoPage)
{
    enterWeek();
    for (int output : {2, 3, 4}) {
        boxes.shown.clear();
        PdfPrinter printer(path("empty-printed.pdf"));
        setPrinterAccess(&printer);
        // End Wednesday 5/4 moves the range to 5/2 to 5/8, a week with no entries. Preview,
        // printer and PDF must each show the one message and produce no file.
        range(d(2011, 5, 1), d(2011, 5, 4));
        gintReportOutput = output;
        PrintReports(3, "Weekly Time Sheet");
        ASSERT_EQ(boxes.shown.size(), 1) << output;
        EXPECT_EQ(boxes.shown[0].prompt, "Nothing to report");
        EXPECT_FALSE(QFile::exists(path("empty-printed.pdf")));
        // Printer access is cleared before this iteration's printer is destroyed.
        setPrinterAccess(nullptr);
    }
    EXPECT_TRUE(previews.isEmpty());
    // No Open dialog was shown, so the PDF output asks for no file when there is nothing to
    // report.
    EXPECT_TRUE(services.dialogs.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(path("Zentrak.pdf")));
}

// One row of the ReportData table: day name, date, and the index of its week within the built
// period.
struct DayRow
{
    QString day;
    QDate date;
    int week;
};

QList<DayRow> reportData()
{
    QList<DayRow> rows;
    // Rows are read in date order, so first() and last() are the period's ends.
    auto rs = gcnnMaster.OpenRecordset(QStringLiteral("SELECT * FROM ReportData ORDER BY [Date]"));
    for (; !rs->EOF_(); rs->MoveNext())
        rows.append(
            {rs->value("Day").str(), rs->value("Date").toQDate(), rs->value("Week").toInt()});
    return rows;
}

// The first and last day of each week, as "w:MM/dd-MM/dd".
QStringList weeks(const QList<DayRow> &rows)
{
    // Keeps the earliest and latest date seen for each week. QMap orders by key, so the output
    // runs from week 0 upward. Example: February 2011 gives "0:02/01-02/05".
    QMap<int, QPair<QDate, QDate>> spans;
    for (const DayRow &r : rows) {
        auto &s = spans[r.week];
        if (!s.first.isValid() || r.date < s.first)
            s.first = r.date;
        if (!s.second.isValid() || r.date > s.second)
            s.second = r.date;
    }
    QStringList out;
    for (auto it = spans.begin(); it != spans.end(); ++it)
        out << QStringLiteral("%1:%2-%3")
                   .arg(it.key())
                   .arg(it->first.toString("MM/dd"), it->second.toString("MM/dd"));
    return out;
}

TEST_F(Builder, TheBlankLogHasADayRowForEveryDayOfTheMonthInWeeksFromSunday)
{
    // February 1, 2011 is a Tuesday, so week 0 holds only Tuesday to Saturday, and each Sunday
    // opens the next week.
    BuildReportData(toVbDate(d(2011, 2, 1)));
    QList<DayRow> feb = reportData();
    ASSERT_EQ(feb.size(), 28);
    EXPECT_EQ(feb[0].day, "Tuesday");
    EXPECT_EQ(weeks(feb), QStringList({"0:02/01-02/05", "1:02/06-02/12", "2:02/13-02/19",
                                       "3:02/20-02/26", "4:02/27-02/28"}));
    // A start on a Saturday keeps the next day, a Sunday, in week 0.
    BuildReportData(toVbDate(d(2011, 1, 1)));
    QList<DayRow> jan = reportData();
    ASSERT_EQ(jan.size(), 31);
    EXPECT_EQ(weeks(jan).first(), "0:01/01-01/08");
    EXPECT_EQ(weeks(jan)[1], "1:01/09-01/15");
    // May 1, 2011 is itself a Sunday, so week 0 is a full seven days.
    BuildReportData(toVbDate(d(2011, 5, 1)));
    EXPECT_EQ(weeks(reportData()).first(), "0:05/01-05/07");
    // A start within the month runs to the day before the same day of the next month.
    BuildReportData(toVbDate(d(2011, 1, 15)));
    QList<DayRow> mid = reportData();
    ASSERT_EQ(mid.size(), 14);
    EXPECT_EQ(mid.first().date, d(2011, 1, 15));
    EXPECT_EQ(mid.last().date, d(2011, 1, 28));
}

TEST_F(Builder, ARefusedRebuildOfTheBlankLogKeepsTheRowsItHadAndEndsOnce)
{
    BuildReportData(toVbDate(d(2011, 2, 1)));
    // The trigger aborts the insert of 3/15, partway through rebuilding the rows for March.
    gcnnMaster.Execute(QStringLiteral(
        "CREATE TRIGGER RefuseMarch BEFORE INSERT ON ReportData WHEN NEW.[Date] = '2011-03-15' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_TRUE(endsProgram([] { BuildReportData(toVbDate(d(2011, 3, 1))); }));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.contains("Unexpected Error in BuildReportData"));
    // The rollback left February's rows.
    if (gcnnMaster.State() != adStateOpen)
        gcnnMaster.Open(gstrConnectString);
    const QList<DayRow> rows = reportData();
    ASSERT_EQ(rows.size(), 28);
    EXPECT_EQ(rows.first().date, d(2011, 2, 1));
}

// The last days the program holds: a week or a blank log that would run past 12/31/9999 is refused
// with a message before anything is written; one that ends on it runs.
TEST_F(Builder, ARangeRunningPastTheLastDateIsRefusedAndOneEndingOnItRuns)
{
    enterWeek();
    // February's 28 rows are built first, so a refused case can be seen to have left the earlier
    // rows in place.
    BuildReportData(toVbDate(d(2011, 2, 1)));
    const struct
    {
        short report;
        QDate start, end;
        bool runs;
    } cases[] = {
        {3, d(9999, 12, 1), d(9999, 12, 27), false}, // its Sunday would be 01/02/10000
        {8, d(9999, 12, 1), d(9999, 12, 31), false},
        {10, d(9999, 12, 1), d(9999, 12, 30), false},
        {12, d(9999, 12, 1), d(9999, 12, 31), false},
        {1, d(9999, 12, 17), d(9999, 12, 17), false}, // its days would run to 01/01/10000
        {1, d(9999, 12, 31), d(9999, 12, 31), false},
        {3, d(9999, 12, 1), d(9999, 12, 26), true},
        {12, d(9999, 12, 1), d(9999, 12, 26), true},
        {1, d(9999, 12, 16), d(9999, 12, 16), true}, // 12/16 to 12/30
        {1, d(9999, 12, 1), d(9999, 12, 1), true},   // the whole of December
        {2, d(100, 1, 1), d(9999, 12, 31), true},
    };
    for (const auto &c : cases) {
        boxes.shown.clear();
        previews.clear();
        range(c.start, c.end);
        // A refusal is only a message; the program must keep running in every case.
        EXPECT_FALSE(endsProgram([&] { PrintReports(c.report, "Report"); }))
            << c.report << " " << c.end.toString().toStdString();
        if (c.runs) {
            // A preview, or the empty-report message of a range without entries.
            EXPECT_EQ(previews.size() + boxes.shown.size(), 1) << c.report;
            if (!boxes.shown.isEmpty()) {
                EXPECT_EQ(boxes.shown[0].prompt, "Nothing to report") << c.report;
            }
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1) << c.report;
        EXPECT_EQ(boxes.shown[0].prompt, "The report's dates must lie between 01/01/0100 and "
                                         "12/31/9999.\r\nChoose other dates.");
        EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
        EXPECT_TRUE(previews.isEmpty()) << c.report;
        // The range stays as chosen, and the blank log's rows are those of its last run.
        EXPECT_EQ(vbDateToQDate(gdteReportDates[1]), c.end) << c.report;
        const QList<DayRow> rows = reportData();
        ASSERT_FALSE(rows.isEmpty());
        // No row dated in year 10000 was written by the refused run.
        EXPECT_NE(rows.last().date.year(), 10000) << c.report;
    }
    const QList<DayRow> last = reportData();
    ASSERT_EQ(last.size(), 31); // the whole of December, the last run
    EXPECT_EQ(last.last().date, d(9999, 12, 31));
}

} // namespace
