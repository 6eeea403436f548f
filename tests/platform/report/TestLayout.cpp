/*
 * Helpers shared by the report layout tests: the page-number formatter used by rptHours, builders
 * for an in-memory hour-row data source, a filter for one control's items on a rendered page, and
 * a runner that returns a command-line tool's standard output.
 */
#include "TestLayout.h"

#include "platform/report/ReportFormat.h"

namespace zentrak::test {

QString rptHours::formatPage(int n)
{
    // Uses the same #,##0 pattern as txtPageCount, so both halves of the page footer's "Page n of
    // N" are formatted alike.
    return formatReportValue(Variant(n), QStringLiteral("#,##0"));
}

std::shared_ptr<MemoryDataSource> hourRows(const std::vector<HourRow> &rows)
{
    // The column names match the field names that the rptHours controls bind to and that
    // Detail_Format reads.
    auto source = std::make_shared<MemoryDataSource>(
        QStringList{QStringLiteral("Client"), QStringLiteral("Project"), QStringLiteral("Date"),
                    QStringLiteral("Hours")});
    for (const HourRow &r : rows)
        source->addRow(QList<Variant>{Variant(r.client), Variant(r.project), Variant(r.date),
                                      Variant(r.hours)});
    return source;
}

std::shared_ptr<MemoryDataSource> smallHourRows()
{
    return hourRows({
        {"Acme", "P1", QDate(2011, 12, 5), 3.5},
        {"Acme", "P1", QDate(2011, 12, 6), 4.0},
        {"Acme", "P2", QDate(2011, 12, 5), 1.25},
        {"Bolt", "P1", QDate(2011, 12, 7), 2.0},
    });
}

std::vector<const DisplayItem *> itemsOf(const DisplayPage &page, const QString &control)
{
    std::vector<const DisplayItem *> out;
    for (const DisplayItem &it : page.items) {
        if (it.control == control)
            out.push_back(&it);
    }
    return out;
}

QString popplerOutput(const QString &tool, const QString &file)
{
    QProcess p;
    p.start(tool, {file});
    // Waits at most 60 seconds and returns whatever output was read by then; a tool that cannot
    // start gives an empty string.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zentrak::test
