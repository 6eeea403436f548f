#pragma once

#include "platform/vb/Variant.h"

#include <QString>

namespace zentrak {

// How the program's SQL text (Jet dialect: #MM/DD/YYYY# dates, [names], True/False) becomes the
// engine's. Quoted text ('...', "...") is never touched.
struct SqlDialect
{
    bool odbc = false;                  // false: a database file (SQLite)
    QChar quoteOpen = QLatin1Char('"'); // the server's identifier quotes (ODBC only)
    QChar quoteClose = QLatin1Char('"');
};

QString translateSql(const QString &sql, const SqlDialect &dialect);

// A SELECT that reads the rows of one table, so each row can be found again by its identity.
struct SimpleSelect
{
    bool simple = false;
    QString table;     // the table's name, without brackets
    QString qualifier; // how the select list names the table (its alias, or the name as written)
    qsizetype fromPos = -1; // where the top-level FROM begins
};
SimpleSelect analyzeSelect(const QString &sql);

// True for a source that is only a table name ("Clients", "[Lunch Log]").
bool isBareTableName(const QString &source);
QString unbracket(const QString &name);

// Date storage forms in a database file.
QString isoDateText(VbDate d);     // YYYY-MM-DD
QString isoTimeText(VbDate d);     // HH:MM:SS
QString isoDateTimeText(VbDate d); // YYYY-MM-DD HH:MM:SS
// The form a Date value takes when nothing says which part the column keeps: a serial without a
// day is a time, one without a time a date, else both.
QString isoTextForValue(VbDate d);
// The same forms written as Latin-1 into `out` (room for kIsoTextRoom characters, no terminating
// NUL); returns the length. Raises 6 for a date outside 1/1/100 .. 12/31/9999.
enum class IsoForm { Date, Time, DateTime, ForValue };
constexpr int kIsoTextRoom = 19;
int isoText(VbDate d, IsoForm form, char *out);
// The serial of a calendar day with a time of day added, as toVbDate(QDate, QTime) gives it
// (a time that does not exist adds nothing); false when there is no such day.
bool serialOfDay(int year, int month, int day, int hour, int minute, int second, VbDate &out);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (also with "T") or "HH:MM[:SS]".
bool parseIsoDateTime(QStringView text, VbDate &out);
bool parseIsoDateTime(const char *text, qsizetype length, VbDate &out);

} // namespace zentrak
