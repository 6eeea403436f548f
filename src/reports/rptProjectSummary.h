#pragma once

// One line per billed project: client, project and agency, the contract dates, the units used so
// far and their value at the client bill rate, with report totals of units and dollars.

#include "platform/report/Report.h"
#include "platform/vb/Variant.h"

namespace zentrak {

class rptProjectSummary : public Report
{
public:
    rptProjectSummary();

protected:
    void ActiveReport_ReportStart() override;

private:
    void ProjectHeader_Format();
    void Detail_Format();

    double m_projectUnits = 0;
    double m_clientUnits = 0;
    double m_reportUnits = 0;
    VbCurrency m_reportDollars;
};

} // namespace zentrak
