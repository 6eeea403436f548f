#include "platform/data/Recordset.h"

#include "platform/data/FindCriterion.h"
#include "platform/data/Session.h"

#include <algorithm>
#include <cmath>

namespace zentrak {

namespace {
const char kIdentityAlias[] = "__zt_id";

// Whether a value read back from the database is the value written there: text to the letter,
// numbers to what the column keeps, Null and Empty alike. How a write is recognised after a lost
// answer, among rows others may have written.
bool holdsWritten(const Variant &stored, const Variant &written)
{
    const bool storedNone = stored.isNull() || stored.isEmpty();
    const bool writtenNone = written.isNull() || written.isEmpty();
    if (storedNone || writtenNone)
        return storedNone == writtenNone;
    if (stored.isNumeric() && written.isNumeric()) {
        const double a = stored.toDouble(), b = written.toDouble();
        return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
    }
    return stored.toString() == written.toString();
}
} // namespace

struct Recordset::Impl
{
    enum class EditState { None, Editing, Adding };

    std::shared_ptr<Session> session;
    bool open = false;
    bool dao = false;
    bool updatable = false;
    CursorType cursor = adOpenStatic;
    LockType lock = adLockReadOnly;
    QString sql;
    QList<Variant> params;

    std::vector<ColumnInfo> columns; // the visible columns
    int visible = 0;
    int width = 0; // visible columns plus the hidden identity columns after them
    // A visible column that holds each row's rowid itself (an INTEGER PRIMARY KEY read by the
    // select list), so that no hidden column repeats it; -1 when the identity is hidden.
    int identityColumn = -1;
    QString table;
    RowIdentity identity;
    bool hasIdentity = false;
    // The key of every row is one the engine made (auto-numbered) and never gives again: a row
    // found under a row's key is that row, whatever it holds. Not so for a key the program
    // chooses (the largest plus one), nor for a database file's rowid, which may come again.
    bool keyMadeByEngine = false;

    CellStore cells;
    std::vector<char> deleted;
    long rows = 0;
    long live = 0;
    long cur = -1; // -1 before the first row, `rows` after the last

    EditState edit = EditState::None;
    std::vector<Variant> pending;
    std::vector<char> dirty;
    long beforeAdd = -1;

    [[noreturn]] void raise(long number, const QString &name = {}) const
    {
        raiseFor(dao, number, name);
    }

    void checkOpen() const
    {
        if (!open || !session || !session->isOpen())
            raise(vberr::ObjectClosed);
    }
    Provider &provider() const
    {
        checkOpen();
        return *session->provider;
    }

    bool onDeletedRow() const { return cur >= 0 && cur < rows && deleted[std::size_t(cur)]; }
    bool hasCurrent() const { return cur >= 0 && cur < rows && !deleted[std::size_t(cur)]; }
    bool atBOF() const
    {
        if (edit == EditState::Adding)
            return false;
        return cur < 0 || (live == 0 && !onDeletedRow());
    }
    bool atEOF() const
    {
        if (edit == EditState::Adding)
            return false;
        return cur >= rows || (live == 0 && !onDeletedRow());
    }
    long nextLive(long from) const
    {
        long i = from + 1;
        while (i < rows && deleted[std::size_t(i)])
            ++i;
        return std::min(i, rows);
    }
    long prevLive(long from) const
    {
        long i = from - 1;
        while (i >= 0 && deleted[std::size_t(i)])
            --i;
        return std::max(i, -1L);
    }
    const Variant &cell(long row, int col) const { return cells[std::size_t(row) * width + col]; }
    Variant &cell(long row, int col) { return cells[std::size_t(row) * width + col]; }

    int indexOf(const QString &rawName) const
    {
        // Callers name columns once per row and field: a name without blanks or brackets around
        // it is looked up as it is, and text is compared only where the lengths agree.
        const bool plain = !rawName.isEmpty() && !rawName.front().isSpace() &&
                           !rawName.back().isSpace() && rawName.front() != QLatin1Char('[') &&
                           rawName.front() != QLatin1Char('`');
        return plain ? indexOfName(rawName) : indexOfName(unbracket(rawName));
    }
    int indexOfName(const QString &name) const
    {
        for (int i = 0; i < visible; ++i) {
            const QString &column = columns[std::size_t(i)].name;
            if (column.size() == name.size() &&
                (column == name || column.compare(name, Qt::CaseInsensitive) == 0))
                return i;
        }
        // "Table.Column" names the column.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            return indexOf(name.mid(dot + 1));
        return -1;
    }
    void checkIndex(int i) const
    {
        if (i < 0 || i >= visible)
            raise(vberr::ItemNotInCollection);
    }

