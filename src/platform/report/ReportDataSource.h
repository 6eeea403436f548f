#pragma once

#include "platform/vb/Variant.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zentrak {

// The rows that drive a report: a forward cursor with fields by name. The report builder feeds it
// from a recordset; tests and simple callers use MemoryDataSource.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;

    virtual void moveFirst() = 0;
    virtual void moveNext() = 0;
    virtual bool eof() const = 0;
    // The position of a column, found without regard to case; -1 when there is none.
    virtual int columnIndex(const QString &name) const = 0;
    // A column of the current row; raises 3021 when there is no current row.
    virtual Variant value(int column) const = 0;

    // A column of the current row by name; raises 3265 for a name that is no column.
    Variant field(const QString &name) const;
};

// Rows held in memory, in the order they were added.
class MemoryDataSource : public ReportDataSource
{
public:
    explicit MemoryDataSource(const QStringList &columns);

    // Values in column order; missing trailing values are Null.
    void addRow(const QList<Variant> &values);
    // The same, taking the values over.
    void appendRow(std::vector<Variant> &&values);
    // Values by column name; columns not named are Null. An unknown name raises 3265.
    void addRow(const QMap<QString, Variant> &values);
    int rowCount() const { return int(m_rows.size()); }

    void moveFirst() override { m_pos = 0; }
    void moveNext() override;
    bool eof() const override { return m_pos >= m_rows.size(); }
    int columnIndex(const QString &name) const override;
    Variant value(int column) const override;

private:
    QStringList m_columns;
    QHash<QString, int> m_index; // lower-case name -> position
    std::vector<std::vector<Variant>> m_rows;
    std::size_t m_pos = 0;
};

// The report's one data control: where its rows come from (connection string and SQL text, set by
// the builder) and the rows themselves once opened.
class ReportDataControl
{
public:
    QString name() const { return QStringLiteral("DataControl1"); }

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &s) { m_connectionString = s; }
    QString sql() const { return m_sql; }
    void setSql(const QString &s) { m_sql = s; }

    // Rows handed in by the caller; without them the run asks the opener (below) for them.
    void setSource(std::shared_ptr<ReportDataSource> source) { m_source = std::move(source); }
    ReportDataSource *source() const { return m_source.get(); }

    // True when there are no rows or the cursor is past the last one.
    bool eof() const { return !m_source || m_source->eof(); }
    // A column of the current row.
    Variant field(const QString &name) const;

private:
    QString m_connectionString;
    QString m_sql;
    std::shared_ptr<ReportDataSource> m_source;
};

// Opens the rows of a data control that has a connection string and SQL text but no rows handed
// in. The program installs one over its data layer; without one such a report runs without rows.
using ReportDataSourceOpener = std::function<std::shared_ptr<ReportDataSource>(
    const QString &connectionString, const QString &sql)>;
void setReportDataSourceOpener(ReportDataSourceOpener opener);
const ReportDataSourceOpener &reportDataSourceOpener();

} // namespace zentrak
