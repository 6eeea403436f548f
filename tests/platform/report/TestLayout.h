/*
 * Declares rptHours, a test report whose constructor builds its whole layout and wires a Format
 * handler to every section, plus helpers that feed and inspect it. The handlers log each event
 * into events and keep running hour sums taken from the current data row. The group footers show
 * those sums and then reset them. Tests run the report over rows built from HourRow values through
 * hourRows, whose columns match the fields the controls bind to. They then compare the event log
 * and the rendered page items against expected values.
 */
#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "support/Pdf.h"
#include "support/report/ReportSupport.h"

#include <QDate>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zentrak::test {

// A small hour-totals layout: clients and projects as nested groups, a zero-height project header,
// a field below its section's height, totals in the footers and "Page n of N" in the page footer.
// Every event appends a line to `events`.
class rptHours : public Report
{
public:
    // Appended to in firing order, one entry per event; group entries carry the current client or
    // project text, Detail the hours and PageFooter the page number.
    QStringList events;
    // Fed only by Detail_Format. The project and client sums are zeroed by their footers after
    // being shown, while totalHours is never reset and keeps growing for the life of the object.
    double projectHours = 0;
    double clientHours = 0;
    double totalHours = 0;

    rptHours() : Report(QStringLiteral("rptHours"))
    {
        // The print width is the space left between the margins set below: 1080 + 10080 + 1080
        // comes to 12240 across.
        setPrintWidth(10080);
        PageSetup &page = pageSetup();
        page.leftMargin = 1080;
        page.rightMargin = 1080;
        page.topMargin = 720;
        page.bottomMargin = 360;

        auto &rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 720);
        rh.addLabel(QStringLiteral("lblReportHeader"), {0, 0, 10080, 540}, QStringLiteral("Title"))
            .setFont(QStringLiteral("Times New Roman"), 16, 800)
            .setAlignment(TextAlign::Center);

        auto &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 360);
        ph.addShape(QStringLiteral("Shape1"), {0, 0, 10080, 300}, 0xE0E0E0);
        ph.addLabel(QStringLiteral("lblDate"), {90, 30, 1500, 270}, QStringLiteral("Date"))
            .setFont(QStringLiteral("Arial"), 10, 700);
        ph.addLabel(QStringLiteral("lblHours"), {7380, 30, 1350, 270}, QStringLiteral("Hours"))
            .setFont(QStringLiteral("Arial"), 10, 700)
            .setAlignment(TextAlign::Right);

        auto &ch = addSection(SectionKind::GroupHeader, QStringLiteral("ClientHeader"), 300);
        ch.setGroupField(QStringLiteral("Client"));
        ch.addField(QStringLiteral("txtClient"), {0, 0, 6000, 270}, QStringLiteral("Client"))
            .setFont(QStringLiteral("Arial"), 11, 700)
            .setForeColor(0xFF0000);
        // Its top of 450 lies below the section height of 300, so this field sits wholly outside
        // its own section.
        ch.addField(QStringLiteral("txtClientBelow"), {0, 450, 3000, 270},
                    QStringLiteral("Client"));

        // Height 0: the project header takes no space, yet txtProject still carries the current
        // project for the log and for ProjectFooter_Format.
        auto &pjh = addSection(SectionKind::GroupHeader, QStringLiteral("ProjectHeader"), 0);
        pjh.setGroupField(QStringLiteral("Project"));
        pjh.addField(QStringLiteral("txtProject"), {0, 0, 3000, 270}, QStringLiteral("Project"));

        auto &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
        det.addField(QStringLiteral("txtDate"), {90, 0, 1500, 270}, QStringLiteral("Date"))
            .setOutputFormat(QStringLiteral("mm/dd/yyyy"));
        det.addField(QStringLiteral("txtHours"), {7380, 0, 1350, 270}, QStringLiteral("Hours"))
            .setOutputFormat(QStringLiteral("#,##0.00"))
            .setAlignment(TextAlign::Right);

        auto &pf = addSection(SectionKind::GroupFooter, QStringLiteral("ProjectFooter"), 270);
        // Created without a caption; ProjectFooter_Format sets it to "Total " plus the project
        // each time the footer formats.
        pf.addLabel(QStringLiteral("lblProjectTotal"), {3510, 0, 2880, 270});
        pf.addField(QStringLiteral("txtProjectHours"), {7380, 0, 1350, 270})
            .setOutputFormat(QStringLiteral("#,##0.00"))
            .setAlignment(TextAlign::Right);

        auto &cf = addSection(SectionKind::GroupFooter, QStringLiteral("ClientFooter"), 360);
        cf.addLabel(QStringLiteral("lblClientTotal"), {3510, 0, 2880, 270},
                    QStringLiteral("Client Total:"))
            .setFont(QStringLiteral("Arial"), 10, 700, true)
            .setAlignment(TextAlign::Right);
        cf.addField(QStringLiteral("txtClientHours"), {7380, 0, 1350, 270})
            .setOutputFormat(QStringLiteral("#,##0.00"))
            .setAlignment(TextAlign::Right)
            .setBorders(BorderTop);
        cf.addLine(QStringLiteral("Line1"), 0, 330, 10080, 330);

        auto &pgf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 400);
        pgf.addLine(QStringLiteral("Line3"), 0, 0, 10080, 0);
        // Its caption is set on every page by PageFooter_Format to "Page n of "; txtPageCount,
        // starting right after it at 5040, supplies N through its PageCount summary.
        pgf.addLabel(QStringLiteral("lblPageNumber"), {0, 90, 5040, 270})
            .setFont(QStringLiteral("Arial"), 8)
            .setAlignment(TextAlign::Right);
        pgf.addField(QStringLiteral("txtPageCount"), {5040, 90, 1440, 270})
            .setFont(QStringLiteral("Arial"), 8)
            .setSummary(FieldSummary::PageCount)
            .setOutputFormat(QStringLiteral("#,##0"));

        auto &rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 300);
        rf.addLabel(QStringLiteral("lblReportTotal"), {3510, 0, 2880, 270},
                    QStringLiteral("Report Total:"))
            .setAlignment(TextAlign::Right);
        rf.addField(QStringLiteral("txtTotalHours"), {7380, 0, 1350, 270})
            .setOutputFormat(QStringLiteral("#,##0.00"))
            .setAlignment(TextAlign::Right);

        // Several handlers read controls of other sections by name, e.g. the client footer reads
        // txtClient from ClientHeader and the project footer reads txtProject from ProjectHeader.
        rh.onFormat = [this] { events << QStringLiteral("ReportHeader"); };
        ph.onFormat = [this] { events << QStringLiteral("PageHeader"); };
        ch.onFormat = [this] { ClientHeader_Format(); };
        pjh.onFormat = [this] {
            events << "ProjectHeader:" + control(QStringLiteral("txtProject")).text();
        };
        det.onFormat = [this] { Detail_Format(); };
        pf.onFormat = [this] { ProjectFooter_Format(); };
        cf.onFormat = [this] { ClientFooter_Format(); };
        pgf.onFormat = [this] { PageFooter_Format(); };
        rf.onFormat = [this] {
            events << QStringLiteral("ReportFooter");
            // totalHours is read when the report footer formats; for smallHourRows the four rows
            // sum to 3.5 + 4.0 + 1.25 + 2.0 = 10.75.
            control(QStringLiteral("txtTotalHours")).setValue(totalHours);
        };
    }

    // Hide the header of the named client from inside its own Format event.
    QString hideClient;

