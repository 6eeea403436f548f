// The three outputs drawn from one run: PDF export, printing and the preview window.
#include "TestLayout.h"

#include "platform/report/ReportPreview.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// The fixture gives each test its own temporary folder for output files.
class ReportOutput : public ::testing::Test
{
protected:
    // Printer access and the preview hook are global settings that tests replace. They are reset
    // here so the next test again sees no injected printer and no hook.
    void TearDown() override
    {
        setPrinterAccess(nullptr);
        setPreviewHook({});
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// The first n/2 rows belong to Acme and the rest to Bolt, all on project P1 at 1.5 hours, with one
// day per row from 2011-01-01. For n = 120 that gives 60 Acme rows, dated Jan 1 to Mar 1, and then
// 60 Bolt rows.
std::vector<HourRow> manyRows(int n)
{
    std::vector<HourRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({i < n / 2 ? "Acme" : "Bolt", "P1", QDate(2011, 1, 1).addDays(i), 1.5});
    return rows;
}

// A line of pdftotext -layout output, blanks squeezed.
QStringList squeezedLines(const QString &text)
{
    QStringList out;
    // Tests match whole squeezed lines with contains(), so column gaps must shrink to one space
    // before "12/05/2011 3.50" can match.
    for (const QString &line : text.split('\n'))
        out << line.simplified();
    return out;
}

} // namespace

// Whatever printers the machine has, a test sees none: the system's printer cannot take a document,
// so nothing a test prints by mistake reaches paper.
TEST_F(ReportOutput, TheMachinesPrintersAreOutOfATestsReach)
{
    // The message lists any printer names that leaked through, so a failure shows which printer
    // the test environment failed to hide.
    EXPECT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty())
        << QPrinterInfo::availablePrinterNames().join(", ").toStdString();
    EXPECT_TRUE(QPrinterInfo::defaultPrinterName().isEmpty());
    // Passing nullptr removes any injected printer, so requireCurrentPrinter has only the system's
    // printer to use.
    setPrinterAccess(nullptr);
    try {
        requireCurrentPrinter();
        ADD_FAILURE() << "the system's printer can print";
    } catch (const VbError &e) {
        // The refusal is expected as error 482 with this exact description.
        EXPECT_EQ(e.number, 482);
        EXPECT_EQ(e.description, QStringLiteral("No printer is available"));
    }
}

// The report caption should become the PDF's Title and the header label's caption should appear on
// the page. The default page setup should come out as letter portrait.
TEST_F(ReportOutput, PdfKeepsTheTextAndTheFaces)
{
    rptHours r;
    r.setCaption("Hour Totals");
    r.control("lblReportHeader").setCaption("Hours by Client");
    r.dataControl().setSource(smallHourRows());
    PdfExport pdf;
    pdf.setFileName(file("hours.pdf"));
    pdf.exportReport(r);

    // Each line of the extracted text is squeezed before the expected lines are looked up.
    const QStringList lines = squeezedLines(pdfText(pdf.fileName()));
    const QStringList expected{
        "Hours by Client", "Date Hours",         "Acme", "12/05/2011 3.50",     "12/06/2011 4.00",
        "Total P1 7.50",   "Client Total: 8.75", "Bolt", "Report Total: 10.75", "Page 1 of 1"};
    for (const QString &e : expected)
        EXPECT_TRUE(lines.contains(e)) << e.toStdString() << "\n" << lines.join('\n').toStdString();
    // Zero-height and below-height fields never print.
    EXPECT_EQ(lines.filter("P2").size(), 1); // only "Total P2"

    // pdfinfo reports the page size and the document Title. The Title pattern ends at a newline so
    // that a longer title does not match.
    const QString info = popplerOutput("pdfinfo", pdf.fileName());
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612 x 792 pts \\(letter\\)")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Hour Totals\\n")))
        << info.toStdString();
    // pdffonts should list both a LiberationSans face and a LiberationSerif face.
    const QString fonts = popplerOutput("pdffonts", pdf.fileName());
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("LiberationSerif")) << fonts.toStdString();
}

