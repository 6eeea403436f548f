#include "reports/rptTimeSheet4.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "logic/ReportQueries.h"
#include "platform/vb/Format.h"
#include "reports/ReportFrame.h"
#include "reports/rptTimeSheet3.h"

#include <limits>

namespace zentrak {

using namespace weeklysheet;

namespace {

constexpr qint64 kNone = std::numeric_limits<qint64>::min();

// Runs a Format handler; a failure ends in the central handler under the handler's name.
void guarded(const char *handler, const std::function<void()> &f)
{
    try {
        f();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("rptTimeSheet4:") + QLatin1String(handler), e);
    } catch (const std::exception &e) {
        UnexpectedError(QStringLiteral("rptTimeSheet4:") + QLatin1String(handler), e);
    }
}

qint64 idOf(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? kNone : qint64(v.toLong());
}

} // namespace

rptTimeSheet4::rptTimeSheet4() : Report(QStringLiteral("rptTimeSheet4"))
{
    buildLayout();
}

void rptTimeSheet4::buildLayout()
{
    setPrintWidth(kWidth);
    addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);

    // The user's letterhead: the logo file and the return address.
    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 2130);
    ph.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 5580, 1260}).setSizing(ImageSizing::Zoom);
    ph.addLine(QStringLiteral("Line5"), 0, 1350, kWidth, 1350, kHeavy);
    ph.addLine(QStringLiteral("Line10"), 5760, 1350, 5760, 0, kHeavy);
    const char *address[4] = {"lblReturnAddress", "lblReturnCityState", "lblPhone", "lblFAX"};
    // One size for the four lines, as on the agency's letterhead.
    for (int i = 0; i < 4; ++i) {
        ph.addLabel(QLatin1String(address[i]), {5940, 180 + 270 * i, 4050, 270})
            .setFont(kSerif, 12, kBold)
            .setWordWrap(false);
    }
    AddTitleLabel(ph, {90, 1530, 9900, 540});

    addSection(SectionKind::GroupHeader, QStringLiteral("ReportWeekHeader"), 0)
        .setGroupField(QStringLiteral("ReportWeek"));
    addSection(SectionKind::GroupHeader, QStringLiteral("ClientHeader"), 0)
        .setGroupField(QStringLiteral("ClientID"));

    // One project's sheet for one week.
    const SheetSections sheet = AddSheetSections(*this, 0);
    ReportSection &pjh = sheet.projectHeader;
    ReportSection &det = sheet.detail;
    ReportSection &pf = sheet.projectFooter;
    Rules rules(pf);

    // 1. Project and purchase order.
    for (int y : {0, 1170, 1260})
        rules.add(0, y, kWidth, y);
    rules.add(0, 0, 0, 1800);
    rules.add(kWidth, 0, kWidth, 1800);
    // The captions start clear of the box's left rule, as every other caption of the sheet; their
    // values move along with them.
    pf.addLabel(QStringLiteral("Label56"), {90, 270, 1440, 540}, QStringLiteral("PROJECT:"))
        .setFont(kSerif, 12, kBold);
    pf.addField(QStringLiteral("txtClientName"), {1530, 270, 8370, 540})
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);
    pf.addLabel(QStringLiteral("lblPONumber"), {90, 810, 1440, 360}, QStringLiteral("PO Number:"))
        .setFont(kSerif, 12, kBold);
    pf.addField(QStringLiteral("Field29"), {1530, 810, 8370, 360}, QStringLiteral("PONumber"))
        .setFont(kMono, 12, kBold)
        .setForeColor(kBlue)
        .setWordWrap(false);

    // 2. Day grid, week totals, notes with the contract block and the week's comment.
    AddDayGrid(pf, rules);
    AddWeekTotals(pf, rules);
    AddNotesBox(pf, 5130);

    // 3. An empty ruled band.
    rules.add(0, 8190, kWidth, 8190);
    rules.add(0, 8730, kWidth, 8730);

    // 4. Signatures, with the project's item code in the corner of the client's box.
    AddSignatureBand(pf, rules, kWidth);
    rules.add(0, 9540, kWidth, 9540);
    rules.add(0, 10080, kWidth, 10080);
    rules.add(0, 8190, 0, 10080);
    rules.add(kWidth, 8190, kWidth, 10080);
    pf.addField(QStringLiteral("txtQBItemCode"), {8820, 9630, 1170, 270},
                QStringLiteral("QBItemCode"))
        .setFont(QStringLiteral("Arial"), 8)
        .setForeColor(kBlack)
        .setAlignment(TextAlign::Right)
        .setWordWrap(false);

    addSection(SectionKind::GroupFooter, QStringLiteral("ClientFooter"), 0);
    addSection(SectionKind::GroupFooter, QStringLiteral("ReportWeekFooter"), 0);
    addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);

    ph.onFormat = [this] { guarded("PageHeader_Format", [this] { PageHeader_Format(); }); };
    pjh.onFormat = [this] { guarded("ProjectHeader_Format", [this] { ProjectHeader_Format(); }); };
    det.onFormat = [this] { guarded("Detail_Format", [this] { Detail_Format(); }); };
    pf.onFormat = [this] { guarded("ProjectFooter_Format", [this] { ProjectFooter_Format(); }); };
}