protected:
    // The report-level start and end hooks are overrides rather than section handlers, but they
    // log into the same list.
    void ActiveReport_ReportStart() override { events << QStringLiteral("ReportStart"); }
    void ActiveReport_ReportEnd() override { events << QStringLiteral("ReportEnd"); }

private:
    void ClientHeader_Format()
    {
        const QString client = control(QStringLiteral("txtClient")).text();
        events << "ClientHeader:" + client;
        // Only the header whose client text equals hideClient is hidden, and it is hidden from
        // inside its own Format event.
        section(QStringLiteral("ClientHeader")).setVisible(client != hideClient);
    }
    void Detail_Format()
    {
        // Reads the raw Hours column of the data row, not the formatted txtHours text, so the sums
        // are unaffected by the #,##0.00 output format.
        const double h = dataControl().field(QStringLiteral("Hours")).toDouble();
        events << "Detail:" + QString::number(h);
        projectHours += h;
        clientHours += h;
        totalHours += h;
    }
    void ProjectFooter_Format()
    {
        const QString project = control(QStringLiteral("txtProject")).text();
        events << "ProjectFooter:" + project;
        // For smallHourRows the Acme P1 rows give a caption of "Total P1" and a value of 3.5 + 4.0
        // = 7.5.
        control(QStringLiteral("lblProjectTotal")).setCaption("Total " + project);
        control(QStringLiteral("txtProjectHours")).setValue(projectHours);
        // Zeroed after display so the next project starts from 0, while clientHours keeps its sum
        // until ClientFooter_Format.
        projectHours = 0;
    }
    void ClientFooter_Format()
    {
        // The :eof suffix records whether the data source is exhausted when this footer formats,
        // which lets tests tell the last client footer from earlier ones.
        events << "ClientFooter:" + control(QStringLiteral("txtClient")).text() +
                      (dataControl().eof() ? QStringLiteral(":eof") : QString());
        control(QStringLiteral("txtClientHours")).setValue(clientHours);
        // For smallHourRows, Acme's rows sum to 3.5 + 4.0 + 1.25 = 8.75 and Bolt's to 2.0.
        clientHours = 0;
    }
    void PageFooter_Format()
    {
        events << "PageFooter:" + QString::number(pageNumber());
        control(QStringLiteral("lblPageNumber"))
            .setCaption("Page " + formatPage(pageNumber()) + " of ");
    }
    static QString formatPage(int n);
};

struct HourRow
{
    // Plain C strings so test tables can use string literals; hourRows wraps each one in a
    // Variant.
    const char *client;
    const char *project;
    QDate date;
    double hours;
};

// Builds a source with the columns Client, Project, Date and Hours and one row per entry, in
// order; an empty vector gives the columns and no rows.
std::shared_ptr<MemoryDataSource> hourRows(const std::vector<HourRow> &rows);
// The four rows most tests use: Acme P1 (two days), Acme P2, Bolt P1.
std::shared_ptr<MemoryDataSource> smallHourRows();

// Items of a page that come from one control.
std::vector<const DisplayItem *> itemsOf(const DisplayPage &page, const QString &control);

// Output of a poppler tool (pdfinfo, pdffonts) on a file.
QString popplerOutput(const QString &tool, const QString &file);

} // namespace zentrak::test
