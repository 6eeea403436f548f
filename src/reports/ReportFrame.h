#pragma once

// What every report layout shares: the empty-report rule, the company logo at report start, the
// standard page footer with "Page n of N", the report name and the printing date, the styles of
// titles, periods, column headings and totals, and the minutes of a time entry.

#include "platform/report/DisplayList.h"

#include <QRect>
#include <QString>

namespace zentrak {

class Report;
class ReportControl;
class ReportDataControl;
class ReportSection;

// The empty-report rule, for a layout's report start: when its rows are empty, "Nothing to report"
// is shown once and the run ends without pages. True when the run was ended.
bool NothingToReport(Report &report);

// Report start of the layouts that print the company logo: the empty-report rule, then the logo
// file into `image` (alignment 0). Each step passes over its own failure. True when the run goes
// on.
bool StartWithCompanyLogo(Report &report, const QString &image = QStringLiteral("imgCompanyLogo"));

// Adds the page footer's controls across `width` twips: a thin line 180 twips down, and on the line
// below it the report name at the left, "Page n of N" in the middle and the printing date at the
// right (lblReportName, lblPageNumber with the page count txtPageCount, lblReportDate).
void AddPageFooterControls(ReportSection &footer, int width);

// The page footer's Format event: "Page ", the current page as "#,##0", and " of " before the
// count.
void FormatPageNumber(Report &report);

// The title lblReportHeader: centred, Times New Roman 16 pt extra bold, black. Its caption is the
// builder's report title.
ReportControl &AddTitleLabel(ReportSection &section, const QRect &box);
// The period lblReportPeriod: right-aligned Arial bold of `points`; the builder writes the range.
ReportControl &AddPeriodLabel(ReportSection &section, const QRect &box, double points);

enum class HeadingStyle {
    Blue, // Arial 11 pt bold italic, blue
    Black // Arial 10 pt bold, black
};
// A column heading, ruled by a line along its foot.
ReportControl &AddColumnHeading(ReportSection &section, const QString &name, const QRect &box,
                                const QString &caption, TextAlign align,
                                HeadingStyle style = HeadingStyle::Blue);
// A total's caption: Arial 10 pt bold italic, blue, right-aligned.
ReportControl &AddTotalCaption(ReportSection &section, const QString &name, const QRect &box,
                               const QString &caption);
// A total's figure: Arial 10 pt bold, black, right-aligned, ruled by a line along its top.
ReportControl &AddTotalFigure(ReportSection &section, const QString &name, const QRect &box,
                              const QString &format);

// Minutes of the current row's time entry from its StartTime and EndTime. A stored entry without a
// start or end time counts 0 minutes and is written to the log.
double EntryMinutes(const ReportDataControl &row);

} // namespace zentrak
