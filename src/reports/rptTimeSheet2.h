#pragma once

// The hours of the time log added up per client and project, with one subtotal line per year
// (report 2), per day (report 7) or per month (report 11) and project, client and report totals.
// The builder shows one of the three period footers; the entries themselves never print.

#include "platform/report/Report.h"

namespace zentrak {

class rptTimeSheet2 : public Report
{
public:
    rptTimeSheet2();

protected:
    void ActiveReport_ReportStart() override;

private:
    void ProjectHeader_Format();
    void Detail_Format();

    double m_daySum = 0;
    double m_monthSum = 0;
    double m_yearSum = 0;
    double m_projectSum = 0;
    double m_clientSum = 0;
    double m_reportSum = 0;
};

} // namespace zentrak
