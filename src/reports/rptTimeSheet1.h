#pragma once

// The printable blank log: one ruled line per day of the builder's ReportData rows, with the day's
// name and date and every other column left empty for writing by hand, grouped into weeks under
// grey heading bands. Landscape.

#include "platform/report/Report.h"

namespace zentrak {

class rptTimeSheet1 : public Report
{
public:
    rptTimeSheet1();
};

} // namespace zentrak
