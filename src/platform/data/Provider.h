#pragma once

// The engine behind a Connection: a database file (SQLCipher) or a server (ODBC). Internal to the
// data layer; the program talks to Connection and Recordset.

#include "platform/data/CellStore.h"
#include "platform/data/ColumnType.h"
#include "platform/data/Connection.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/SqlText.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zentrak {

// A mark of what a database holds: two marks differ when any row may have changed in between,
// through this engine or any other (another connection, another process), or when they come from
// two engines.
struct ChangeStamp
{
    std::array<qint64, 3> parts{};
    bool operator==(const ChangeStamp &) const = default;
};

// Rows as the engine returned them, row after row, every value already in its Variant type.
struct QueryResult
{
    std::vector<ColumnInfo> columns;
    CellStore cells;
    std::size_t rowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
};

// How the rows of a table are found again.
struct RowIdentity
{
    bool rowid = false; // SQLite's rowid
    QString
        rowidColumn; // the table's column that is the rowid itself (INTEGER PRIMARY KEY), if any
    QStringList columns; // else the key columns; none: the table's rows cannot be told apart
    // By key column, what the table puts there where an INSERT names none, where that is a
    // constant (a server's DEFAULT 1): the key of a new row is then known before it is written.
    // Empty where it is not (an auto-numbered key, an expression, no default).
    QList<Variant> defaults;
    bool empty() const { return !rowid && columns.isEmpty(); }
    int count() const { return rowid ? 1 : int(columns.size()); }
};

// What the program does when a server's connection is found gone (Connection::
// setLostConnectionHandler): told the error, given the way to connect again.
using LostConnectionHandler =
    std::function<void(const VbError &lost, const std::function<void()> &reconnect)>;
const LostConnectionHandler &lostConnectionHandler();

// Whether a write or transaction that a loss may have ended while it was being made final is
// stored, by `check` on the new connection: True when it is, False when it is to be made again.
// Raises AnotherUsersWork where another user's work stands in its place, and OutcomeUnknown (with
// what the driver said of `lost`) where it cannot be told.
bool storedAfterLoss(const AfterLossCheck &check, const VbError &lost);

// A write the database is to hold once (an INSERT, UPDATE or DELETE), also when a server's
// connection goes while it is made: the server may have done it and only its answer been lost.
struct RowWrite
{
    QString sql; // engine SQL
    QList<Variant> params;
    std::vector<ColumnKind> kinds;
    // Runs on the same connection right after the statement, while the write is not yet final:
    // reads what only that connection can tell of it (the new row's key, auto-numbered). A loss
    // there is the write's own; no handler is asked meanwhile. None where nothing is to be read.
    std::function<void()> afterStatement;
    // Asked on the new connection when the old one went while the server may have done the
    // write, by the values the row holds (the row's key alone says nothing on a database others
    // write to: a key may have been taken again). None where that cannot be told.
    AfterLossCheck afterLoss;
};

class Provider : public std::enable_shared_from_this<Provider>
{
public:
    virtual ~Provider() = default;

    // Connects again in place: a server after its connection went away, a database file opened
    // anew (read-write where it can be). Statements and transactions of the old connection are
    // gone, on a server once its old session has ended there; what shares the engine goes on
    // with the new one. Raises when it cannot connect, or the old session does not end within
    // the time-out.
    virtual void reconnect() = 0;

    virtual bool isServer() const = 0;
    virtual SqlDialect dialect() const = 0;
    // The engine's SQL for the program's text, remembered: the same text comes back for every
    // page of a report and every row of a loop.
    QString translate(const QString &sql) const
    {
        const auto it = m_translated.constFind(sql);
        if (it != m_translated.cend())
            return *it;
        if (m_translated.size() >= 512)
            m_translated.clear();
        const QString engineSql = translateSql(sql, dialect());
        m_translated.insert(sql, engineSql);
        return engineSql;
    }
    // A name quoted for the engine's own SQL.
    virtual QString quoteName(const QString &name) const = 0;

