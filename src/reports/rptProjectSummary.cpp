/*
 * Builds the project summary layout in twips and fills it during the run: the project header
 * fetches the units the project has used, each Detail line prices them at the client bill rate,
 * and the footers print the figures. ProjectHeader_Format must run before the Detail lines of its
 * project, because it sets m_projectUnits, which each Detail line prints and adds into the client
 * and report sums. The project footer prints the header's units and the client footer prints its
 * sum, each then zeroing its figure. The report sums are never reset within a run. A project with
 * no units hides both its header and its Detail lines.
 */
#include "reports/rptProjectSummary.h"

#include "logic/ReportServices.h"
#include "reports/ReportFrame.h"

namespace zentrak {

namespace {

// Full width of the rules and the title, in twips at 1440 to the inch: 10080 / 1440 = 7 inches.
constexpr int kWidth = 10080;
// Display formats: 1234.5 prints as 1,234.50 under kUnits and as $1,234.50 under kDollars.
const QString kUnits = QStringLiteral("#,##0.00");
const QString kDollars = QStringLiteral("$#,##0.00");

// A null or empty key field becomes 0, so GetProjectUnitsUsed always gets a number; any other
// value goes through toLong.
long idOrZero(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? 0 : long(v.toLong());
}

} // namespace

// Sections are added top to bottom in twips. The ClientName group header comes before the
// ProjectID one, so each client's projects print together.
rptProjectSummary::rptProjectSummary() : Report(QStringLiteral("rptProjectSummary"))
{
    setPrintWidth(10050);
    const ReportFont plain{QStringLiteral("Arial"), 10};
    const ReportFont bold{QStringLiteral("Arial"), 10, 700};

    addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);

    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 2415);
    ph.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 5580, 1260}).setSizing(ImageSizing::Zoom);
    ph.addLine(QStringLiteral("Line5"), 0, 1350, kWidth, 1350);
    AddTitleLabel(ph, {0, 1530, kWidth, 540});
    AddColumnHeading(ph, QStringLiteral("lblClientProject"), {0, 2070, 3870, 270},
                     QStringLiteral("Client - Project (Agency)"), TextAlign::Left);
    AddColumnHeading(ph, QStringLiteral("lblProjectDates"), {4050, 2070, 2340, 270},
                     QStringLiteral("Project Dates"), TextAlign::Center);
    AddColumnHeading(ph, QStringLiteral("lblProjectHours"), {6570, 2070, 1620, 270},
                     QStringLiteral("Project Hours"), TextAlign::Right);
    AddColumnHeading(ph, QStringLiteral("lblProjectDollars"), {8370, 2070, 1710, 270},
                     QStringLiteral("Project Dollars"), TextAlign::Right);

    // Zero height, so its fields never print. ProjectHeader_Format still reads txtClientName's
    // text from here.
    ReportSection &ch = addSection(SectionKind::GroupHeader, QStringLiteral("ClientHeader"), 0);
    ch.setGroupField(QStringLiteral("ClientName"));
    ch.addField(QStringLiteral("txtClientName"), {0, 0, 3870, 270}, QStringLiteral("ClientName"));
    ch.addField(QStringLiteral("txtAgencyName"), {3960, 0, 3870, 270},
                QStringLiteral("AgencyName"));

    ReportSection &pjh = addSection(SectionKind::GroupHeader, QStringLiteral("ProjectHeader"), 270);
    pjh.setGroupField(QStringLiteral("ProjectID"));
    // Filled by ProjectHeader_Format with the client, the description and the agency. Without word
    // wrap it stays on its one 270-twip line.
    pjh.addField(QStringLiteral("txtHeader"), {0, 0, kWidth, 270}).setFont(bold).setWordWrap(false);
    // Below the section's height: read by the header's code, never printed.
    pjh.addField(QStringLiteral("txtProjectDescription"), {0, 450, 3870, 270},
                 QStringLiteral("ProjectDescription"));
    pjh.addField(QStringLiteral("Field1"), {3960, 450, 3870, 270}, QStringLiteral("ClientName"));

    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 345);
    // Bound to the row's contract dates; the Label1 dash sits in the 180-twip gap between start
    // and end.
    det.addField(QStringLiteral("txtContractStart"), {4050, 0, 1080, 270},
                 QStringLiteral("ContractStart"))
        .setFont(plain)
        .setOutputFormat(QStringLiteral("mm/dd/yyyy"));
    det.addLabel(QStringLiteral("Label1"), {5130, 0, 180, 270}, QStringLiteral("-"))
        .setFont(plain)
        .setAlignment(TextAlign::Center);
    det.addField(QStringLiteral("txtContractEnd"), {5310, 0, 1080, 270},
                 QStringLiteral("ContractEnd"))
        .setFont(plain)
        .setOutputFormat(QStringLiteral("mm/dd/yyyy"));
    // Unbound: Detail_Format writes the project's units here and prices them into
    // txtProjectDollars.
    det.addField(QStringLiteral("txtHours"), {6570, 0, 1620, 270})
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kUnits);
    det.addField(QStringLiteral("txtProjectDollars"), {8370, 0, 1710, 270})
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kDollars);

    // Zero height: their figures never print.
    ReportSection &pf = addSection(SectionKind::GroupFooter, QStringLiteral("ProjectFooter"), 0);
    AddTotalCaption(pf, QStringLiteral("lblProjectTotal"), {3690, 90, 2880, 270},
                    QStringLiteral("Project Total:"));
    AddTotalFigure(pf, QStringLiteral("txtProjectHours"), {6840, 90, 1350, 270}, kUnits);
    ReportSection &cf = addSection(SectionKind::GroupFooter, QStringLiteral("ClientFooter"), 0);
    AddTotalCaption(cf, QStringLiteral("lblClientTotal"), {3690, 90, 2880, 270},
                    QStringLiteral("Client Total:"));
    AddTotalFigure(cf, QStringLiteral("txtClientHours"), {6840, 90, 1350, 270}, kUnits);
    cf.addLine(QStringLiteral("Line2"), 0, 450, kWidth, 450);

    ReportSection &pgf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 630);
    AddPageFooterControls(pgf, kWidth);

    // The printed totals: units and dollars over every project of the run.
    ReportSection &rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 420);
    AddTotalCaption(rf, QStringLiteral("lblReportTotals"), {3690, 90, 2880, 270},
                    QStringLiteral("Report Totals:"));
    AddTotalFigure(rf, QStringLiteral("txtTotalHours"), {6840, 90, 1350, 270}, kUnits);
    AddTotalFigure(rf, QStringLiteral("txtTotalDollars"), {8370, 90, 1710, 270}, kDollars);

    pjh.onFormat = [this] { ProjectHeader_Format(); };
    det.onFormat = [this] { Detail_Format(); };
    // Prints the units the project header fetched, then zeroes them before the next project.
    pf.onFormat = [this] {
        control(QStringLiteral("txtProjectHours")).setValue(m_projectUnits);
        m_projectUnits = 0;
    };
    // Prints the units summed over the client's Detail lines and starts the next client from 0.
    cf.onFormat = [this] {
        control(QStringLiteral("txtClientHours")).setValue(m_clientUnits);
        m_clientUnits = 0;
    };
    pgf.onFormat = [this] { FormatPageNumber(*this); };
    // The report sums are not reset here or anywhere else: they cover the whole run.
    rf.onFormat = [this] {
        control(QStringLiteral("txtTotalHours")).setValue(m_reportUnits);
        control(QStringLiteral("txtTotalDollars")).setValue(Variant(m_reportDollars));
    };
}

