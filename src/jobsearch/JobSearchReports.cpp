#include "jobsearch/JobSearchReports.h"

#include "jobsearch/Module3.h"
#include "reports/modPrintReports.h"

namespace zentrak {

void RegisterJobSearchReports()
{
    printReportsCallouts().printEnvelopes = [] { PrintEnvelopes(); };
}

} // namespace zentrak
