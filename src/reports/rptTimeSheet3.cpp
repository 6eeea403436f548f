#include "reports/rptTimeSheet3.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "logic/ReportServices.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ReportFrame.h"

#include <QFontMetricsF>
#include <QImage>

namespace zentrak {

namespace {

// Colours, &HBBGGRR.
constexpr long kBlack = 0x000000;
constexpr long kRed = 0x0000FF;
constexpr long kBlue = 0xFF0000;
constexpr long kLightGrey = 0xE0E0E0;

constexpr int kWidth = 10080;
constexpr double kHeavy = 3.0;

const QString kSerif = QStringLiteral("Times New Roman");
const QString kMono = QStringLiteral("Courier New");
constexpr int kBold = 700;
constexpr int kExtraBold = 800;

const char *const kDaySuffix[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kDayName[7] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
const int kDayNameField[7] = {4, 8, 12, 16, 20, 24, 28};

QString dayControl(const char *prefix, int slot)
{
    return QLatin1String(prefix) + QLatin1String(kDaySuffix[slot]);
}

void rule(ReportSection &s, int &n, int x1, int y1, int x2, int y2, double weight = 1.0)
{
    s.addLine(QStringLiteral("Rule%1").arg(++n), x1, y1, x2, y2, weight);
}

} // namespace

rptTimeSheet3::rptTimeSheet3()
    : rptTimeSheet3(QStringLiteral("rptTimeSheet3"),
                    {QStringLiteral("imgCompanyLogo"), QStringLiteral("Label37"),
                     QStringLiteral("Label38"), QStringLiteral("Label39"),
                     QStringLiteral("Label40"), QStringLiteral("Field29")})
{}

rptTimeSheet3::rptTimeSheet3(const QString &name, const ControlNames &names) : Report(name)
{
    buildLayout(names);
}

void rptTimeSheet3::buildLayout(const ControlNames &names)
{
    setPrintWidth(10050);
    ReportServices &services = reportServices();
    auto setting = [&](const char *key) { return services.InstallationSetting(QLatin1String(key)); };

    addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);

    // Letterhead: the agency's logo and address, the title and the agency's instructions.
    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 3780);
    QImage logo;
    const QString logoFile = setting("TimeSheetLogo");
    if (!logoFile.isEmpty()) {
        const QString found = findFileNoCase(gstrAppPath, logoFile);
        if (!found.isEmpty())
            logo.load(found);
    }
    ph.addImage(names.logo, {0, 0, 2610, 1170}, logo).setSizing(ImageSizing::Zoom);
    ph.addLabel(QStringLiteral("lblReportHeader"), {90, 1530, 9900, 540},
                QStringLiteral("Weekly Time Sheet"))
        .setFont(kSerif, 16, kExtraBold)
        .setAlignment(TextAlign::Center)
        .setForeColor(kBlack);
    ph.addLabel(QStringLiteral("lblReportNote"), {90, 2340, 9720, 1440}, setting("TimeSheetNote"))
        .setFont(kSerif, 15, kExtraBold);
    ph.addLine(QStringLiteral("Line5"), 0, 1350, kWidth, 1350, kHeavy);
    ph.addLine(QStringLiteral("Line10"), 2610, 1350, 2610, 0, kHeavy);
    const QString address[4] = {names.address, names.cityStZip, names.phone, names.fax};
    const char *addressKey[4] = {"TimeSheetAddress", "TimeSheetCityStZip", "TimeSheetPhone",
                                 "TimeSheetFAX"};
    for (int i = 0; i < 4; ++i) {
        ph.addLabel(address[i], {2700, 180 + 270 * i, 3060, 270}, setting(addressKey[i]))
            .setFont(kSerif, i == 3 ? 14 : 12, kBold);
    }

    ReportSection &ch = addSection(SectionKind::GroupHeader, QStringLiteral("ClientHeader"), 0);
    ch.setGroupField(QStringLiteral("ClientID"));
    ReportSection &pjh = addSection(SectionKind::GroupHeader, QStringLiteral("ProjectHeader"), 0);
    pjh.setGroupField(QStringLiteral("ProjectDescription"));

