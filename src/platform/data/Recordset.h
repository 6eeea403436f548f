#pragma once

#include "platform/data/Connection.h"
#include "platform/vb/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace zentrak {

class Recordset;

// A pending AddNew or change as it stood before Update, kept (Recordset::KeepPending) where the
// write may have to be made again: by a transaction of the program's own that a lost connection
// ended before the database held it (Connection::RunTransaction). Only the recordset that kept it
// reads what it holds.
class PendingRow
{
public:
    // A new row (AddNew), rather than a change of a row.
    bool addsRow() const;

private:
    friend class Recordset;
    struct State;
    std::shared_ptr<const State> m_state;
};

// Where Find starts (besides a bookmark) and which way it searches.
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum SearchDirection { adSearchBackward = -1, adSearchForward = 1 };

// A column of the current row. Reading it where there is no current row raises 3021.
class Field
{
public:
    Field(Recordset *rs, int index) : m_rs(rs), m_index(index) {}
    QString Name() const;
    Variant Value() const;
    // Only while editing (AddNew, Edit, or on an editable ADO recordset, which starts editing on
    // the first assignment). The value is converted to the column's type at once: one that does
    // not convert raises 13 (6 out of range, 3163 text too long) and changes nothing.
    void setValue(const Variant &v);
    operator Variant() const { return Value(); }
    Field &operator=(const Variant &v)
    {
        setValue(v);
        return *this;
    }
    // The declared column type ("DATE", "TEXT(50)", "YESNO", ...) when known.
    QString DeclaredType() const;
    int DefinedSize() const; // the n of TEXT(n), else 0

private:
    Recordset *m_rs;
    int m_index;
};

// Rows buffered on the client with each row's identity, keyset-style: the row set is fixed when
// opened, AddNew appends at the end, a changed row keeps its place. Writes are parameterised
// statements keyed by row identity (the rowid of a database file, the key or a unique index of a
// server table), so only recordsets over one table can be changed. Locking is optimistic: a
// change is written, in its one statement, only where the row still holds in each column written
// what the recordset read (or last wrote) there; where another user changed any of them since,
// or deleted the row, nothing is written and Update raises 3197 (WriteConflict; Resync then shows
// the row as stored, or, where another user deleted it, finds it gone and drops it as a delete
// does). A delete that finds its row gone raises 3197 too, with the row gone from the recordset
// as after a delete. On a server each write is
// made once, also when the connection goes while it is made (see
// Connection::setLostConnectionHandler); where another user wrote the row meanwhile, Update and
// Delete raise AnotherUsersWork (AnotherUsersWorkUnderKey) with the row showing what is stored,
// and nothing is written over it.
//
// Opened through a DAO-style connection (Connection::OpenDatabase) it behaves as DAO: Edit before
// changing a row, moving away drops an unsaved edit, and errors carry DAO's numbers. Otherwise it
// behaves as ADO: assigning a field starts the edit, and moving away saves it.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Opens SQL text or a bare table name on a connection (3704 when the connection is closed,
    // 3705 when this recordset is open). A read-only lock refuses changes (3251; DAO 3027).
    void Open(const QString &source, Connection &connection, CursorType cursor = adOpenStatic,
              LockType lock = adLockReadOnly, const QList<Variant> &params = {});
    // Raises 3704 (DAO 3420) when not open.
    void Close();
    int State() const;
    // Reads the rows again and stands on the first. Where the read fails, the rows stay as they
    // were.
    void Requery();

    bool BOF() const;
    bool EOF_() const;             // EOF is a macro in C
    long RecordCount() const;      // -1 never: the rows are buffered
    long AbsolutePosition() const; // 1-based, or -1 (adPosUnknown) at BOF/EOF
    void setAbsolutePosition(long pos);

    // MoveFirst/MoveLast on an empty recordset, MoveNext at EOF and MovePrevious at BOF raise 3021.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);

    // A bookmark (a Double) stays valid across deletes of other rows. 3021 without a current row.
    Variant Bookmark() const;
    void setBookmark(const Variant &bookmark);

    // The key the current row is written by (its rowid, or its key columns on a server); 3021
    // without a current row, empty where the recordset cannot write its rows. It finds the same
    // row again after the rows are read again (Requery), as a bookmark does not.
    QList<Variant> RowKey() const;
    // Stands on the row under `key` (see RowKey); false, standing where it stood, where no row of
    // the recordset has it.
    bool MoveToRowKey(const QList<Variant> &key);
    // The current row's columns as the recordset holds them, by name, those of its table only and
    // none of its key (nor a column the engine numbers): what a copy of the row as a new one
    // takes. 3021 without a current row.
    QList<QPair<QString, Variant>> ValuesBesidesKey() const;

    // criteria: "column op value" with =, <>, <, >, <=, >=, LIKE ('*' or '%' at either end);
    // values '#date#', numbers, 'quoted text' ('' for a quote). Case-insensitive. `start` is a
    // bookmark, adBookmarkFirst/Last/Current, or Empty for the current row (included in the
    // search). Leaves EOF (BOF searching backward) when not found. 3077 for a criterion that cannot
    // be evaluated, 3265 for an unknown column.
    void Find(const QString &criteria, long skipRecords = 0, int searchDirection = adSearchForward,
              const Variant &start = Variant());

    void AddNew();
    void Edit(); // DAO style; ADO recordsets start editing on the first field assignment
    // Saves the pending AddNew or change (3022 duplicate, 3197 row gone, ...). After an AddNew the
    // new row's identity and its engine-made values (autonumber, defaults) are read back: the key
    // given, the number the engine gave, or the constant of the table's default for a key left
    // out, so that the row is changed at once as any row read. A new row whose key none of these
    // tells cannot be changed (3251) until the rows are read again.
    void Update();
    void CancelUpdate();
    void Delete();
    bool EditMode() const; // an AddNew or change pending
    // The pending AddNew or change, to be put back (PutBackPending) when the write that Update
    // makes of it is undone: the row is pending again as it was, and the row that Update added,
    // or the values it took into the changed row, are withdrawn. With nothing pending, nothing is
    // kept and nothing is put back but the current row.
    PendingRow KeepPending() const;
    void PutBackPending(const PendingRow &kept);
    // Asked on a new connection once Update has made the write of `kept` on one that went: what
    // the database holds of it, by the row's key and the values written, the one check every
    // write of a recordset makes after a lost answer (see WriteOutcome). None where the row
    // cannot be found: a new row whose key was never read.
    std::optional<WriteOutcome> OutcomeAfterLoss(const PendingRow &kept);
    // Reads the current row again from the database, as it is stored now; what is pending is
    // dropped first (a new row being added, and the row current before it is read). 3197 where
    // the row is gone (deleted by another user, or by this recordset): it is then gone from the
    // recordset as after Delete, the recordset standing on no row until it moves, the count one
    // less, and no move reaches it again.
    void Resync();
    // Reads the named columns of the current row again as they are stored now, keeping what is
    // pending: what a change of the row is checked against from now on. For columns the program
    // itself wrote through another recordset or statement while this one showed the row. 3197
    // where the row is gone.
    void Resync(const QStringList &columns);

    int FieldCount() const;
    Field Fields(int index);
    Field Fields(const QString &name);
    Field operator[](const QString &name) { return Fields(name); }
    Variant value(const QString &name) const;
    QStringList FieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when missing

    // Implementation access for providers.
    struct Impl;
    Impl *impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

} // namespace zentrak
