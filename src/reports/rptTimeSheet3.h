#pragma once

// The weekly time sheet by project: one page per client project with the seven days of the
// Monday-to-Sunday week in gdteReportDates, each day's hours and activities, the week's total, the
// contract hours and the signature boxes.

#include "platform/report/Report.h"
#include "reports/WeeklySheet.h"

#include <QString>

namespace zentrak {

class rptTimeSheet3 : public Report
{
public:
    rptTimeSheet3();

protected:
    // The six controls that the agency's variant of the sheet names otherwise.
    struct ControlNames
    {
        QString logo;
        QString address;
        QString cityStZip;
        QString phone;
        QString fax;
        QString poNumber;
    };
    rptTimeSheet3(const QString &name, const ControlNames &names);

    void ActiveReport_ReportStart() override;
    void ActiveReport_ReportEnd() override;

private:
    void buildLayout(const ControlNames &names);
    void ProjectHeader_Format();
    void Detail_Format();
    void ProjectFooter_Format();
    void ClearWeekTotals();

    // The day slots of the week in gdteReportDates, Monday first, and the week's hours.
    weeklysheet::Week m_week;
};

// Writes the run to the program folder's PDF copy (the executable's name with ".pdf") when the
// output is a PDF file. A folder that cannot be written skips the copy with a log line.
void WriteTimeSheetCopy(Report &report);

} // namespace zentrak
