#pragma once

// The open job applications (report 6): a landscape list of the applications of the range that are
// not closed, newest first, two lines each: date, company and job title, contact and telephone,
// source and send method, response date and notes.

#include "platform/report/Report.h"

namespace zentrak {

class rptCurrentSearch : public Report
{
public:
    rptCurrentSearch();

protected:
    void ActiveReport_ReportStart() override;
};

} // namespace zentrak
