#pragma once

// The report builder: a report number, its title and the range in gdteReportDates become one run
// of a report layout, sent to the output in gintReportOutput (1 print with the printer dialog,
// 3 print, 4 PDF file, anything else the preview).

#include "logic/ReportQueries.h"
#include "platform/vb/Variant.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace zentrak {

class Report;

// Builds and outputs one report; report numbers outside 1 to 12 build nothing. Leaves the range
// as the report moved it in gdteReportDates.
void PrintReports(short reportNumber, const QString &reportTitle);

// Rebuilds the scratch table ReportData with one row per day from the start date (the blank log),
// whole or not at all: a master connection lost on the way gets the retry box, and OK rebuilds it
// on the new connection.
void BuildReportData(VbDate startDate);

// The Sunday on or after a date; the date itself when it is a Sunday.
VbDate GetWeekEndingDate(VbDate date);

// The rows of a report's query, read on the master connection with its values bound, with the
// values the program computes for them.
std::shared_ptr<MemoryDataSource> OpenReportRows(const ReportQuery &query);

// A fresh layout for a report number: the one registered for it, else the builder's own; none when
// the layout is not part of the program (the report is then inactive and builds nothing).
std::unique_ptr<Report> CreateReportLayout(int reportNumber);

// The page of a report as the builder sets it up: its orientation and margins.
void SetReportPage(Report &layout, int reportNumber);

// Makes a fresh layout of one report for the builder to fill and send to its output.
using ReportLayoutFactory = std::function<std::unique_ptr<Report>()>;
// Lets the layouts of subsystems above the builder (the job search's letters and applications) be
// built by number; the program's wiring registers them. An empty factory removes the number's
// registration.
void registerReportLayout(int reportNumber, ReportLayoutFactory factory);

// What the builder calls out to: the client and project picker shown before report 9 (it leaves
// its answer in gintResponse; frmSelectClientProject, shown modal, unless replaced) and the
// envelopes printed after report 5. Either may be left empty.
struct PrintReportsCallouts
{
    std::function<void()> showClientProjectPicker;
    std::function<void()> printEnvelopes;
};
PrintReportsCallouts &printReportsCallouts();

// Shows the client and project picker modal and returns when it has closed; its answer is in
// gintResponse.
void ShowClientProjectPicker();

} // namespace zentrak
