#pragma once

#include <QList>
#include <QString>

namespace zentrak {

// One "key=value" piece of a connection string, the value without its quotes.
struct ConnectionPair
{
    QString key;
    QString value;
};

// Splits a connection string into its pieces. A value may be written bare (up to the next ";",
// blanks around it dropped), in braces the ODBC way ({a;b} with "}}" for a "}") or in double or
// single quotes the OLE DB way ("a;b" with the quote doubled inside). Quoted text is taken as it
// stands, so a value can never add or change another key. Raises VbError
// (dataerr::BadConnectionString) for an unterminated quote, text after a closing quote, or a piece
// without "=".
QList<ConnectionPair> parseConnectionString(const QString &connectionString);

// Reads the quoted value that opens at s[i] ("{" closed by "}", or a quote closed by itself, the
// closing character doubled standing for itself): its text, with i left just past the closing
// character. False when no quote opens at s[i] (i unchanged) or it never closes (i at the end).
bool readQuotedConnectionValue(const QString &s, qsizetype &i, QString &value);

// The value of `key` (letter case ignored); the first piece wins when a key is repeated. Empty when
// the key is missing.
QString connectionValue(const QList<ConnectionPair> &pairs, const QString &key);
bool hasConnectionKey(const QList<ConnectionPair> &pairs, const QString &key);

// The value written so that parseConnectionString gives it back unchanged: as it is when it holds
// nothing special, else in braces with "}" doubled. Use it for every value that comes from a user
// (file path, server, database, user, password).
QString quoteConnectionValue(const QString &value);

// Pieces joined with ";", each value passed through quoteConnectionValue.
QString buildConnectionString(const QList<ConnectionPair> &pairs);

} // namespace zentrak