    void load()
    {
        Provider &p = provider();
        // A read-only recordset never writes a row back, so it need not know how to find one.
        const SimpleSelect ss = updatable ? analyzeSelect(sql) : SimpleSelect();
        identity = RowIdentity();
        table.clear();
        identityColumn = -1;
        QString text = sql;
        if (ss.simple) {
            table = unbracket(ss.table);
            identity = p.rowIdentity(table);
            if (!identity.empty()) {
                QString extra;
                if (identity.rowid) {
                    extra = QStringLiteral(", %1.rowid AS [%2%3]")
                                .arg(ss.qualifier, QLatin1String(kIdentityAlias))
                                .arg(0);
                } else {
                    for (int k = 0; k < identity.columns.size(); ++k)
                        extra += QStringLiteral(", %1.[%2] AS [%3%4]")
                                     .arg(ss.qualifier, identity.columns[k],
                                          QLatin1String(kIdentityAlias))
                                     .arg(k);
                }
                text = sql.left(ss.fromPos) + extra + QLatin1Char(' ') + sql.mid(ss.fromPos);
            }
        }
        QueryResult r;
        auto run = [&](const QString &source) {
            try {
                p.query(p.translate(source), params, r);
            } catch (const VbError &e) {
                rethrowFor(dao, e);
            }
        };
        // Where the rowid is a column of the table and the select list reads it ("SELECT *" of a
        // log), the rows are read without a hidden copy of it. The rows are read again with the
        // hidden column only when the select list turns out not to hold it, and that is remembered.
        const bool ownColumnFirst = text != sql && identity.rowid &&
                                    !identity.rowidColumn.isEmpty() &&
                                    !p.identityOutsideSelect(sql);
        run(ownColumnFirst ? sql : text);
        if (ownColumnFirst) {
            for (std::size_t i = 0; i < r.columns.size(); ++i) {
                const ColumnInfo &c = r.columns[i];
                if (c.baseTable.compare(table, Qt::CaseInsensitive) == 0 &&
                    c.baseColumn.compare(identity.rowidColumn, Qt::CaseInsensitive) == 0) {
                    identityColumn = int(i);
                    break;
                }
            }
            if (identityColumn < 0) {
                p.rememberIdentityOutsideSelect(sql);
                run(text);
            }
        }
        const int hidden = identity.empty() || identityColumn >= 0 ? 0 : identity.count();
        width = int(r.columns.size());
        visible = width - hidden;
        keyMadeByEngine =
            hidden > 0 && std::all_of(r.columns.begin() + visible, r.columns.end(),
                                      [](const ColumnInfo &c) { return c.autoIncrement; });
        columns.assign(std::make_move_iterator(r.columns.begin()),
                       std::make_move_iterator(r.columns.begin() + visible));
        hasIdentity = hidden > 0 || identityColumn >= 0;
        // A driver that does not name the base column of a result: a column named like one of the
        // table's is that column.
        if (hasIdentity && std::any_of(columns.begin(), columns.end(), [](const ColumnInfo &c) {
                return c.baseColumn.isEmpty();
            })) {
            std::vector<ColumnInfo> tableCols;
            try {
                tableCols = p.tableColumns(table);
            } catch (const VbError &e) {
                rethrowFor(dao, e);
            }
            for (auto &c : columns) {
                if (!c.baseColumn.isEmpty() || !c.baseTable.isEmpty())
                    continue;
                for (const auto &t : tableCols) {
                    if (t.name.compare(c.name, Qt::CaseInsensitive) == 0) {
                        c.baseTable = table;
                        c.baseColumn = t.name;
                    }
                }
            }
        }
        cells = std::move(r.cells);
        rows = long(cells.size() / std::size_t(std::max(width, 1)));
        deleted.assign(std::size_t(rows), 0);
        live = rows;
        cur = rows > 0 ? 0 : -1;
        edit = EditState::None;
        pending.clear();
        dirty.clear();
    }

    // Before a move: DAO drops an unsaved edit, ADO saves it.
    void settle()
    {
        if (edit == EditState::None)
            return;
        if (dao)
            cancel();
        else
            update();
    }

    void cancel()
    {
        if (edit == EditState::Adding)
            cur = beforeAdd;
        edit = EditState::None;
        pending.clear();
        dirty.clear();
    }

    void checkUpdatable() const
    {
        checkOpen();
        if (!updatable || !hasIdentity)
            raise(dataerr::NotUpdatable);
    }

    // The table column a visible column writes to.
    QString baseColumn(int i) const
    {
        const ColumnInfo &c = columns[std::size_t(i)];
        if (c.baseColumn.isEmpty() ||
            (!c.baseTable.isEmpty() && c.baseTable.compare(table, Qt::CaseInsensitive) != 0))
            return {};
        return c.baseColumn;
    }

    // The visible columns that the table holds (those with a base column), in order.
    std::vector<int> storedColumns() const
    {
        std::vector<int> at;
        for (int i = 0; i < visible; ++i)
            if (!baseColumn(i).isEmpty())
                at.push_back(i);
        return at;
    }

    void beginEdit()
    {
        pending.assign(std::size_t(visible), Variant());
        for (int i = 0; i < visible; ++i)
            pending[std::size_t(i)] = cell(cur, i);
        dirty.assign(std::size_t(visible), 0);
        edit = EditState::Editing;
    }

