/*
 * Lays out the mileage report (report 4 in the builder) as sections built in the constructor: a
 * header with the company logo, the title and the period, column headings, one detail line per
 * trip, a page footer and a totals footer. The miles column is bound to no field, so Detail_Format
 * computes each trip's miles from the row's StartMileage and EndMileage and adds them to
 * m_totalMiles. The report footer then prints that running sum. ActiveReport_ReportStart resets
 * the sum before the rows are formatted, so a second run does not add to the first.
 */
#include "reports/rptMileage.h"

#include "core/CommonRoutines.h"
#include "platform/vb/Format.h"
#include "reports/ReportFrame.h"

namespace zentrak {

namespace {

// The width in twips shared by the print area, the title label and the page footer controls, so
// all three end at the same right edge.
constexpr int kWidth = 10800;
// One decimal with thousands separators, used for both the row cells and the total so they line up
// and match: 1234.56 prints as "1,234.6".
const QString kMiles = QStringLiteral("#,##0.0");

} // namespace

rptMileage::rptMileage() : Report(QStringLiteral("rptMileage"))
{
    setPrintWidth(kWidth);
    const ReportFont plain{QStringLiteral("Arial"), 10};

    ReportSection &rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2070);
    rh.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 5580, 1260}).setSizing(ImageSizing::Zoom);
    AddTitleLabel(rh, {0, 1260, kWidth, 540});
    AddPeriodLabel(rh, {2880, 1800, 7920, 270}, 10);

    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 705);
    AddColumnHeading(ph, QStringLiteral("lblTravelDate"), {0, 360, 1170, 270},
                     QStringLiteral("Travel Date"), TextAlign::Left, HeadingStyle::Black);
    AddColumnHeading(ph, QStringLiteral("lblDestination"), {1530, 360, 2430, 270},
                     QStringLiteral("Destination"), TextAlign::Left, HeadingStyle::Black);
    AddColumnHeading(ph, QStringLiteral("lblBusinessPurpose"), {4320, 360, 3240, 270},
                     QStringLiteral("Business Purpose"), TextAlign::Left, HeadingStyle::Black);
    AddColumnHeading(ph, QStringLiteral("lblMileage"), {8010, 360, 1530, 270},
                     QStringLiteral("Mileage"), TextAlign::Right, HeadingStyle::Black);

    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
    det.addField(QStringLiteral("txtDate"), {0, 0, 1170, 270}, QStringLiteral("Date"))
        .setFont(plain)
        .setOutputFormat(QStringLiteral("mm/dd/yyyy"));
    det.addField(QStringLiteral("txtDestination"), {1530, 0, 2430, 270},
                 QStringLiteral("Destination"))
        .setFont(plain)
        .setWordWrap(false);
    det.addField(QStringLiteral("txtBusinessPurpose"), {4320, 0, 3240, 270},
                 QStringLiteral("BusinessPurpose"))
        .setFont(plain)
        .setWordWrap(false);
    // No data field is bound here: Detail_Format fills this cell for each row from the two
    // odometer readings.
    det.addField(QStringLiteral("txtMiles"), {8010, 0, 1530, 270})
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kMiles);

    ReportSection &pgf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 600);
    AddPageFooterControls(pgf, kWidth);

    ReportSection &rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    rf.addLabel(QStringLiteral("lblTotals"), {4140, 90, 3330, 270}, QStringLiteral("TOTALS:"))
        .setFont(QStringLiteral("Arial"), 10, 700)
        .setAlignment(TextAlign::Right);
    rf.addField(QStringLiteral("txtTotalMiles"), {8010, 90, 1530, 270})
        .setFont(QStringLiteral("Arial"), 10, 700)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kMiles);

    // Each detail row adds to m_totalMiles as it is formatted, and the report footer is formatted
    // after the last row, so it reads the complete sum.
    det.onFormat = [this] { Detail_Format(); };
    pgf.onFormat = [this] { FormatPageNumber(*this); };
    rf.onFormat = [this] { control(QStringLiteral("txtTotalMiles")).setValue(m_totalMiles); };
}

void rptMileage::ActiveReport_ReportStart()
{
    if (!StartWithCompanyLogo(*this))
        return;
    // The total starts at zero for each run; when StartWithCompanyLogo gives false, the early
    // return above skips this reset.
    m_totalMiles = 0;
}

void rptMileage::Detail_Format()
{
    const ReportDataControl &row = dataControl();
    const Variant start = row.field(QStringLiteral("StartMileage"));
    const Variant end = row.field(QStringLiteral("EndMileage"));
    ReportControl &miles = control(QStringLiteral("txtMiles"));
    if (start.isNull() || end.isNull() || start.isEmpty() || end.isEmpty()) {
        // A trip without both readings drives no miles: an empty cell, nothing added.
        const Variant date = row.field(QStringLiteral("Date"));
        WriteLog(QStringLiteral("Trip of ") +
                 (date.isNull() ? QStringLiteral("(no date)")
                                : Format(date, QStringLiteral("mm/dd/yyyy"))) +
                 QStringLiteral(" has no start or end mileage; counted as 0 miles"));
        miles.setText(QString());
        return;
    }
    // Readings 12340.5 to 12385.0 give 44.5 miles, which shows as "44.5" and raises the total by
    // 44.5.
    const double driven = end.toDouble() - start.toDouble();
    miles.setValue(driven);
    m_totalMiles += driven;
}

} // namespace zentrak
