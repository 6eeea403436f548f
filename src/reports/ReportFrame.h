#pragma once

// What every report layout shares: the empty-report rule, the standard page footer with
// "Page n of N", the report name and the printing date.

namespace zentrak {

class Report;
class ReportSection;

// The empty-report rule, for a layout's report start: when its rows are empty, "Nothing to report"
// is shown once and the run ends without pages. True when the run was ended.
bool NothingToReport(Report &report);

// Adds the page footer's controls across `width` twips: a thin line 180 twips down, and on the line
// below it the report name at the left, "Page n of N" in the middle and the printing date at the
// right (lblReportName, lblPageNumber with the page count txtPageCount, lblReportDate).
void AddPageFooterControls(ReportSection &footer, int width);

// The page footer's Format event: "Page ", the current page as "#,##0", and " of " before the count.
void FormatPageNumber(Report &report);

} // namespace zentrak
