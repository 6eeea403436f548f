#pragma once

// The travel log of a period: one line per trip with its date, destination, business purpose and
// the miles driven, and the total miles at the end.

#include "platform/report/Report.h"

namespace zentrak {

class rptMileage : public Report
{
public:
    rptMileage();

protected:
    void ActiveReport_ReportStart() override;

private:
    void Detail_Format();

    double m_totalMiles = 0;
};

} // namespace zentrak
