// The weekly time sheet by project (rptTimeSheet3 and rptTimeSheet5) fed with rows in memory.
#include "ReportsTest.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/report/ReportOutput.h"
#include "reports/modPrintReports.h"
#include "reports/rptTimeSheet3.h"
#include "reports/rptTimeSheet5.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// The week of Monday, April 4 to Sunday, April 10, 2011.
const QDate kMonday(2011, 4, 4);
// Offsets count from the report's Monday: 0 to 6 run Monday to Sunday, and 7 is the next Monday,
// which lies outside the report week.
QDate day(int offset)
{
    return kMonday.addDays(offset);
}

// Two clients, three projects: one without contract hours between two with them, the last one
// over its contract.
QList<Entry> weekEntries()
{
    return {
        {"Acme Corp", "Support", day(1), "09:00", "10:30", "Calls", 0, 1, 12},
        {"Acme Corp", "Website", day(0), "09:00", "12:00", "Design", 100, 1, 11, "PO-4471",
         "Dana Smith"},
        {"Acme Corp", "Website", day(0), "13:00", "17:30", "Review", 100, 1, 11, "PO-4471",
         "Dana Smith"},
        {"Acme Corp", "Website", day(2), "08:00", "10:15", "Testing", 100, 1, 11, "PO-4471",
         "Dana Smith"},
        {"Acme Corp", "Website", day(6), "10:00", "11:00", "Deploy", 100, 1, 11, "PO-4471",
         "Dana Smith"},
        {"Bolt Inc", "Migration", day(4), "09:00", "17:00", "Cutover", 40, 2, 21, "B-77"},
    };
}

// Each test sets the report week and the minutes worked in SetUp before calling run(), because the
// sheet reads both while it runs.
class TimeSheet : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The report's first and last dates, kept as VB dates: Monday the 4th and Sunday the 10th.
        gdteReportDates[0] = toVbDate(kMonday);
        gdteReportDates[1] = toVbDate(kMonday.addDays(6));
        // The minutes already worked, keyed by the two ids the entries carry. For example, 90
        // minutes prints as 1.50 hours used, 2550 as 42.50, and 3150 as 52.50.
        minutesWorked[{1, 12}] = 90;
        minutesWorked[{1, 11}] = 42.5 * 60;
        minutesWorked[{2, 21}] = 52.5 * 60;
    }

    // The layout defaults to the ordinary sheet, so a test names rptTimeSheet5 only when it wants
    // the agency sheet.
    template <class Layout = rptTimeSheet3>
    std::unique_ptr<Layout> run(const QList<Entry> &entries)
    {
        auto r = std::make_unique<Layout>();
        // The page as the builder sets it up for the weekly sheets (report 3's is theirs): the
        // sheet fills its body.
        SetReportPage(*r, 3);
        // The entries go in as the report's rows before run(), since the page count and texts are
        // only there after it.
        r->dataControl().setSource(timeSheetRows(entries));
        r->run();
        return r;
    }
};