    QString whereIdentity(const Provider &p) const
    {
        if (identity.rowid)
            return QStringLiteral("rowid = ?");
        QStringList parts;
        for (const auto &c : identity.columns)
            parts << p.quoteName(c) + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" AND "));
    }

    QList<Variant> identityOf(long row) const
    {
        if (identityColumn >= 0)
            return {cell(row, identityColumn)};
        QList<Variant> values;
        for (int k = visible; k < width; ++k)
            values << cell(row, k);
        return values;
    }

    void requireIdentity(const QList<Variant> &id) const
    {
        for (const auto &v : id) {
            if (v.isNull() || v.isEmpty())
                raise(dataerr::NotUpdatable);
        }
    }

    // --- The check after a lost answer ---

    // A write of one row as the check after a lost answer looks for it: the key that finds the
    // row (a changed row's as it was), the key a changed row is found by after the write where
    // the write changed it, whether the engine made the key (a new row's, read on the connection
    // that wrote it, or the table's), and the visible columns written with the values they held
    // before the write and the values written.
    struct WrittenRow
    {
        enum class Kind { New, Changed, Deleted };
        WrittenRow(Kind kind, QList<Variant> key, bool keyMadeByEngine,
                   std::optional<QList<Variant>> newKey = {})
            : kind(kind), key(std::move(key)), keyMadeByEngine(keyMadeByEngine),
              newKey(std::move(newKey))
        {}
        Kind kind;
        QList<Variant> key;
        bool keyMadeByEngine;
        std::optional<QList<Variant>> newKey;
        std::vector<int> columns;
        std::vector<Variant> before, after;
    };

    // The row's visible columns that the table holds, as stored now, found by `key`; none where
    // no row has it. The columns of no base stay Empty.
    std::optional<std::vector<Variant>> storedRow(Provider &p, const QList<Variant> &key)
    {
        const std::vector<int> at = storedColumns();
        QStringList names;
        for (const int i : at)
            names << p.quoteName(baseColumn(i));
        QueryResult r;
        p.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(names.isEmpty() ? QStringLiteral("1") : names.join(QStringLiteral(", ")),
                         p.quoteName(table), whereIdentity(p)),
                key, r);
        if (r.rowCount() == 0)
            return std::nullopt;
        std::vector<Variant> row(static_cast<std::size_t>(visible));
        for (std::size_t t = 0; t < at.size(); ++t)
            row[std::size_t(at[t])] = r.cells[t];
        return row;
    }

    // What the database holds of `w` (WriteOutcome), as far as values tell it. `found` is the row
    // as stored under the key, or none where no row has it.
    WriteOutcome outcomeAfterLoss(Provider &p, const WrittenRow &w,
                                  std::optional<std::vector<Variant>> &found)
    {
        using Kind = WrittenRow::Kind;
        const auto holds = [&](const std::vector<Variant> &row,
                               const std::vector<Variant> &values) {
            for (std::size_t k = 0; k < w.columns.size(); ++k)
                if (!holdsWritten(row[std::size_t(w.columns[k])], values[k]))
                    return false;
            return true;
        };
        if (w.newKey) {
            const auto moved = storedRow(p, *w.newKey);
            if (moved && holds(*moved, w.after))
                return WriteOutcome::Stored;
        }
        found = storedRow(p, w.key);
        switch (w.kind) {
        case Kind::New:
            if (!found)
                return WriteOutcome::NotStored;
            // A key the engine made on the user's own connection is the user's row, whatever
            // another user made of it since; under a key the program chose another user's new
            // row may stand as well as the user's, changed.
            if (w.keyMadeByEngine || holds(*found, w.after))
                return WriteOutcome::Stored;
            return WriteOutcome::AnotherUsersWorkUnderKey;
        case Kind::Changed: {
            if (!found)
                return WriteOutcome::AnotherUsersWork;
            // A write of the values the row held already cannot be told stored by them: it is
            // made again, which changes nothing where it was stored (a transaction's other work,
            // which the row stands for, is made again with it).
            std::vector<Variant> row(static_cast<std::size_t>(visible));
            for (std::size_t k = 0; k < w.columns.size(); ++k)
                row[std::size_t(w.columns[k])] = w.before[k];
            const bool unchanged = holds(row, w.after);
            if (!unchanged && !w.newKey && holds(*found, w.after))
                return WriteOutcome::Stored;
            if (holds(*found, w.before))
                return WriteOutcome::NotStored;
            return WriteOutcome::AnotherUsersWork;
        }
        case Kind::Deleted:
            if (!found)
                return WriteOutcome::Stored;
            if (holds(*found, w.before))
                return WriteOutcome::NotStored;
            // Under a key the engine made the row is the one deleted, so it was not; under a key
            // the program chose another user's new row may have taken the number the delete
            // freed.
            return w.keyMadeByEngine ? WriteOutcome::AnotherUsersWork
                                     : WriteOutcome::AnotherUsersWorkUnderKey;
        }
        return WriteOutcome::AnotherUsersWork;
    }

    // The key a new row of `values` (by visible column, those marked in `set`) is stored under,
    // as far as it is known before the write: each key column's value where the row gives one,
    // else the table's default for it (Empty where neither tells it). None for a rowid.
    QList<Variant> keyBeforeWrite(const std::vector<Variant> &values,
                                  const std::vector<char> &set) const
    {
        QList<Variant> key;
        if (identity.rowid)
            return key;
        for (int k = 0; k < identity.columns.size(); ++k) {
            Variant v;
            for (int i = 0; i < visible; ++i)
                if (set[std::size_t(i)] &&
                    baseColumn(i).compare(identity.columns[k], Qt::CaseInsensitive) == 0)
                    v = values[std::size_t(i)];
            if ((v.isNull() || v.isEmpty()) && k < identity.defaults.size())
                v = identity.defaults[k];
            key << v;
        }
        return key;
    }

    // Whether a new row's key is known before the write (given, or the table's default), rather
    // than made by the engine.
    bool keyGivenIn(const std::vector<Variant> &values, const std::vector<char> &set) const
    {
        const QList<Variant> key = keyBeforeWrite(values, set);
        return !key.isEmpty() && std::none_of(key.cbegin(), key.cend(), [](const Variant &v) {
            return v.isNull() || v.isEmpty();
        });
    }

    // The key a row is found by once `values` (by visible column, those marked in `set`) are
    // written over it: none where no key column is among them.
    std::optional<QList<Variant>> keyOnceWritten(const QList<Variant> &key,
                                                 const std::vector<Variant> &values,
                                                 const std::vector<char> &set) const
    {
        std::optional<QList<Variant>> moved;
        for (int k = 0; k < identity.columns.size(); ++k) {
            for (int i = 0; i < visible; ++i) {
                if (set[std::size_t(i)] &&
                    baseColumn(i).compare(identity.columns[k], Qt::CaseInsensitive) == 0) {
                    if (!moved)
                        moved = key;
                    (*moved)[k] = values[std::size_t(i)];
                }
            }
        }
        return moved;
    }

    // The columns a pending row writes (`set`), with the values written.
    void writtenColumns(WrittenRow &w, const std::vector<Variant> &values,
                        const std::vector<char> &set) const
    {
        for (const int i : storedColumns()) {
            if (!set[std::size_t(i)])
                continue;
            w.columns.push_back(i);
            w.after.push_back(values[std::size_t(i)]);
        }
    }

    // The current row as stored now; none where it is gone.
    std::optional<std::vector<Variant>> storedCurrent()
    {
        const QList<Variant> id = identityOf(cur);
        requireIdentity(id);
        try {
            return storedRow(provider(), id);
        } catch (const VbError &e) {
            rethrowFor(dao, e);
        }
    }
    // The current row as stored now; 3197 where it is gone.
    std::vector<Variant> storedCurrentRow()
    {
        auto stored = storedCurrent();
        if (!stored)
            raise(vberr::WriteConflict);
        return std::move(*stored);
    }

    // The current row leaves the row set, as after a delete: the recordset stands on it, gone,
    // until it moves, and no move reaches it again.
    void dropCurrent()
    {
        deleted[std::size_t(cur)] = 1;
        --live;
    }

    // A row's cells take what is stored, found after a lost answer, and nothing stays pending.
    void showStored(long row, const std::vector<Variant> &stored)
    {
        for (const int i : storedColumns())
            cell(row, i) = stored[std::size_t(i)];
        cancel();
    }

    // --- The writes ---

    void update()
    {
        if (edit == EditState::Editing)
            writeChange();
        else if (edit == EditState::Adding)
            writeNew();
    }

    // Whether the row holds what the pending change writes, found by its key once written: an
    // engine that counts only the rows an UPDATE changed reports none for a change of nothing.
    bool holdsPending(Provider &p, const QList<Variant> &id)
    {
        const auto moved = keyOnceWritten(id, pending, dirty);
        const auto stored = storedRow(p, moved ? *moved : id);
        if (!stored)
            return false;
        for (int i = 0; i < visible; ++i)
            if (dirty[std::size_t(i)] &&
                !holdsWritten((*stored)[std::size_t(i)], pending[std::size_t(i)]))
                return false;
        return true;
    }

    // How a value read from a column is bound to be compared with what the column holds: as the
    // column's kind, but text the engine gave for a value of another kind (a date or number it
    // could not read) as text, and a date with a time of day as both.
    static ColumnKind compareKind(ColumnKind kind, const Variant &read)
    {
        if (read.type() == Variant::Type::String && kind != ColumnKind::Text &&
            kind != ColumnKind::Memo)
            return ColumnKind::Unknown;
        if (read.type() == Variant::Type::Date) {
            const double serial = read.toDate().serial;
            if ((kind == ColumnKind::Date && serial != std::trunc(serial)) ||
                (kind == ColumnKind::Time && std::trunc(serial) != 0))
                return ColumnKind::DateTime;
        }
        return kind;
    }

    // A database file keeps a value in the form it was stored in, whoever stored it: a time
    // without its seconds, a currency with more places, a date with a time of day, a number in a
    // text. Such a row reads as the recordset read it, yet the change's comparison, to the bit,
    // finds it changed, and would find it so at every save. Where each column written still
    // reads as it was read, no one changed it: the change is written by its key, the look and
    // the write in one transaction of the file's, so that no other user writes in between.
    bool writeWhereItReadsAsRead(Provider &p, const QString &byKey, const QList<Variant> &params,
                                 const std::vector<ColumnKind> &kinds, const QList<Variant> &id)
    {
        if (p.isServer())
            return false;
        const auto readsAsRead = [](const Variant &now, const Variant &was) {
            if (now.type() != was.type())
                return false;
            if (now.isNull() || now.isEmpty())
                return true;
            if (now.type() == Variant::Type::String)
                return now.str() == was.str();
            return vbCompare(now, was) == std::partial_ordering::equivalent;
        };
        p.beginTrans();
        try {
            const auto stored = storedRow(p, id);
            bool same = stored.has_value();
            for (int i = 0; same && i < visible; ++i)
                if (dirty[std::size_t(i)])
                    same = readsAsRead((*stored)[std::size_t(i)], cell(cur, i));
            const long n = same ? p.execute(byKey, params, kinds) : 0;
            p.commitTrans();
            return n > 0;
        } catch (...) {
            try {
                p.rollbackTrans();
            } catch (...) {
            }
            throw;
        }
    }

    // Writes the pending change of the current row where the row still holds, in each column
    // written, what this recordset read: in the one statement, so that nothing another user
    // wrote since is written over. Where it does not, nothing is written and WriteConflict is
    // raised (Resync shows the row as stored).
    void writeChange()
    {
        Provider &p = provider();
        const QList<Variant> id = identityOf(cur);
        requireIdentity(id);
        QStringList sets, checks;
        QList<Variant> values, read;
        std::vector<ColumnKind> kinds, readKinds;
        for (int i = 0; i < visible; ++i) {
            if (!dirty[std::size_t(i)])
                continue;
            const QString name = p.quoteName(baseColumn(i));
            sets << name + QStringLiteral(" = ?");
            values << pending[std::size_t(i)];
            kinds.push_back(columns[std::size_t(i)].kind);
            const Variant &was = cell(cur, i);
            const ColumnKind kind = compareKind(columns[std::size_t(i)].kind, was);
            const Provider::SameValue same = p.sameValue(name, kind, was.isNull() || was.isEmpty());
            checks << same.sql;
            for (int k = 0; k < same.values; ++k) {
                read << was;
                readKinds.push_back(kind);
            }
        }
        if (!sets.isEmpty()) {
            // The change by its key alone, and, in the statement written, where the row holds
            // what was read.
            const QString byKey =
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(p.quoteName(table), sets.join(QStringLiteral(", ")), whereIdentity(p));
            const QList<Variant> keyed = values + id;
            kinds.resize(kinds.size() + std::size_t(id.size()), ColumnKind::Unknown);
            RowWrite w;
            w.sql = byKey + QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
            w.params = keyed + read;
            w.kinds = kinds;
            w.kinds.insert(w.kinds.end(), readKinds.begin(), readKinds.end());
            std::optional<std::vector<Variant>> found;
            w.afterLoss = [&]() -> std::optional<WriteOutcome> {
                WrittenRow written{WrittenRow::Kind::Changed, id, keyMadeByEngine,
                                   keyOnceWritten(id, pending, dirty)};
                writtenColumns(written, pending, dirty);
                for (const int i : written.columns)
                    written.before.push_back(cell(cur, i));
                return outcomeAfterLoss(p, written, found);
            };
            try {
                const long n = p.write(w);
                if (n == 0 && (p.countsMatchedRows() || !holdsPending(p, id)) &&
                    !writeWhereItReadsAsRead(p, byKey, keyed, kinds, id))
                    raise(vberr::WriteConflict);
            } catch (const VbError &e) {
                if (e.number == dataerr::AnotherUsersWork) {
                    // A row that went meanwhile is told as without a loss.
                    if (!found)
                        raise(vberr::WriteConflict);
                    showStored(cur, *found);
                }
                rethrowFor(dao, e);
            }
            for (int i = 0; i < visible; ++i) {
                if (dirty[std::size_t(i)])
                    cell(cur, i) = pending[std::size_t(i)];
            }
            // A changed key column changes how the row is found from now on.
            if (const auto moved = keyOnceWritten(id, pending, dirty))
                for (int k = 0; k < moved->size(); ++k)
                    cell(cur, visible + k) = (*moved)[k];
        }
        edit = EditState::None;
        pending.clear();
        dirty.clear();
    }

    void writeNew()
    {
        Provider &p = provider();
        QStringList names, marks;
        QList<Variant> values;
        std::vector<ColumnKind> kinds;
        for (int i = 0; i < visible; ++i) {
            if (!dirty[std::size_t(i)])
                continue;
            names << p.quoteName(baseColumn(i));
            marks << QStringLiteral("?");
            values << pending[std::size_t(i)];
            kinds.push_back(columns[std::size_t(i)].kind);
        }
        RowWrite w;
        if (!names.isEmpty())
            w.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(p.quoteName(table), names.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", ")));
        else if (p.isServer())
            w.sql = QStringLiteral("INSERT INTO %1 () VALUES ()").arg(p.quoteName(table));
        else
            w.sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(p.quoteName(table));
        w.params = values;
        w.kinds = kinds;
        std::vector<Variant> row(pending.begin(), pending.end());
        row.resize(std::size_t(width));
        // What the engine made of the row is read back from these.
        const std::vector<int> targets = storedColumns();
        QStringList select;
        for (const int i : targets)
            select << p.quoteName(baseColumn(i));
        try {
            QList<Variant> id;
            QueryResult read; // the row as stored, its key first where read within the write
            const bool readWithKey = howTheKeyIsKnown(p, w, select, id, read);
            // Stored where a row has the key the engine made for it on this connection, or where
            // the row found by a key the program chose holds what was written: a key chosen as
            // the largest plus one may have been taken by another user's row meanwhile.
            std::optional<std::vector<Variant>> found;
            w.afterLoss = [&]() -> std::optional<WriteOutcome> {
                if (id.size() != identity.count())
                    return std::nullopt;
                // What was read within the write may be older than the row: it is read again.
                read = QueryResult();
                WrittenRow written{WrittenRow::Kind::New, id, !keyGivenIn(pending, dirty)};
                writtenColumns(written, pending, dirty);
                return outcomeAfterLoss(p, written, found);
            };
            try {
                p.write(w);
            } catch (const VbError &e) {
                // What stands under the key is shown as stored, in place of the new row: the
                // user's own, changed by another user since, or another user's.
                if (e.number == dataerr::AnotherUsersWorkUnderKey && found) {
                    for (int i = 0; i < visible; ++i)
                        row[std::size_t(i)] = (*found)[std::size_t(i)];
                    for (int k = 0; k < id.size(); ++k)
                        row[std::size_t(identityColumn >= 0 ? identityColumn : visible + k)] =
                            id[k];
                    appendRow(row);
                }
                throw;
            }
            // Read back what the engine made: the identity, autonumbers, defaults.
            if (id.size() == identity.count()) {
                for (int k = 0; k < id.size(); ++k)
                    row[std::size_t(identityColumn >= 0 ? identityColumn : visible + k)] = id[k];
                const bool withKey = readWithKey && read.rowCount() == 1;
                if (!select.isEmpty() && !withKey)
                    p.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(select.join(QStringLiteral(", ")), p.quoteName(table),
                                     whereIdentity(p)),
                            id, read);
                const std::size_t first = withKey ? 1 : 0;
                if (!select.isEmpty() && read.rowCount() > 0) {
                    for (std::size_t t = 0; t < targets.size(); ++t)
                        row[std::size_t(targets[t])] = read.cells[first + t];
                }
            } else {
                for (int k = visible; k < width; ++k)
                    row[std::size_t(k)] = Variant::null();
                if (identityColumn >= 0)
                    row[std::size_t(identityColumn)] = Variant::null();
            }
        } catch (const VbError &e) {
            rethrowFor(dao, e);
        }
        appendRow(row);
    }

    // A row stored by the pending AddNew, or found in its place: the current row from now on,
    // and nothing pending.
    void appendRow(std::vector<Variant> &row)
    {
        for (auto &v : row)
            cells.emplace_back(std::move(v));
        deleted.push_back(0);
        cur = rows;
        ++rows;
        ++live;
        edit = EditState::None;
        pending.clear();
        dirty.clear();
    }

    // How a new row's key is known: a key the program chose, or the constant the table's default
    // puts in a key the row leaves out, is known before the write (`id` is set now); a key the
    // engine makes belongs to the write, read on its connection before the write is final
    // (`w.afterStatement` sets `id`), with the row as stored in `read` where the engine can read
    // both in one round trip (then True).
    bool howTheKeyIsKnown(Provider &p, RowWrite &w, const QStringList &select, QList<Variant> &id,
                          QueryResult &read)
    {
        const QList<Variant> given = keyBeforeWrite(pending, dirty);
        if (p.isServer() && keyGivenIn(pending, dirty)) {
            id = given;
            return false;
        }
        // The number of the connection's last auto-numbered row names the new row only where its
        // key is auto-numbered; elsewhere it may name another row of the table. A key the table
        // fills otherwise (an expression as its default, a trigger) cannot be told: the new row
        // is then not written again, rather than written by another row's key.
        if (p.isServer() && !keyMadeByEngine)
            return false;
        const QString madeKey = identity.columns.size() != 1 ? QString() : p.insertedKeySql();
        if (madeKey.isEmpty()) {
            w.afterStatement = [this, &p, &id, given] {
                id = p.insertedIdentity(table, identity, given);
            };
            return false;
        }
        // The key and what the engine made of the row in one round trip.
        w.afterStatement = [this, &p, &id, &read, select, madeKey] {
            const QString key = p.quoteName(identity.columns[0]);
            p.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                        .arg(QStringList(QStringList{key} + select).join(QStringLiteral(", ")),
                             p.quoteName(table), key, madeKey),
                    {}, read);
            id = read.rowCount() == 1 ? QList<Variant>{read.cells[0]} : QList<Variant>{};
        };
        return true;
    }

    void writeDelete()
    {
        Provider &p = provider();
        const QList<Variant> id = identityOf(cur);
        requireIdentity(id);
        RowWrite w;
        w.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(p.quoteName(table), whereIdentity(p));
        w.params = id;
        // Stored where no row has the key any more; a row there with other values than those
        // deleted is another user's, changed meanwhile or made under the key the delete freed,
        // and stays. What is compared is gathered only when a loss asks.
        std::optional<std::vector<Variant>> found;
        w.afterLoss = [&]() -> std::optional<WriteOutcome> {
            WrittenRow written{WrittenRow::Kind::Deleted, id, keyMadeByEngine};
            written.columns = storedColumns();
            for (const int i : written.columns)
                written.before.push_back(cell(cur, i));
            return outcomeAfterLoss(p, written, found);
        };
        long n = 0;
        try {
            n = p.write(w);
        } catch (const VbError &e) {
            if (dataerr::isAnotherUsersWork(e.number) && found)
                showStored(cur, *found);
            rethrowFor(dao, e);
        }
        dropCurrent();
        // Another user deleted the row: it is gone here too, as the delete asked, and the caller
        // is told it was not this delete that removed it.
        if (n == 0)
            raise(vberr::WriteConflict);
    }
};

