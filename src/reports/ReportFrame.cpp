#include "reports/ReportFrame.h"

#include "core/Globals.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/vb/Format.h"

namespace zentrak {

bool NothingToReport(Report &report)
{
    // Every step passes over its own failure.
    bool empty = false;
    try {
        empty = report.dataControl().eof();
    } catch (const std::exception &) {
    }
    if (!empty)
        return false;
    try {
        gstrMsg = QStringLiteral("Nothing to report");
        gintResponse = MsgBox(gstrMsg, vbExclamation | vbOKOnly);
    } catch (const std::exception &) {
    }
    report.cancel();
    return true;
}

void AddPageFooterControls(ReportSection &footer, int width)
{
    const ReportFont text{QStringLiteral("Arial"), 8};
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
    report.control(QStringLiteral("lblPageNumber"))
        .setCaption(QStringLiteral("Page ") +
                    Format(Variant(report.pageNumber()), QStringLiteral("#,##0")) +
                    QStringLiteral(" of "));
}

} // namespace zentrak
