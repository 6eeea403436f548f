// Servers through ODBC. Qt's ODBC driver opens the connection; statements run on its connection
// handle through the ODBC API itself, because the Qt 6.4 driver stores every bound text with a
// trailing NUL character on the MariaDB driver and does not report SQLSTATEs or base columns.

#include "platform/data/DataErrors.h"
#include "platform/data/Provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <cstdlib>
#include <deque>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16");

namespace zentrak {

namespace {

const SQLWCHAR *wide(const QString &s)
{
    return reinterpret_cast<const SQLWCHAR *>(s.utf16());
}

QString fromWide(const SQLWCHAR *s, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), chars);
}

bool ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

struct Diagnostic
{
    QString state;
    long native = 0;
    QString message;
};

Diagnostic diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic d;
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR msg[1024] = {};
    SQLSMALLINT len = 0;
    if (handle && ok(SQLGetDiagRecW(type, handle, 1, state, &native, msg,
                                    SQLSMALLINT(std::size(msg)), &len))) {
        d.state = fromWide(state, 5);
        d.native = native;
        d.message = fromWide(msg, std::min<qsizetype>(len, qsizetype(std::size(msg)) - 1));
    }
    return d;
}

// The table a server names in its "doesn't exist" message ('db.Table' or 'Table').
QString tableInMessage(const QString &message)
{
    static const QRegularExpression re(QStringLiteral("'([^']+)'"));
    const auto m = re.match(message);
    if (!m.hasMatch())
        return QStringLiteral("?");
    return m.captured(1).section(QLatin1Char('.'), -1);
}

// The server cannot be reached: the connection's SQLSTATE class (08: the server went away,
// the connection is not open, it cannot be made), the MySQL and MariaDB client's numbers for the
// same (2002 and 2003 cannot connect, 2006 gone away, 2013 and 2055 lost during a query), or
// the words of drivers that give neither.
bool meansConnectionLost(const QString &state, long native, const QString &text)
{
    if (state.startsWith(QLatin1String("08")))
        return true;
    if (native == 2002 || native == 2003 || native == 2006 || native == 2013 || native == 2055)
        return true;
    for (const char *words : {"server has gone away", "lost connection", "connection not open",
                              "communication link failure"})
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

[[noreturn]] void raiseDiagnostic(const Diagnostic &d)
{
    const QString &s = d.state;
    const QString text =
        d.message.isEmpty() ? QStringLiteral("The ODBC driver reported an error.") : d.message;
    if (meansConnectionLost(s, d.native, text))
        throw VbError(dataerr::ConnectionLost, text);
    if (s.startsWith(QLatin1String("23"))) {
        if (d.native == 1048 ||
            text.contains(QLatin1String("cannot be null"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String("cannot insert the value NULL"), Qt::CaseInsensitive)) {
            static const QRegularExpression re(QStringLiteral("[Cc]olumn '([^']+)'"));
            const auto m = re.match(text);
            raiseDataError(dataerr::RequiredValue, m.hasMatch() ? m.captured(1) : QString());
        }
        if (d.native == 1451 || d.native == 1452 ||
            text.contains(QLatin1String("foreign key"), Qt::CaseInsensitive))
            throw VbError(dataerr::ProviderError, text);
        raiseDataError(vberr::DuplicateKey);
    }
    if (s == QLatin1String("42S02") || s == QLatin1String("S0002"))
        raiseDataError(vberr::TableNotFound, tableInMessage(text));
    if (s == QLatin1String("42S22") || s == QLatin1String("S0022"))
        raiseDataError(dataerr::NoValueGiven);
    if (s == QLatin1String("40001") || s == QLatin1String("HYT00") || d.native == 1205 ||
        d.native == 1213)
        raiseDataError(vberr::TableLocked);
    if (s.startsWith(QLatin1String("42")))
        throw VbError(dataerr::CommandError, text);
    throw VbError(dataerr::ProviderError, text);
}

bool isMySqlFamily(const QString &driver)
{
    return driver.contains(QLatin1String("mysql"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
}

// A driver installed under a name that holds `part`, from the driver manager's list.
QString installedDriver(const QString &part)
{
    SQLHENV env = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return {};
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QString found;
    SQLWCHAR name[256];
    SQLWCHAR attrs[1024];
    SQLSMALLINT nameLen = 0, attrsLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (ok(SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLen, attrs,
                          SQLSMALLINT(std::size(attrs)), &attrsLen))) {
        direction = SQL_FETCH_NEXT;
        const QString driver = fromWide(name, nameLen);
        if (driver.contains(part, Qt::CaseInsensitive)) {
            found = driver;
            break;
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

// Opens a Qt SQL connection of the ODBC driver on the driver manager's string and gives its name.
QString openOdbcDatabase(const QString &connectionString, int timeoutSeconds)
{
    static int serial = 0;
    const QString name = QStringLiteral("zentrak-odbc-%1").arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        raiseDataError(dataerr::ProviderNotFound);
    }
    db.setDatabaseName(connectionString);
    if (timeoutSeconds > 0)
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeoutSeconds));
    if (db.open())
        return name;
    const QSqlError error = db.lastError();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    // The driver's numbers, as the driver manager lists them.
    for (const QString &code : error.nativeErrorCode().split(QLatin1Char(';'))) {
        bool numeric = false;
        const long native = code.trimmed().toLong(&numeric);
        if (meansConnectionLost(numeric ? QString() : code.trimmed(), numeric ? native : 0, text))
            throw VbError(dataerr::ConnectionLost, text);
    }
    throw VbError(dataerr::ProviderError, text);
}

void closeDatabase(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

SQLHDBC handleOf(const QString &name)
{
    return QSqlDatabase::database(name, false).driver()->handle().value<void *>();
}

// Runs `sql` on `dbc` on a statement of its own and gives its rows' values as text (Null as
// empty): for the few questions the engine asks of a connection that is not yet its own.
std::vector<QStringList> rowsOn(SQLHDBC dbc, const QString &sql)
{
    SQLHSTMT h = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h)))
        raiseDiagnostic(diagnostic(SQL_HANDLE_DBC, dbc));
    struct Free
    {
        SQLHSTMT h;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } freed{h};
    const auto failed = [&] {
        const Diagnostic d = diagnostic(SQL_HANDLE_STMT, h);
        raiseDiagnostic(d.state.isEmpty() ? diagnostic(SQL_HANDLE_DBC, dbc) : d);
    };
    const SQLRETURN rc =
        SQLExecDirectW(h, const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size()));
    if (!ok(rc) && rc != SQL_NO_DATA)
        failed();
    SQLSMALLINT n = 0;
    SQLNumResultCols(h, &n);
    std::vector<QStringList> rows;
    while (n > 0) {
        const SQLRETURN fetched = SQLFetch(h);
        if (fetched == SQL_NO_DATA)
            break;
        if (!ok(fetched))
            failed();
        QStringList row;
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLWCHAR buf[256] = {};
            SQLLEN ind = 0;
            if (!ok(SQLGetData(h, SQLUSMALLINT(i), SQL_C_WCHAR, buf, sizeof(buf), &ind)))
                failed();
            const qsizetype room = qsizetype(std::size(buf)) - 1;
            row << (ind < 0 ? QString()
                            : fromWide(buf, std::min<qsizetype>(ind / qsizetype(sizeof(SQLWCHAR)),
                                                                room)));
        }
        rows.push_back(row);
    }
    return rows;
}

