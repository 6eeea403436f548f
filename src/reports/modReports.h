#pragma once

// Opening the report chooser from a window's Print command, and the PDF output of a report run.

#include <QString>

namespace zentrak {

class Report;

// Lists the reports of the calling window in the report chooser (shown modal); false when the
// window has no reports or the chooser could not be shown.
bool ShowReportMenu(const QString &formName);

// Runs the report to its end, then asks for a PDF file name in the file dialog and exports the run
// into it. True when a file was written; a cancelled dialog, or a run that closed itself without
// pages, writes nothing, says nothing and gives false. A file that cannot be written is told in a
// message box and gives false. What the layout delivers for its pages (whenPrinted) goes out only
// once the file is written.
bool CreatePDFFile(Report &report);

} // namespace zentrak
