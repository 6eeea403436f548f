// Database files through SQLCipher's C API. A file with a password is encrypted with that key; a
// file without one is a plain SQLite file.

#include "platform/data/DataErrors.h"
#include "platform/data/Provider.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zentrak {

namespace {

const char kHeader[] = "SQLite format 3";

// The program reads and writes its databases from one thread only, so a connection goes without
// the engine's own mutex, which it would otherwise take about twice for every cell read.
constexpr int kSingleThread = SQLITE_OPEN_NOMUTEX;

// Once, before the engine starts: no count of the memory in use, which takes a global mutex on
// every allocation. (Refused, and harmless, when the engine has already started.)
void configureEngine()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

QString fromUtf8(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

QString normalizedPath(const QString &path)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(p).absoluteFilePath();
}

// Where the file cannot be opened at all: a missing file or folder.
void checkFileExists(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isDir())
        return;
    if (fi.isDir() || !fi.absoluteDir().exists())
        raiseDataError(dataerr::NotAValidPath, path);
    raiseDataError(dataerr::CouldNotFindFile, path);
}

bool hasPlainHeader(const QString &path, qint64 &size, bool &readable)
{
    QFile f(path);
    size = f.size();
    readable = f.open(QIODevice::ReadOnly);
    if (!readable)
        return false;
    const QByteArray head = f.read(16);
    return head.size() == 16 && head.startsWith(QByteArray(kHeader)) && head[15] == '\0';
}

// Opens the database file for reading and writing (reading only when `readOnly`, or when the
// file cannot be written: the engine then opens it read-only by itself), keyed when it is
// encrypted, and checks that it reads as a database.
sqlite3 *openFile(const QString &path, const QString &password, bool readOnly)
{
    checkFileExists(path);
    qint64 size = 0;
    bool readable = false;
    const bool plain = hasPlainHeader(path, size, readable);
    if (!readable)
        raiseDataError(vberr::CouldNotLock, path);
    if (size == 0)
        raiseDataError(vberr::UnrecognizedFormat, path);

    configureEngine();
    sqlite3 *db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | kSingleThread;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        raiseDataError(vberr::CouldNotLock, path);
    }
    // A file without a password opens whatever password is given, as the original engine did.
    if (!plain && !password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
    }
    sqlite3_busy_timeout(db, 2000);
    const int rc =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int primary = sqlite3_extended_errcode(db) & 0xff;
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if (primary == SQLITE_NOTADB && !plain) {
            // Encrypted pages come in whole pages; anything else was never a database.
            if (!password.isEmpty() || size % 512 == 0)
                raiseDataError(vberr::NotValidPassword);
            raiseDataError(vberr::UnrecognizedFormat, path);
        }
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            raiseDataError(vberr::UnrecognizedFormat, path);
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_CANTOPEN ||
            primary == SQLITE_PERM)
            raiseDataError(vberr::CouldNotLock, path);
        throw VbError(dataerr::ProviderError, msg);
    }
    return db;
}

class SqliteProvider final : public Provider
{
public:
    SqliteProvider(sqlite3 *db, QString path, QString password, bool readOnly)
        : m_db(db), m_path(std::move(path)), m_password(std::move(password)), m_readOnly(readOnly),
          m_serial(++s_serials)
    {}
    ~SqliteProvider() override { closeHandle(); }

    // Opens the file anew, read-write unless asked to read only (and where it can be written).
    void reconnect() override
    {
        sqlite3 *db = openFile(m_path, m_password, m_readOnly);
        closeHandle();
        m_db = db;
        m_transLevel = 0;
        // What was kept of the old handle's reading is its own.
        m_serial = ++s_serials;
        m_identities.clear();
        m_identitiesVersion = -1;
        m_autoColumns.clear();
    }

    bool isServer() const override { return false; }
    SqlDialect dialect() const override { return SqlDialect{}; }
    QString quoteName(const QString &name) const override
    {
        QString n = name;
        n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    }