TEST_F(TimeSheet, PrintsOnePagePerProjectWithTheDaysTheTotalAndTheContract)
{
    auto r = run(weekEntries());
    // One page for each of the three projects.
    ASSERT_EQ(r->pageCount(), 3);

    // Acme's support project has no contract hours: only the hours used are shown.
    auto p1 = pageTexts(*r, 1);
    EXPECT_EQ(p1["txtClientName"], "Acme Corp:  Support");
    EXPECT_EQ(p1["txtDateMon"], "04/04/11");
    EXPECT_EQ(p1["txtDateSun"], "04/10/11");
    // A weekday with no row prints "-0-" rather than "0.00".
    EXPECT_EQ(p1["txtHrsMon"], "-0-");
    EXPECT_EQ(p1["txtHrsTue"], "1.50");
    EXPECT_EQ(p1["txtActTue"], "Calls");
    EXPECT_EQ(p1["txtTotalHours"], "1.50");
    EXPECT_EQ(p1["lblHoursUsed"], "Total Contract Hours Used:");
    EXPECT_EQ(p1["txtHoursUsed"], "1.50");
    for (const char *hidden :
         {"lblProjectHours", "txtProjectHours", "lblHoursRemaining", "txtHoursRemaining"})
        EXPECT_FALSE(p1.contains(hidden)) << hidden;

    // The next project has contract hours: the whole block comes back with its own figures.
    auto p2 = pageTexts(*r, 2);
    EXPECT_EQ(p2["txtClientName"], "Acme Corp:  Website");
    // 09:00–12:00 is 3.00 hours and 13:00–17:30 is 4.50, so Monday shows 7.50. The day's
    // activities are joined in row order.
    EXPECT_EQ(p2["txtHrsMon"], "7.50");
    EXPECT_EQ(p2["txtActMon"], "Design; Review");
    EXPECT_EQ(p2["txtHrsTue"], "-0-");
    EXPECT_EQ(p2["txtActTue"], "");
    EXPECT_EQ(p2["txtHrsWed"], "2.25");
    EXPECT_EQ(p2["txtHrsSun"], "1.00");
    EXPECT_EQ(p2["txtActSun"], "Deploy");
    // The sum of the days, 7.50 + 2.25 + 1.00 = 10.75. The hours used come instead from the
    // minutes-worked figure, so the two differ.
    EXPECT_EQ(p2["txtTotalHours"], "10.75");
    EXPECT_EQ(p2["lblProjectHours"], "Total Contract Hours Available:");
    EXPECT_EQ(p2["txtProjectHours"], "100.00");
    EXPECT_EQ(p2["txtHoursUsed"], "42.50");
    // The contract's 100.00 hours less the 42.50 used.
    EXPECT_EQ(p2["txtHoursRemaining"], "57.50");
    EXPECT_EQ(p2["Field29"], "PO-4471");
    EXPECT_EQ(p2["txtAccountManager"], "Dana Smith");

    // Over the contract: a negative remainder.
    auto p3 = pageTexts(*r, 3);
    EXPECT_EQ(p3["txtClientName"], "Bolt Inc:  Migration");
    EXPECT_EQ(p3["txtHrsFri"], "8.00");
    // A 40-hour contract with 52.50 used leaves -12.50.
    EXPECT_EQ(p3["txtHoursRemaining"], "-12.50");
    EXPECT_EQ(p3["txtAccountManager"], "");

    // Hours used run up to the report's Sunday, asked once per project.
    const QList<std::tuple<long, long, QDate>> expected{
        {1, 12, day(6)}, {1, 11, day(6)}, {2, 21, day(6)}};
    // Each project is asked with its two ids and the week's Sunday, in page order.
    EXPECT_EQ(minutesWorkedCalls, expected);
    // The detail only adds up; its fields never print.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_FALSE(pageTexts(*r, page).contains("txtStartTime"));
        EXPECT_EQ(pageTexts(*r, page)["Label45"], "WEEK TOTALS");
    }
}

// The sheet counts hours: only a contract in hours shows the hours available and remaining; one
// in days, weeks or no unit shows the hours used alone, on the agency's sheet as on the other.
TEST_F(TimeSheet, OnlyAContractInHoursShowsTheHoursAvailableAndRemaining)
{
    // 1035 minutes is 17.25 hours used against a 6-hour contract, so "remaining" would be negative
    // wherever it shows.
    minutesWorked[{1, 11}] = 17.25 * 60;
    for (const ContractCase &c : contractCases()) {
        SCOPED_TRACE(c.unit);
        Entry entry{"Acme Corp", "Website", day(1), "09:00", "12:00", "Design", 6, 1, 11};
        // Only the rate code changes from case to case; the unit it stands for decides which
        // contract lines show.
        entry.rateCode = c.rateCode;
        auto three = run<rptTimeSheet3>({entry});
        auto five = run<rptTimeSheet5>({entry});
        ASSERT_EQ(three->pageCount(), 1);
        expectContractLines(pageTexts(*three, 1), c.inHours);
        expectContractLines(pageTexts(*five, 1), c.inHours);
    }
}