void rptProjectSummary::ActiveReport_ReportStart()
{
    StartWithCompanyLogo(*this);
}

void rptProjectSummary::ProjectHeader_Format()
{
    // The current row, which is the first row of the new ProjectID group.
    const ReportDataControl &row = dataControl();
    // A project without a rate code has no unit to count; one without a client counts as client 0.
    const Variant rateCode = row.field(QStringLiteral("RateCode"));
    // The rate code goes in as a short. For example, ProjectID 12, a null ClientID and rate code 3
    // call GetProjectUnitsUsed(12, 0, 3).
    m_projectUnits =
        rateCode.isNull() || rateCode.isEmpty()
            ? 0.0
            : double(reportServices().GetProjectUnitsUsed(
                  idOrZero(row.field(QStringLiteral("ProjectID"))),
                  idOrZero(row.field(QStringLiteral("ClientID"))), short(rateCode.toInt())));
    // A project with zero units prints no header; Detail_Format hides its lines by the same test.
    section(QStringLiteral("ProjectHeader")).setVisible(m_projectUnits != 0);

    // The client name comes from the ClientHeader's bound field and the description from this
    // section's unprinted field. For example, Client A, Audit and Agency B give "Client A - Audit
    // (Agency B)".
    QString header = control(QStringLiteral("txtClientName")).text();
    const QString description = control(QStringLiteral("txtProjectDescription")).text();
    if (!description.isEmpty())
        header += QStringLiteral(" - ") + description;
    // The agency is read straight from the row. An empty one adds nothing; otherwise two spaces
    // come before its parenthesis.
    const QString agency = row.field(QStringLiteral("AgencyName")).str();
    if (!agency.isEmpty())
        header += QStringLiteral("  (") + agency + QLatin1Char(')');
    control(QStringLiteral("txtHeader")).setText(header);
}

void rptProjectSummary::Detail_Format()
{
    const ReportDataControl &row = dataControl();
    // txtHours holds the units; its value is read back below for the price and for the sums.
    ReportControl &hours = control(QStringLiteral("txtHours"));
    hours.setValue(m_projectUnits);
    // Hidden lines still reach the sums below, but what they add is 0.
    section(QStringLiteral("Detail")).setVisible(m_projectUnits != 0);
    // Money in the currency type, whatever type the provider reads the rate as, so every database
    // prints the same cents.
    const Variant billRate = row.field(QStringLiteral("ClientBillRate"));
    // A null or empty rate prices the line at zero.
    const VbCurrency rate =
        billRate.isNull() || billRate.isEmpty() ? VbCurrency{} : billRate.toCurrency();
    // For example, a rate of 75.00 and 12.5 units give 937.50.
    const VbCurrency dollars = rate * hours.value().toDouble();
    control(QStringLiteral("txtProjectDollars")).setValue(Variant(dollars));
    // The client and report units grow by each Detail line's units. The project footer prints
    // m_projectUnits instead.
    m_clientUnits += hours.value().toDouble();
    m_reportUnits += hours.value().toDouble();
    m_reportDollars += dollars;
}

} // namespace zentrak