    // Engine SQL (already translated). `kinds`, when given, says how to store each parameter;
    // otherwise each is stored by its own type. Returns the number of rows changed.
    virtual long execute(const QString &sql, const QList<Variant> &params,
                         const std::vector<ColumnKind> &kinds = {}) = 0;
    // Runs a write once. On a server whose connection goes while the write is made, the new
    // connection is asked what the database holds of it (RowWrite::afterLoss, storedAfterLoss),
    // and the write is made again only where the row holds what it held before; a write that
    // cannot be asked about, or whose new key only its own connection can tell, is a transaction
    // of its own, so that a loss before its end leaves nothing and is simply made again. Returns
    // the number of rows the statement changed (1 for a row found stored after a loss). An engine
    // that cannot lose its connection runs the statement and `afterStatement`.
    virtual long write(const RowWrite &w)
    {
        const long rows = execute(w.sql, w.params, w.kinds);
        if (w.afterStatement)
            w.afterStatement();
        return rows;
    }
    virtual void query(const QString &sql, const QList<Variant> &params, QueryResult &out) = 0;

    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    // A connection found gone outside any step of the engine's own (a transaction of the program
    // that the loss ended): goes to the program's handler, which connects again or raises. An
    // engine that cannot lose its connection raises `lost`.
    virtual void recoverFromLoss(const VbError &lost) { throw lost; }

    virtual QString engineVersion() = 0;
    virtual QStringList tableNames() = 0;
    // The table's columns with their kinds; raises 3078 when there is no such table.
    virtual std::vector<ColumnInfo> tableColumns(const QString &table) = 0;
    virtual RowIdentity rowIdentity(const QString &table) = 0;
    // The identity of the row the last INSERT made; `given` holds the key values the INSERT set
    // (Empty where it set none). Empty list when it cannot be known.
    virtual QList<Variant> insertedIdentity(const QString &table, const RowIdentity &identity,
                                            const QList<Variant> &given) = 0;
    // SQL text that gives, on the connection that made it, the engine-made key of the row the
    // last INSERT made, so that the key and the row are read in one statement; empty where the
    // engine has none (insertedIdentity then tells the key).
    virtual QString insertedKeySql() const { return {}; }
    // True when an UPDATE that changes nothing reports the row as changed (SQLite; MariaDB and
    // MySQL, whose driver is asked for it): then an UPDATE that reports no row found none that
    // held what its WHERE asked. Otherwise it may count only rows whose values changed, and a
    // change that reports none must be checked against what the row holds.
    virtual bool countsMatchedRows() const = 0;

    // A condition of a WHERE that holds where `column` (quoted) holds the value bound to its
    // "?" marks, each of them bound to that one value: Null where it is Null (`valueIsNull`), text
    // to the letter, whatever the column's collation. `values`: how many "?" it holds.
    struct SameValue
    {
        QString sql;
        int values = 0;
    };
    virtual SameValue sameValue(const QString &column, ColumnKind, bool valueIsNull) const
    {
        if (valueIsNull)
            return {column + QStringLiteral(" IS NULL"), 0};
        return {column + QStringLiteral(" = ?"), 1};
    }
    // The database's change mark, or none when the engine cannot tell (a server, where others
    // write unseen): then nothing read may be kept for a later read.
    virtual std::optional<ChangeStamp> changeStamp() { return std::nullopt; }

    // Bodies of transactions of the program's own under way on this engine (Connection::
    // RunTransaction), which make the whole body again after a loss.
    int transactionBodies = 0;

    // Program SQL whose select list was found not to read its table's rowid column, so its rows are
    // read with a hidden copy of the rowid from the start.
    bool identityOutsideSelect(const QString &sql) const { return m_identityOutside.contains(sql); }
    void rememberIdentityOutsideSelect(const QString &sql) const
    {
        if (m_identityOutside.size() >= 512)
            m_identityOutside.clear();
        m_identityOutside.insert(sql);
    }

private:
    mutable QHash<QString, QString> m_translated;
    mutable QSet<QString> m_identityOutside;
};

// Opens the engine for a parsed connection string; the same string gives the same engine while
// any user holds it.
std::shared_ptr<Provider> openProvider(const QList<ConnectionPair> &pairs, int timeoutSeconds);

// The file engine: opens an existing database file, keyed when `password` is not empty.
std::shared_ptr<Provider> openFileProvider(const QString &path, const QString &password,
                                           bool readOnly);
// Creates a new, empty database file (keyed when `password` is not empty).
void createDatabaseFile(const QString &path, const QString &password);
std::shared_ptr<Provider> openOdbcProvider(const QList<ConnectionPair> &pairs, int timeoutSeconds);

} // namespace zentrak