// A connection's session as its server knows it: the server's number for it, the client's
// address as the server sees it, and when the server was started (to the second, from its
// uptime), so that a number the server gives again after a restart is never taken for it.
struct ServerSession
{
    qlonglong id = 0;
    QString host;
    qlonglong started = 0;
    bool known() const { return id > 0; }
    bool sameServerRun(const ServerSession &other) const
    {
        // Uptime and the clock are read to the second, each rounded down.
        return std::abs(started - other.started) <= 1;
    }
};

// The session of `dbc` on a MariaDB or MySQL server; unknown where the server does not tell.
ServerSession serverSession(SQLHDBC dbc)
{
    try {
        const auto rows = rowsOn(
            dbc, QStringLiteral(
                     "SELECT ID, HOST, UNIX_TIMESTAMP() - (SELECT CAST(VARIABLE_VALUE AS UNSIGNED) "
                     "FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME') "
                     "FROM information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()"));
        if (rows.size() == 1 && rows[0].size() == 3)
            return {rows[0][0].toLongLong(), rows[0][1], rows[0][2].toLongLong()};
    } catch (const VbError &e) {
        if (e.number == dataerr::ConnectionLost)
            throw;
    }
    return {};
}

// Has the server end the session of `dbc` once it has stayed idle inside a transaction for the
// connection's time-out, rolling the transaction back. A connection the program gave up may live
// on at the server where only the program's end of the network went (a VPN or Wi-Fi that
// connects again): its session would keep its transaction, with the locks on the rows it wrote,
// until the server's idle time-out of hours, and every save of those rows would wait for them,
// whatever the user answered and also after the program ended. With this, it lasts no longer than
// the program waits for an answer. The program's own transactions never wait between their
// statements: nothing asks the user while one is open, but the report of an unexpected error,
// after which the program ends and rolls it back anyway. Between them the connection runs with
// autocommit on, so a session that is idle outside a transaction is left alone. A server that does
// not know the setting (MySQL, an older MariaDB) refuses it and connects as before.
void endIdleTransactionsAfter(SQLHDBC dbc, int timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        return;
    try {
        rowsOn(dbc,
               QStringLiteral("SET SESSION idle_transaction_timeout = %1").arg(timeoutSeconds));
    } catch (const VbError &e) {
        if (e.number == dataerr::ConnectionLost)
            throw;
    }
}

// Ends the session of a connection the program gave up, from `dbc`, a new connection to the
// same server, and waits until the server has let it go. What that session was sent and had not
// answered (a statement, a COMMIT) may still be in the server's hands: a server that was stopped
// goes on, a network comes back. It would then be done after the new connection has looked for
// it, and made a second time. A session the server has let go has done all it ever will, its
// transaction committed or rolled back. Only the lost session is ended: one of the same server
// run, under the same number, from the same client address. Raises ConnectionLost where the
// server has not let it go within `timeoutSeconds` (0: no bound).
void endLostSession(SQLHDBC dbc, const ServerSession &lost, const ServerSession &fresh,
                    int timeoutSeconds)
{
    if (!lost.known() || !fresh.known() || lost.id == fresh.id || !lost.sameServerRun(fresh))
        return;
    const QString id = QString::number(lost.id);
    const QString find =
        QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = ") + id;
    QElapsedTimer waited;
    waited.start();
    bool killed = false;
    for (;;) {
        const auto rows = rowsOn(dbc, find);
        if (rows.empty() || rows[0].value(0) != lost.host)
            return;
        if (!killed) {
            // A user may end a session of its own; one that ended meanwhile is unknown.
            try {
                rowsOn(dbc, QStringLiteral("KILL CONNECTION ") + id);
            } catch (const VbError &e) {
                if (e.number == dataerr::ConnectionLost)
                    throw;
            }
            killed = true;
            continue;
        }
        if (timeoutSeconds > 0 && waited.elapsed() >= qint64(timeoutSeconds) * 1000)
            throw VbError(dataerr::ConnectionLost,
                          QStringLiteral("The server has not yet ended the connection that was "
                                         "lost, so what was sent on it may still be stored."));
        QThread::msleep(20);
    }
}

// One bound parameter's storage, alive until the statement has run.
struct ParamBuffer
{
    QByteArray bytes;
    SQLBIGINT integer = 0;
    double real = 0;
    float single = 0;
    SQL_DATE_STRUCT date{};
    SQL_TIME_STRUCT time{};
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN indicator = 0;
};