namespace {
// The rows of `sql` read into a state of their own, so that a read that fails leaves the
// recordset's as it was.
std::unique_ptr<Recordset::Impl> readRows(std::shared_ptr<Session> session, CursorType cursor,
                                          LockType lock, QString sql, QList<Variant> params)
{
    auto fresh = std::make_unique<Recordset::Impl>();
    fresh->dao = session->dao;
    fresh->session = std::move(session);
    fresh->cursor = cursor;
    fresh->lock = lock;
    fresh->updatable = lock != adLockReadOnly;
    fresh->params = std::move(params);
    fresh->sql = std::move(sql);
    fresh->open = true;
    fresh->load();
    return fresh;
}
} // namespace

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

void Recordset::Open(const QString &source, Connection &connection, CursorType cursor,
                     LockType lock, const QList<Variant> &params)
{
    if (State() == adStateOpen)
        raiseDataError(dataerr::ObjectOpen);
    auto session = connection.session();
    if (!session || !session->isOpen())
        raiseFor(connection.isDao(), vberr::ObjectClosed);
    d = readRows(session, cursor, lock,
                 isBareTableName(source)
                     ? QStringLiteral("SELECT * FROM [%1]").arg(unbracket(source))
                     : source,
                 params);
}

void Recordset::Close()
{
    d->checkOpen();
    d->session.reset();
    d->open = false;
    d->cells.clear();
    d->deleted.clear();
    d->rows = d->live = 0;
    d->cur = -1;
    d->edit = Impl::EditState::None;
    d->pending.clear();
}

