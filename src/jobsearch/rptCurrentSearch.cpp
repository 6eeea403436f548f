/*
 * Lays out the open-applications list on a landscape page. A report header holds the company logo,
 * the title and the period. A page header holds six bold, underlined column headings. Each
 * application gets a detail section of ten small fields in two rows. A page footer shows the page
 * number. The report start only hands the report to the shared company-logo start.
 */
#include "jobsearch/rptCurrentSearch.h"

#include "reports/ReportFrame.h"

namespace zentrak {

namespace {

// About ten inches of twips, the width of a landscape page.
constexpr int kWidth = 14415;

} // namespace

rptCurrentSearch::rptCurrentSearch() : Report(QStringLiteral("rptCurrentSearch"))
{
    setPrintWidth(kWidth);

    ReportSection &rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 2055);
    // Zoom fits the logo to the box.
    rh.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 5580, 1260}).setSizing(ImageSizing::Zoom);
    AddTitleLabel(rh, {0, 1260, 14400, 540});
    AddPeriodLabel(rh, {6480, 1800, 7920, 270}, 10);

    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 705);
    // Each heading's left edge matches the left edge of the first field in its column below.
    const struct
    {
        const char *name;
        int left;
        int width;
        const char *caption;
    } headings[] = {
        {"Label1", 0, 900, "Date"},
        {"Label2", 990, 3510, "Company/Job Title"},
        {"Label6", 4590, 2250, "Contact Name/Phone/Ext"},
        {"Label8", 6930, 1980, "Source/Sent Via"},
        {"Label10", 9000, 900, "Response"},
        {"Label11", 9990, 4410, "Notes"},
    };
    for (const auto &h : headings) {
        ph.addLabel(QLatin1String(h.name), {h.left, 360, h.width, 270}, QLatin1String(h.caption))
            .setFont(QStringLiteral("Arial"), 9, 700)
            .setBorders(BorderBottom);
    }

    // Company, job title and source keep to one line and are cut at their width; the other
    // fields grow to fit.
    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 525);
    // Fields at top 0 form the first line and those at 180 the second. Second-line fields sit 180
    // twips further in under their column, and the notes field is 360 high to span both lines.
    const struct
    {
        const char *name;
        int left;
        int top;
        int width;
        int height;
        const char *column;
        bool oneLine;
    } fields[] = {
        {"txtDate", 0, 0, 900, 180, "Date", false},
        {"txtCompany", 990, 0, 3510, 180, "Company", true},
        {"txtJobTitle", 1170, 180, 3330, 180, "JobTitle", true},
        {"txtFullName", 4590, 0, 2250, 180, "FullName", false},
        {"txtPhoneNumber", 4770, 180, 1170, 180, "PhoneNumber", false},
        {"txtExtension", 6120, 180, 720, 180, "Extension", false},
        {"txtSource", 6930, 0, 1980, 180, "Source", true},
        {"txtSentVia", 7110, 180, 1080, 180, "SentVia", false},
        {"txtResponseDate", 9000, 0, 900, 180, "ResponseDate", false},
        {"txtMemo", 9990, 0, 4410, 360, "Memo", false},
    };
    for (const auto &f : fields) {
        ReportControl &c = det.addField(QLatin1String(f.name), {f.left, f.top, f.width, f.height},
                                        QLatin1String(f.column))
                               .setFont(QStringLiteral("Arial"), 8);
        // One-line fields are cut at their width; the others grow and push the section taller.
        if (f.oneLine)
            c.setWordWrap(false);
        else
            c.setCanGrow(true);
    }
    // Both date columns print as, for example, "03/04/2024".
    for (const char *date : {"txtDate", "txtResponseDate"})
        control(QLatin1String(date)).setOutputFormat(QStringLiteral("mm/dd/yyyy"));

    ReportSection &pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 600);
    AddPageFooterControls(pf, kWidth);
    // Formats the page number each time the page footer is formatted.
    pf.onFormat = [this] { FormatPageNumber(*this); };

    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
}

void rptCurrentSearch::ActiveReport_ReportStart()
{
    StartWithCompanyLogo(*this);
}

} // namespace zentrak
