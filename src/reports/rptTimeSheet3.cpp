/*
 * Builds a one-page weekly time sheet per client project and fills it from the week's entries. The
 * project header reads the hours worked so far and clears m_week, each Detail row is added into
 * m_week, and the project footer lays the week's days and totals onto the sheet before showing the
 * contract figures. The footer holds the whole sheet layout, drawn as rules. The letterhead text
 * and logo come from installation settings read while the layout is built. An agency's variant
 * reuses the layout through the protected constructor with six other control names, and at report
 * end WriteTimeSheetCopy, also called by rptTimeSheet4, may write a PDF copy.
 */
#include "reports/rptTimeSheet3.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "logic/ReportServices.h"
#include "platform/report/ReportOutput.h"
#include "reports/ReportFrame.h"
#include "reports/WeeklySheet.h"

#include <QImage>

namespace zentrak {

using namespace weeklysheet;

// Default names for the six controls that a variant may rename.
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

// All positions are in twips. The sheet's boxes are drawn as separate rules into the project
// footer.
void rptTimeSheet3::buildLayout(const ControlNames &names)
{
    setPrintWidth(10050);
    ReportServices &services = reportServices();
    // Looks up one installation setting by its key; the lambda holds a reference to services.
    auto setting = [&](const char *key) {
        return services.InstallationSetting(QLatin1String(key));
    };

    addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);

    // Letterhead: the agency's logo and address, the title and the agency's instructions.
    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 3780);
    // An empty setting or a file that cannot be found leaves the image null, so the logo box stays
    // empty. The file is matched in the program folder without regard to case.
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
    // The agency's note from the TimeSheetNote setting, in a box 1440 twips high.
    ph.addLabel(QStringLiteral("lblReportNote"), {90, 2340, 9720, 1440}, setting("TimeSheetNote"))
        .setFont(kSerif, 15, kExtraBold);
    ph.addLine(QStringLiteral("Line5"), 0, 1350, kWidth, 1350, kHeavy);
    ph.addLine(QStringLiteral("Line10"), 2610, 1350, 2610, 0, kHeavy);
    // Label names come from ControlNames and their texts from the matching settings. The four
    // lines sit at 180, 450, 720 and 990 twips.
    const QString address[4] = {names.address, names.cityStZip, names.phone, names.fax};
    const char *addressKey[4] = {"TimeSheetAddress", "TimeSheetCityStZip", "TimeSheetPhone",
                                 "TimeSheetFAX"};
    // The four lines of the address block print in one size: a fax line larger than the others
    // stood out of the block.
    for (int i = 0; i < 4; ++i) {
        ph.addLabel(address[i], {2700, 180 + 270 * i, 3060, 270}, setting(addressKey[i]))
            .setFont(kSerif, 12, kBold);
    }

    // Zero-height group on ClientID, so each client's projects follow one another.
    ReportSection &ch = addSection(SectionKind::GroupHeader, QStringLiteral("ClientHeader"), 0);
    ch.setGroupField(QStringLiteral("ClientID"));

    // One project's sheet.
    const SheetSections sheet = AddSheetSections(*this, 255);
    ReportSection &pjh = sheet.projectHeader;
    ReportSection &det = sheet.detail;
    ReportSection &pf = sheet.projectFooter;
    Rules rules(pf);

    // 1. Name box.
    for (int y : {0, 540, 1080, 1260})
        rules.add(0, y, kWidth, y);
    rules.add(0, 0, 0, 1800);
    rules.add(kWidth, 0, kWidth, 1800);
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

    // 2. to 4. Day grid, week totals, notes with the contract block.
    AddDayGrid(pf, rules);
    AddWeekTotals(pf, rules);
    AddNotesBox(pf, 5220);

    // 5. Purchase order.
    rules.add(0, 8190, kWidth, 8190);
    rules.add(0, 8730, kWidth, 8730);
    rules.add(6840, 8190, 6840, 8730);
    // The caption ends short of the number beside it.
    pf.addLabel(QStringLiteral("lblPONumber"), {6930, 8280, 1380, 360},
                QStringLiteral("PO Number:"))
        .setFont(kSerif, 12, kBold)
        .setAlignment(TextAlign::Right);
    pf.addField(names.poNumber, {8370, 8370, 1710, 270}, QStringLiteral("PONumber"))
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);

    // 6. Signatures, with the account manager beside the client's box.
    AddSignatureBand(pf, rules, 6840);
    // Under the box's caption, both inside the box's 540 twips: in 12 points, as 14 would not fit.
    pf.addLabel(QStringLiteral("Label54"), {1170, 9794, 5220, 270},
                QStringLiteral("REQUIRED FOR COMPENSATION"))
        .setFont(kSerif, 12, kExtraBold);
    // The account manager's box lies right of 6840 and spans 9000 to 10080, the bottom of the
    // sheet.
    rules.add(6840, 9000, 6840, 10080);
    pf.addLabel(QStringLiteral("Label50"), {6930, 9090, 2790, 270},
                QStringLiteral("Sales/Account Manager:"))
        .setFont(kSerif, 12, kExtraBold);
    // Set by ProjectHeader_Format from the row's AccountManager.
    pf.addField(QStringLiteral("txtAccountManager"), {6930, 9630, 3060, 270})
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);
    rules.add(0, 9540, 6840, 9540);
    rules.add(0, 10080, kWidth, 10080);
    rules.add(0, 8190, 0, 10080);
    rules.add(kWidth, 8190, kWidth, 10080);

    // Zero-height closing sections with no event code.
    addSection(SectionKind::GroupFooter, QStringLiteral("ClientFooter"), 0);
    addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);

    pjh.onFormat = [this] { ProjectHeader_Format(); };
    det.onFormat = [this] { Detail_Format(); };
    pf.onFormat = [this] { ProjectFooter_Format(); };
}

