/*
 * Maps a declared column type to a ColumnKind and converts values into that kind before they are
 * stored. kindFromDeclaredType upper-cases the type, takes the first number inside parentheses as
 * a size and tests the rest against name lists in a fixed order. convertForColumn then coerces a
 * Variant by that kind, checking Text length against the size.
 */
#include "platform/data/ColumnType.h"

#include "platform/data/DataErrors.h"

#include <cmath>
#include <limits>

namespace zentrak {

ColumnKind kindFromDeclaredType(const QString &declType, int *size)
{
    QString t = declType.trimmed().toUpper();
    int n = 0;
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        const qsizetype close = t.indexOf(QLatin1Char(')'), paren);
        // Only the first argument counts: "DECIMAL(10,2)" gives 10 and then the bare name
        // "DECIMAL".
        n = t.mid(paren + 1, close - paren - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    // The size is reported only for Text kinds; every other kind leaves it 0.
    if (size)
        *size = 0;
    if (t.isEmpty())
        return ColumnKind::Unknown;
    auto any = [&](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (t == QLatin1String(name))
                return true;
        }
        return false;
    };
    // These are tested before the DATE and TIME prefixes, so "DATETIME" and "TIMESTAMP" are not
    // taken as a Date or a Time.
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        return ColumnKind::DateTime;
    if (t.startsWith(QLatin1String("DATE")))
        return ColumnKind::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return ColumnKind::Time;
    if (any({"YESNO", "BIT", "BOOL", "BOOLEAN", "LOGICAL", "YES/NO"}))
        return ColumnKind::YesNo;
    if (any({"CURRENCY", "MONEY", "SMALLMONEY"}))
        return ColumnKind::Currency;
    // Tested before the Text rule because "LONGTEXT" and "MEDIUMTEXT" contain "TEXT".
    if (any({"LONGTEXT", "LONGCHAR", "NOTE", "CLOB", "MEDIUMTEXT"}) ||
        t.startsWith(QLatin1String("MEMO")))
        return ColumnKind::Memo;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("STRING")) || t.contains(QLatin1String("CLOB"))) {
        if (size)
            *size = n;
        return ColumnKind::Text;
    }
    // Tested before the generic INT rule, since "SMALLINT" and "TINYINT" contain "INT".
    if (any({"SHORT", "SMALLINT", "BYTE", "TINYINT", "INTEGER2", "INT2"}))
        return ColumnKind::Short;
    if (t.contains(QLatin1String("INT")) || any({"LONG", "COUNTER", "AUTOINCREMENT", "IDENTITY"}))
        return ColumnKind::Long;
    // "SINGLE" and "REAL" land on Double here; this function never returns Single.
    if (any({"DOUBLE", "DOUBLE PRECISION", "FLOAT", "REAL", "SINGLE", "NUMERIC", "DECIMAL",
             "NUMBER", "FLOAT4", "FLOAT8"}))
        return ColumnKind::Double;
    return ColumnKind::Unknown;
}

Variant convertForColumn(const Variant &value, const ColumnInfo &column)
{
    if (value.isNull() || value.isEmpty())
        return Variant::null();
    switch (column.kind) {
    case ColumnKind::Unknown:
        return value;
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        const QString s = value.toString();
        // A size of 0 means no limit. Otherwise the length is counted in QString characters, so
        // TEXT(5) refuses "abcdef".
        if (column.kind == ColumnKind::Text && column.size > 0 && s.size() > column.size)
            raiseDataError(dataerr::FieldTooSmall);
        return Variant(s);
    }
    case ColumnKind::Short:
        return Variant(short(value.toInt()));
    case ColumnKind::Long:
        return Variant(static_cast<long long>(value.toLong()));
    case ColumnKind::Double:
        return Variant(value.toDouble());
    case ColumnKind::Single: {
        // Kept as the column keeps it, so that the row holds what was written.
        const double d = value.toDouble();
        // Infinities and NaN pass through to float; only a finite value such as 1e39 raises
        // Overflow.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            raiseError(vberr::Overflow);
        return Variant(float(d));
    }
    case ColumnKind::Currency:
        return Variant(value.toCurrency());
    case ColumnKind::YesNo:
        return Variant(value.toBool());
    case ColumnKind::Date:
        // Truncating the serial keeps only the day.
        return Variant(VbDate{std::trunc(value.toDate().serial)});
    case ColumnKind::Time:
        // The time is pinned to 30 December 1899, the day the date serial counts from, so only the
        // time of day is stored.
        return Variant(toVbDate(QDate(1899, 12, 30), vbDateToQTime(value.toDate())));
    case ColumnKind::DateTime: {
        const VbDate d = value.toDate();
        return Variant(toVbDate(vbDateToQDate(d), vbDateToQTime(d)));
    }
    }
    return value;
}

} // namespace zentrak
