#pragma once

// The weekly project sheet under the user's own letterhead: the company logo, the return address,
// and on each sheet the project's comment for the week and its accounting item code. The rows are
// grouped by week before client and project, so a period of several weeks prints one sheet per
// project for every week in which it has entries.

#include "logic/ReportServices.h"
#include "platform/report/Report.h"
#include "reports/WeeklySheet.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <optional>

namespace zentrak {

class rptTimeSheet4 : public Report
{
public:
    rptTimeSheet4();

protected:
    void ActiveReport_ReportStart() override;
    void ActiveReport_ReportEnd() override;

private:
    void buildLayout();
    void PageHeader_Format();
    void ProjectHeader_Format();
    void Detail_Format();
    void ProjectFooter_Format();
    void ClearWeekTotals();

    weeklysheet::Week m_week;
    // The project ID of the last detail row, for the comment look-up; empty for a row without one.
    QString m_projectID;

    // Hours used to date, kept as a running sum over the run: per client and project, the minutes
    // before the run's first day (read once) and those of the run's rows added so far.
    using Key = QPair<qint64, qint64>;
    static Key keyOf(const ReportDataControl &row);
    Key countFromHere(const ReportDataControl &row);
    QHash<Key, double> m_minutesBefore;
    QHash<Key, double> m_minutesInRun;
    Key m_sheetKey;

    // The return address, read at the first page header of the run.
    std::optional<ReturnAddress> m_returnAddress;
};

} // namespace zentrak
