/*
 * Shared pieces of the report layouts: the start-of-report check that ends an empty run, the logo
 * load, the page footer and its per-page caption, styled label and field builders, and the minutes
 * of one time entry. Each builder adds a control to a section and returns it, so callers can chain
 * more settings. The footer's "Page n of " caption is set by FormatPageNumber on each page, while
 * the count after it comes from the footer's txtPageCount summary field.
 */
#include "reports/ReportFrame.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "logic/ReportServices.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/vb/Format.h"

namespace zentrak {

namespace {

constexpr long kBlack = 0x000000;
constexpr long kBlue = 0xFF0000;

} // namespace

bool NothingToReport(Report &report)
{
    // Every step passes over its own failure.
    bool empty = false;
    // If eof itself fails, the rows count as not empty and the run goes on.
    try {
        empty = report.dataControl().eof();
    } catch (const std::exception &) {
    }
    if (!empty)
        return false;
    // The message's text and answer are left in the shared globals gstrMsg and gintResponse;
    // cancel runs even when the message box fails.
    try {
        gstrMsg = QStringLiteral("Nothing to report");
        gintResponse = MsgBox(gstrMsg, vbExclamation | vbOKOnly);
    } catch (const std::exception &) {
    }
    report.cancel();
    return true;
}

bool StartWithCompanyLogo(Report &report, const QString &image)
{
    if (NothingToReport(report))
        return false;
    try {
        reportServices().LoadCompanyLogo(report.control(image), 0);
    } catch (const std::exception &) {
    }
    return true;
}

void AddPageFooterControls(ReportSection &footer, int width)
{
    const ReportFont text{QStringLiteral("Arial"), 8};
    // With width 10080, half is 5040: the name spans 0 to 3600, the right-aligned page caption
    // 3600 to 5040 so it ends against the count at 5040 to 5580, and the date fills 5580 to 10080.
    const int half = width / 2;
    footer.addLine(QStringLiteral("Line3"), 0, 180, width, 180);
    footer.addLabel(QStringLiteral("lblReportName"), {0, 270, half - 1440, 270}).setFont(text);
    footer.addLabel(QStringLiteral("lblPageNumber"), {half - 1440, 270, 1440, 270})
        .setFont(text)
        .setAlignment(TextAlign::Right);
    footer.addField(QStringLiteral("txtPageCount"), {half, 270, 540, 270})
        .setFont(text)
        .setSummary(FieldSummary::PageCount)
        .setOutputFormat(QStringLiteral("#,##0"));
    footer.addLabel(QStringLiteral("lblReportDate"), {half + 540, 270, width - half - 540, 270})
        .setFont(text)
        .setAlignment(TextAlign::Right);
}

void FormatPageNumber(Report &report)
{
    // Only the caption before the count is set here; the count itself is the txtPageCount field's
    // page-count summary.
    report.control(QStringLiteral("lblPageNumber"))
        .setCaption(QStringLiteral("Page ") +
                    Format(Variant(report.pageNumber()), QStringLiteral("#,##0")) +
                    QStringLiteral(" of "));
}

ReportControl &AddTitleLabel(ReportSection &section, const QRect &box)
{
    return section.addLabel(QStringLiteral("lblReportHeader"), box, QStringLiteral("Report Title"))
        .setFont(QStringLiteral("Times New Roman"), 16, 800)
        .setForeColor(kBlack)
        .setAlignment(TextAlign::Center);
}

ReportControl &AddPeriodLabel(ReportSection &section, const QRect &box, double points)
{
    return section.addLabel(QStringLiteral("lblReportPeriod"), box)
        .setFont(QStringLiteral("Arial"), points, 700)
        .setAlignment(TextAlign::Right);
}

ReportControl &AddColumnHeading(ReportSection &section, const QString &name, const QRect &box,
                                const QString &caption, TextAlign align, HeadingStyle style)
{
    ReportControl &c =
        section.addLabel(name, box, caption).setAlignment(align).setBorders(BorderBottom);
    // Both styles share the alignment and the bottom border; only the font and the colour differ.
    if (style == HeadingStyle::Blue)
        c.setFont(QStringLiteral("Arial"), 11, 700, true).setForeColor(kBlue);
    else
        c.setFont(QStringLiteral("Arial"), 10, 700).setForeColor(kBlack);
    return c;
}

ReportControl &AddTotalCaption(ReportSection &section, const QString &name, const QRect &box,
                               const QString &caption)
{
    return section.addLabel(name, box, caption)
        .setFont(QStringLiteral("Arial"), 10, 700, true)
        .setForeColor(kBlue)
        .setAlignment(TextAlign::Right);
}

ReportControl &AddTotalFigure(ReportSection &section, const QString &name, const QRect &box,
                              const QString &format)
{
    return section.addField(name, box)
        .setFont(QStringLiteral("Arial"), 10, 700)
        .setForeColor(kBlack)
        .setAlignment(TextAlign::Right)
        .setBorders(BorderTop)
        .setOutputFormat(format);
}

double EntryMinutes(const ReportDataControl &row)
{
    const Variant start = row.field(QStringLiteral("StartTime"));
    const Variant end = row.field(QStringLiteral("EndTime"));
    // Null and Empty in either time count as missing; the log line names the entry's date, or "(no
    // date)" when that is missing too.
    if (start.isNull() || end.isNull() || start.isEmpty() || end.isEmpty()) {
        const Variant date = row.field(QStringLiteral("Date"));
        const QString day = date.isNull() || date.isEmpty()
                                ? QStringLiteral("(no date)")
                                : Format(date, QStringLiteral("mm/dd/yyyy"));
        WriteLog(QStringLiteral("Time entry of ") + day +
                 QStringLiteral(" has no start or end time; counted as 0 minutes"));
        return 0.0;
    }
    // Goes through reportServices, so a replaced GetElapsedMinutes is the one used.
    return reportServices().GetElapsedMinutes(start, end);
}

} // namespace zentrak