class OdbcProvider final : public Provider
{
public:
    OdbcProvider(QString connectionName, QString driverName, QString connectionString,
                 int timeoutSeconds)
        : m_name(std::move(connectionName)), m_driverName(std::move(driverName)),
          m_connectionString(std::move(connectionString)), m_timeoutSeconds(timeoutSeconds)
    {
        m_dbc = handleOf(m_name);
        m_dbmsName = info(SQL_DBMS_NAME);
        m_mysql = isMySqlFamily(m_dbmsName) || isMySqlFamily(m_driverName);
        if (m_mysql) {
            endIdleTransactionsAfter(m_dbc, m_timeoutSeconds);
            m_serverSession = serverSession(m_dbc);
        }
        // The connection string asks the MySQL and MariaDB drivers for the rows found.
        m_countsMatchedRows = isMySqlFamily(m_driverName);
        const QString quote = info(SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
        m_quote = quote.isEmpty() ? QLatin1Char('"') : quote[0];
        m_catalog = currentCatalog();
        static bool registered = false;
        if (!registered && QCoreApplication::instance()) {
            qAddPostRoutine(&OdbcProvider::shutDownAll);
            registered = true;
        }
        liveProviders().insert(this);
    }

    ~OdbcProvider() override
    {
        shutDown();
        liveProviders().remove(this);
    }

    // Frees the statements and closes the connection; after it the provider refuses all work.
    // Runs at the latest when the application object goes, while Qt's SQL layer still exists.
    void shutDown()
    {
        if (!m_dbc)
            return;
        freeStatements();
        if (m_transLevel > 0) {
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
            SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                               reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            m_transLevel = 0;
        }
        m_dbc = nullptr;
        closeDatabase(m_name);
    }

    void reconnect() override
    {
        checkConnected();
        // The new connection first: while it cannot be made the old one stays, and every step
        // on it still finds the server gone. It is taken once the old session can do no more.
        const QString name = openOdbcDatabase(m_connectionString, m_timeoutSeconds);
        const SQLHDBC dbc = handleOf(name);
        ServerSession fresh;
        try {
            if (m_mysql) {
                endIdleTransactionsAfter(dbc, m_timeoutSeconds);
                fresh = serverSession(dbc);
                endLostSession(dbc, m_serverSession, fresh, m_timeoutSeconds);
            }
        } catch (...) {
            closeDatabase(name);
            throw;
        }
        freeStatements();
        closeDatabase(m_name);
        m_name = name;
        m_dbc = dbc;
        m_serverSession = fresh;
        m_transLevel = 0;
        m_transWork = 0;
        m_transLost = false;
    }

    static QSet<OdbcProvider *> &liveProviders()
    {
        static QSet<OdbcProvider *> set;
        return set;
    }
    static void shutDownAll()
    {
        for (OdbcProvider *p : std::as_const(liveProviders()))
            p->shutDown();
    }

    bool isServer() const override { return true; }
    SqlDialect dialect() const override
    {
        SqlDialect d;
        d.odbc = true;
        d.quoteOpen = m_quote;
        d.quoteClose = m_quote;
        return d;
    }
    QString quoteName(const QString &name) const override
    {
        QString n = name;
        n.replace(m_quote, QString(2, m_quote));
        return m_quote + n + m_quote;
    }

    // Outside the program's transactions a statement is a write of its own, made once as `write`
    // makes it.
    long execute(const QString &sql, const QList<Variant> &params,
                 const std::vector<ColumnKind> &kinds) override
    {
        if (m_transLevel == 0) {
            RowWrite w;
            w.sql = sql;
            w.params = params;
            w.kinds = kinds;
            return write(w);
        }
        return onServer([&] {
            const long rows = executeOnce(sql, params, kinds);
            ++m_transWork;
            return rows;
        });
    }

    // Outside the program's transactions a write that the server can be asked about after a
    // loss (RowWrite::afterLoss) runs as one statement, as the server commits it on its own: a
    // loss anywhere in it is followed by that question, and the write is made again only where
    // the server holds the row as it was before. A write whose new key only its connection can
    // tell, or that cannot be asked about, is a transaction of its own: lost before its end, it
    // went with the connection and is made again; lost at its end, the server may hold it, and
    // the new connection asks. Inside a transaction of the program the write is part of that
    // transaction's work, which a loss gives up.
    long write(const RowWrite &w) override
    {
        if (m_transLevel > 0) {
            const long rows = execute(w.sql, w.params, w.kinds);
            if (w.afterStatement)
                onServer([&] { w.afterStatement(); });
            return rows;
        }
        // The handler may end the program, closing every connection on its way: this engine
        // stays whole until the write has been left.
        const std::shared_ptr<Provider> self = shared_from_this();
        for (;;) {
            bool mayBeStored = false;
            try {
                return writeOnce(w, mayBeStored);
            } catch (const VbError &e) {
                if (e.number != dataerr::ConnectionLost)
                    throw;
                recover(e);
                if (mayBeStored && storedAfterLoss(w.afterLoss, e))
                    return 1;
            }
        }
    }

    void query(const QString &sql, const QList<Variant> &params, QueryResult &out) override
    {
        onServer([&] { queryOnce(sql, params, out); });
    }

    void beginTrans() override
    {
        onServer([&] { beginOnce(); });
    }
    // A transaction's end on a connection that went away: the server has dropped its work with
    // the connection, so a commit reports the loss and a rollback has nothing left to undo.
    void commitTrans() override
    {
        if (m_transLost) {
            endLostTransaction();
            throw VbError(dataerr::ConnectionLost, m_lostText);
        }
        const bool work = m_transWork > 0;
        try {
            endTrans(SQL_COMMIT);
        } catch (const VbError &e) {
            if (e.number != dataerr::ConnectionLost || work)
                throw;
        }
    }
    void rollbackTrans() override
    {
        if (m_transLost) {
            endLostTransaction();
            return;
        }
        try {
            endTrans(SQL_ROLLBACK);
        } catch (const VbError &e) {
            if (e.number != dataerr::ConnectionLost)
                throw;
        }
    }

    QString engineVersion() override
    {
        const QString driver = m_driverName.isEmpty() ? info(SQL_DRIVER_NAME) : m_driverName;
        return QStringLiteral("%1 %2 (%3 %4)")
            .arg(driver, info(SQL_DRIVER_VER), m_dbmsName, info(SQL_DBMS_VER));
    }

    QStringList tableNames() override
    {
        return onServer([&] { return tableNamesOnce(); });
    }

    std::vector<ColumnInfo> tableColumns(const QString &table) override
    {
        QueryResult r;
        query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoteName(table)), {}, r);
        for (auto &c : r.columns) {
            if (c.baseTable.isEmpty())
                c.baseTable = table;
            if (c.baseColumn.isEmpty())
                c.baseColumn = c.name;
        }
        return r.columns;
    }

    RowIdentity rowIdentity(const QString &table) override
    {
        const QString key = table.toLower();
        auto it = m_identities.find(key);
        if (it != m_identities.end())
            return *it;
        RowIdentity id;
        // Catalog functions compare names exactly, while the server may keep them in another case.
        for (const QString &name : {table, table.toLower(), table.toUpper()}) {
            id.columns = onServer([&] { return keyColumns(name); });
            if (!id.columns.isEmpty()) {
                id.defaults = onServer([&] { return columnDefaults(name, id.columns); });
                break;
            }
        }
        m_identities.insert(key, id);
        return id;
    }

    QList<Variant> insertedIdentity(const QString &, const RowIdentity &identity,
                                    const QList<Variant> &given) override
    {
        if (identity.columns.size() == 1 &&
            (given.isEmpty() || given[0].isEmpty() || given[0].isNull())) {
            const QString key = insertedKeySql();
            if (key.isEmpty())
                return {};
            const QString sql = QStringLiteral("SELECT ") + key;
            // Asked of the connection that made the row, never again of a new one, which
            // would answer with a row of its own.
            QueryResult r;
            queryOnce(sql, {}, r);
            if (r.cells.empty() || r.cells[0].isNull())
                return {};
            return {r.cells[0]};
        }
        for (const auto &v : given) {
            if (v.isEmpty() || v.isNull())
                return {};
        }
        return given;
    }

    bool countsMatchedRows() const override { return m_countsMatchedRows; }

    SameValue sameValue(const QString &column, ColumnKind kind, bool valueIsNull) const override
    {
        if (!m_mysql)
            return Provider::sameValue(column, kind, valueIsNull);
        // <=> is equality that holds for two Nulls; text compares by its bytes, not by the
        // column's collation, which takes "acme" for "Acme " too.
        if (kind == ColumnKind::Text || kind == ColumnKind::Memo)
            return {QStringLiteral("CAST(%1 AS BINARY) <=> CAST(? AS BINARY)").arg(column), 1};
        return {column + QStringLiteral(" <=> ?"), 1};
    }

    QString insertedKeySql() const override
    {
        if (m_mysql)
            return QStringLiteral("LAST_INSERT_ID()");
        if (m_dbmsName.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
            return QStringLiteral("@@IDENTITY");
        return {};
    }

    void recoverFromLoss(const VbError &lost) override
    {
        const std::shared_ptr<Provider> self = shared_from_this();
        recover(lost);
    }

private:
    // Runs a step on the server. A step that finds the connection gone goes to the program's
    // handler, which connects again (or gives the step up), and then runs again; a transaction
    // begun before is begun again on the new connection when none of its work was lost.
    template <class Step> auto onServer(Step &&step) -> decltype(step())
    {
        for (;;) {
            try {
                return step();
            } catch (const VbError &e) {
                // A loss while a write is being made belongs to the write, which asks after it.
                if (e.number != dataerr::ConnectionLost || m_writing)
                    throw;
                if (m_transLevel > 0 && m_transWork > 0) {
                    m_transLost = true;
                    m_lostText = e.description;
                    throw;
                }
                const int level = m_transLevel;
                // The handler may end the program, closing every connection on its way: this
                // engine stays whole until its step has been left.
                const std::shared_ptr<Provider> self = shared_from_this();
                recover(e);
                if (level > 0) {
                    if (!ok(SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                               reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                               0)))
                        raiseDiagnostic(diagnostic(SQL_HANDLE_DBC, m_dbc));
                    m_transLevel = level;
                }
            }
        }
    }

    // Marks a write being made while it lives.
    struct Writing
    {
        explicit Writing(bool &flag) : flag(flag) { flag = true; }
        ~Writing() { flag = false; }
        Writing(const Writing &) = delete;
        Writing &operator=(const Writing &) = delete;
        bool &flag;
    };

    // The program's handler for a connection found gone: it connects again, or gives the step
    // up by raising. Without a handler, and while it is at work already, `lost` is raised.
    void recover(const VbError &lost)
    {
        const LostConnectionHandler &handler = lostConnectionHandler();
        if (!handler || m_recovering)
            throw lost;
        struct Recovering
        {
            bool &flag;
            ~Recovering() { flag = false; }
        } recovering{m_recovering};
        m_recovering = true;
        handler(lost, [this] { reconnect(); });
    }

    // Autocommit off for a write that is a transaction of its own, while it lives: the write ends
    // by commit(), switching autocommit back on, which commits (one round trip instead of a COMMIT
    // and the switch); left any other way, by an exception of any type, the transaction is rolled
    // back and autocommit is on again, so no later statement of the connection waits for a
    // COMMIT that never comes.
    class OwnTransaction
    {
    public:
        explicit OwnTransaction(OdbcProvider &p) : m_p(p) { m_p.setAutocommit(false); }
        ~OwnTransaction()
        {
            if (m_open && m_p.m_dbc) {
                SQLEndTran(SQL_HANDLE_DBC, m_p.m_dbc, SQL_ROLLBACK);
                m_p.setAutocommit(true, false);
            }
        }
        OwnTransaction(const OwnTransaction &) = delete;
        OwnTransaction &operator=(const OwnTransaction &) = delete;
        void commit()
        {
            m_p.setAutocommit(true);
            m_open = false;
        }

    private:
        OdbcProvider &m_p;
        bool m_open = true;
    };

    // One attempt at a write outside the program's transactions; `mayBeStored` turns true once
    // the server may hold it. A write that can be asked about and reads nothing within it is the
    // one statement the server commits on its own; any other is a transaction of its own.
    long writeOnce(const RowWrite &w, bool &mayBeStored)
    {
        checkConnected();
        const Writing writing{m_writing};
        if (w.afterLoss && !w.afterStatement) {
            mayBeStored = true;
            return executeOnce(w.sql, w.params, w.kinds);
        }
        OwnTransaction own(*this);
        const long rows = executeOnce(w.sql, w.params, w.kinds);
        if (w.afterStatement)
            w.afterStatement();
        mayBeStored = true;
        own.commit();
        return rows;
    }

    // Raises the driver's error when asked to; a connection that went is found by the next step.
    void setAutocommit(bool on, bool raise = true)
    {
        if (!ok(SQLSetConnectAttrW(
                m_dbc, SQL_ATTR_AUTOCOMMIT,
                reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0)) &&
            raise)
            raiseDiagnostic(diagnostic(SQL_HANDLE_DBC, m_dbc));
    }

    long executeOnce(const QString &sql, const QList<Variant> &params,
                     const std::vector<ColumnKind> &kinds)
    {
        SQLHSTMT h = prepare(sql);
        std::deque<ParamBuffer> buffers;
        bindAll(h, params, kinds, buffers);
        const SQLRETURN rc = SQLExecute(h);
        if (rc == SQL_NO_DATA) {
            SQLFreeStmt(h, SQL_CLOSE);
            return 0;
        }
        if (!ok(rc))
            fail(h);
        SQLLEN rows = 0;
        SQLRowCount(h, &rows);
        SQLFreeStmt(h, SQL_CLOSE);
        return long(rows < 0 ? 0 : rows);
    }

    void queryOnce(const QString &sql, const QList<Variant> &params, QueryResult &out)
    {
        out.columns.clear();
        out.cells.clear();
        SQLHSTMT h = prepare(sql);
        // The statement is kept for the next run of the same text: its cursor is closed however
        // this run ends, also when a value cannot be read.
        struct CloseCursor
        {
            SQLHSTMT h;
            ~CloseCursor() { SQLFreeStmt(h, SQL_CLOSE); }
        } closeCursor{h};
        std::deque<ParamBuffer> buffers;
        bindAll(h, params, {}, buffers);
        SQLRETURN rc = SQLExecute(h);
        if (!ok(rc) && rc != SQL_NO_DATA)
            fail(h);
        SQLSMALLINT n = 0;
        SQLNumResultCols(h, &n);
        out.columns.resize(n);
        std::vector<SQLSMALLINT> types(n);
        for (SQLSMALLINT i = 0; i < n; ++i)
            types[i] = describe(h, i + 1, out.columns[i]);
        while (n > 0) {
            rc = SQLFetch(h);
            if (rc == SQL_NO_DATA)
                break;
            if (!ok(rc))
                fail(h);
            for (SQLSMALLINT i = 0; i < n; ++i)
                out.cells.emplace_made(
                    [&] { return readCell(h, i + 1, out.columns[i].kind, types[i]); });
        }
    }

    void endLostTransaction()
    {
        m_transLost = false;
        m_transLevel = 0;
        m_transWork = 0;
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }

    void beginOnce()
    {
        checkConnected();
        if (m_transLevel > 0)
            throw VbError(dataerr::ProviderError,
                          QStringLiteral("The server does not support nested transactions."));
        if (!ok(SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                   reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
            raiseDiagnostic(diagnostic(SQL_HANDLE_DBC, m_dbc));
        m_transLevel = 1;
        m_transWork = 0;
    }

    QStringList tableNamesOnce()
    {
        SQLHSTMT h = catalogStatement();
        const QString tableType = QStringLiteral("TABLE");
        const QString all = QStringLiteral("%");
        SQLRETURN rc =
            SQLTablesW(h, catalogArg(), catalogLen(), nullptr, 0, const_cast<SQLWCHAR *>(wide(all)),
                       SQL_NTS, const_cast<SQLWCHAR *>(wide(tableType)), SQL_NTS);
        QStringList names;
        for (const auto &row : catalogRows(h, rc, {3}))
            names << row[0].str();
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    // The primary key's columns in order, else those of the first unique index.
    QStringList keyColumns(const QString &table)
    {
        {
            SQLHSTMT h = catalogStatement();
            SQLRETURN rc = SQLPrimaryKeysW(h, catalogArg(), catalogLen(), nullptr, 0,
                                           const_cast<SQLWCHAR *>(wide(table)), SQL_NTS);
            QMap<long long, QString> ordered;
            for (const auto &row : catalogRows(h, rc, {4, 5}))
                ordered.insert(row[1].isNull() ? 0 : row[1].toLong(), row[0].str());
            if (!ordered.isEmpty())
                return ordered.values();
        }
        SQLHSTMT h = catalogStatement();
        SQLRETURN rc = SQLStatisticsW(h, catalogArg(), catalogLen(), nullptr, 0,
                                      const_cast<SQLWCHAR *>(wide(table)), SQL_NTS,
                                      SQL_INDEX_UNIQUE, SQL_QUICK);
        QMap<QString, QMap<long long, QString>> indexes;
        for (const auto &row : catalogRows(h, rc, {4, 6, 7, 8, 9})) {
            if (row[2].isNull() || row[2].toLong() == SQL_TABLE_STAT || row[0].isNull() ||
                row[0].toLong() != 0)
                continue;
            indexes[row[1].str()].insert(row[3].toLong(), row[4].str());
        }
        return indexes.isEmpty() ? QStringList() : indexes.first().values();
    }

    // What the table puts in each of `columns` where an INSERT names none, as a value of the
    // column's kind, where that is a constant; Empty for an expression, a Null, or no default.
    QList<Variant> columnDefaults(const QString &table, const QStringList &columns)
    {
        QList<Variant> defaults(columns.size());
        SQLHSTMT h = catalogStatement();
        SQLRETURN rc = SQLColumnsW(h, catalogArg(), catalogLen(), nullptr, 0,
                                   const_cast<SQLWCHAR *>(wide(table)), SQL_NTS, nullptr, 0);
        for (const auto &row : catalogRows(h, rc, {4, 5, 9, 13})) {
            const qsizetype at = columns.indexOf(row[0].str(), Qt::CaseInsensitive);
            if (at < 0 || row[3].isNull())
                continue;
            ColumnInfo c;
            c.kind = kindFromSqlType(SQLSMALLINT(row[1].toLong()),
                                     row[2].isNull() ? 0 : SQLSMALLINT(row[2].toLong()));
            defaults[at] = constantDefault(row[3].str(), c);
        }
        return defaults;
    }

    // A column's default as the catalog gives it ("1", "'text'", SQL Server's "((1))") read as
    // a value of the column; Empty where it is no constant (NULL, TRUNCATED, an expression).
    static Variant constantDefault(QString text, const ColumnInfo &column)
    {
        text = text.trimmed();
        while (text.size() >= 2 && text.front() == QLatin1Char('(') &&
               text.back() == QLatin1Char(')'))
            text = text.mid(1, text.size() - 2).trimmed();
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        Variant literal;
        if (text.size() >= 2 && text.front() == QLatin1Char('\'') &&
            text.back() == QLatin1Char('\'')) {
            QString inner = text.mid(1, text.size() - 2);
            // Quotes inside are doubled; a lone one ends the text before an expression goes on.
            if (QString(inner).remove(QStringLiteral("''")).contains(QLatin1Char('\'')))
                return Variant();
            literal = Variant(inner.replace(QStringLiteral("''"), QStringLiteral("'")));
        } else if (number.match(text).hasMatch()) {
            literal = Variant(text);
        } else {
            return Variant();
        }
        try {
            const Variant value = convertForColumn(literal, column);
            return value.isNull() ? Variant() : value;
        } catch (const VbError &) {
            return Variant();
        }
    }

    QString info(SQLUSMALLINT type) const
    {
        SQLWCHAR buf[256] = {};
        SQLSMALLINT len = 0;
        if (!ok(SQLGetInfoW(m_dbc, type, buf, SQLSMALLINT(sizeof(buf)), &len)))
            return {};
        return fromWide(buf, std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)),
                                                 qsizetype(std::size(buf)) - 1));
    }

    QString currentCatalog() const
    {
        SQLWCHAR buf[256] = {};
        SQLINTEGER len = 0;
        if (!ok(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CURRENT_CATALOG, buf, SQLINTEGER(sizeof(buf)),
                                   &len)))
            return {};
        return fromWide(buf, std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)),
                                                 qsizetype(std::size(buf)) - 1));
    }

    SQLWCHAR *catalogArg()
    {
        return m_catalog.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(m_catalog));
    }
    SQLSMALLINT catalogLen() const { return m_catalog.isEmpty() ? 0 : SQLSMALLINT(SQL_NTS); }

    void endTrans(SQLSMALLINT how)
    {
        if (m_transLevel == 0)
            raiseDataError(dataerr::NoTransaction);
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, how);
        // Read before the next call on the connection replaces it.
        const Diagnostic d = ok(rc) ? Diagnostic{} : diagnostic(SQL_HANDLE_DBC, m_dbc);
        m_transLevel = 0;
        m_transWork = 0;
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (!ok(rc))
            raiseDiagnostic(d);
    }

    [[noreturn]] void fail(SQLHSTMT h)
    {
        Diagnostic d = diagnostic(SQL_HANDLE_STMT, h);
        if (d.state.isEmpty())
            d = diagnostic(SQL_HANDLE_DBC, m_dbc);
        SQLFreeStmt(h, SQL_CLOSE);
        raiseDiagnostic(d);
    }

    void freeStatements()
    {
        if (m_catalogStmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_catalogStmt);
        m_catalogStmt = nullptr;
        for (SQLHSTMT h : std::as_const(m_cache))
            SQLFreeHandle(SQL_HANDLE_STMT, h);
        m_cache.clear();
    }

    void checkConnected() const
    {
        if (!m_dbc)
            raiseDataError(vberr::ObjectClosed);
    }

    SQLHSTMT prepare(const QString &sql)
    {
        checkConnected();
        auto it = m_cache.find(sql);
        if (it != m_cache.end()) {
            SQLFreeStmt(*it, SQL_RESET_PARAMS);
            return *it;
        }
        SQLHSTMT h = nullptr;
        if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h)))
            raiseDiagnostic(diagnostic(SQL_HANDLE_DBC, m_dbc));
        if (!ok(SQLPrepareW(h, const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size())))) {
            const Diagnostic d = diagnostic(SQL_HANDLE_STMT, h);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            raiseDiagnostic(d);
        }
        if (m_cache.size() >= 64) {
            for (SQLHSTMT old : std::as_const(m_cache))
                SQLFreeHandle(SQL_HANDLE_STMT, old);
            m_cache.clear();
        }
        m_cache.insert(sql, h);
        return h;
    }

    // A fresh statement for a catalog function (not kept).
    SQLHSTMT catalogStatement()
    {
        checkConnected();
        if (m_catalogStmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_catalogStmt);
        m_catalogStmt = nullptr;
        if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_catalogStmt)))
            raiseDiagnostic(diagnostic(SQL_HANDLE_DBC, m_dbc));
        return m_catalogStmt;
    }

    // The given columns (1-based) of a catalog function's rows.
    std::vector<QList<Variant>> catalogRows(SQLHSTMT h, SQLRETURN rc,
                                            std::initializer_list<int> cols)
    {
        std::vector<QList<Variant>> rows;
        if (!ok(rc)) {
            const Diagnostic d = diagnostic(SQL_HANDLE_STMT, h);
            raiseDiagnostic(d);
        }
        SQLSMALLINT n = 0;
        SQLNumResultCols(h, &n);
        std::vector<ColumnInfo> info(n);
        std::vector<SQLSMALLINT> types(n);
        for (SQLSMALLINT i = 0; i < n; ++i)
            types[i] = describe(h, i + 1, info[i]);
        while (ok(SQLFetch(h))) {
            QList<Variant> row;
            for (int c : cols)
                row << (c <= n ? readCell(h, SQLUSMALLINT(c), info[c - 1].kind, types[c - 1])
                               : Variant::null());
            rows.push_back(row);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        m_catalogStmt = nullptr;
        return rows;
    }

    void bindAll(SQLHSTMT h, const QList<Variant> &params, const std::vector<ColumnKind> &kinds,
                 std::deque<ParamBuffer> &buffers)
    {
        SQLSMALLINT expected = 0;
        SQLNumParams(h, &expected);
        if (params.size() < expected)
            raiseDataError(dataerr::NoValueGiven);
        if (params.size() > expected)
            raiseDataError(dataerr::BadArguments);
        for (SQLSMALLINT i = 0; i < expected; ++i) {
            buffers.emplace_back();
            bind(h, SQLUSMALLINT(i + 1), params[i],
                 std::size_t(i) < kinds.size() ? kinds[i] : ColumnKind::Unknown, buffers.back());
        }
    }

    void bindText(SQLHSTMT h, SQLUSMALLINT idx, const QString &s, ParamBuffer &b)
    {
        b.bytes = QByteArray(reinterpret_cast<const char *>(s.utf16()),
                             s.size() * qsizetype(sizeof(SQLWCHAR)));
        b.indicator = SQLLEN(b.bytes.size());
        const SQLSMALLINT sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType,
                                  SQLULEN(std::max<qsizetype>(1, s.size())), 0, b.bytes.data(),
                                  SQLLEN(b.bytes.size()), &b.indicator));
    }

    void bindInteger(SQLHSTMT h, SQLUSMALLINT idx, SQLBIGINT v, ParamBuffer &b)
    {
        b.integer = v;
        check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                  &b.integer, 0, nullptr));
    }

    void bindDouble(SQLHSTMT h, SQLUSMALLINT idx, double v, ParamBuffer &b)
    {
        b.real = v;
        check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.real,
                                  0, nullptr));
    }

    void bindSingle(SQLHSTMT h, SQLUSMALLINT idx, float v, ParamBuffer &b)
    {
        b.single = v;
        check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 7, 0, &b.single,
                                  0, nullptr));
    }

    void bindCurrency(SQLHSTMT h, SQLUSMALLINT idx, VbCurrency c, ParamBuffer &b)
    {
        const std::int64_t v = c.tenThousandths;
        const std::uint64_t a = v < 0 ? std::uint64_t(-(v + 1)) + 1 : std::uint64_t(v);
        b.bytes = QByteArray(v < 0 ? "-" : "") + QByteArray::number(qulonglong(a / 10000)) + '.' +
                  QByteArray::number(qulonglong(a % 10000)).rightJustified(4, '0');
        b.indicator = SQLLEN(b.bytes.size());
        check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 19, 4,
                                  b.bytes.data(), SQLLEN(b.bytes.size()), &b.indicator));
    }

    void bindDate(SQLHSTMT h, SQLUSMALLINT idx, VbDate d, ColumnKind kind, ParamBuffer &b)
    {
        const QDate date = vbDateToQDate(d);
        const QTime time = vbDateToQTime(d);
        if (kind == ColumnKind::Unknown)
            kind = std::trunc(d.serial) == 0.0 ? ColumnKind::Time
                   : time == QTime(0, 0)       ? ColumnKind::Date
                                               : ColumnKind::DateTime;
        if (kind == ColumnKind::Date) {
            b.date = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()),
                      SQLUSMALLINT(date.day())};
            check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10,
                                      0, &b.date, 0, nullptr));
        } else if (kind == ColumnKind::Time) {
            b.time = {SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()),
                      SQLUSMALLINT(time.second())};
            check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0,
                                      &b.time, 0, nullptr));
        } else {
            b.stamp = {SQLSMALLINT(date.year()),
                       SQLUSMALLINT(date.month()),
                       SQLUSMALLINT(date.day()),
                       SQLUSMALLINT(time.hour()),
                       SQLUSMALLINT(time.minute()),
                       SQLUSMALLINT(time.second()),
                       0};
            check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                      SQL_TYPE_TIMESTAMP, 19, 0, &b.stamp, 0, nullptr));
        }
    }

    void bind(SQLHSTMT h, SQLUSMALLINT idx, const Variant &v, ColumnKind kind, ParamBuffer &b)
    {
        if (v.isNull() || v.isEmpty()) {
            b.indicator = SQL_NULL_DATA;
            check(h, SQLBindParameter(h, idx, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                      nullptr, 0, &b.indicator));
            return;
        }
        switch (kind) {
        case ColumnKind::Date:
        case ColumnKind::Time:
        case ColumnKind::DateTime:
            return bindDate(h, idx, v.toDate(), kind, b);
        case ColumnKind::YesNo:
            return bindInteger(h, idx, v.toBool() ? -1 : 0, b);
        case ColumnKind::Currency:
            return bindCurrency(h, idx, v.toCurrency(), b);
        case ColumnKind::Short:
        case ColumnKind::Long:
            return bindInteger(h, idx, v.toLong(), b);
        case ColumnKind::Double:
            return bindDouble(h, idx, v.toDouble(), b);
        case ColumnKind::Single:
            return bindSingle(h, idx, float(v.toDouble()), b);
        case ColumnKind::Text:
        case ColumnKind::Memo:
            return bindText(h, idx, v.toString(), b);
        case ColumnKind::Unknown:
            break;
        }
        switch (v.type()) {
        case Variant::Type::Boolean:
            return bindInteger(h, idx, v.toBool() ? -1 : 0, b);
        case Variant::Type::Integer:
        case Variant::Type::Long:
            return bindInteger(h, idx, v.toLong(), b);
        case Variant::Type::Currency:
            return bindCurrency(h, idx, v.toCurrency(), b);
        case Variant::Type::Single:
        case Variant::Type::Double:
            return bindDouble(h, idx, v.toDouble(), b);
        case Variant::Type::Date:
            return bindDate(h, idx, v.toDate(), ColumnKind::Unknown, b);
        default:
            return bindText(h, idx, v.toString(), b);
        }
    }

    void check(SQLHSTMT h, SQLRETURN rc)
    {
        if (!ok(rc))
            fail(h);
    }

    static ColumnKind kindFromSqlType(SQLSMALLINT type, SQLSMALLINT digits)
    {
        switch (type) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
            return ColumnKind::Text;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            return ColumnKind::Memo;
        case SQL_TINYINT:
        case SQL_SMALLINT:
            return ColumnKind::Short;
        case SQL_INTEGER:
        case SQL_BIGINT:
            return ColumnKind::Long;
        case SQL_BIT:
            return ColumnKind::YesNo;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            return digits == 4 ? ColumnKind::Currency : ColumnKind::Double;
        case SQL_REAL:
            return ColumnKind::Single;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return ColumnKind::Double;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            return ColumnKind::Date;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            return ColumnKind::Time;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return ColumnKind::DateTime;
        default:
            return ColumnKind::Unknown;
        }
    }

    QString columnText(SQLHSTMT h, SQLUSMALLINT i, SQLUSMALLINT field)
    {
        SQLWCHAR buf[256] = {};
        SQLSMALLINT len = 0;
        if (!ok(SQLColAttributeW(h, i, field, buf, SQLSMALLINT(sizeof(buf)), &len, nullptr)))
            return {};
        return fromWide(buf, std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)),
                                                 qsizetype(std::size(buf)) - 1));
    }

    SQLSMALLINT describe(SQLHSTMT h, SQLUSMALLINT i, ColumnInfo &c)
    {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(h, i, name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size, &digits,
                        &nullable);
        c.name = fromWide(name, std::min<qsizetype>(nameLen, qsizetype(std::size(name)) - 1));
        c.kind = kindFromSqlType(type, digits);
        c.size = c.kind == ColumnKind::Text ? int(size) : 0;
        c.baseTable = columnText(h, i, SQL_DESC_BASE_TABLE_NAME);
        c.baseColumn = columnText(h, i, SQL_DESC_BASE_COLUMN_NAME);
        if (c.baseTable.isEmpty())
            c.baseColumn.clear();
        SQLLEN autoValue = 0;
        SQLColAttributeW(h, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoValue);
        c.autoIncrement = autoValue == SQL_TRUE;
        return type;
    }

    Variant readText(SQLHSTMT h, SQLUSMALLINT i)
    {
        SQLWCHAR buf[512];
        SQLLEN ind = 0;
        QString text;
        while (true) {
            const SQLRETURN rc = SQLGetData(h, i, SQL_C_WCHAR, buf, sizeof(buf), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!ok(rc))
                fail(h);
            if (ind == SQL_NULL_DATA)
                return Variant::null();
            const qsizetype room = qsizetype(std::size(buf)) - 1;
            if (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > room) {
                text += fromWide(buf, room);
                continue;
            }
            text += fromWide(buf, ind / qsizetype(sizeof(SQLWCHAR)));
            break;
        }
        return Variant(text);
    }

    Variant readCell(SQLHSTMT h, SQLUSMALLINT i, ColumnKind kind, SQLSMALLINT type)
    {
        SQLLEN ind = 0;
        switch (kind) {
        case ColumnKind::Short:
        case ColumnKind::Long:
        case ColumnKind::YesNo: {
            SQLBIGINT v = 0;
            if (!ok(SQLGetData(h, i, SQL_C_SBIGINT, &v, 0, &ind)))
                fail(h);
            if (ind == SQL_NULL_DATA)
                return Variant::null();
            if (kind == ColumnKind::YesNo)
                return Variant(v != 0);
            if (kind == ColumnKind::Short && v >= -32768 && v <= 32767)
                return Variant(short(v));
            return Variant(static_cast<long long>(v));
        }
        case ColumnKind::Double:
        case ColumnKind::Currency: {
            double v = 0;
            if (!ok(SQLGetData(h, i, SQL_C_DOUBLE, &v, 0, &ind)))
                fail(h);
            if (ind == SQL_NULL_DATA)
                return Variant::null();
            return kind == ColumnKind::Currency ? Variant(VbCurrency::fromDouble(v)) : Variant(v);
        }
        case ColumnKind::Single: {
            float v = 0;
            if (!ok(SQLGetData(h, i, SQL_C_FLOAT, &v, 0, &ind)))
                fail(h);
            if (ind == SQL_NULL_DATA)
                return Variant::null();
            return Variant(v);
        }
        case ColumnKind::Date: {
            SQL_DATE_STRUCT d{};
            if (!ok(SQLGetData(h, i, SQL_C_TYPE_DATE, &d, sizeof(d), &ind)))
                fail(h);
            VbDate v;
            if (ind == SQL_NULL_DATA || !serialOfDay(d.year, d.month, d.day, 0, 0, 0, v))
                return Variant::null();
            return Variant(v);
        }
        case ColumnKind::Time: {
            SQL_TIME_STRUCT t{};
            if (!ok(SQLGetData(h, i, SQL_C_TYPE_TIME, &t, sizeof(t), &ind)))
                fail(h);
            if (ind == SQL_NULL_DATA)
                return Variant::null();
            VbDate v;
            serialOfDay(1899, 12, 30, t.hour % 24, t.minute, t.second, v);
            return Variant(v);
        }
        case ColumnKind::DateTime: {
            SQL_TIMESTAMP_STRUCT s{};
            if (!ok(SQLGetData(h, i, SQL_C_TYPE_TIMESTAMP, &s, sizeof(s), &ind)))
                fail(h);
            VbDate v;
            if (ind == SQL_NULL_DATA ||
                !serialOfDay(s.year, s.month, s.day, s.hour, s.minute, s.second, v))
                return Variant::null();
            return Variant(v);
        }
        case ColumnKind::Text:
        case ColumnKind::Memo:
            return readText(h, i);
        case ColumnKind::Unknown:
            break;
        }
        if (type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY) {
            QByteArray bytes;
            char buf[1024];
            while (true) {
                const SQLRETURN rc = SQLGetData(h, i, SQL_C_BINARY, buf, sizeof(buf), &ind);
                if (rc == SQL_NO_DATA)
                    break;
                if (!ok(rc))
                    fail(h);
                if (ind == SQL_NULL_DATA)
                    return Variant::null();
                if (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof(buf))) {
                    bytes.append(buf, sizeof(buf));
                    continue;
                }
                bytes.append(buf, ind);
                break;
            }
            return Variant(QString::fromUtf8(bytes));
        }
        return readText(h, i);
    }

    QString m_name;
    QString m_driverName;
    QString m_connectionString; // as handed to the driver manager, to connect again
    int m_timeoutSeconds = 0;
    SQLHDBC m_dbc = nullptr;
    ServerSession m_serverSession; // of m_dbc, to be ended once the connection is given up
    QString m_dbmsName;
    QString m_catalog;
    bool m_mysql = false;
    bool m_countsMatchedRows = false;
    QChar m_quote = QLatin1Char('"');
    QHash<QString, SQLHSTMT> m_cache;
    SQLHSTMT m_catalogStmt = nullptr;
    QHash<QString, RowIdentity> m_identities;
    int m_transLevel = 0;
    int m_transWork = 0;       // statements run in the transaction
    bool m_transLost = false;  // the transaction's work went with a lost connection
    QString m_lostText;        // what the driver said then
    bool m_recovering = false; // the program's handler is at work for this connection
    bool m_writing = false;    // a write outside the program's transactions is being made
};

