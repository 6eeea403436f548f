/*
 * Builds a landscape blank log layout whose only event code is the page number. Each data row
 * prints just its day name and date, and the rest of its ruled cells stay empty for writing by
 * hand. Each week group opens with a grey band holding the twelve column headings, ruled by the
 * same vertical edges as the day lines, so headings and cells line up.
 */
#include "reports/rptTimeSheet1.h"

#include "reports/ReportFrame.h"

namespace zentrak {

namespace {

// Grid width in twips, equal to the last of kEdges; the print width is 15 twips wider.
constexpr int kGridWidth = 14940;
constexpr long kRed = 0x0000FF;
constexpr long kLightGrey = 0xE0E0E0;

// The column edges, and each column's heading with its box.
const int kEdges[] = {0,    1350, 2430,  3510,  4590,  5670, 6750,
                      7830, 8910, 10260, 12780, 14130, 14940};
const struct
{
    const char *caption;
    int left;
    int width;
} kHeadings[12] = {
    {"DAY", 90, 810},
    {"DATE", 1440, 810},
    {"START", 2610, 810},
    {"END", 3600, 810},
    {"START", 4770, 810},
    {"END", 5760, 810},
    {"Begin MI", 6930, 810},
    {"End Mi", 7920, 810},
    {"Destination", 8910, 1350},
    {"Business Purpose", 10350, 2430},
    {"Lunch?", 12780, 1350},
    {"Lunch$", 14130, 810},
};

// Draws one 270-twip vertical rule per edge, 13 in all, named prefix1 to prefix13. The week band
// and every day line get the same set.
void addColumnRules(ReportSection &s, const QString &prefix)
{
    int n = 0;
    for (int x : kEdges)
        s.addLine(prefix + QString::number(++n), x, 0, x, 270);
}

} // namespace

rptTimeSheet1::rptTimeSheet1() : Report(QStringLiteral("rptTimeSheet1"))
{
    setPrintWidth(14955);

    ReportSection &rh = addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 720);
    AddTitleLabel(rh, {0, 0, kGridWidth, 540});

    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 0);
    // A hidden line in a zero-height page header: nothing prints here.
    ph.addLine(QStringLiteral("Line1"), 0, 0, kGridWidth, 0).setVisible(false);

    ReportSection &wh = addSection(SectionKind::GroupHeader, QStringLiteral("WeekHeader"), 255);
    wh.setGroupField(QStringLiteral("Week"));
    // Grey fill behind the headings, across the full grid width.
    wh.addShape(QStringLiteral("Shape1"), {0, 0, kGridWidth, 270}, kLightGrey);
    wh.addLine(QStringLiteral("Line2"), 0, 0, kGridWidth, 0);
    addColumnRules(wh, QStringLiteral("HeadRule"));
    for (int i = 0; i < 12; ++i) {
        // The narrow boxes get 90 twips more on each side, on the same centre: "Begin MI" is a
        // little wider than 810 twips in the fonts at hand and would be cut.
        const int grow = kHeadings[i].width == 810 ? 90 : 0;
        // For example, "DAY" at 90 with width 810 becomes 0 to 990, still centred on 495; the
        // wider boxes keep their size. The first heading is weight 700 and the rest 800.
        wh.addLabel(QStringLiteral("lblHeading%1").arg(i + 1),
                    {kHeadings[i].left - grow, 0, kHeadings[i].width + 2 * grow, 270},
                    QLatin1String(kHeadings[i].caption))
            .setFont(QStringLiteral("Arial"), 10, i == 0 ? 700 : 800)
            .setAlignment(TextAlign::Center)
            .setWordWrap(false);
    }

    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
    // Only Day and Date are bound, filling the first two columns; the date prints as mm/dd/yy.
    det.addField(QStringLiteral("txtDay"), {90, 0, 1260, 270}, QStringLiteral("Day"))
        .setFont(QStringLiteral("Arial"), 10, 700);
    det.addField(QStringLiteral("txtDate"), {1350, 0, 1080, 270}, QStringLiteral("Date"))
        .setFont(QStringLiteral("Courier New"), 10, 700)
        .setForeColor(kRed)
        .setAlignment(TextAlign::Center)
        .setOutputFormat(QStringLiteral("mm/dd/yy"));
    // Top rule of each day line. The week footer's rule closes the grid under the week's last day.
    det.addLine(QStringLiteral("Line6"), 0, 0, kGridWidth, 0);
    addColumnRules(det, QStringLiteral("DayRule"));

    ReportSection &wf = addSection(SectionKind::GroupFooter, QStringLiteral("WeekFooter"), 75);
    wf.addLine(QStringLiteral("Line4"), 0, 0, kGridWidth, 0);

    // The standard page footer at zero height: nothing of it prints.
    ReportSection &pgf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    AddPageFooterControls(pgf, kGridWidth);
    pgf.onFormat = [this] { FormatPageNumber(*this); };

    // Empty report footer of zero height.
    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
}

} // namespace zentrak