struct DayCase
{
    QList<QStringList> entries; // start, end, activity
    const char *hours;
    const char *activities;
};

TEST_F(TimeSheet, JoinsADaysActivitiesAndAddsItsHours)
{
    // Each case gives the rows of one day, the day's hours as printed, and its joined activities.
    // An empty activity adds no text but its hours still count.
    const DayCase cases[] = {
        {{{"09:00", "10:00", "Design"}, {"10:00", "11:00", "Review"}}, "2.00", "Design; Review"},
        {{{"09:00", "10:00", "Design;"}, {"10:00", "11:00", "Review"}}, "2.00", "Design;Review"},
        {{{"09:00", "10:00", "X"}, {"10:00", "11:00", "Review"}}, "2.00", "X; Review"},
        {{{"09:00", "10:00", "Design"}, {"10:00", "10:30", ""}, {"11:00", "11:15", "Review"}},
         "1.75", "Design; Review"},
        {{{"09:00", "10:00", "Design"}, {"10:00", "10:30", ""}}, "1.50", "Design;"},
        // Entries that add up to nothing, and an end before the start.
        {{{"09:00", "09:00", "Call"}}, "-0-", "Call"},
        {{{"09:00", "10:00", "A"}, {"12:00", "11:00", "B"}}, "-0-", "A; B"},
        {{{"10:00", "09:00", "Backwards"}}, "-1.00", "Backwards"},
    };
    for (const DayCase &c : cases) {
        QList<Entry> entries;
        for (const QStringList &e : c.entries)
            entries.append({"Acme Corp", "Website", day(3), e[0], e[1], e[2]});
        auto r = run(entries);
        auto p = pageTexts(*r, 1);
        EXPECT_EQ(p["txtHrsThu"], QLatin1String(c.hours)) << c.activities;
        EXPECT_EQ(p["txtActThu"], QLatin1String(c.activities));
        // The week total prints "0.00" where the day itself prints "-0-".
        EXPECT_EQ(p["txtTotalHours"], QString(c.hours) == "-0-" ? QString("0.00") : QString(c.hours));
    }
}

TEST_F(TimeSheet, ProjectsOfOneClientWithTheSameDescriptionShareASheet)
{
    // Ids 11 and 12 share the client and the description "Website", so their rows land on one
    // sheet.
    auto r = run({
        {"Acme Corp", "Website", day(0), "09:00", "10:00", "Old", 0, 1, 11},
        {"Acme Corp", "Website", day(1), "09:00", "11:00", "New", 0, 1, 12},
        // A row outside the week counts for nothing.
        {"Acme Corp", "Website", day(7), "09:00", "17:00", "Late", 0, 1, 12},
    });
    ASSERT_EQ(r->pageCount(), 1);
    auto p = pageTexts(*r, 1);
    EXPECT_EQ(p["txtHrsMon"], "1.00");
    EXPECT_EQ(p["txtHrsTue"], "2.00");
    EXPECT_EQ(p["txtTotalHours"], "3.00");
    // The row on day(7) falls after the report's Sunday, so neither its hours nor its activity
    // appear.
    EXPECT_FALSE(p.values().join(' ').contains("Late"));
}

TEST_F(TimeSheet, AnEmptyWeekSaysNothingToReportOnceAndPrintsNoPage)
{
    // Output 4 is the setting that also writes the program folder's PDF copy, so the check at the
    // end tests something.
    gintReportOutput = 4;
    auto r = run({});
    // With no rows the report cancels itself after the one message, instead of printing a blank
    // page.
    EXPECT_TRUE(r->isCancelled());
    EXPECT_EQ(r->pageCount(), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, "Nothing to report");
    EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    EXPECT_EQ(boxes.shown[0].buttonSet(), int(vbOKOnly));
    EXPECT_EQ(gstrMsg, "Nothing to report");
    EXPECT_EQ(gintResponse, int(vbOK));
    // Nothing printed, so no copy either.
    EXPECT_FALSE(QFile::exists(path("Zentrak.pdf")));
}