// The MySQL and MariaDB drivers' OPTION bit that makes UPDATE count the rows found.
constexpr qlonglong kFoundRows = 2;
// The MariaDB driver's keys for how long it waits for the server: to connect (up to the server's
// first words), for each answer, and for each send.
constexpr const char *kTimeoutKeys[] = {"CONN_TIMEOUT", "READ_TIMEOUT", "WRITE_TIMEOUT"};

// The MySQL and MariaDB drivers wait for a server's answer without end unless told, and bound a
// connection's log-in only through their own keys. With the connection's time-out as each of
// them, a server that stops answering (stopped, hung, the network to it gone) is given up within
// that time at every step, whatever the step: a connection, a statement, each fetch. The client
// library reads an answer once, not again and again, so the wait the user sees is the time-out
// itself. Values the string gave for them give way: the connection's time-out is the one bound.
void addTimeouts(QList<ConnectionPair> &out, int timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        return;
    for (const char *key : kTimeoutKeys) {
        out.removeIf([key](const ConnectionPair &p) {
            return p.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
        });
        out << ConnectionPair{QLatin1String(key), QString::number(timeoutSeconds)};
    }
}

// The connection string handed to the driver manager. Values go in braces where needed; the
// MySQL and MariaDB drivers end a braced value at its first "}" and go on reading keys from the
// first ";" inside it, so for them a value holding either character is refused rather than passed.
// The string the user made is never changed: what the engine adds goes only to the driver.
QString odbcConnectionString(const QList<ConnectionPair> &pairs, QString &driverName,
                             int timeoutSeconds)
{
    QList<ConnectionPair> out;
    const QString provider = connectionValue(pairs, QStringLiteral("Provider"));
    if (provider.startsWith(QLatin1String("MSDAORA"), Qt::CaseInsensitive)) {
        const QString driver = installedDriver(QStringLiteral("Oracle"));
        if (driver.isEmpty())
            throw VbError(
                dataerr::ProviderNotFound,
                QStringLiteral("Provider cannot be found. It may not be properly installed. (No "
                               "Oracle ODBC driver is installed on this computer.)"));
        out << ConnectionPair{QStringLiteral("DRIVER"), driver}
            << ConnectionPair{QStringLiteral("DBQ"),
                              connectionValue(pairs, QStringLiteral("Data Source"))}
            << ConnectionPair{QStringLiteral("UID"),
                              connectionValue(pairs, QStringLiteral("User ID"))}
            << ConnectionPair{QStringLiteral("PWD"),
                              connectionValue(pairs, QStringLiteral("Password"))};
    } else {
        for (const auto &p : pairs) {
            if (p.key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0 ||
                hasConnectionKey(out, p.key))
                continue;
            out << p;
        }
    }
    driverName = connectionValue(out, QStringLiteral("DRIVER"));
    const bool mysql = isMySqlFamily(driverName);
    if (mysql) {
        // Bit 4 of OPTION turns on the MariaDB driver's trace file of every call and value. Bit 2
        // makes an UPDATE count the rows its WHERE found, not only those whose values it
        // changed: a change whose row no longer holds what was read is then told by its count.
        bool option = false;
        for (auto &p : out) {
            if (p.key.compare(QLatin1String("OPTION"), Qt::CaseInsensitive) == 0) {
                option = true;
                bool numeric = false;
                const qlonglong flags = p.value.toLongLong(&numeric);
                p.value = QString::number(((numeric ? flags : 0) & ~4LL) | kFoundRows);
            }
        }
        if (!option)
            out << ConnectionPair{QStringLiteral("OPTION"), QString::number(kFoundRows)};
        addTimeouts(out, timeoutSeconds);
        // "server:port" names the port of a server on a port of its own.
        if (!hasConnectionKey(out, QStringLiteral("PORT"))) {
            for (auto &p : out) {
                if (p.key.compare(QLatin1String("SERVER"), Qt::CaseInsensitive) != 0)
                    continue;
                static const QRegularExpression re(QStringLiteral("^(.*[^:]):(\\d{1,5})$"));
                const auto m = re.match(p.value);
                if (m.hasMatch() && !m.captured(1).contains(QLatin1Char(':'))) {
                    p.value = m.captured(1);
                    out << ConnectionPair{QStringLiteral("PORT"), m.captured(2)};
                }
                break;
            }
        }
        for (const auto &p : std::as_const(out)) {
            if (p.value.contains(QLatin1Char(';')) || p.value.contains(QLatin1Char('}')))
                throw VbError(
                    dataerr::BadConnectionString,
                    QStringLiteral(
                        "The value of %1 holds a character (\";\" or \"}\") that the ODBC "
                        "driver cannot accept.")
                        .arg(p.key.toUpper()));
        }
    }
    QStringList parts;
    for (const auto &p : std::as_const(out)) {
        QString v = quoteConnectionValue(p.value);
        if (p.key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0 &&
            !v.startsWith(QLatin1Char('{')))
            v = QLatin1Char('{') + v + QLatin1Char('}');
        parts << p.key + QLatin1Char('=') + v;
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace

std::shared_ptr<Provider> openOdbcProvider(const QList<ConnectionPair> &pairs, int timeoutSeconds)
{
    QString driverName;
    const QString connectionString = odbcConnectionString(pairs, driverName, timeoutSeconds);
    const QString name = openOdbcDatabase(connectionString, timeoutSeconds);
    try {
        return std::make_shared<OdbcProvider>(name, driverName, connectionString, timeoutSeconds);
    } catch (...) {
        closeDatabase(name);
        throw;
    }
}

} // namespace zentrak
