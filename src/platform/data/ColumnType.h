#pragma once

#include "platform/vb/Variant.h"

#include <QString>

namespace zentrak {

// What a column holds, from its declared type. It decides how values are stored and read back.
enum class ColumnKind {
    Unknown, // a computed column, or a type we do not know: values pass as the engine gives them
    Text,    // TEXT(n), CHAR, VARCHAR
    Memo,    // MEMO, LONGTEXT
    Short,   // SHORT, SMALLINT, BYTE, TINYINT: 16-bit Integer
    Long,    // LONG, INTEGER, COUNTER, AUTOINCREMENT
    Double,  // DOUBLE, FLOAT, NUMERIC, DECIMAL; in a database file, which keeps doubles, also
             // SINGLE and REAL
    Single,  // a server's single-precision column (ODBC's REAL): stored and read as a float
    Currency,
    YesNo,   // stored -1/0, read as Boolean
    Date,    // stored YYYY-MM-DD
    Time,    // stored HH:MM:SS
    DateTime // stored YYYY-MM-DD HH:MM:SS
};

struct ColumnInfo
{
    QString name; // as the result names it
    ColumnKind kind = ColumnKind::Unknown;
    QString declType;   // the declared type when known ("TEXT(50)", "DATE", ...)
    int size = 0;       // the n of TEXT(n)
    QString baseTable;  // the table the value comes from; empty for a computed column
    QString baseColumn; // the column of that table
    bool autoIncrement = false;
};

// Kind and size from a declared type of a database file ("TEXT(50)", "YESNO", "INTEGER", ...).
ColumnKind kindFromDeclaredType(const QString &declType, int *size = nullptr);

// The value as the column keeps it: Null for Null or Empty, else the column's own type (a Date
// column keeps only the day, a Time column only the time, text no longer than its size). Raises
// VbError 13 for a value that does not convert, 6 for a number out of range, 3163 for text that is
// too long.
Variant convertForColumn(const Variant &value, const ColumnInfo &column);

} // namespace zentrak