void rptTimeSheet4::ActiveReport_ReportStart()
{
    if (!StartWithCompanyLogo(*this))
        return;
    try {
        ClearWeekTotals();
    } catch (const std::exception &) {
    }
}

void rptTimeSheet4::ClearWeekTotals()
{
    // The slots of the current row's Monday-to-Sunday week; a Sunday belongs to the week it ends.
    const QDate day = dataControl().field(QStringLiteral("Date")).toQDate();
    m_week.clear(*this, day.isValid() ? GetWeekEndingDate(day).addDays(-6) : QDate());
}

void rptTimeSheet4::PageHeader_Format()
{
    // The address cannot change during a run: it is read once and printed on every page.
    if (!m_returnAddress)
        m_returnAddress = reportServices().GetReturnAddress();
    const ReturnAddress &a = *m_returnAddress;
    auto line = [](const QString &caption, const Variant &value) {
        const QString text = value.str();
        return text.isEmpty() ? QString() : caption + text;
    };
    control(QStringLiteral("lblReturnAddress")).setCaption(a.found ? a.address.str() : QString());
    control(QStringLiteral("lblReturnCityState"))
        .setCaption(a.found ? a.cityStZip.str() : QString());
    control(QStringLiteral("lblPhone"))
        .setCaption(a.found ? line(QStringLiteral("Phone:  "), a.phone) : QString());
    control(QStringLiteral("lblFAX"))
        .setCaption(a.found ? line(QStringLiteral("FAX: "), a.fax) : QString());
}

rptTimeSheet4::Key rptTimeSheet4::keyOf(const ReportDataControl &row)
{
    return {idOf(row.field(QStringLiteral("ClientID"))),
            idOf(row.field(QStringLiteral("ProjectID")))};
}

rptTimeSheet4::Key rptTimeSheet4::countFromHere(const ReportDataControl &row)
{
    // The first row of a project in the run reads what was worked before its week, once; the run's
    // own rows are added to that from then on, week after week.
    const Key key = keyOf(row);
    if (key.first != kNone && !m_minutesBefore.contains(key)) {
        const QDate day = row.field(QStringLiteral("Date")).toQDate();
        const QDate sundayBefore = GetWeekEndingDate(day).addDays(-7);
        m_minutesBefore.insert(key,
                               MinutesWorked(row.field(QStringLiteral("ClientID")),
                                             row.field(QStringLiteral("ProjectID")), sundayBefore));
    }
    return key;
}

void rptTimeSheet4::ProjectHeader_Format()
{
    const ReportDataControl &row = dataControl();
    ClearWeekTotals();

    m_sheetKey = countFromHere(row);

    SetProjectHeading(*this, row);
}

void rptTimeSheet4::Detail_Format()
{
    const ReportDataControl &row = dataControl();
    const Key key = countFromHere(row);
    const double minutes = m_week.addRow(row);
    if (key.first != kNone)
        m_minutesInRun[key] += minutes;
    const Variant project = row.field(QStringLiteral("ProjectID"));
    m_projectID = project.isNull() || project.isEmpty() ? QString() : project.toString();
}

void rptTimeSheet4::ProjectFooter_Format()
{
    // Hours used up to the sheet's Sunday: every row of the project's weeks so far has been added.
    const double used = m_sheetKey.first == kNone
                            ? 0.0
                            : m_minutesBefore.value(m_sheetKey) + m_minutesInRun.value(m_sheetKey);
    control(QStringLiteral("txtHoursUsed")).setValue(used / 60);

    m_week.fill(*this);
    // A row without a project has no comment to look up.
    const QString comment =
        m_projectID.isEmpty()
            ? QString()
            : reportServices().GetComments(
                  m_projectID, Format(Variant(m_week.day(6)), QStringLiteral("mm/dd/yyyy")));
    control(QStringLiteral("txtComments")).setText(comment);
    Week::showContract(*this);
}

void rptTimeSheet4::ActiveReport_ReportEnd()
{
    WriteTimeSheetCopy(*this);
}

} // namespace zentrak