TEST_F(TimeSheet, TheAgencyVariantPrintsTheSameSheetUnderItsLetterhead)
{
    {
        // The inner scope ends the QSettings object, which writes the ini to disk before the
        // reports read it.
        QSettings ini(path("Zentrak.ini"), QSettings::IniFormat);
        ini.setValue("Installation/TimeSheetAddress", "12 Agency Row");
        ini.setValue("Installation/TimeSheetFAX", "FAX: 555-0101");
        ini.setValue("Installation/ContractorName", "Pat Contractor");
    }
    auto three = run<rptTimeSheet3>(weekEntries());
    auto five = run<rptTimeSheet5>(weekEntries());
    ASSERT_EQ(five->pageCount(), three->pageCount());
    for (int page = 1; page <= three->pageCount(); ++page) {
        auto a = pageTexts(*three, page);
        auto b = pageTexts(*five, page);
        EXPECT_EQ(a["Label37"], "12 Agency Row");
        EXPECT_EQ(b["lblVendorAddress"], "12 Agency Row");
        EXPECT_EQ(b["lblVendorFAX"], "FAX: 555-0101");
        // The agency sheet shows the same PO number under another field name.
        EXPECT_EQ(b["txtPONumber"], a["Field29"]);
        EXPECT_FALSE(b.contains("Label37"));
        for (const char *same : {"txtClientName", "txtHrsMon", "txtActMon", "txtTotalHours",
                                 "txtHoursUsed", "Label57"})
            EXPECT_EQ(a[same], b[same]) << same;
    }
    EXPECT_EQ(pageTexts(*five, 1)["Label57"], "Pat Contractor");
    EXPECT_TRUE(five->hasControl("imgVendorLogo"));
    EXPECT_FALSE(five->hasControl("imgCompanyLogo"));
}

TEST_F(TimeSheet, APdfOutputAlsoWritesTheProgramFoldersCopy)
{
    QTemporaryDir elsewhere;
    // The loop ends on output 4, so the copy read after the loop comes from that last run.
    for (int output : {2, 3, 4}) {
        // Removing the copy first means each check sees only the current run's file.
        QFile::remove(path("Zentrak.pdf"));
        gintReportOutput = output;
        auto r = std::make_unique<rptTimeSheet3>();
        r->dataControl().setSource(timeSheetRows(weekEntries()));
        PdfExport pdf;
        pdf.setFileName(elsewhere.filePath("chosen.pdf"));
        pdf.exportReport(*r);
        EXPECT_EQ(QFile::exists(path("Zentrak.pdf")), output == 4) << output;
    }
    const QStringList copy = pdfLines(path("Zentrak.pdf"));
    // The Monday line of the Website page, as pdftotext lays it out.
    EXPECT_TRUE(copy.contains("MON 04/04/11 7.50 Design; Review")) << copy.join('\n').toStdString();
    // The chosen file and the program folder's copy must hold the same text.
    EXPECT_EQ(pdfLines(elsewhere.filePath("chosen.pdf")), copy);
}

TEST_F(TimeSheet, AnUnwritableProgramFolderSkipsTheCopyWithALogLine)
{
    WriteLog("Test started"); // the log stays open where it was created
    const QString log = LogFilePath();
    // A plain file stands where the program folder should be, so no path beneath it can be
    // created.
    QFile blocker(path("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This is set only after the log is opened, so the log stays readable in the original folder.
    gstrAppPath = path("not-a-folder/");
    gintReportOutput = 4;

    QTemporaryDir elsewhere;
    auto r = std::make_unique<rptTimeSheet3>();
    r->dataControl().setSource(timeSheetRows(weekEntries()));
    PdfExport pdf;
    pdf.setFileName(elsewhere.filePath("chosen.pdf"));
    // The failed copy must not abort the export: the chosen file is still written and all three
    // pages run.
    EXPECT_NO_THROW(pdf.exportReport(*r));
    EXPECT_EQ(r->pageCount(), 3);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath("chosen.pdf")));

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("PDF copy not written to " + path("not-a-folder/Zentrak.pdf")))
        << text.toStdString();
}

} // namespace
