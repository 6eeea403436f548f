/*
 * Adds up the time log's hours for a report grouped by client, project, year, month and day, and
 * prints none of the entries themselves. Each Detail event turns the entry's minutes into hours
 * and adds them to six running sums at once. Each group footer writes its own sum into its field
 * and zeroes it, from the day footer out to the client footer. The report sum runs through the
 * whole report. The builder decides which of the three period footers shows.
 */
#include "reports/rptTimeSheet2.h"

#include "reports/ReportFrame.h"

namespace zentrak {

namespace {

// Width of the rules and headings in twips (7 inches), also used as the print width.
constexpr int kWidth = 10080;
// 1.5 hours prints as 1.50, and 1234 as 1,234.00.
const QString kHours = QStringLiteral("#,##0.00");

// A sum written into its footer field, then started afresh.
void closeSum(Report &r, const char *field, double &sum)
{
    r.control(QLatin1String(field)).setValue(sum);
    sum = 0;
}

} // namespace

rptTimeSheet2::rptTimeSheet2() : Report(QStringLiteral("rptTimeSheet2"))
{
    setPrintWidth(kWidth);
    const ReportFont plain{QStringLiteral("Arial"), 10};
    const ReportFont bold{QStringLiteral("Arial"), 10, 700};

    addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);

    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 2640);
    ph.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 5580, 1260}).setSizing(ImageSizing::Zoom);
    ph.addLine(QStringLiteral("Line5"), 0, 1350, kWidth, 1350);
    AddTitleLabel(ph, {0, 1530, kWidth, 540});
    AddPeriodLabel(ph, {0, 2070, kWidth, 270}, 8);
    AddColumnHeading(ph, QStringLiteral("lblClientProject"), {0, 2340, 6390, 270},
                     QStringLiteral("Client - Project Name"), TextAlign::Left);
    AddColumnHeading(ph, QStringLiteral("lblYear"), {6570, 2340, 540, 270}, QStringLiteral("Year"),
                     TextAlign::Center);
    AddColumnHeading(ph, QStringLiteral("lblHours"), {7380, 2340, 1350, 270},
                     QStringLiteral("Hours"), TextAlign::Right);

    // Zero height: txtClientName is read by ProjectHeader_Format and prints only as part of
    // txtHeader.
    ReportSection &ch = addSection(SectionKind::GroupHeader, QStringLiteral("ClientHeader"), 0);
    ch.setGroupField(QStringLiteral("ClientName"));
    ch.addField(QStringLiteral("txtClientName"), {0, 0, 6390, 270}, QStringLiteral("ClientName"))
        .setFont(bold);

    ReportSection &pjh = addSection(SectionKind::GroupHeader, QStringLiteral("ProjectHeader"), 270);
    // Projects are grouped by their description, not by an ID.
    pjh.setGroupField(QStringLiteral("ProjectDescription"));
    pjh.addField(QStringLiteral("txtHeader"), {0, 0, 6390, 270}).setFont(bold).setWordWrap(false);
    // Below the section's height: read by the header's code, never printed.
    pjh.addField(QStringLiteral("Field1"), {0, 450, 3000, 270}, QStringLiteral("ClientName"));
    pjh.addField(QStringLiteral("txtProjectDescription"), {3000, 450, 3000, 270},
                 QStringLiteral("ProjectDescription"));

    // Zero-height group headers that only mark where each year, month and day starts, so that
    // their footers fire at each change.
    addSection(SectionKind::GroupHeader, QStringLiteral("YearHeader"), 0)
        .setGroupField(QStringLiteral("Year"));
    addSection(SectionKind::GroupHeader, QStringLiteral("MonthHeader"), 0)
        .setGroupField(QStringLiteral("Month"));
    addSection(SectionKind::GroupHeader, QStringLiteral("DayHeader"), 0)
        .setGroupField(QStringLiteral("Date"));

    // Each entry is added up here; the section never prints.
    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
    det.setVisible(false);
    det.addField(QStringLiteral("txtDate"), {0, 0, 1080, 270}, QStringLiteral("Date"));
    det.addField(QStringLiteral("txtStartTime"), {1170, 0, 900, 270}, QStringLiteral("StartTime"));
    det.addField(QStringLiteral("txtEndTime"), {2160, 0, 900, 270}, QStringLiteral("EndTime"));
    // Unbound: Detail_Format writes each entry's hours here.
    det.addField(QStringLiteral("txtHours"), {7380, 0, 1350, 270})
        .setFont(QStringLiteral("Arial"), 8)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kHours);

    ReportSection &day = addSection(SectionKind::GroupFooter, QStringLiteral("DayFooter"), 255);
    day.addField(QStringLiteral("txtDailyHours"), {7380, 0, 1350, 270})
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kHours);
    // The day's date, printed beside the day's hours.
    day.addField(QStringLiteral("Field3"), {9000, 0, 1080, 270}, QStringLiteral("Date"))
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(QStringLiteral("mm/dd/yyyy"));

    ReportSection &month = addSection(SectionKind::GroupFooter, QStringLiteral("MonthFooter"), 270);
    month.addField(QStringLiteral("txtMonthlyHours"), {7380, 0, 1350, 270})
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kHours);
    // The row's date in "mmmm" form prints the full month name beside the month's hours.
    month.addField(QStringLiteral("txtMonth"), {9000, 0, 1080, 270}, QStringLiteral("Date"))
        .setFont(plain)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(QStringLiteral("mmmm"));

    ReportSection &year = addSection(SectionKind::GroupFooter, QStringLiteral("YearFooter"), 270);
    year.addField(QStringLiteral("txtYear"), {6570, 0, 540, 270}, QStringLiteral("Year"))
        .setFont(bold);
    year.addField(QStringLiteral("txtYearlyHours"), {7380, 0, 1350, 270})
        .setFont(bold)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(kHours);

    ReportSection &pf = addSection(SectionKind::GroupFooter, QStringLiteral("ProjectFooter"), 600);
    AddTotalCaption(pf, QStringLiteral("lblProjectTotal"), {3510, 90, 2880, 270},
                    QStringLiteral("Project Total:"));
    AddTotalFigure(pf, QStringLiteral("txtProjectHours"), {7380, 90, 1350, 270}, kHours);

    ReportSection &cf = addSection(SectionKind::GroupFooter, QStringLiteral("ClientFooter"), 510);
    AddTotalCaption(cf, QStringLiteral("lblClientTotal"), {3510, 90, 2880, 270},
                    QStringLiteral("Client Total:"));
    AddTotalFigure(cf, QStringLiteral("txtClientHours"), {7380, 90, 1350, 270}, kHours);
    cf.addLine(QStringLiteral("Line2"), 0, 450, kWidth, 450);

    ReportSection &pgf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 630);
    AddPageFooterControls(pgf, kWidth);

    ReportSection &rf = addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 450);
    // Short rule over the hours column, from 7380 to 8730, above the report total.
    rf.addLine(QStringLiteral("Line4"), 7380, 90, 8730, 90);
    AddTotalCaption(rf, QStringLiteral("lblReportTotal"), {3510, 180, 2880, 270},
                    QStringLiteral("Report Total:"));
    AddTotalFigure(rf, QStringLiteral("txtTotalHours"), {7380, 180, 1350, 270}, kHours);

    pjh.onFormat = [this] { ProjectHeader_Format(); };
    det.onFormat = [this] { Detail_Format(); };
    // A footer's event runs also while the builder has hidden it: every sum closes with its period.
    day.onFormat = [this] { closeSum(*this, "txtDailyHours", m_daySum); };
    month.onFormat = [this] { closeSum(*this, "txtMonthlyHours", m_monthSum); };
    year.onFormat = [this] { closeSum(*this, "txtYearlyHours", m_yearSum); };
    pf.onFormat = [this] { closeSum(*this, "txtProjectHours", m_projectSum); };
    cf.onFormat = [this] { closeSum(*this, "txtClientHours", m_clientSum); };
    pgf.onFormat = [this] { FormatPageNumber(*this); };
    // Never zeroed: the sum of every entry of the run.
    rf.onFormat = [this] { control(QStringLiteral("txtTotalHours")).setValue(m_reportSum); };
}

void rptTimeSheet2::ActiveReport_ReportStart()
{
    StartWithCompanyLogo(*this);
}

// The header text is the client name, plus " - " and the description when there is one, e.g.
// "Client A - Audit".
void rptTimeSheet2::ProjectHeader_Format()
{
    QString header = control(QStringLiteral("txtClientName")).text();
    const QString description = control(QStringLiteral("txtProjectDescription")).text();
    if (!description.isEmpty())
        header += QStringLiteral(" - ") + description;
    control(QStringLiteral("txtHeader")).setText(header);
}

void rptTimeSheet2::Detail_Format()
{
    // For example, an entry of 90 minutes gives 1.5 hours.
    const double hours = EntryMinutes(dataControl()) / 60;
    control(QStringLiteral("txtHours")).setValue(hours);
    // Every level's sum takes the same hours, so each footer's figure is the hours since that
    // level's sum was last closed.
    for (double *sum :
         {&m_daySum, &m_monthSum, &m_yearSum, &m_projectSum, &m_clientSum, &m_reportSum})
        *sum += hours;
}

} // namespace zentrak