TEST_F(ReportOutput, PageCountOverAThousandHasAThousandsSeparator)
{
    // The source has 1000 identical rows, and with a new page after every Detail the export comes
    // to 1001 pages.
    std::vector<HourRow> rows(1000, HourRow{"Acme", "P1", QDate(2011, 1, 1), 1.0});
    rptHours r;
    r.dataControl().setSource(hourRows(rows));
    r.section("Detail").setNewPage(NewPage::After);
    PdfExport pdf;
    pdf.setFileName(file("many.pdf"));
    pdf.exportReport(r);

    // pdfText is called with a first and last page here, so only the named page is read. The label
    // shows "1,001" with a separator while pdfinfo shows the plain count 1001.
    EXPECT_TRUE(squeezedLines(pdfText(pdf.fileName(), 1, 1)).contains("Page 1 of 1,001"));
    EXPECT_TRUE(squeezedLines(pdfText(pdf.fileName(), 1000, 1000)).contains("Page 1,000 of 1,001"));
    EXPECT_TRUE(
        popplerOutput("pdfinfo", pdf.fileName()).contains(QRegularExpression("Pages:\\s+1001")));
}

// Preview, print and export all draw on a single instance, so the layout events should fire for
// only one run.
TEST_F(ReportOutput, OutputsDrawFromOneRun)
{
    PdfPrinter printer(file("printed.pdf"));
    setPrinterAccess(&printer);
    int previews = 0;
    setPreviewHook([&](ReportPreview &) { ++previews; });

    rptHours r;
    r.dataControl().setSource(smallHourRows());
    // The hook is called with the preview window, and the counter checks that it was reached once.
    showPreview(r);
    EXPECT_TRUE(printReport(r, false));
    PdfExport pdf;
    pdf.setFileName(file("export.pdf"));
    pdf.exportReport(r);

    EXPECT_EQ(previews, 1);
    EXPECT_EQ(r.events.filter("ReportStart").size(), 1);
    // Four Detail events across all three outputs means the detail rows were laid out only once.
    EXPECT_EQ(r.events.filter("Detail:").size(), 4);
    EXPECT_EQ(r.events.filter("ReportEnd").size(), 1);
    // The printed file and the exported file must carry the same text.
    EXPECT_EQ(pdfText(file("printed.pdf")).simplified(), pdfText(file("export.pdf")).simplified());
}