    // The rows are added up here; the section itself never prints.
    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 255);
    det.setVisible(false);
    det.addField(QStringLiteral("txtDate"), {0, 0, 1260, 255}, QStringLiteral("Date"))
        .setFont(QStringLiteral("Arial"), 8);
    det.addField(QStringLiteral("txtStartTime"), {1350, 0, 900, 255}, QStringLiteral("StartTime"))
        .setFont(QStringLiteral("Arial"), 8);
    det.addField(QStringLiteral("txtEndTime"), {2340, 0, 900, 255}, QStringLiteral("EndTime"))
        .setFont(QStringLiteral("Arial"), 8);
    det.addLine(QStringLiteral("Line33"), 0, 250, kWidth, 250);

    // One project's sheet.
    ReportSection &pf = addSection(SectionKind::GroupFooter, QStringLiteral("ProjectFooter"), 10080);
    int n = 0;
    // Shapes first: the bands lie under the rules and texts.
    pf.addShape(QStringLiteral("Shape1"), {0, 1260, kWidth, 540}, kLightGrey);
    pf.addShape(QStringLiteral("Shape9"), {3600, 5580, 6480, 540}, kLightGrey);
    pf.addShape(QStringLiteral("Shape2"), {0, 6300, kWidth, 1710}, kLightGrey)
        .setTransparent()
        .setBorders(BorderAll);
    pf.addShape(QStringLiteral("Shape4"), {0, 8730, kWidth, 270}, kLightGrey);
    pf.addShape(QStringLiteral("Shape6"), {0, 9540, 6840, 540}, kLightGrey);

    // 1. Name box.
    for (int y : {0, 540, 1080, 1260})
        rule(pf, n, 0, y, kWidth, y);
    rule(pf, n, 0, 0, 0, 1800);
    rule(pf, n, kWidth, 0, kWidth, 1800);
    pf.addLabel(QStringLiteral("Label55"), {90, 180, 2790, 270}, QStringLiteral("CONTRACTOR NAME:"))
        .setFont(kSerif, 12, kBold);
    pf.addLabel(QStringLiteral("Label56"), {90, 720, 2790, 270}, QStringLiteral("CLIENT NAME:"))
        .setFont(kSerif, 12, kBold);
    pf.addLabel(QStringLiteral("Label57"), {2880, 180, 3420, 270}, setting("ContractorName"))
        .setFont(kMono, 12, kBold);
    pf.addLabel(QStringLiteral("Label58"), {6480, 180, 3420, 270}, setting("ContractorFAX"))
        .setFont(kMono, 12, kBold)
        .setAlignment(TextAlign::Right);
    pf.addField(QStringLiteral("txtClientName"), {2880, 720, 7020, 270})
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);

    // 2. Day grid: heading band, then a row per day.
    const ReportFont heading{QStringLiteral("Times New Roman"), 10, kExtraBold};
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
        rule(pf, n, x, 1260, x, 1800);
    const ReportFont entry{kMono, 10, kBold};
    for (int k = 0; k < 7; ++k) {
        const int t = 1800 + 540 * k;
        rule(pf, n, 0, t, kWidth, t);
        for (int x : {0, 1080, 2340, 3600, kWidth})
            rule(pf, n, x, t, x, t + 540);
        pf.addField(QStringLiteral("Field%1").arg(kDayNameField[k]), {180, t + 180, 810, 270})
            .setFont(heading)
            .setText(QLatin1String(kDayName[k]));
        pf.addField(dayControl("txtDate", k), {1080, t + 180, 1260, 270})
            .setFont(entry)
            .setForeColor(kRed)
            .setAlignment(TextAlign::Center)
            .setOutputFormat(QStringLiteral("mm/dd/yy"));
        pf.addField(dayControl("txtHrs", k), k == 5 ? QRect(2520, t + 180, 720, 270)
                                                    : QRect(2430, t + 180, 810, 270))
            .setFont(entry)
            .setForeColor(kRed)
            .setAlignment(TextAlign::Right)
            .setOutputFormat(QStringLiteral("#,##0.00"));
        // A day's activities sit on the row's line, or fill the row when they need two lines.
        pf.addField(dayControl("txtAct", k), {3690, t + 180, 6300, 270})
            .setFont(entry)
            .setForeColor(kRed);
    }

    // 3. Week totals.
    rule(pf, n, 0, 5580, kWidth, 5580);
    rule(pf, n, 0, 6120, kWidth, 6120);
    for (int x : {0, 2340, 3600, kWidth})
        rule(pf, n, x, 5580, x, 6120);
    pf.addLabel(QStringLiteral("Label45"), {90, 5850, 2160, 270}, QStringLiteral("WEEK TOTALS"))
        .setFont(kSerif, 10, kBold)
        .setAlignment(TextAlign::Right);
    pf.addField(QStringLiteral("txtTotalHours"), {2430, 5760, 810, 270})
        .setFont(kMono, 11, kBold)
        .setForeColor(kRed)
        .setAlignment(TextAlign::Right)
        .setOutputFormat(QStringLiteral("#,##0.00"));

    // 4. Notes, with the contract block.
    pf.addLabel(QStringLiteral("Label46"), {90, 6480, 3420, 270}, QStringLiteral("NOTES/COMMENTS:"))
        .setFont(kSerif, 12, kExtraBold);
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
    pf.addField(QStringLiteral("txtComments"), {5220, 6390, 4860, 1530}, QStringLiteral("Comments"))
        .setFont(kMono, 10, kBold)
        .setForeColor(kBlue);

    // 5. Purchase order.
    rule(pf, n, 0, 8190, kWidth, 8190);
    rule(pf, n, 0, 8730, kWidth, 8730);
    rule(pf, n, 6840, 8190, 6840, 8730);
    pf.addLabel(QStringLiteral("lblPONumber"), {6930, 8280, 1440, 360}, QStringLiteral("PO Number:"))
        .setFont(kSerif, 12, kBold)
        .setAlignment(TextAlign::Right);
    pf.addField(names.poNumber, {8370, 8370, 1710, 270}, QStringLiteral("PONumber"))
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);

    // 6. Signatures.
    pf.addLabel(QStringLiteral("Label52"), {90, 8730, 3960, 270},
                QStringLiteral("CONTRACTOR SIGNATURE"))
        .setFont(kSerif, 10, kExtraBold);
    rule(pf, n, 0, 9000, kWidth, 9000);
    pf.addLabel(QStringLiteral("Label53"), {90, 9540, 4770, 270},
                QStringLiteral("CLIENT AUTHORIZED SIGNATURE"))
        .setFont(kSerif, 10, kExtraBold);
    pf.addLabel(QStringLiteral("Label54"), {1170, 9720, 5220, 360},
                QStringLiteral("REQUIRED FOR COMPENSATION"))
        .setFont(kSerif, 14, kExtraBold);
    rule(pf, n, 6840, 9000, 6840, 10080);
    pf.addLabel(QStringLiteral("Label50"), {6930, 9090, 2790, 270},
                QStringLiteral("Sales/Account Manager:"))
        .setFont(kSerif, 12, kExtraBold);
    pf.addField(QStringLiteral("txtAccountManager"), {6930, 9630, 3060, 270})
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);
    rule(pf, n, 0, 9540, 6840, 9540);
    rule(pf, n, 0, 10080, kWidth, 10080);
    rule(pf, n, 0, 8190, 0, 10080);
    rule(pf, n, kWidth, 8190, kWidth, 10080);

    addSection(SectionKind::GroupFooter, QStringLiteral("ClientFooter"), 0);
    addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);

    pjh.onFormat = [this] { ProjectHeader_Format(); };
    det.onFormat = [this] { Detail_Format(); };
    pf.onFormat = [this] { ProjectFooter_Format(); };
}

