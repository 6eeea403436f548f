/*
 * Registers the cover letter and current search layouts as reports 5 and 6, and routes the
 * envelope callout to PrintEnvelopes.
 */
#include "jobsearch/JobSearchReports.h"

#include "jobsearch/Module3.h"
#include "jobsearch/rptCoverLetter.h"
#include "jobsearch/rptCurrentSearch.h"
#include "platform/report/Report.h"
#include "reports/modPrintReports.h"

namespace zentrak {

void RegisterJobSearchReports()
{
    registerReportLayout(5, [] { return std::make_unique<rptCoverLetter>(); });
    registerReportLayout(6, [] { return std::make_unique<rptCurrentSearch>(); });
    printReportsCallouts().printEnvelopes = [] { PrintEnvelopes(); };
}

} // namespace zentrak
