#include "platform/data/Recordset.h"

#include "platform/data/FindCriterion.h"
#include "platform/data/Session.h"

#include <algorithm>
#include <cmath>

namespace zentrak {

namespace {
const char kIdentityAlias[] = "__zt_id";
} // namespace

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

    bool rowStillThere(Provider &p, const QList<Variant> &id)
    {
        QueryResult r;
        p.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                    .arg(p.quoteName(table), whereIdentity(p)),
                id, r);
        return !r.cells.empty() && r.cells[0].toLong() > 0;
    }

    // Whether the row found by `id` holds `values` in `names` as written (text to the letter,
    // numbers and dates to what the column keeps).
    bool rowHolds(Provider &p, const QList<Variant> &id, const QStringList &names,
                  const QList<Variant> &values)
    {
        QueryResult r;
        p.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(names.join(QStringLiteral(", ")), p.quoteName(table), whereIdentity(p)),
                id, r);
        if (r.rowCount() != 1)
            return false;
        for (qsizetype i = 0; i < values.size(); ++i)
            if (!holdsWritten(r.cells[std::size_t(i)], values[i]))
                return false;
        return true;
    }

    void update()
    {
        Provider &p = provider();
        if (edit == EditState::Editing) {
            const QList<Variant> id = identityOf(cur);
            requireIdentity(id);
            QStringList sets;
            QList<Variant> values;
            std::vector<ColumnKind> kinds;
            for (int i = 0; i < visible; ++i) {
                if (!dirty[std::size_t(i)])
                    continue;
                sets << p.quoteName(baseColumn(i)) + QStringLiteral(" = ?");
                values << pending[std::size_t(i)];
                kinds.push_back(columns[std::size_t(i)].kind);
            }
            if (!sets.isEmpty()) {
                RowWrite w;
                w.sql =
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(p.quoteName(table), sets.join(QStringLiteral(", ")), whereIdentity(p));
                w.params = values + id;
                w.kinds = kinds;
                // Stored when the row, found by its key as the update leaves it, holds the values.
                QList<Variant> newId = id;
                QStringList names;
                for (int i = 0; i < visible; ++i) {
                    if (!dirty[std::size_t(i)])
                        continue;
                    names << p.quoteName(baseColumn(i));
                    for (int k = 0; k < identity.columns.size(); ++k)
                        if (baseColumn(i).compare(identity.columns[k], Qt::CaseInsensitive) == 0)
                            newId[k] = pending[std::size_t(i)];
                }
                w.isStored = [&]() -> std::optional<bool> {
                    return rowHolds(p, newId, names, values);
                };
                try {
                    const long n = p.write(w);
                    if (n == 0 && (p.countsMatchedRows() || !rowStillThere(p, id)))
                        raise(vberr::WriteConflict);
                } catch (const VbError &e) {
                    rethrowFor(dao, e);
                }
                for (int i = 0; i < visible; ++i) {
                    if (dirty[std::size_t(i)])
                        cell(cur, i) = pending[std::size_t(i)];
                }
                // A changed key column changes how the row is found from now on.
                for (int k = 0; k < identity.columns.size(); ++k) {
                    for (int i = 0; i < visible; ++i) {
                        if (dirty[std::size_t(i)] &&
                            baseColumn(i).compare(identity.columns[k], Qt::CaseInsensitive) == 0)
                            cell(cur, visible + k) = pending[std::size_t(i)];
                    }
                }
            }
            edit = EditState::None;
            pending.clear();
            dirty.clear();
            return;
        }
        if (edit != EditState::Adding)
            return;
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
        QString sql;
        if (!names.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(p.quoteName(table), names.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        else if (p.isServer())
            sql = QStringLiteral("INSERT INTO %1 () VALUES ()").arg(p.quoteName(table));
        else
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(p.quoteName(table));
        std::vector<Variant> row(pending.begin(), pending.end());
        row.resize(std::size_t(width));
        try {
            QList<Variant> given;
            for (const auto &key : identity.columns) {
                Variant v;
                for (int i = 0; i < visible; ++i) {
                    if (dirty[std::size_t(i)] &&
                        baseColumn(i).compare(key, Qt::CaseInsensitive) == 0)
                        v = pending[std::size_t(i)];
                }
                given << v;
            }
            // A key the program chose is known before the write; a key the engine makes belongs
            // to the write: read on its connection before the write is final, and how the row is
            // found when whether it was stored is asked.
            const bool keyGiven = p.isServer() && !identity.rowid && !given.isEmpty() &&
                                  std::none_of(given.cbegin(), given.cend(), [](const Variant &v) {
                                      return v.isEmpty() || v.isNull();
                                  });
            QStringList select;
            std::vector<int> targets;
            for (int i = 0; i < visible; ++i) {
                const QString base = baseColumn(i);
                if (base.isEmpty())
                    continue;
                select << p.quoteName(base);
                targets.push_back(i);
            }
            QList<Variant> id;
            QueryResult read; // the row as stored, its key first where read within the write
            bool readWithKey = false;
            RowWrite w;
            w.sql = sql;
            w.params = values;
            w.kinds = kinds;
            const QString madeKey =
                keyGiven || identity.columns.size() != 1 ? QString() : p.insertedKeySql();
            if (keyGiven) {
                id = given;
            } else if (!madeKey.isEmpty()) {
                // The key and what the engine made of the row in one round trip.
                w.afterStatement = [&] {
                    const QString key = p.quoteName(identity.columns[0]);
                    p.query(
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(QStringList(QStringList{key} + select).join(QStringLiteral(", ")),
                                 p.quoteName(table), key, madeKey),
                        {}, read);
                    readWithKey = read.rowCount() == 1;
                    id = readWithKey ? QList<Variant>{read.cells[0]} : QList<Variant>{};
                };
            } else {
                w.afterStatement = [&] { id = p.insertedIdentity(table, identity, given); };
            }
            // Stored where the row found by the key holds what was written: a key chosen as the
            // largest plus one may have been taken by another user's row meanwhile.
            w.isStored = [&]() -> std::optional<bool> {
                if (id.size() != identity.count())
                    return std::nullopt;
                if (names.isEmpty())
                    return rowStillThere(p, id);
                return rowHolds(p, id, names, values);
            };
            p.write(w);
            // Read back what the engine made: the identity, autonumbers, defaults.
            if (id.size() == identity.count()) {
                for (int k = 0; k < id.size(); ++k)
                    row[std::size_t(identityColumn >= 0 ? identityColumn : visible + k)] = id[k];
                if (!select.isEmpty() && !readWithKey)
                    p.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(select.join(QStringLiteral(", ")), p.quoteName(table),
                                     whereIdentity(p)),
                            id, read);
                const std::size_t first = readWithKey ? 1 : 0;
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
};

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
    auto fresh = std::make_unique<Impl>();
    fresh->session = session;
    fresh->dao = session->dao;
    fresh->cursor = cursor;
    fresh->lock = lock;
    fresh->updatable = lock != adLockReadOnly;
    fresh->params = params;
    fresh->sql = isBareTableName(source)
                     ? QStringLiteral("SELECT * FROM [%1]").arg(unbracket(source))
                     : source;
    fresh->open = true;
    fresh->load();
    d = std::move(fresh);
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
    d->load();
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
    Provider &p = d->provider();
    const QList<Variant> id = d->identityOf(d->cur);
    d->requireIdentity(id);
    try {
        RowWrite w;
        w.sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                    .arg(p.quoteName(d->table), d->whereIdentity(p));
        w.params = id;
        // Stored unless the row found by the key still holds what was deleted: a row there with
        // other values is another user's, made under the key the delete freed, and stays.
        QStringList names;
        QList<Variant> values;
        for (int i = 0; i < d->visible; ++i) {
            const QString base = d->baseColumn(i);
            if (base.isEmpty())
                continue;
            names << p.quoteName(base);
            values << d->cell(d->cur, i);
        }
        w.isStored = [&]() -> std::optional<bool> {
            return names.isEmpty() ? !d->rowStillThere(p, id) : !d->rowHolds(p, id, names, values);
        };
        if (p.write(w) == 0)
            d->raise(vberr::WriteConflict);
    } catch (const VbError &e) {
        rethrowFor(d->dao, e);
    }
    d->deleted[std::size_t(d->cur)] = 1;
    --d->live;
}

bool Recordset::EditMode() const
{
    return d->edit != Impl::EditState::None;
}

PendingRow Recordset::KeepPending() const
{
    d->checkOpen();
    PendingRow kept;
    kept.edit = int(d->edit);
    kept.pending = d->pending;
    kept.dirty = d->dirty;
    kept.beforeAdd = d->beforeAdd;
    kept.cur = d->cur;
    kept.rows = d->rows;
    kept.live = d->live;
    if (d->edit == Impl::EditState::None)
        return kept;
    for (int i = 0; i < d->visible && std::size_t(i) < d->dirty.size(); ++i) {
        const QString base = d->baseColumn(i);
        if (!d->dirty[std::size_t(i)] || base.isEmpty())
            continue;
        kept.columns << base;
        kept.values << d->pending[std::size_t(i)];
    }
    if (d->edit == Impl::EditState::Editing && d->hasCurrent())
        for (int k = 0; k < d->width; ++k)
            kept.row.push_back(d->cell(d->cur, k));
    return kept;
}

void Recordset::PutBackPending(const PendingRow &kept)
{
    d->checkOpen();
    if (d->rows > kept.rows) {
        d->cells.drop_back(std::size_t(d->rows - kept.rows) * std::size_t(d->width));
        d->deleted.resize(std::size_t(kept.rows));
        d->rows = kept.rows;
    }
    if (kept.cur >= 0 && kept.cur < d->rows && kept.row.size() == std::size_t(d->width))
        for (int k = 0; k < d->width; ++k)
            d->cell(kept.cur, k) = kept.row[std::size_t(k)];
    d->live = kept.live;
    d->cur = kept.cur;
    d->beforeAdd = kept.beforeAdd;
    d->edit = Impl::EditState(kept.edit);
    d->pending = kept.pending;
    d->dirty = kept.dirty;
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