void rptTimeSheet3::ActiveReport_ReportStart()
{
    if (NothingToReport(*this))
        return;
    try {
        ClearWeekTotals();
    } catch (const std::exception &) {
    }
}

void rptTimeSheet3::ClearWeekTotals()
{
    WeekHours = 0;
    for (int i = 0; i < 7; ++i)
        control(dayControl("txtHrs", i)).setText(QString());
    for (int i = 0; i < 7; ++i)
        control(dayControl("txtAct", i)).setText(QString());
    const QDate monday = vbDateToQDate(gdteReportDates[0]);
    for (int i = 0; i < 7; ++i) {
        DayDate[i] = monday.addDays(i);
        DayHours[i] = 0;
        DayActivity[i].clear();
    }
}

void rptTimeSheet3::ProjectHeader_Format()
{
    const ReportDataControl &row = dataControl();
    const Variant client = row.field(QStringLiteral("ClientID"));
    const Variant project = row.field(QStringLiteral("ProjectID"));
    const double minutes = reportServices().GetMinutesWorked(
        client.isNull() ? 0 : long(client.toLong()), project.isNull() ? 0 : long(project.toLong()),
        Variant(gdteReportDates[1]));
    control(QStringLiteral("txtHoursUsed")).setValue(minutes / 60);

    ClearWeekTotals();

    control(QStringLiteral("txtAccountManager"))
        .setText(row.field(QStringLiteral("AccountManager")).str());
    const Variant hours = row.field(QStringLiteral("ProjectHours"));
    control(QStringLiteral("txtProjectHours"))
        .setValue(hours.isNull() || hours.str().isEmpty() ? 0.0 : hours.toDouble());
    const QString clientName = row.field(QStringLiteral("ClientName")).str();
    const QString description = row.field(QStringLiteral("ProjectDescription")).str();
    control(QStringLiteral("txtClientName"))
        .setText(description.isEmpty() ? clientName : clientName + ":  " + description);
}

