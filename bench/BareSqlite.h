#pragma once

// The bare program's side of the benchmarks on a database file: the SQLCipher C API and nothing
// between it and the cells it keeps.

#include <sqlcipher/sqlite3.h>

#include <QString>

#include <stdexcept>
#include <variant>
#include <vector>

namespace zentrak::bench {

// What a bare program keeps of a cell: the value as the engine API gives it.
using BareCell = std::variant<std::monostate, qint64, double, QString>;

inline double consume(const BareCell &c)
{
    switch (c.index()) {
    case 1:
        return double(std::get<qint64>(c));
    case 2:
        return std::get<double>(c);
    case 3:
        return double(std::get<QString>(c).size());
    default:
        return 0;
    }
}

inline double visit(const std::vector<BareCell> &cells)
{
    double sum = 0;
    for (const BareCell &c : cells)
        sum += consume(c);
    return sum;
}

class BareFile
{
public:
    explicit BareFile(const QString &file, int flags = SQLITE_OPEN_READONLY)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the dataset");
    }
    ~BareFile() { sqlite3_close(m_db); }
    BareFile(const BareFile &) = delete;
    BareFile &operator=(const BareFile &) = delete;
    sqlite3 *db() const { return m_db; }

    // The rows of `sql`, cell after cell, and the number of columns.
    int read(const char *sql, std::vector<BareCell> &cells) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        const int n = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    cells.emplace_back(qint64(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    cells.emplace_back(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_NULL:
                    cells.emplace_back();
                    break;
                default:
                    cells.emplace_back(QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                        sqlite3_column_bytes(stmt, i)));
                }
            }
        }
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace zentrak::bench
