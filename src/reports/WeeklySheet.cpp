/*
 * Builds the weekly time sheet's layout and fills its seven-day grid. AddSheetSections adds a
 * project group header, a hidden detail section and a 10080-twip project footer, which the Add
 * builders fill from top to bottom, sharing one Rules counter for their lines. Per project,
 * Week::clear takes the week's first date, Week::addRow each detail row, and Week::fill writes the
 * slots into the footer's cells; SetProjectHeading sets the txtProjectHours that
 * Week::showContract later reads with txtHoursUsed.
 */
#include "reports/WeeklySheet.h"

#include "logic/ReportServices.h"
#include "logic/modTimeArithmetic.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ReportFrame.h"

namespace zentrak::weeklysheet {

namespace {

// Slot 0 is Monday in all three tables; kDaySuffix names the per-day controls and kDayNameField
// numbers the Field controls that print the day names.
const char *const kDaySuffix[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kDayName[7] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
const int kDayNameField[7] = {4, 8, 12, 16, 20, 24, 28};

// Row k starts at 1800 + 540 * k, so Sunday's row runs 5040 to 5580, where the week totals band
// begins.
constexpr int kGridTop = 1800; // the Monday row
constexpr int kRowHeight = 540;

QString dayControl(const char *prefix, int slot)
{
    // For example ("txtHrs", 2) gives "txtHrsWed".
    return QLatin1String(prefix) + QLatin1String(kDaySuffix[slot]);
}

} // namespace

void Rules::add(int x1, int y1, int x2, int y2, double weight)
{
    // The count is raised before use, so the first line is Rule1 and each further line of this
    // section gets the next number.
    m_section.addLine(QStringLiteral("Rule%1").arg(++m_count), x1, y1, x2, y2, weight);
}

SheetSections AddSheetSections(Report &report, int detailHeight)
{
    ReportSection &pjh =
        report.addSection(SectionKind::GroupHeader, QStringLiteral("ProjectHeader"), 0);
    pjh.setGroupField(QStringLiteral("ProjectDescription"));

    // The rows are added up here; the section itself never prints.
    ReportSection &detail =
        report.addSection(SectionKind::Detail, QStringLiteral("Detail"), detailHeight);
    detail.setVisible(false);
    detail.addField(QStringLiteral("txtDate"), {0, 0, 1260, 255}, QStringLiteral("Date"))
        .setFont(QStringLiteral("Arial"), 8);
    detail
        .addField(QStringLiteral("txtStartTime"), {1350, 0, 900, 255}, QStringLiteral("StartTime"))
        .setFont(QStringLiteral("Arial"), 8);
    detail.addField(QStringLiteral("txtEndTime"), {2340, 0, 900, 255}, QStringLiteral("EndTime"))
        .setFont(QStringLiteral("Arial"), 8);
    detail.addLine(QStringLiteral("Line33"), 0, 250, kWidth, 250);

    // The footer is 10080 twips high, which the signature band's client box reaches exactly (9540
    // + 540).
    ReportSection &pf =
        report.addSection(SectionKind::GroupFooter, QStringLiteral("ProjectFooter"), 10080);
    return {pjh, detail, pf};
}

void AddDayGrid(ReportSection &pf, Rules &rules)
{
    // The grey heading band runs 1260 to 1800, ending where Monday's row starts; its captions sit
    // at 1530 and three rules divide its columns.
    pf.addShape(QStringLiteral("Shape1"), {0, 1260, kWidth, 540}, kLightGrey);
    const ReportFont heading{kSerif, 10, kExtraBold};
    pf.addLabel(QStringLiteral("Label41"), {90, 1530, 810, 270}, QStringLiteral("DAY"))
        .setFont(heading);
    pf.addLabel(QStringLiteral("Label42"), {1260, 1530, 810, 270}, QStringLiteral("DATE"))
        .setFont(heading)
        .setAlignment(TextAlign::Center);
    pf.addLabel(QStringLiteral("Label43"), {2610, 1530, 810, 270}, QStringLiteral("HOURS"))
        .setFont(heading)
        .setAlignment(TextAlign::Center);
    pf.addLabel(QStringLiteral("Label44"), {5760, 1530, 1710, 270}, QStringLiteral("ACTIVITIES"))
        .setFont(heading)
        .setAlignment(TextAlign::Center);
    for (int x : {1080, 2340, 3600})
        rules.add(x, 1260, x, 1800);
    const ReportFont entry{kMono, 10, kBold};
    for (int k = 0; k < 7; ++k) {
        const int t = kGridTop + kRowHeight * k;
        rules.add(0, t, kWidth, t);
        // Each row gets its top rule and five side rules; the bottom of Sunday's row is the first
        // rule of the week totals.
        for (int x : {0, 1080, 2340, 3600, kWidth})
            rules.add(x, t, x, t + kRowHeight);
        pf.addField(QStringLiteral("Field%1").arg(kDayNameField[k]), {180, t + 180, 810, 270})
            .setFont(heading)
            .setText(QLatin1String(kDayName[k]));
        pf.addField(dayControl("txtDate", k), {1080, t + 180, 1260, 270})
            .setFont(entry)
            .setForeColor(kRed)
            .setAlignment(TextAlign::Center)
            .setOutputFormat(QStringLiteral("mm/dd/yy"));
        // Slot 5, Saturday, gets a narrower hours cell starting 90 twips further right; the others
        // are 810 wide from 2430.
        pf.addField(dayControl("txtHrs", k),
                    k == 5 ? QRect(2520, t + 180, 720, 270) : QRect(2430, t + 180, 810, 270))
            .setFont(entry)
            .setForeColor(kRed)
            .setAlignment(TextAlign::Right)
            .setOutputFormat(QStringLiteral("#,##0.00"));
        // A day's activities sit on the row's line, or fill the row when they need two lines.
        pf.addField(dayControl("txtAct", k), {3690, t + 180, 6300, 270})
            .setFont(entry)
            .setForeColor(kRed);
    }
}

void AddWeekTotals(ReportSection &pf, Rules &rules)
{
    // The band 5580 to 6120 continues the grid straight after Sunday's row; its grey shape covers
    // only the part right of 3600.
    pf.addShape(QStringLiteral("Shape9"), {3600, 5580, 6480, 540}, kLightGrey);
    rules.add(0, 5580, kWidth, 5580);
    rules.add(0, 6120, kWidth, 6120);
    for (int x : {0, 2340, 3600, kWidth})
        rules.add(x, 5580, x, 6120);
    pf.addLabel(QStringLiteral("Label45"), {90, 5850, 2160, 270}, QStringLiteral("WEEK TOTALS"))
        .setFont(kSerif, 10, kBold)
        .setAlignment(TextAlign::Right);
    pf.addField(QStringLiteral("txtTotalHours"), {2430, 5760, 810, 270})
        .setFont(kMono, 11, kBold)
        .setForeColor(kRed)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(QStringLiteral("#,##0.00"));
}

// commentsLeft lets each layout place the 4860-wide comments box, which spans 6390 to 7920 inside
// the notes box.
void AddNotesBox(ReportSection &pf, int commentsLeft)
{
    pf.addShape(QStringLiteral("Shape2"), {0, 6300, kWidth, 1710}, kLightGrey)
        .setTransparent()
        .setBorders(BorderAll);
    pf.addLabel(QStringLiteral("Label46"), {90, 6480, 3420, 270}, QStringLiteral("NOTES/COMMENTS:"))
        .setFont(kSerif, 12, kExtraBold);
    // The three contract lines step down 270 twips each from 6930, inside the notes box that runs
    // 6300 to 8010.
    const struct
    {
        const char *label;
        const char *field;
        const char *caption;
        int top;
    } contract[3] = {
        {"lblProjectHours", "txtProjectHours", "Total Contract Hours Available:", 6930},
        {"lblHoursUsed", "txtHoursUsed", "Total Contract Hours Used:", 7200},
        {"lblHoursRemaining", "txtHoursRemaining", "Total Contract Hours Remaining:", 7470},
    };
    for (const auto &c : contract) {
        pf.addLabel(QLatin1String(c.label), {90, c.top, 3870, 270}, QLatin1String(c.caption))
            .setFont(kMono, 10, kExtraBold)
            .setForeColor(kRed);
        pf.addField(QLatin1String(c.field), {3960, c.top, 1080, 270})
            .setFont(kMono, 10, kBold)
            .setForeColor(kBlue)
            .setAlignment(TextAlign::Right)
            .setOutputFormat(QStringLiteral("#,##0.00"));
    }
    // A comment longer than its box prints whole: the box grows with it, and what lies below
    // moves down, on over the next page when the sheet no longer fits its own.
    pf.addField(QStringLiteral("txtComments"), {commentsLeft, 6390, 4860, 1530},
                QStringLiteral("Comments"))
        .setFont(kMono, 10, kBold)
        .setForeColor(kBlue)
        .setCanGrow(true);
}

void AddSignatureBand(ReportSection &pf, Rules &rules, int clientBoxWidth)
{
    // The contractor band runs 8730 to 9000 with the rule at its foot; the client box,
    // clientBoxWidth wide, runs 9540 to the footer's bottom at 10080.
    pf.addShape(QStringLiteral("Shape4"), {0, 8730, kWidth, 270}, kLightGrey);
    pf.addShape(QStringLiteral("Shape6"), {0, 9540, clientBoxWidth, 540}, kLightGrey);
    // The captions stand clear of the rules above and below them (a 10-point line is some 220
    // twips high): centred in the band, and a little below the top of the client's box.
    pf.addLabel(QStringLiteral("Label52"), {90, 8755, 3960, 225},
                QStringLiteral("CONTRACTOR SIGNATURE"))
        .setFont(kSerif, 10, kExtraBold);
    rules.add(0, 9000, kWidth, 9000);
    pf.addLabel(QStringLiteral("Label53"), {90, 9560, 4770, 225},
                QStringLiteral("CLIENT AUTHORIZED SIGNATURE"))
        .setFont(kSerif, 10, kExtraBold);
}

const Week::Cells &Week::cells(Report &report)
{
    // The control pointers are looked up once per report and reused until a different report is
    // passed.
    if (m_cellsOf != &report) {
        for (int i = 0; i < 7; ++i) {
            m_cells.date[std::size_t(i)] = &report.control(dayControl("txtDate", i));
            m_cells.hours[std::size_t(i)] = &report.control(dayControl("txtHrs", i));
            m_cells.activity[std::size_t(i)] = &report.control(dayControl("txtAct", i));
        }
        m_cellsOf = &report;
    }
    return m_cells;
}

void Week::clear(Report &report, const QDate &monday)
{
    WeekHours = 0;
    const Cells &c = cells(report);
    // Only the hours and activity cells are blanked; fill rewrites every date cell.
    for (ReportControl *hours : c.hours)
        hours->setText(QString());
    for (ReportControl *activity : c.activity)
        activity->setText(QString());
    for (std::size_t i = 0; i < 7; ++i) {
        DayDate[i] = monday.addDays(qint64(i));
        DayHours[i] = 0;
        DayActivity[i].clear();
    }
}

double Week::addRow(const ReportDataControl &row)
{
    const QDate day = row.field(QStringLiteral("Date")).toQDate();
    const double minutes = EntryMinutes(row);
    // 7 marks no match: a row dated outside the seven DayDate values is left out of the sheet, but
    // its minutes are still returned.
    std::size_t slot = 7;
    for (std::size_t i = 0; i < 7; ++i) {
        if (DayDate[i] == day) {
            slot = i;
            break;
        }
    }
    if (slot == 7)
        return minutes;
    // For example 90 minutes adds 1.5 to that day's hours and to WeekHours.
    const double hours = minutes / 60;
    DayHours[slot] += hours;
    QString &activity = DayActivity[slot];
    // Entries are joined by "; ", except when a semicolon already stands in the last three
    // characters of the text so far.
    if (!activity.isEmpty() && !activity.right(3).contains(';'))
        activity += QStringLiteral("; ");
    activity += row.field(QStringLiteral("Activity")).str();
    WeekHours += hours;
    return minutes;
}

void Week::fill(Report &report)
{
    const Cells &c = cells(report);
    for (int i = 0; i < 7; ++i)
        c.date[std::size_t(i)]->setValue(Variant(DayDate[std::size_t(i)]));
    for (int i = 0; i < 7; ++i) {
        ReportControl &hours = *c.hours[std::size_t(i)];
        // A day with no hours prints "-0-" rather than 0.00.
        if (DayHours[std::size_t(i)] != 0)
            hours.setValue(DayHours[std::size_t(i)]);
        else
            hours.setText(QStringLiteral("-0-"));
    }
    // The cells share one font.
    if (!m_activityFont)
        m_activityFont.emplace(reportQFont(c.activity[0]->font()));
    for (int i = 0; i < 7; ++i) {
        ReportControl &activities = *c.activity[std::size_t(i)];
        const QString text = DayActivity[std::size_t(i)].trimmed();
        activities.setText(text);
        const int rowTop = kGridTop + kRowHeight * i;
        // Text that fits the cell's width on one line sits on the row's line, 180 below its top
        // like the other cells; otherwise the cell takes the row from 45 to 500, so Monday's spans
        // 1845 to 2300. The font measured is read from the first activity cell on the first fill
        // and kept after.
        if (fitsOnOneLine(*m_activityFont, text, activities.width()))
            activities.setTop(rowTop + 180).setHeight(270);
        else
            activities.setTop(rowTop + 45).setHeight(455);
    }
    report.control(QStringLiteral("txtTotalHours")).setValue(WeekHours);
}

void Week::showContract(Report &report)
{
    // A contract of 0 or less, which SetProjectHeading sets when the contract is not in hours,
    // hides the contract and remaining lines; the used hours always show.
    const double contract = report.control(QStringLiteral("txtProjectHours")).value().toDouble();
    const bool hasContract = contract > 0;
    if (hasContract) {
        const double used = report.control(QStringLiteral("txtHoursUsed")).value().toDouble();
        // txtHoursUsed must already hold its value: with 40 contract hours and 12.5 used, 27.5
        // shows as remaining.
        report.control(QStringLiteral("txtHoursRemaining")).setValue(contract - used);
    }
    for (const char *name :
         {"txtProjectHours", "lblProjectHours", "txtHoursRemaining", "lblHoursRemaining"})
        report.control(QLatin1String(name)).setVisible(hasContract);
    report.control(QStringLiteral("txtHoursUsed")).setVisible(true);
    report.control(QStringLiteral("lblHoursUsed")).setVisible(true);
}

void SetProjectHeading(Report &report, const ReportDataControl &row)
{
    const Variant hours = row.field(QStringLiteral("ProjectHours"));
    // The sheet counts hours: a contract in days, weeks or any other unit (or none) is no number
    // of hours to subtract the hours used from, and the sheet shows the hours used alone.
    const Variant unit = row.field(QStringLiteral("RateCode"));
    // RateCode must be present and read as utHours; text that does not read as a number raises 13
    // through toInt.
    const bool inHours = !unit.isNull() && !unit.str().isEmpty() && unit.toInt() == utHours;
    report.control(QStringLiteral("txtProjectHours"))
        .setValue(!inHours || hours.isNull() || hours.str().isEmpty() ? 0.0 : hours.toDouble());
    const QString clientName = row.field(QStringLiteral("ClientName")).str();
    const QString description = row.field(QStringLiteral("ProjectDescription")).str();
    // With a description the caption is the client name, a colon and two spaces, then the
    // description; without one, the client name alone.
    report.control(QStringLiteral("txtClientName"))
        .setText(description.isEmpty() ? clientName : clientName + ":  " + description);
}

double MinutesWorked(const Variant &clientID, const Variant &projectID, const QDate &asOf)
{
    // A missing client counts no minutes; a missing project goes to the service for minutes
    // without a project instead of GetMinutesWorked.
    if (clientID.isNull() || clientID.isEmpty())
        return 0.0;
    // toLong rounds half to even and raises 6 outside the 32-bit range.
    const long client = long(clientID.toLong());
    if (projectID.isNull() || projectID.isEmpty())
        return reportServices().GetMinutesWithoutProject(client, Variant(asOf));
    return reportServices().GetMinutesWorked(client, long(projectID.toLong()), Variant(asOf));
}

} // namespace zentrak::weeklysheet