int Recordset::State() const
{
    return d->open && d->session && d->session->isOpen() ? adStateOpen : adStateClosed;
}

void Recordset::Requery()
{
    d->checkOpen();
    d->settle();
    d = readRows(d->session, d->cursor, d->lock, d->sql, d->params);
}

bool Recordset::BOF() const
{
    d->checkOpen();
    return d->atBOF();
}

bool Recordset::EOF_() const
{
    d->checkOpen();
    return d->atEOF();
}

long Recordset::RecordCount() const
{
    d->checkOpen();
    return d->live;
}

long Recordset::AbsolutePosition() const
{
    d->checkOpen();
    if (d->edit == Impl::EditState::Adding || d->cur < 0 || d->cur >= d->rows)
        return -1;
    long pos = 1;
    for (long i = 0; i < d->cur; ++i) {
        if (!d->deleted[std::size_t(i)])
            ++pos;
    }
    return pos;
}

void Recordset::setAbsolutePosition(long pos)
{
    d->checkOpen();
    if (pos < 1 || pos > d->live)
        d->raise(dataerr::BadArguments);
    d->settle();
    long idx = -1;
    for (long k = 0; k < pos; ++k)
        idx = d->nextLive(idx);
    d->cur = idx;
}

void Recordset::MoveFirst()
{
    d->checkOpen();
    d->settle();
    if (d->live == 0)
        d->raise(vberr::NoCurrentRecord);
    d->cur = d->nextLive(-1);
}