void rptTimeSheet3::Detail_Format()
{
    const ReportDataControl &row = dataControl();
    const QDate day = row.field(QStringLiteral("Date")).toQDate();
    int slot = -1;
    for (int i = 0; i < 7; ++i) {
        if (DayDate[i] == day) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return;
    const double hours = reportServices().GetElapsedMinutes(row.field(QStringLiteral("StartTime")),
                                                            row.field(QStringLiteral("EndTime"))) /
                         60;
    DayHours[slot] += hours;
    QString &activity = DayActivity[slot];
    if (!activity.isEmpty() && !activity.right(3).contains(';'))
        activity += QStringLiteral("; ");
    activity += row.field(QStringLiteral("Activity")).str();
    WeekHours += hours;
}

void rptTimeSheet3::ProjectFooter_Format()
{
    for (int i = 0; i < 7; ++i)
        control(dayControl("txtDate", i)).setValue(Variant(DayDate[i]));
    for (int i = 0; i < 7; ++i) {
        ReportControl &hours = control(dayControl("txtHrs", i));
        if (DayHours[i] != 0)
            hours.setValue(DayHours[i]);
        else
            hours.setText(QStringLiteral("-0-"));
    }
    for (int i = 0; i < 7; ++i) {
        ReportControl &activities = control(dayControl("txtAct", i));
        const QString text = DayActivity[i].trimmed();
        activities.setText(text);
        const int rowTop = 1800 + 540 * i;
        const QFontMetricsF metrics(reportQFont(activities.font()));
        if (metrics.horizontalAdvance(text) <= activities.width())
            activities.setTop(rowTop + 180).setHeight(270);
        else
            activities.setTop(rowTop + 45).setHeight(455);
    }
    control(QStringLiteral("txtTotalHours")).setValue(WeekHours);

    const double contract = control(QStringLiteral("txtProjectHours")).value().toDouble();
    const bool hasContract = contract > 0;
    if (hasContract) {
        const double used = control(QStringLiteral("txtHoursUsed")).value().toDouble();
        control(QStringLiteral("txtHoursRemaining")).setValue(contract - used);
    }
    for (const char *name :
         {"txtProjectHours", "lblProjectHours", "txtHoursRemaining", "lblHoursRemaining"})
        control(QLatin1String(name)).setVisible(hasContract);
    control(QStringLiteral("txtHoursUsed")).setVisible(true);
    control(QStringLiteral("lblHoursUsed")).setVisible(true);
}

void rptTimeSheet3::ActiveReport_ReportEnd()
{
    WriteTimeSheetCopy(*this);
}

void WriteTimeSheetCopy(Report &report)
{
    if (gintReportOutput != 4)
        return;
    PdfExport copy;
    copy.setFileName(gstrAppPath + gstrExeName + QStringLiteral(".pdf"));
    try {
        copy.exportReport(report);
    } catch (const VbError &e) {
        // The copy is a convenience beside the file the user names; an unwritable program folder
        // must not cost the user that file.
        WriteLog(QStringLiteral("PDF copy not written to ") + copy.fileName() + QStringLiteral(": ") +
                 e.description);
    }
}

} // namespace zentrak
