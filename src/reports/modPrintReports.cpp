#include "reports/modPrintReports.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/modGeneralHelpers.h"
#include "logic/ReportQueries.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/vb/Format.h"
#include "platform/vb/Pause.h"
#include "platform/vb/Strings.h"
#include "reports/modReports.h"
#include "reports/rptMileage.h"
#include "reports/rptProjectSummary.h"
#include "reports/rptTimeSheet1.h"
#include "reports/rptTimeSheet2.h"
#include "reports/rptTimeSheet3.h"
#include "reports/rptTimeSheet4.h"
#include "reports/rptTimeSheet5.h"

#include <QApplication>
#include <QWidget>
#include <map>
#include <optional>

namespace zentrak {

namespace {

constexpr long kPrinterError = 482;

struct PageFrame
{
    PageOrientation orientation;
    int sides;  // left and right margins
    int top;    // margin A
    int bottom; // margin B
};

PageFrame pageFrame(int report)
{
    switch (report) {
    case 1:
        return {PageOrientation::Landscape, 360, 360, 360};
    case 4:
        return {PageOrientation::Portrait, 720, 720, 360};
    case 5:
        return {PageOrientation::Portrait, 720, 360, 720};
    case 6:
        return {PageOrientation::Landscape, 360, 720, 360};
    default:
        return {PageOrientation::Portrait, 1080, 720, 360};
    }
}

bool hasPeriodLabel(int report)
{
    return report == 2 || report == 4 || report == 6 || report == 7 || report == 11;
}

bool hasReportDateLabels(int report)
{
    return hasPeriodLabel(report) || report == 9;
}

QString mdy(const QDate &d)
{
    return Format(Variant(d), QStringLiteral("mm/dd/yyyy"));
}

// Runs one step of the builder: the errors it expects pass, the debug switch may retry the step,
// anything else ends in the central handler.
void step(const std::function<void()> &f)
{
    for (;;) {
        try {
            f();
            return;
        } catch (const VbError &e) {
            if (e.number == vberr::PropertyNotSupported || e.number == vberr::ObjectClosed)
                return;
            if (DebugBreak())
                continue;
            UnexpectedError(QStringLiteral("PrintReports"), e);
        }
    }
}

// Prints a run on the current printer, with the printer dialog first when asked. The print system
// and the printer are asked first whether they can print at all (a print system that does not
// answer, a print queue that is not accepting jobs cannot), so a print that cannot be lays nothing
// out. What the cover letters deliver for a print goes out only once the printer has taken the
// pages (whenPrinted). A print system that does not answer, no printer, one that cannot start, or
// one that refuses the job when it is handed over, is told in a message box, logged and noted in
// `printerFailed`; nothing printed gives false.
bool PrintReportRun(Report &report, bool withDialog, bool &printerFailed)
{
    printerFailed = false;
    try {
        return printReport(report, withDialog, QApplication::activeWindow());
    } catch (const VbError &e) {
        if (e.number != kPrinterError)
            throw;
        // A missing or failing printer costs the user this print, not the program.
        printerFailed = true;
        WriteLog(QStringLiteral("Report not printed: ") + e.description);
        gstrMsg = QStringLiteral("The report could not be printed: ") + e.description + '.';
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return false;
    }
}

} // namespace

// The rows of a query, read on the master connection with the values bound.
std::shared_ptr<MemoryDataSource> OpenReportRows(const ReportQuery &q)
{
    std::unique_ptr<Recordset> rs = gcnnMaster.OpenRecordset(q.sql, q.params);
    const QStringList columns = rs->FieldNames();
    std::vector<std::vector<Variant>> rows;
    rows.reserve(std::size_t(std::max(0L, rs->RecordCount())));
    while (!rs->EOF_()) {
        std::vector<Variant> row;
        row.reserve(std::size_t(columns.size()));
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(rs->Fields(i).Value());
        rows.push_back(std::move(row));
        rs->MoveNext();
    }
    rs->Close();
    return MakeReportRows(columns, std::move(rows), q.keys);
}

PrintReportsCallouts &printReportsCallouts()
{
    static PrintReportsCallouts callouts{ShowClientProjectPicker, {}};
    return callouts;
}

VbDate GetWeekEndingDate(VbDate date)
{
    return toVbDate(GetWeekEndingDate(vbDateToQDate(date)));
}

namespace {

std::map<int, ReportLayoutFactory> &registeredLayouts()
{
    static std::map<int, ReportLayoutFactory> layouts;
    return layouts;
}

} // namespace

void registerReportLayout(int reportNumber, ReportLayoutFactory factory)
{
    if (factory)
        registeredLayouts()[reportNumber] = std::move(factory);
    else
        registeredLayouts().erase(reportNumber);
}

void SetReportPage(Report &layout, int reportNumber)
{
    const PageFrame frame = pageFrame(reportNumber);
    PageSetup &page = layout.pageSetup();
    page.orientation = frame.orientation;
    page.leftMargin = frame.sides;
    page.rightMargin = frame.sides;
    page.topMargin = frame.top;
    page.bottomMargin = frame.bottom;
}

std::unique_ptr<Report> CreateReportLayout(int reportNumber)
{
    if (auto registered = registeredLayouts().find(reportNumber);
        registered != registeredLayouts().end())
        return registered->second();
    switch (reportNumber) {
    case 1:
        return std::make_unique<rptTimeSheet1>();
    case 2:
    case 7:
    case 11:
        return std::make_unique<rptTimeSheet2>();
    case 3:
        return std::make_unique<rptTimeSheet3>();
    case 4:
        return std::make_unique<rptMileage>();
    case 8:
    case 12:
        return std::make_unique<rptTimeSheet4>();
    case 9:
        return std::make_unique<rptProjectSummary>();
    case 10:
        return std::make_unique<rptTimeSheet5>();
    default:
        return nullptr;
    }
}

void PrintReports(short reportNumber, const QString &reportTitle)
{
    // 1. The chooser is drawn again before the work starts.
    if (QWidget *active = QApplication::activeWindow())
        active->repaint();
    setDefaultPointer();
    // 2.
    if (reportNumber < 1 || reportNumber > 12)
        return;

    // 3. The range, the scratch rows of the blank log, the picker's choice.
    QDate start = vbDateToQDate(gdteReportDates[0]);
    QDate end = vbDateToQDate(gdteReportDates[1]);
    AdjustReportDates(reportNumber, start, end);
    if (!ReportDaysFit(reportNumber, start, end)) {
        // A week or a month that runs past the last date the program holds is refused before any
        // row is written, rather than ending the program halfway.
        gstrMsg = QStringLiteral("The report's dates must lie between 01/01/0100 and 12/31/9999.") +
                  vbCrLf + QStringLiteral("Choose other dates.");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return;
    }
    step([&] {
        gdteReportDates[0] = toVbDate(start);
        gdteReportDates[1] = toVbDate(end);
    });
    if (reportNumber == 1)
        step([&] { BuildReportData(gdteReportDates[0]); });
    if (reportNumber == 9) {
        step([&] {
            gintResponse = 0;
            if (printReportsCallouts().showClientProjectPicker)
                printReportsCallouts().showClientProjectPicker();
        });
    }

    // 4. 5.
    const ReportQuery query = BuildReportQuery(reportNumber, start, end, gintResponse);
    std::unique_ptr<Report> layout = CreateReportLayout(reportNumber);
    if (!layout)
        return;
    Report &r = *layout;

    // 6. The hour totals print the footers of one level.
    if (reportNumber == 2 || reportNumber == 7 || reportNumber == 11) {
        step([&] {
            r.section(QStringLiteral("DayFooter")).setVisible(reportNumber == 7);
            r.section(QStringLiteral("MonthFooter")).setVisible(reportNumber == 11);
            r.section(QStringLiteral("YearFooter")).setVisible(reportNumber == 2);
        });
    }

    // 7. 8.
    step([&] { SetReportPage(r, reportNumber); });

    // 9. Labels and rows.
    auto setLabel = [&r](const char *name, const QString &text) {
        step([&] { r.control(QLatin1String(name)).setCaption(text); });
    };
    if (hasPeriodLabel(reportNumber))
        setLabel("lblReportPeriod", mdy(start) + " Through " + mdy(end));
    step([&] {
        ReportDataControl &data = r.dataControl();
        data.setConnectionString(gstrConnectString);
        data.setSql(query.sql);
        data.setSource(OpenReportRows(query));
    });
    if (hasReportDateLabels(reportNumber))
        setLabel("lblReportDate", "Report Printed on " + mdy(vbDateToQDate(Date())));
    if (reportNumber != 5)
        setLabel("lblReportHeader", reportTitle);
    r.setCaption(reportTitle);
    if (hasReportDateLabels(reportNumber))
        setLabel("lblReportName", "Report - " + reportTitle);

    // 10. The output.
    bool printerFailed = false;
    bool pdfWritten = true;
    step([&] {
        switch (gintReportOutput) {
        case 1:
        case 3:
            PrintReportRun(r, gintReportOutput == 1, printerFailed);
            break;
        case 4:
            pdfWritten = CreatePDFFile(r);
            break;
        default:
            showPreview(r, QApplication::activeWindow());
            break;
        }
    });

    // 11. The envelopes of the letters sent by post, unless the printer has just been found unable
    // to print (the user has been told, and is not asked for envelopes) or the PDF file was not
    // written (its dialog cancelled, or a file that cannot be written): the letters went nowhere,
    // and neither do their envelopes.
    if (reportNumber == 5 && !printerFailed && pdfWritten && printReportsCallouts().printEnvelopes)
        step([] { printReportsCallouts().printEnvelopes(); });
}

void BuildReportData(VbDate startDate)
{
    const QDate first = vbDateToQDate(startDate);
    const int days = BlankLogDays(first);
    // All the rows or none: a failure leaves the previous month's rows as they were. A connection
    // lost on the way gets the retry box, and OK makes the whole month again on the new
    // connection, from the delete on.
    const auto writeTheMonth = [&] {
        gcnnMaster.Execute(QStringLiteral("DELETE FROM ReportData"));
        QDate d = first;
        int week = 0;
        for (int i = 1; i <= days; ++i) {
            gcnnMaster.Execute(
                QStringLiteral("INSERT INTO ReportData ([Day], [Date], [Week]) VALUES (?, ?, ?)"),
                {Variant(Format(Variant(d), QStringLiteral("dddd"))), Variant(d),
                 Variant(short(week))});
            d = d.addDays(1);
            // A Sunday opens a new week, except the second day of the month.
            if (i != 1 && d.dayOfWeek() == Qt::Sunday)
                ++week;
        }
    };
    // The table is the builder's scratch: made again, the month replaces whatever it holds, so a
    // commit whose answer was lost is made again rather than looked for.
    const auto madeAgain = []() -> std::optional<WriteOutcome> { return WriteOutcome::NotStored; };
    try {
        gcnnMaster.RunTransaction(writeTheMonth, madeAgain);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("BuildReportData"), e);
    }
    Sleep(1000);
}

} // namespace zentrak