void Recordset::MoveLast()
{
    d->checkOpen();
    d->settle();
    if (d->live == 0)
        d->raise(vberr::NoCurrentRecord);
    d->cur = d->prevLive(d->rows);
}

void Recordset::MoveNext()
{
    Move(1);
}

void Recordset::MovePrevious()
{
    Move(-1);
}

void Recordset::Move(long n)
{
    d->checkOpen();
    d->settle();
    if (n == 0) {
        if (!d->hasCurrent())
            d->raise(vberr::NoCurrentRecord);
        return;
    }
    if ((n > 0 && d->atEOF()) || (n < 0 && d->atBOF()))
        d->raise(vberr::NoCurrentRecord);
    long idx = d->cur;
    for (long k = 0; k < std::labs(n); ++k) {
        idx = n > 0 ? d->nextLive(idx) : d->prevLive(idx);
        if (idx < 0 || idx >= d->rows)
            break;
    }
    d->cur = idx;
}

Variant Recordset::Bookmark() const
{
    d->checkOpen();
    if (d->edit == Impl::EditState::Adding || !d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    return Variant(double(d->cur + 1));
}

void Recordset::setBookmark(const Variant &bookmark)
{
    d->checkOpen();
    if (!bookmark.isNumeric())
        d->raise(dataerr::BadArguments);
    const double x = bookmark.toDouble();
    if (x != std::floor(x) || x < 1 || x > double(d->rows))
        d->raise(dataerr::BadArguments);
    d->settle();
    const long idx = long(x) - 1;
    if (d->deleted[std::size_t(idx)])
        d->raise(vberr::NoCurrentRecord);
    d->cur = idx;
}

QList<Variant> Recordset::RowKey() const
{
    d->checkOpen();
    if (d->edit == Impl::EditState::Adding || !d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    if (!d->hasIdentity)
        return {};
    return d->identityOf(d->cur);
}

bool Recordset::MoveToRowKey(const QList<Variant> &key)
{
    d->checkOpen();
    if (key.isEmpty() || !d->hasIdentity)
        return false;
    for (long row = 0; row < d->rows; ++row) {
        if (d->deleted[std::size_t(row)])
            continue;
        const QList<Variant> id = d->identityOf(row);
        if (id.size() != key.size())
            return false;
        bool same = true;
        for (qsizetype k = 0; k < id.size() && same; ++k)
            same = holdsWritten(id[k], key[k]) && !(id[k].isNull() || id[k].isEmpty());
        if (same) {
            d->settle();
            d->cur = row;
            return true;
        }
    }
    return false;
}

QList<QPair<QString, Variant>> Recordset::ValuesBesidesKey() const
{
    d->checkOpen();
    if (d->edit == Impl::EditState::Adding || !d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    QList<QPair<QString, Variant>> values;
    for (const int i : d->storedColumns()) {
        if (i == d->identityColumn || d->columns[std::size_t(i)].autoIncrement)
            continue;
        const QString base = d->baseColumn(i);
        if (!d->identity.rowid && std::any_of(d->identity.columns.cbegin(),
                                              d->identity.columns.cend(), [&](const QString &key) {
                                                  return key.compare(base, Qt::CaseInsensitive) ==
                                                         0;
                                              }))
            continue;
        values.append({d->columns[std::size_t(i)].name, d->cell(d->cur, i)});
    }
    return values;
}

void Recordset::Find(const QString &criteria, long skipRecords, int searchDirection,
                     const Variant &start)
{
    d->checkOpen();
    FindCriterion c;
    try {
        c = parseFindCriterion(criteria, [this](const QString &name) { return d->indexOf(name); });
    } catch (const VbError &e) {
        rethrowFor(d->dao, e);
    }
    d->settle();
    const bool forward = searchDirection >= 0;
    long idx;
    if (start.isEmpty()) {
        idx = d->cur;
    } else if (start.type() == Variant::Type::Double) {
        const double x = start.toDouble();
        if (x != std::floor(x) || x < 1 || x > double(d->rows))
            d->raise(dataerr::BadArguments);
        idx = long(x) - 1;
    } else if (start.isNumeric() && start.toLong() == adBookmarkFirst) {
        idx = d->nextLive(-1);
    } else if (start.isNumeric() && start.toLong() == adBookmarkLast) {
        idx = d->prevLive(d->rows);
    } else if (start.isNumeric() && start.toLong() == adBookmarkCurrent) {
        idx = d->cur;
    } else {
        d->raise(dataerr::BadArguments);
    }
    // Stepping off the start row over deleted rows counts nothing; BOF/EOF start at the edge.
    if (idx < 0 && forward)
        idx = d->nextLive(-1);
    else if (idx >= d->rows && !forward)
        idx = d->prevLive(d->rows);
    else if (idx >= 0 && idx < d->rows && d->deleted[std::size_t(idx)])
        idx = forward ? d->nextLive(idx) : d->prevLive(idx);
    for (long k = 0; k < skipRecords && idx >= 0 && idx < d->rows; ++k)
        idx = forward ? d->nextLive(idx) : d->prevLive(idx);
    while (idx >= 0 && idx < d->rows) {
        if (!d->deleted[std::size_t(idx)] && findMatches(c, d->cell(idx, c.column))) {
            d->cur = idx;
            return;
        }
        idx = forward ? d->nextLive(idx) : d->prevLive(idx);
    }
    d->cur = forward ? d->rows : -1;
}

void Recordset::AddNew()
{
    d->checkUpdatable();
    d->settle();
    d->beforeAdd = d->cur;
    d->pending.assign(std::size_t(d->visible), Variant::null());
    d->dirty.assign(std::size_t(d->visible), 0);
    d->edit = Impl::EditState::Adding;
}

void Recordset::Edit()
{
    d->checkUpdatable();
    if (d->edit == Impl::EditState::Adding)
        d->cancel();
    if (!d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    d->beginEdit();
}

void Recordset::Update()
{
    d->checkOpen();
    if (d->edit == Impl::EditState::None) {
        if (d->dao)
            d->raise(dataerr::UpdateWithoutEdit);
        return;
    }
    d->update();
}

void Recordset::CancelUpdate()
{
    d->checkOpen();
    if (d->edit == Impl::EditState::None) {
        if (d->dao)
            d->raise(dataerr::UpdateWithoutEdit);
        return;
    }
    d->cancel();
}

void Recordset::Delete()
{
    d->checkUpdatable();
    if (d->edit == Impl::EditState::Adding) {
        d->cancel();
        return;
    }
    if (!d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    if (d->edit == Impl::EditState::Editing)
        d->cancel();
    d->writeDelete();
}

bool Recordset::EditMode() const
{
    return d->edit != Impl::EditState::None;
}

struct PendingRow::State
{
    int edit = 0;
    std::vector<Variant> pending;
    std::vector<char> dirty;
    long beforeAdd = -1, cur = -1, rows = 0, live = 0;
    std::vector<Variant> row; // the changed row's cells before Update
};

bool PendingRow::addsRow() const
{
    return m_state && m_state->edit == int(Recordset::Impl::EditState::Adding);
}

PendingRow Recordset::KeepPending() const
{
    d->checkOpen();
    auto kept = std::make_shared<PendingRow::State>();
    kept->edit = int(d->edit);
    kept->pending = d->pending;
    kept->dirty = d->dirty;
    kept->beforeAdd = d->beforeAdd;
    kept->cur = d->cur;
    kept->rows = d->rows;
    kept->live = d->live;
    if (d->edit == Impl::EditState::Editing && d->hasCurrent())
        for (int k = 0; k < d->width; ++k)
            kept->row.push_back(d->cell(d->cur, k));
    PendingRow token;
    token.m_state = std::move(kept);
    return token;
}

void Recordset::PutBackPending(const PendingRow &kept)
{
    d->checkOpen();
    if (!kept.m_state)
        return;
    const PendingRow::State &k = *kept.m_state;
    if (d->rows > k.rows) {
        d->cells.drop_back(std::size_t(d->rows - k.rows) * std::size_t(d->width));
        d->deleted.resize(std::size_t(k.rows));
        d->rows = k.rows;
    }
    if (k.cur >= 0 && k.cur < d->rows && k.row.size() == std::size_t(d->width))
        for (int i = 0; i < d->width; ++i)
            d->cell(k.cur, i) = k.row[std::size_t(i)];
    d->live = k.live;
    d->cur = k.cur;
    d->beforeAdd = k.beforeAdd;
    d->edit = Impl::EditState(k.edit);
    d->pending = k.pending;
    d->dirty = k.dirty;
}

std::optional<WriteOutcome> Recordset::OutcomeAfterLoss(const PendingRow &kept)
{
    d->checkOpen();
    if (!kept.m_state)
        return std::nullopt;
    const PendingRow::State &k = *kept.m_state;
    Provider &p = d->provider();
    using Kind = Impl::WrittenRow::Kind;
    std::optional<std::vector<Variant>> found;
    if (k.edit == int(Impl::EditState::Adding)) {
        // The row Update added, with the key the write gave it.
        if (d->rows <= k.rows)
            return std::nullopt;
        const QList<Variant> id = d->identityOf(k.rows);
        if (std::any_of(id.cbegin(), id.cend(),
                        [](const Variant &v) { return v.isNull() || v.isEmpty(); }))
            return std::nullopt;
        Impl::WrittenRow written{Kind::New, id, !d->keyGivenIn(k.pending, k.dirty)};
        d->writtenColumns(written, k.pending, k.dirty);
        const WriteOutcome outcome = d->outcomeAfterLoss(p, written, found);
        // Stored: the row shows what is stored now, which another user may have changed.
        if (outcome == WriteOutcome::Stored && found)
            for (const int i : d->storedColumns())
                d->cell(k.rows, i) = (*found)[std::size_t(i)];
        return outcome;
    }
    if (k.edit != int(Impl::EditState::Editing) || k.row.size() != std::size_t(d->width))
        return std::nullopt;
    // The key the row had before Update, from its cells as they were.
    QList<Variant> id;
    if (d->identityColumn >= 0)
        id << k.row[std::size_t(d->identityColumn)];
    else
        for (int i = d->visible; i < d->width; ++i)
            id << k.row[std::size_t(i)];
    Impl::WrittenRow written{Kind::Changed, id, d->keyMadeByEngine,
                             d->keyOnceWritten(id, k.pending, k.dirty)};
    d->writtenColumns(written, k.pending, k.dirty);
    for (const int i : written.columns)
        written.before.push_back(k.row[std::size_t(i)]);
    return d->outcomeAfterLoss(p, written, found);
}

void Recordset::Resync(const QStringList &names)
{
    d->checkUpdatable();
    if (!d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    std::vector<int> at;
    for (const QString &name : names) {
        const int i = d->indexOf(name);
        d->checkIndex(i);
        if (!d->baseColumn(i).isEmpty())
            at.push_back(i);
    }
    const std::vector<Variant> stored = d->storedCurrentRow();
    for (const int i : at)
        d->cell(d->cur, i) = stored[std::size_t(i)];
}

void Recordset::Resync()
{
    d->checkUpdatable();
    d->cancel();
    // A row deleted here, or found gone before, is stored nowhere.
    if (d->onDeletedRow())
        d->raise(vberr::WriteConflict);
    if (!d->hasCurrent())
        return;
    auto stored = d->storedCurrent();
    if (!stored) {
        // Another user deleted it: it is gone here too, as after a delete.
        d->dropCurrent();
        d->raise(vberr::WriteConflict);
    }
    d->showStored(d->cur, *stored);
}

int Recordset::FieldCount() const
{
    d->checkOpen();
    return d->visible;
}

Field Recordset::Fields(int index)
{
    d->checkOpen();
    d->checkIndex(index);
    return Field(this, index);
}

Field Recordset::Fields(const QString &name)
{
    d->checkOpen();
    const int i = d->indexOf(name);
    d->checkIndex(i);
    return Field(this, i);
}

Variant Recordset::value(const QString &name) const
{
    d->checkOpen();
    const int i = d->indexOf(name);
    d->checkIndex(i);
    return Field(const_cast<Recordset *>(this), i).Value();
}

QStringList Recordset::FieldNames() const
{
    d->checkOpen();
    QStringList names;
    for (int i = 0; i < d->visible; ++i)
        names << d->columns[std::size_t(i)].name;
    return names;
}

int Recordset::fieldIndex(const QString &name) const
{
    if (!d->open)
        return -1;
    return d->indexOf(name);
}

QString Field::Name() const
{
    Recordset::Impl *d = m_rs->impl();
    d->checkOpen();
    d->checkIndex(m_index);
    return d->columns[std::size_t(m_index)].name;
}

Variant Field::Value() const
{
    Recordset::Impl *d = m_rs->impl();
    d->checkOpen();
    d->checkIndex(m_index);
    if (d->edit != Recordset::Impl::EditState::None)
        return d->pending[std::size_t(m_index)];
    if (!d->hasCurrent())
        d->raise(vberr::NoCurrentRecord);
    return d->cell(d->cur, m_index);
}

void Field::setValue(const Variant &v)
{
    Recordset::Impl *d = m_rs->impl();
    d->checkUpdatable();
    d->checkIndex(m_index);
    if (d->baseColumn(m_index).isEmpty())
        d->raise(dataerr::FieldNotUpdatable);
    if (d->edit == Recordset::Impl::EditState::None) {
        if (d->dao)
            d->raise(dataerr::UpdateWithoutEdit);
        if (!d->hasCurrent())
            d->raise(vberr::NoCurrentRecord);
        // Converted first: a value that does not fit starts no edit.
        const Variant converted = convertForColumn(v, d->columns[std::size_t(m_index)]);
        d->beginEdit();
        d->pending[std::size_t(m_index)] = converted;
        d->dirty[std::size_t(m_index)] = 1;
        return;
    }
    d->pending[std::size_t(m_index)] = convertForColumn(v, d->columns[std::size_t(m_index)]);
    d->dirty[std::size_t(m_index)] = 1;
}

QString Field::DeclaredType() const
{
    Recordset::Impl *d = m_rs->impl();
    d->checkOpen();
    d->checkIndex(m_index);
    return d->columns[std::size_t(m_index)].declType;
}

int Field::DefinedSize() const
{
    Recordset::Impl *d = m_rs->impl();
    d->checkOpen();
    d->checkIndex(m_index);
    return d->columns[std::size_t(m_index)].size;
}

} // namespace zentrak