    long execute(const QString &sql, const QList<Variant> &params,
                 const std::vector<ColumnKind> &kinds) override
    {
        try {
            return executeOnce(sql, params, kinds);
        } catch (const VbError &e) {
            if (e.number != dataerr::ReadOnly || !reopenWritable())
                throw;
        }
        return executeOnce(sql, params, kinds);
    }

    void query(const QString &sql, const QList<Variant> &params, QueryResult &out) override
    {
        out.columns.clear();
        out.cells.clear();
        sqlite3_stmt *stmt = prepare(sql);
        if (!stmt)
            return;
        Reset reset{stmt};
        bindAll(stmt, params, {});
        const int n = sqlite3_column_count(stmt);
        out.columns.resize(n);
        for (int i = 0; i < n; ++i)
            describe(stmt, i, out.columns[i]);
        std::vector<ColumnKind> kinds(n);
        for (int i = 0; i < n; ++i)
            kinds[i] = out.columns[i].kind;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                out.cells.emplace_made([&] { return readCell(stmt, i, kinds[i]); });
        }
        if (rc != SQLITE_DONE)
            raiseEngineError();
    }

    void beginTrans() override
    {
        run(m_transLevel == 0 ? QStringLiteral("BEGIN")
                              : QStringLiteral("SAVEPOINT zt_%1").arg(m_transLevel));
        ++m_transLevel;
    }
    void commitTrans() override
    {
        if (m_transLevel == 0)
            raiseDataError(dataerr::NoTransaction);
        run(m_transLevel == 1 ? QStringLiteral("COMMIT")
                              : QStringLiteral("RELEASE zt_%1").arg(m_transLevel - 1));
        --m_transLevel;
    }
    void rollbackTrans() override
    {
        if (m_transLevel == 0)
            raiseDataError(dataerr::NoTransaction);
        if (sqlite3_get_autocommit(m_db)) {
            // The engine ended the transaction itself (an I/O error, a full disk): nothing is
            // left to undo, and the next transaction must begin a whole one.
            m_transLevel = 0;
            return;
        }
        if (m_transLevel == 1) {
            run(QStringLiteral("ROLLBACK"));
        } else {
            run(QStringLiteral("ROLLBACK TO zt_%1").arg(m_transLevel - 1));
            run(QStringLiteral("RELEASE zt_%1").arg(m_transLevel - 1));
        }
        --m_transLevel;
    }

    QString engineVersion() override
    {
        QueryResult r;
        query(QStringLiteral("PRAGMA cipher_version"), {}, r);
        const QString cipher = r.cells.empty() ? QStringLiteral("?") : r.cells[0].str();
        return QStringLiteral("SQLCipher %1 (SQLite %2)")
            .arg(cipher, QString::fromLatin1(sqlite3_libversion()));
    }

    QStringList tableNames() override
    {
        QueryResult r;
        query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
            {}, r);
        QStringList names;
        for (std::size_t i = 0; i < r.cells.size(); ++i)
            names << r.cells[i].str();
        return names;
    }

    std::vector<ColumnInfo> tableColumns(const QString &table) override
    {
        QueryResult r;
        query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)), {}, r);
        if (r.rowCount() == 0)
            raiseDataError(vberr::TableNotFound, table);
        std::vector<ColumnInfo> cols;
        const std::size_t w = r.columns.size();
        for (std::size_t row = 0; row < r.rowCount(); ++row) {
            ColumnInfo c;
            c.name = r.cells[row * w + 1].str();
            c.declType = r.cells[row * w + 2].str();
            c.kind = kindFromDeclaredType(c.declType, &c.size);
            c.baseTable = table;
            c.baseColumn = c.name;
            c.autoIncrement = isAutoColumn(table, c.name);
            cols.push_back(c);
        }
        return cols;
    }

    RowIdentity rowIdentity(const QString &table) override
    {
        // Every editable recordset asks again: the answer is kept while the schema stays as it was
        // (its version counts every change, made here or by another connection).
        const int version = schemaVersion();
        if (version != m_identitiesVersion) {
            m_identities.clear();
            m_identitiesVersion = version;
        }
        const QString key = table.toLower();
        if (version >= 0) {
            const auto it = m_identities.constFind(key);
            if (it != m_identities.cend())
                return *it;
        }
        QueryResult r;
        query(
            QStringLiteral(
                "SELECT type FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {Variant(table)}, r);
        RowIdentity id;
        id.rowid = r.rowCount() > 0;
        if (id.rowid) {
            // The engine names the column that is the rowid itself as the origin of "rowid".
            const QByteArray probe =
                QStringLiteral("SELECT rowid FROM %1").arg(quoteName(table)).toUtf8();
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(m_db, probe.constData(), int(probe.size()), &stmt, nullptr) ==
                    SQLITE_OK &&
                stmt) {
                const char *origin = sqlite3_column_origin_name(stmt, 0);
                if (origin && qstricmp(origin, "rowid") != 0)
                    id.rowidColumn = QString::fromUtf8(origin);
            }
            sqlite3_finalize(stmt);
        }
        if (version >= 0)
            m_identities.insert(key, id);
        return id;
    }

    QList<Variant> insertedIdentity(const QString &, const RowIdentity &identity,
                                    const QList<Variant> &) override
    {
        if (!identity.rowid)
            return {};
        return {Variant(static_cast<long long>(sqlite3_last_insert_rowid(m_db)))};
    }

    bool countsMatchedRows() const override { return true; }

    SameValue sameValue(const QString &column, ColumnKind kind, bool) const override
    {
        // IS is equality that holds for two Nulls. Text compares by its bytes, not by the
        // column's NOCASE; a Yes/No column is yes for any value but 0, as it is read.
        if (kind == ColumnKind::YesNo)
            return {QStringLiteral("(%1 <> 0) IS (? <> 0)").arg(column), 1};
        return {column + QStringLiteral(" IS ? COLLATE BINARY"), 1};
    }

    [[noreturn]] void raiseEngineError() { raiseSqliteError(m_db, m_path); }

    [[noreturn]] static void raiseSqliteError(sqlite3 *db, const QString &path)
    {
        const int ext = sqlite3_extended_errcode(db);
        const int primary = ext & 0xff;
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            raiseDataError(vberr::DuplicateKey);
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            raiseDataError(dataerr::RequiredValue, msg.section(QLatin1String(": "), 1));
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            raiseDataError(vberr::TableLocked);
        if (primary == SQLITE_READONLY)
            raiseDataError(dataerr::ReadOnly);
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            raiseDataError(vberr::UnrecognizedFormat, path);
        if (msg.startsWith(QLatin1String("no such table: "))) {
            QString name = msg.mid(15);
            if (name.startsWith(QLatin1String("main.")))
                name = name.mid(5);
            raiseDataError(vberr::TableNotFound, name);
        }
        if (msg.startsWith(QLatin1String("no such column: ")))
            raiseDataError(dataerr::NoValueGiven);
        if (msg.contains(QLatin1String("syntax error")))
            throw VbError(dataerr::CommandError, msg);
        throw VbError(dataerr::ProviderError, msg);
    }

private:
    struct Cached
    {
        sqlite3_stmt *stmt = nullptr;
        quint64 lastUse = 0;
    };
    struct Reset
    {
        sqlite3_stmt *stmt;
        ~Reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    };

    void run(const QString &sql) { execute(sql, {}, {}); }

    long executeOnce(const QString &sql, const QList<Variant> &params,
                     const std::vector<ColumnKind> &kinds)
    {
        sqlite3_stmt *stmt = prepare(sql);
        if (!stmt)
            return 0;
        Reset reset{stmt};
        bindAll(stmt, params, kinds);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            raiseEngineError();
        return sqlite3_changes(m_db);
    }

    void closeHandle()
    {
        for (auto &c : m_cache)
            sqlite3_finalize(c.stmt);
        m_cache.clear();
        if (m_transLevel > 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // A write refused because the file was read-only: the engine took a file it could not write
    // as read-only when it opened it, and stays so after the file has been made writable. When it
    // has, the file is opened again for writing, inside a transaction begun anew (nothing can have
    // been written in it), and true lets the write run again.
    bool reopenWritable()
    {
        if (m_readOnly || sqlite3_db_readonly(m_db, "main") != 1)
            return false;
        const QFileInfo file(m_path);
        if (!file.exists() || !file.isWritable())
            return false;
        const int level = m_transLevel;
        try {
            reconnect();
        } catch (const VbError &) {
            return false;
        }
        for (int i = 0; i < level; ++i)
            beginTrans();
        return sqlite3_db_readonly(m_db, "main") == 0;
    }

    std::optional<ChangeStamp> changeStamp() override
    {
        // Rows written on this engine connection count in its total of changes; a commit by any
        // other connection moves the data version; the serial tells two engines apart.
        ChangeStamp stamp;
        stamp.parts[0] = m_serial;
        stamp.parts[1] = qint64(sqlite3_total_changes(m_db));
        sqlite3_stmt *stmt = prepare(QStringLiteral("PRAGMA data_version"));
        if (!stmt)
            return std::nullopt;
        Reset reset{stmt};
        if (sqlite3_step(stmt) != SQLITE_ROW)
            return std::nullopt;
        stamp.parts[2] = sqlite3_column_int64(stmt, 0);
        return stamp;
    }

    // The schema's version, or -1 when it cannot be read.
    int schemaVersion()
    {
        sqlite3_stmt *stmt = prepare(QStringLiteral("PRAGMA schema_version"));
        if (!stmt)
            return -1;
        Reset reset{stmt};
        return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    }

    sqlite3_stmt *prepare(const QString &sql)
    {
        auto it = m_cache.find(sql);
        if (it != m_cache.end()) {
            it->lastUse = ++m_tick;
            return it->stmt;
        }
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK)
            raiseEngineError();
        // One statement per text: anything after it but blanks and ";" is refused, not ignored.
        for (const char *p = tail; p && *p; ++p) {
            if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p))) {
                sqlite3_finalize(stmt);
                raiseDataError(dataerr::CharactersAfterEnd);
            }
        }
        if (!stmt)
            return nullptr;
        if (m_cache.size() >= 128) {
            auto oldest = m_cache.begin();
            for (auto c = m_cache.begin(); c != m_cache.end(); ++c) {
                if (c->lastUse < oldest->lastUse)
                    oldest = c;
            }
            sqlite3_finalize(oldest->stmt);
            m_cache.erase(oldest);
        }
        m_cache.insert(sql, Cached{stmt, ++m_tick});
        return stmt;
    }

    void bindAll(sqlite3_stmt *stmt, const QList<Variant> &params,
                 const std::vector<ColumnKind> &kinds)
    {
        const int expected = sqlite3_bind_parameter_count(stmt);
        if (params.size() < expected)
            raiseDataError(dataerr::NoValueGiven);
        if (params.size() > expected)
            raiseDataError(dataerr::BadArguments);
        for (int i = 0; i < expected; ++i)
            bind(stmt, i + 1, params[i],
                 std::size_t(i) < kinds.size() ? kinds[i] : ColumnKind::Unknown);
    }

    void bindText(sqlite3_stmt *stmt, int idx, const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        sqlite3_bind_text(stmt, idx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    static void bindIso(sqlite3_stmt *stmt, int idx, VbDate d, IsoForm form)
    {
        char text[kIsoTextRoom];
        sqlite3_bind_text(stmt, idx, text, isoText(d, form, text), SQLITE_TRANSIENT);
    }

    void bind(sqlite3_stmt *stmt, int idx, const Variant &v, ColumnKind kind)
    {
        if (v.isNull() || v.isEmpty()) {
            sqlite3_bind_null(stmt, idx);
            return;
        }
        switch (kind) {
        case ColumnKind::Date:
            return bindIso(stmt, idx, v.toDate(), IsoForm::Date);
        case ColumnKind::Time:
            return bindIso(stmt, idx, v.toDate(), IsoForm::Time);
        case ColumnKind::DateTime:
            return bindIso(stmt, idx, v.toDate(), IsoForm::DateTime);
        case ColumnKind::YesNo:
            sqlite3_bind_int64(stmt, idx, v.toBool() ? -1 : 0);
            return;
        case ColumnKind::Currency:
            sqlite3_bind_double(stmt, idx, v.toCurrency().toDouble());
            return;
        case ColumnKind::Short:
        case ColumnKind::Long:
            sqlite3_bind_int64(stmt, idx, v.toLong());
            return;
        case ColumnKind::Single:
        case ColumnKind::Double:
            sqlite3_bind_double(stmt, idx, v.toDouble());
            return;
        case ColumnKind::Text:
        case ColumnKind::Memo:
            return bindText(stmt, idx, v.toString());
        case ColumnKind::Unknown:
            break;
        }
        switch (v.type()) {
        case Variant::Type::Boolean:
            sqlite3_bind_int64(stmt, idx, v.toBool() ? -1 : 0);
            return;
        case Variant::Type::Integer:
        case Variant::Type::Long:
            sqlite3_bind_int64(stmt, idx, v.toLong());
            return;
        case Variant::Type::Currency:
            sqlite3_bind_double(stmt, idx, v.toCurrency().toDouble());
            return;
        case Variant::Type::Single:
        case Variant::Type::Double:
            sqlite3_bind_double(stmt, idx, v.toDouble());
            return;
        case Variant::Type::Date:
            return bindIso(stmt, idx, v.toDate(), IsoForm::ForValue);
        default:
            return bindText(stmt, idx, v.toString());
        }
    }

    bool isAutoColumn(const QString &table, const QString &column)
    {
        const char *type = nullptr;
        const char *coll = nullptr;
        int notNull = 0, pk = 0, autoinc = 0;
        if (sqlite3_table_column_metadata(m_db, "main", table.toUtf8().constData(),
                                          column.toUtf8().constData(), &type, &coll, &notNull, &pk,
                                          &autoinc) != SQLITE_OK)
            return false;
        // An INTEGER PRIMARY KEY is the rowid itself: the engine numbers new rows.
        return autoinc || (pk && type && qstricmp(type, "INTEGER") == 0);
    }

    // What a name or declared type the engine reports reads as. Results name the same few columns
    // again and again, so each text is converted once and then shared.
    struct Text
    {
        QString text;
        ColumnKind kind = ColumnKind::Unknown; // as a declared type
        int size = 0;
    };
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept
        {
            return std::hash<std::string_view>{}(s);
        }
    };
    using TextMap = std::unordered_map<std::string, Text, TextHash, std::equal_to<>>;

    const Text &known(const char *utf8)
    {
        static const Text none;
        if (!utf8)
            return none;
        const std::string_view key(utf8);
        auto it = m_texts.find(key);
        if (it == m_texts.end()) {
            if (m_texts.size() >= 4096)
                m_texts.clear();
            Text t;
            t.text = QString::fromUtf8(utf8, qsizetype(key.size()));
            t.kind = kindFromDeclaredType(t.text, &t.size);
            it = m_texts.emplace(std::string(key), std::move(t)).first;
        }
        return it->second;
    }

    void describe(sqlite3_stmt *stmt, int i, ColumnInfo &c)
    {
        c.name = known(sqlite3_column_name(stmt, i)).text;
        const Text &decl = known(sqlite3_column_decltype(stmt, i));
        c.declType = decl.text;
        c.kind = decl.kind;
        c.size = decl.size;
        const char *table = sqlite3_column_table_name(stmt, i);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        if (table && origin) {
            c.baseTable = known(table).text;
            c.baseColumn = known(origin).text;
            // The engine names a table and column as the schema declares them.
            m_key.assign(table).append(1, '\n').append(origin);
            auto it = m_autoColumns.find(std::string_view(m_key));
            if (it == m_autoColumns.end())
                it = m_autoColumns.emplace(m_key, isAutoColumn(c.baseTable, c.baseColumn)).first;
            c.autoIncrement = it->second;
        }
    }

    // A cell is read through its value, found once: each sqlite3_column_* call finds the column
    // again and checks the statement's state, three times a cell for the dates and times of every
    // history read. The column's value holds no mutex, and needs none: the connection has none
    // either (one thread, kSingleThread).
    static Variant textCell(sqlite3_value *value)
    {
        return Variant(fromUtf8(sqlite3_value_text(value), sqlite3_value_bytes(value)));
    }

    static bool isoCell(sqlite3_value *value, VbDate &d)
    {
        const unsigned char *text = sqlite3_value_text(value);
        return parseIsoDateTime(reinterpret_cast<const char *>(text), sqlite3_value_bytes(value),
                                d);
    }

    static Variant readCell(sqlite3_stmt *stmt, int i, ColumnKind kind)
    {
        sqlite3_value *value = sqlite3_column_value(stmt, i);
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL)
            return Variant::null();
        switch (kind) {
        case ColumnKind::Text:
        case ColumnKind::Memo:
            return textCell(value);
        case ColumnKind::Short:
        case ColumnKind::Long: {
            if (type == SQLITE_TEXT)
                return textCell(value);
            const sqlite3_int64 v = type == SQLITE_FLOAT ? std::llround(sqlite3_value_double(value))
                                                         : sqlite3_value_int64(value);
            if (kind == ColumnKind::Short && v >= -32768 && v <= 32767)
                return Variant(short(v));
            return Variant(static_cast<long long>(v));
        }
        case ColumnKind::Single:
        case ColumnKind::Double:
            if (type == SQLITE_TEXT)
                return textCell(value);
            return Variant(sqlite3_value_double(value));
        case ColumnKind::Currency:
            if (type == SQLITE_TEXT)
                return textCell(value);
            return Variant(VbCurrency::fromDouble(sqlite3_value_double(value)));
        case ColumnKind::YesNo:
            if (type == SQLITE_TEXT) {
                const Variant t = textCell(value);
                try {
                    return Variant(t.toBool());
                } catch (const VbError &) {
                    return t;
                }
            }
            return Variant(sqlite3_value_double(value) != 0.0);
        case ColumnKind::Date:
        case ColumnKind::Time:
        case ColumnKind::DateTime:
            if (type == SQLITE_TEXT) {
                VbDate d;
                if (isoCell(value, d))
                    return Variant(d);
                return textCell(value);
            }
            return Variant(VbDate{sqlite3_value_double(value)});
        case ColumnKind::Unknown:
            break;
        }
        switch (type) {
        case SQLITE_INTEGER:
            return Variant(static_cast<long long>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT:
            return Variant(sqlite3_value_double(value));
        default: {
            // A computed value in our date form reads back as a date.
            const int bytes = sqlite3_value_bytes(value);
            if (bytes == 5 || bytes == 8 || (bytes >= 10 && bytes <= 26)) {
                VbDate d;
                if (isoCell(value, d))
                    return Variant(d);
            }
            return textCell(value);
        }
        }
    }

    sqlite3 *m_db;
    QString m_path;
    QString m_password;
    bool m_readOnly = false; // opened read-only on purpose
    QHash<QString, Cached> m_cache;
    TextMap m_texts;
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> m_autoColumns;
    std::string m_key;
    QHash<QString, RowIdentity> m_identities;
    int m_identitiesVersion = -1;
    quint64 m_tick = 0;
    int m_transLevel = 0;
    qint64 m_serial;
    static inline std::atomic<qint64> s_serials{0};
};

} // namespace

std::shared_ptr<Provider> openFileProvider(const QString &rawPath, const QString &password,
                                           bool readOnly)
{
    const QString path = normalizedPath(rawPath);
    return std::make_shared<SqliteProvider>(openFile(path, password, readOnly), path, password,
                                            readOnly);
}

void createDatabaseFile(const QString &rawPath, const QString &password)
{
    const QString path = normalizedPath(rawPath);
    const QFileInfo fi(path);
    if (fi.exists())
        raiseDataError(dataerr::DatabaseExists);
    if (!fi.absoluteDir().exists())
        raiseDataError(dataerr::NotAValidPath, path);
    configureEngine();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kSingleThread,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        raiseDataError(vberr::CouldNotLock, path);
    }
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
    }
    // Write the first page now, so the file is a database (and keyed) from the start.
    const int rc =
        sqlite3_exec(db, "CREATE TABLE zt_new (x); DROP TABLE zt_new;", nullptr, nullptr, nullptr);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw VbError(dataerr::ProviderError, msg);
    }
}

} // namespace zentrak