void rptTimeSheet3::ActiveReport_ReportStart()
{
    // An empty run clears nothing. A failure while clearing here is ignored, since each project
    // header clears the week again.
    if (NothingToReport(*this))
        return;
    try {
        ClearWeekTotals();
    } catch (const std::exception &) {
    }
}

void rptTimeSheet3::ClearWeekTotals()
{
    // The week's slots start from the first report date, gdteReportDates[0].
    m_week.clear(*this, vbDateToQDate(gdteReportDates[0]));
}

void rptTimeSheet3::ProjectHeader_Format()
{
    const ReportDataControl &row = dataControl();
    // Minutes worked on the project up to the second report date; for example, 450 minutes shows
    // 7.5 hours used.
    const double minutes =
        MinutesWorked(row.field(QStringLiteral("ClientID")), row.field(QStringLiteral("ProjectID")),
                      vbDateToQDate(gdteReportDates[1]));
    control(QStringLiteral("txtHoursUsed")).setValue(minutes / 60);

    // Cleared for each project, so each sheet holds only its own project's rows.
    ClearWeekTotals();

    control(QStringLiteral("txtAccountManager"))
        .setText(row.field(QStringLiteral("AccountManager")).str());
    SetProjectHeading(*this, row);
}

void rptTimeSheet3::Detail_Format()
{
    // Each row's time goes into its day slot of the week.
    m_week.addRow(dataControl());
}

void rptTimeSheet3::ProjectFooter_Format()
{
    // Fill comes before showContract; the footer prints the week gathered since the project
    // header.
    m_week.fill(*this);
    weeklysheet::Week::showContract(*this);
}

void rptTimeSheet3::ActiveReport_ReportEnd()
{
    WriteTimeSheetCopy(*this);
}

void WriteTimeSheetCopy(Report &report)
{
    // Any other output setting writes no copy.
    if (gintReportOutput != 4)
        return;
    PdfExport copy;
    // Named after the executable, in the program folder.
    copy.setFileName(gstrAppPath + gstrExeName + QStringLiteral(".pdf"));
    try {
        // Only VbError is caught and logged; other exceptions pass on to the caller.
        copy.exportReport(report);
    } catch (const VbError &e) {
        // The copy is a convenience beside the file the user names; an unwritable program folder
        // must not cost the user that file.
        WriteLog(QStringLiteral("PDF copy not written to ") + copy.fileName() +
                 QStringLiteral(": ") + e.description);
    }
}

} // namespace zentrak
