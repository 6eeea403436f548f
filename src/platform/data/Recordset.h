#pragma once

#include "vb/Variant.h"
#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zentrak {

class Recordset;

// A column of the current row. Reading it where there is no current row raises 3021.
class Field
{
public:
    Field(Recordset *rs, int index) : m_rs(rs), m_index(index) {}
    QString Name() const;
    Variant Value() const;
    void setValue(const Variant &v); // only while editing (AddNew, or an editable recordset)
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
// statements keyed by row identity.
class Recordset
{
public:
    Recordset();
    ~Recordset();

    // Opens SQL text or a bare table name on a connection.
    void Open(const QString &source, Connection &connection, CursorType cursor = adOpenStatic,
              LockType lock = adLockReadOnly, const QList<Variant> &params = {});
    void Close();
    int State() const;
    void Requery();

    bool BOF() const;
    bool EOF_() const; // EOF is a macro in C
    long RecordCount() const;      // -1 never: the rows are buffered
    long AbsolutePosition() const; // 1-based, or -1 (adPosUnknown) at BOF/EOF
    void setAbsolutePosition(long pos);

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);

    // A bookmark stays valid across deletes of other rows.
    Variant Bookmark() const;
    void setBookmark(const Variant &bookmark);

    // criteria: "column op value" with =, <>, <, >, <=, >=, LIKE ('*' or '%' at either end);
    // values '#date#', numbers, 'quoted text'. Case-insensitive. Leaves EOF (or BOF) when not found.
    void Find(const QString &criteria, long skipRecords = 0, int searchDirection = 1,
              const Variant &start = Variant());

    void AddNew();
    void Edit(); // DAO style; ADO recordsets start editing on the first field assignment
    void Update();
    void CancelUpdate();
    void Delete();
    bool EditMode() const; // an AddNew or change pending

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