// Each case sets whether the dialog is shown and whether it is accepted, plus a page range where 0
// means the whole report. It then gives the expected return value and the number of dialogs
// opened.
TEST_F(ReportOutput, PrintingOnTheCurrentPrinterWithOrWithoutTheDialog)
{
    const struct
    {
        bool withDialog;
        bool accept;
        int from, to;
        bool printed;
        int dialogs;
    } cases[] = {
        {false, true, 0, 0, true, 0},
        {true, true, 0, 0, true, 1},
        {true, true, 2, 2, true, 1}, // a page range picked in the dialog
        {true, false, 0, 0, false, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString out = file(QString("print%1.pdf").arg(++n));
        PdfPrinter printer(out);
        printer.accept = c.accept;
        printer.fromPage = c.from;
        printer.toPage = c.to;
        setPrinterAccess(&printer);
        rptHours r;
        r.dataControl().setSource(hourRows(manyRows(120)));
        // The report asks for landscape, so every printed page should measure 792 x 612 points.
        r.pageSetup().orientation = PageOrientation::Landscape;

        EXPECT_EQ(printReport(r, c.withDialog), c.printed) << n;
        EXPECT_EQ(printer.dialogs, c.dialogs) << n;
        EXPECT_EQ(QFile::exists(out), c.printed) << n;
        // The page total is read from the run's display list after printing. With 120 rows in
        // landscape it must be more than 2, so the range 2 to 2 is a true subset.
        const int total = int(r.displayList().pages.size());
        ASSERT_GT(total, 2);
        if (c.dialogs) {
            // The dialog is offered the report's full page count.
            EXPECT_EQ(printer.dialogPageCount, total) << n;
        }
        if (!c.printed)
            continue;
        const QString info = popplerOutput("pdfinfo", out);
        // For the range 2 to 2 the file holds 2 - 2 + 1 = 1 page, and with no range it holds the
        // total.
        const int pages = c.from ? c.to - c.from + 1 : total;
        EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+792 x 612 pts")))
            << info.toStdString();
        const QStringList lines = squeezedLines(pdfText(out));
        // A printed range keeps its numbering within the whole report, so page 2 alone reads "Page
        // 2 of <total>".
        EXPECT_TRUE(lines.contains(QString("Page %1 of %2").arg(c.from ? c.from : 1).arg(total)))
            << n;
        // The printer keeps its own set-up for the next job.
        EXPECT_EQ(printer.printer.pageLayout().orientation(), QPageLayout::Portrait) << n;
    }
}

// What a layout does for its pages besides laying them out (the cover letters hand over their
// e-mails) waits while a print runs it: it is done once the printer has taken the pages, and not at
// all when they do not print. A run for a PDF does it while it is laid out.
TEST_F(ReportOutput, WorkForThePagesOfAPrintWaitsUntilThePrinterHasTakenThem)
{
    // The work is queued through whenPrinted at ReportStart, so it stays pending until the run
    // knows whether its pages were printed.
    class rptWork : public rptHours
    {
    public:
        std::function<void()> work;

    protected:
        void ActiveReport_ReportStart() override
        {
            rptHours::ActiveReport_ReportStart();
            whenPrinted([this] { work(); });
        }
    };
    // Each case expects the work to run only when the print succeeds.
    const struct
    {
        const char *what;
        PdfPrinter::Fault fault;
        bool accept;
        bool printed;
    } cases[] = {
        {"printed", PdfPrinter::Fault::None, true, true},
        {"printer dialog cancelled", PdfPrinter::Fault::None, false, false},
        {"the printer fails to start", PdfPrinter::Fault::FailsToStart, true, false},
        {"the job refused as it is handed over", PdfPrinter::Fault::RefusesJob, true, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = file(QString("work%1.pdf").arg(++n));
        PdfPrinter printer(out);
        printer.name = QStringLiteral("Office Laser");
        printer.fault = c.fault;
        printer.accept = c.accept;
        setPrinterAccess(&printer);
        rptWork r;
        r.dataControl().setSource(smallHourRows());
        int done = 0;
        bool pagesPrinted = false;
        // The work notes whether the output file already exists when it runs, which shows that it
        // ran after the printer took the pages.
        r.work = [&] {
            ++done;
            pagesPrinted = QFile::exists(out);
        };
        // A failing printer may raise error 482 instead of returning false, and either way nothing
        // may be printed.
        try {
            EXPECT_EQ(printReport(r, true), c.printed);
        } catch (const VbError &e) {
            EXPECT_EQ(e.number, 482);
            EXPECT_FALSE(c.printed);
        }
        EXPECT_EQ(r.events.filter("ReportStart").size(), 1);
        EXPECT_EQ(QFile::exists(out), c.printed);
        EXPECT_EQ(done, c.printed ? 1 : 0);
        EXPECT_EQ(pagesPrinted, c.printed);
    }
    // A PDF export of the same kind of layout runs the queued work once, during layout.
    rptWork r;
    r.dataControl().setSource(smallHourRows());
    int done = 0;
    r.work = [&] { ++done; };
    PdfExport pdf;
    pdf.setFileName(file("work.pdf"));
    pdf.exportReport(r);
    EXPECT_EQ(done, 1);
}

// The layout cancels itself at ReportStart when its data source is empty.
TEST_F(ReportOutput, ARunThatClosedItselfProducesNoOutput)
{
    class rptNothing : public rptHours
    {
    protected:
        void ActiveReport_ReportStart() override
        {
            rptHours::ActiveReport_ReportStart();
            if (dataControl().eof())
                cancel();
        }
    };
    PdfPrinter printer(file("printed.pdf"));
    setPrinterAccess(&printer);
    int previews = 0;
    setPreviewHook([&](ReportPreview &) { ++previews; });
    rptNothing r;
    r.dataControl().setSource(hourRows({}));

    showPreview(r);
    EXPECT_FALSE(printReport(r, true));
    PdfExport pdf;
    pdf.setFileName(file("nothing.pdf"));
    pdf.exportReport(r);

    EXPECT_EQ(previews, 0);
    EXPECT_EQ(printer.dialogs, 0);
    EXPECT_FALSE(QFile::exists(file("printed.pdf")));
    EXPECT_FALSE(QFile::exists(file("nothing.pdf")));
    // Only one ReportStart event appears across preview, print and export. A cancelled run is
    // therefore not started again by the later calls, and ReportEnd never fires.
    EXPECT_EQ(r.events, QStringList({"ReportStart"}));
}

TEST_F(ReportOutput, ExportFromTheReportEndEventWritesEveryPage)
{
    // A layout that writes its own copy when its run ends, before the caller exports.
    class rptSelfExport : public rptHours
    {
    public:
        QString copy;

    protected:
        // The copy is written from inside ReportEnd, before the caller's own export has returned.
        void ActiveReport_ReportEnd() override
        {
            rptHours::ActiveReport_ReportEnd();
            PdfExport pdf;
            // Calling run() here must not lay out again or fire the events a second time.
            run(); // completes nothing more: the run is already laid out
            pdf.setFileName(copy);
            pdf.exportReport(*this);
        }
    };
    rptSelfExport r;
    r.copy = file("copy.pdf");
    r.dataControl().setSource(hourRows(manyRows(120)));
    PdfExport pdf;
    pdf.setFileName(file("user.pdf"));
    pdf.exportReport(r);

    EXPECT_EQ(r.events.filter("ReportEnd").size(), 1);
    // Page 3 of 3 being present shows that the copy holds every page even though it was written
    // inside the run.
    EXPECT_TRUE(squeezedLines(pdfText(r.copy, 3, 3)).contains("Page 3 of 3"));
    EXPECT_EQ(pdfText(r.copy), pdfText(file("user.pdf")));
}

// Exporting the same run again must reuse the first file's bytes, and only a change such as a new
// title may produce a different file.
TEST_F(ReportOutput, ASecondFileOfOneRunIsTheFirstOnesBytes)
{
    rptHours r;
    r.setCaption("Hour Totals");
    r.dataControl().setSource(hourRows(manyRows(60)));
    PdfExport pdf;
    pdf.setFileName(file("first.pdf"));
    pdf.exportReport(r);
    auto bytes = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A file drawn again would carry a later creation time.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    // The loop polls every 20 ms until the clock moves to the next second.
    while (QDateTime::currentSecsSinceEpoch() == second)
        QThread::msleep(20);

    pdf.setFileName(file("second.pdf"));
    pdf.exportReport(r);
    EXPECT_FALSE(bytes(file("first.pdf")).isEmpty());
    EXPECT_EQ(bytes(file("first.pdf")), bytes(file("second.pdf")));

    // A new title is a new file.
    r.setCaption("Hours Again");
    pdf.setFileName(file("retitled.pdf"));
    pdf.exportReport(r);
    EXPECT_TRUE(popplerOutput("pdfinfo", pdf.fileName()).contains("Hours Again"));
    // Only the metadata changed, so the page text matches the first file.
    EXPECT_EQ(pdfText(file("retitled.pdf")), pdfText(file("first.pdf")));

    // A file that cannot be written is still error 75, and the run can be written after it.
    pdf.setFileName(file("no/such/folder/x.pdf"));
    // An unwritable path throws and leaves the run in place for the next export.
    EXPECT_THROW(pdf.exportReport(r), VbError);
    pdf.setFileName(file("third.pdf"));
    pdf.exportReport(r);
    // The third file matching the retitled one shows that the failed export left the stored output
    // untouched.
    EXPECT_EQ(bytes(file("third.pdf")), bytes(file("retitled.pdf")));
}

// The folder in the path does not exist, so the export must throw error 75.
TEST_F(ReportOutput, AnUnwritablePdfFileIsError75)
{
    rptHours r;
    r.dataControl().setSource(smallHourRows());
    PdfExport pdf;
    pdf.setFileName(file("no/such/folder/x.pdf"));
    try {
        pdf.exportReport(r);
        FAIL() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, 75);
    }
}

// The hook drives the window directly: 120 rows make 3 pages, navigation stops at the last page,
// and zoomIn raises the zoom factor. The window's print button must open the printer dialog and
// write the file.
TEST_F(ReportOutput, PreviewIsAMaximisedModalWindowWithPagesAndZoom)
{
    PdfPrinter printer(file("from-preview.pdf"));
    setPrinterAccess(&printer);
    bool looked = false;
    setPreviewHook([&](ReportPreview &w) {
        looked = true;
        EXPECT_EQ(w.windowTitle(), "Hour Totals");
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.pageCount(), 3);
        EXPECT_EQ(w.currentPage(), 1);
        w.nextPage();
        EXPECT_EQ(w.currentPage(), 2);
        w.lastPage();
        EXPECT_EQ(w.currentPage(), 3);
        // nextPage on the last page leaves the window on page 3.
        w.nextPage();
        EXPECT_EQ(w.currentPage(), 3);
        w.firstPage();
        EXPECT_EQ(w.currentPage(), 1);
        const double zoom = w.zoomFactor();
        w.zoomIn();
        EXPECT_GT(w.zoomFactor(), zoom);
        w.print(); // the print button goes through the printer dialog
        EXPECT_EQ(printer.dialogs, 1);
    });
    QWidget caller;
    rptHours r;
    r.setCaption("Hour Totals");
    r.dataControl().setSource(hourRows(manyRows(120)));
    // The caller widget is handed to showPreview as the window's owner.
    showPreview(r, &caller);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(QFile::exists(file("from-preview.pdf")));
    // Printing from the preview uses the run the preview already laid out, so ReportStart fires
    // once.
    EXPECT_EQ(r.events.filter("ReportStart").size(), 1);
}

