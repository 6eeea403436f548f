/*
 * Implements field lookup by name on any row cursor, the in-memory cursor, field access through
 * the data control and a process-wide slot for the opener. MemoryDataSource finds columns without
 * regard to case through a lower-cased index built in its constructor. Every stored row is brought
 * to exactly the column count, so value() can index any known column of the current row. The
 * opener is kept in a function-local static that setReportDataSourceOpener writes and
 * reportDataSourceOpener reads.
 */
#include "platform/report/ReportDataSource.h"

namespace zentrak {

Variant ReportDataSource::field(const QString &name) const
{
    const int i = columnIndex(name);
    // The name is checked before value() is reached, so an unknown column raises 3265 carrying the
    // name, whether or not there is a current row.
    if (i < 0)
        throw VbError(vberr::ItemNotInCollection, errorText(vberr::ItemNotInCollection), name);
    return value(i);
}

MemoryDataSource::MemoryDataSource(const QStringList &columns) : m_columns(columns)
{
    // QHash::insert replaces, so of two names that differ only in case the later position wins.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns[i].toLower(), i);
}

void MemoryDataSource::addRow(const QList<Variant> &values)
{
    appendRow(std::vector<Variant>(values.begin(), values.end()));
}

void MemoryDataSource::appendRow(std::vector<Variant> &&values)
{
    // Short rows are padded with Null and long ones cut to the column count: with three columns,
    // one value gives value, Null, Null.
    values.resize(std::size_t(m_columns.size()), Variant::null());
    m_rows.push_back(std::move(values));
}

void MemoryDataSource::addRow(const QMap<QString, Variant> &values)
{
    std::vector<Variant> row(m_columns.size(), Variant::null());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = columnIndex(it.key());
        // Throwing inside the loop leaves m_rows untouched, because the row is only pushed after
        // every key has been matched.
        if (i < 0)
            throw VbError(vberr::ItemNotInCollection, errorText(vberr::ItemNotInCollection),
                          it.key());
        row[i] = it.value();
    }
    m_rows.push_back(std::move(row));
}

void MemoryDataSource::moveNext()
{
    // Stops at one past the last row, so further calls keep eof() true instead of running the
    // position on.
    if (m_pos < m_rows.size())
        ++m_pos;
}

int MemoryDataSource::columnIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

Variant MemoryDataSource::value(int column) const
{
    // Checked first, so past the end a bad column index still reports no current record.
    if (eof())
        raiseError(vberr::NoCurrentRecord);
    if (column < 0 || column >= int(m_columns.size()))
        raiseError(vberr::ItemNotInCollection);
    return m_rows[m_pos][column];
}

Variant ReportDataControl::field(const QString &name) const
{
    // No rows at all are reported the same way as a cursor past its end.
    if (!m_source)
        raiseError(vberr::NoCurrentRecord);
    return m_source->field(name);
}

namespace {
ReportDataSourceOpener &openerSlot()
{
    // Made on first use and empty until an opener is set.
    static ReportDataSourceOpener opener;
    return opener;
}
} // namespace

void setReportDataSourceOpener(ReportDataSourceOpener opener)
{
    openerSlot() = std::move(opener);
}

const ReportDataSourceOpener &reportDataSourceOpener()
{
    return openerSlot();
}

} // namespace zentrak