// The footer is 10080 tall and the page header is 3780 tall, so each sheet fills one page. The
// Detail section is hidden and the group header has zero height, so nothing else takes up space.
TEST_F(ReportOutput, AYearOfWeeklySheetsLaysOutAndExportsQuickly)
{
    // A sheet per project and week, shaped like the weekly time sheets: a full-page footer of
    // rules, bands and fields under a letterhead with a logo.
    Report r("rptYear");
    r.pageSetup().topMargin = 720;
    r.pageSetup().bottomMargin = 360;
    auto &ph = r.addSection(SectionKind::PageHeader, "PageHeader", 3780);
    QImage logo(305, 124, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ph.addImage("imgCompanyLogo", {0, 0, 2610, 1170}, logo);
    ph.addLine("Line5", 0, 1350, 10080, 1350, 3);
    ph.addLabel("lblReportHeader", {90, 1530, 9900, 540}, "Weekly Time Sheet")
        .setFont("Times New Roman", 16, 800);
    ph.addLabel("lblReportNote", {90, 2340, 9720, 1440},
                QString("Fax this sheet every Monday. ").repeated(8))
        .setFont("Times New Roman", 15, 800);
    // Only the grouping on "Sheet" matters for this section, which has no height and no controls.
    auto &gh = r.addSection(SectionKind::GroupHeader, "ProjectHeader", 0).setGroupField("Sheet");
    (void)gh;
    // The Detail section is hidden, so its rows only advance the data and trigger group breaks.
    auto &det = r.addSection(SectionKind::Detail, "Detail", 255).setVisible(false);
    det.addField("txtDate", {0, 0, 1000, 255}, "Date");
    auto &pf = r.addSection(SectionKind::GroupFooter, "ProjectFooter", 10080);
    pf.addShape("Shape1", {0, 1260, 10080, 540}, 0xE0E0E0);
    // Each of the seven day rows starts at t = 1800 + 540k. For k = 6 that is t = 5040, and its
    // column lines run down to 5580.
    for (int k = 0; k < 7; ++k) {
        const int t = 1800 + 540 * k;
        pf.addLine(QString("Rule%1").arg(k), 0, t, 10080, t);
        for (int x : {0, 1080, 2340, 3600, 10080})
            pf.addLine(QString("Col%1_%2").arg(k).arg(x), x, t, x, t + 540);
        pf.addLabel(QString("Day%1").arg(k), {180, t + 180, 810, 270}, "MON")
            .setFont("Times New Roman", 10, 800);
        pf.addField(QString("txtDate%1").arg(k), {1080, t + 180, 1260, 270})
            .setOutputFormat("mm/dd/yy")
            .setFont("Courier New", 10, 700)
            .setForeColor(0x0000FF);
        pf.addField(QString("txtHrs%1").arg(k), {2430, t + 180, 810, 270})
            .setOutputFormat("#,##0.00")
            .setAlignment(TextAlign::Right)
            .setFont("Courier New", 10, 700)
            .setForeColor(0x0000FF);
        pf.addField(QString("txtAct%1").arg(k), {3690, t, 6300, 270})
            .setFont("Courier New", 10, 700);
    }
    pf.addField("txtClientName", {2880, 720, 7020, 270}, "Sheet").setFont("Courier New", 12, 700);
    // The handler fills the same dates, hours and activities into every footer. Only
    // txtClientName, which is bound to Sheet, changes from sheet to sheet.
    pf.onFormat = [&r] {
        for (int k = 0; k < 7; ++k) {
            r.control(QString("txtDate%1").arg(k)).setValue(QDate(2011, 1, 3).addDays(k));
            r.control(QString("txtHrs%1").arg(k)).setValue(7.5 + k);
            r.control(QString("txtAct%1").arg(k)).setText("Design; Review; Build");
        }
    };
    auto src = std::make_shared<MemoryDataSource>(QStringList{"Sheet", "Date"});
    for (int week = 0; week < 52; ++week) {
        for (int project = 0; project < 3; ++project) {
            // Each sheet key is built from project, project and week. The last group is therefore
            // "Client 2: Project 2 week 51", and its five rows add up to 780 rows over the year.
            for (int day = 0; day < 5; ++day)
                src->addRow(QList<Variant>{Variant(QString("Client %1: Project %2 week %3")
                                                       .arg(project)
                                                       .arg(project)
                                                       .arg(week)),
                                           Variant(QDate(2011, 1, 3).addDays(week * 7 + day))});
        }
    }
    r.dataControl().setSource(src);

    QElapsedTimer timer;
    timer.start();
    PdfExport pdf;
    pdf.setFileName(file("year.pdf"));
    pdf.exportReport(r);
    const qint64 ms = timer.elapsed();

    // 52 weeks times 3 projects gives 156 groups, and each group takes one page.
    EXPECT_EQ(r.displayList().pages.size(), 156u);
    // The whole export must finish in under 10 seconds, and the time taken is also recorded as a
    // test property.
    EXPECT_LT(ms, 10000) << ms << " ms";
    RecordProperty("milliseconds", int(ms));
    EXPECT_TRUE(
        squeezedLines(pdfText(file("year.pdf"), 156, 156)).contains("Client 2: Project 2 week 51"));
}
