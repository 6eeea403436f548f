/*
 * Reads and writes ADO and ODBC style connection strings. parseConnectionString walks the text
 * once, splitting it into key=value pieces at ";" and handing any value that opens with a quote to
 * readQuoted. readQuoted uses readQuotedConnectionValue and then requires that only blanks and a
 * ";" follow. Any malformed input raises BadConnectionString instead of returning part of a list.
 * quoteConnectionValue and buildConnectionString go the other way, putting braces around any value
 * the parser would otherwise read differently.
 */
#include "platform/data/ConnectionString.h"

#include "platform/data/DataErrors.h"

namespace zentrak {

namespace {
// Marked noreturn, so callers can call it where a return would otherwise be needed.
[[noreturn]] void malformed()
{
    raiseDataError(dataerr::BadConnectionString);
}

// A quoted value and the blanks after it, which only a ";" or the end may follow.
QString readQuoted(const QString &s, qsizetype &i)
{
    QString value;
    if (!readQuotedConnectionValue(s, i, value))
        malformed();
    const qsizetype n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    // Only blanks may follow the closing quote, so "{a}b" raises while "{a} ;x=1" goes on.
    if (i < n && s[i] != QLatin1Char(';'))
        malformed();
    return value;
}
} // namespace

bool readQuotedConnectionValue(const QString &s, qsizetype &i, QString &value)
{
    const qsizetype n = s.size();
    // At the end of the text the opener is a null QChar, which matches no quote, so the result is
    // false and i is not moved.
    const QChar open = i < n ? s[i] : QChar();
    if (open != QLatin1Char('{') && open != QLatin1Char('"') && open != QLatin1Char('\''))
        return false;
    const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
    value.clear();
    for (++i; i < n; ++i) {
        if (s[i] != close) {
            value += s[i];
        } else if (i + 1 < n && s[i + 1] == close) {
            value += close;
            ++i;
        } else {
            ++i;
            return true;
        }
    }
    // The quote never closes: i is at the end and value holds the text read so far.
    return false;
}

QList<ConnectionPair> parseConnectionString(const QString &s)
{
    QList<ConnectionPair> pairs;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (true) {
        // Leading blanks and empty pieces are skipped, so "a=1;;b=2" gives two pairs and an empty
        // string gives an empty list.
        while (i < n && (s[i].isSpace() || s[i] == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && s[i] != QLatin1Char('=') && s[i] != QLatin1Char(';'))
            ++i;
        // A piece that reaches ";" or the end before any "=" raises, as "abc" or "a;b=1" does.
        if (i >= n || s[i] != QLatin1Char('='))
            malformed();
        // Only the outer blanks are trimmed, so " Data Source =x" gives the key "Data Source".
        const QString key = s.mid(keyStart, i - keyStart).trimmed();
        if (key.isEmpty())
            malformed();
        ++i; // '='
        // Blanks after "=" are skipped but ";" stops the skip, so "a= ;b=1" gives a an empty
        // value.
        while (i < n && s[i] != QLatin1Char(';') && s[i].isSpace())
            ++i;
        QString value;
        // A quote counts only at the start of a value; "a=x{y}" is the bare value "x{y}".
        if (i < n &&
            (s[i] == QLatin1Char('{') || s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
            value = readQuoted(s, i);
        } else {
            const qsizetype valueStart = i;
            while (i < n && s[i] != QLatin1Char(';'))
                ++i;
            value = s.mid(valueStart, i - valueStart).trimmed();
        }
        // Repeated keys are all kept in order; connectionValue and hasConnectionKey look at the
        // first match.
        pairs.append({key, value});
    }
    return pairs;
}

QString connectionValue(const QList<ConnectionPair> &pairs, const QString &key)
{
    for (const auto &p : pairs) {
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}

bool hasConnectionKey(const QList<ConnectionPair> &pairs, const QString &key)
{
    for (const auto &p : pairs) {
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString quoteConnectionValue(const QString &value)
{
    // A leading or trailing blank would be trimmed by the parser, so such a value needs braces. An
    // empty value stays bare and parses back as empty.
    bool plain = value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace());
    for (QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') ||
            c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r') || c == QChar(0)) {
            plain = false;
            break;
        }
    }
    if (plain)
        return value;
    QString quoted = value;
    // Inside braces only "}" needs doubling; quotes and ";" are taken as they stand. For example,
    // "a;b}" is written "{a;b}}}".
    quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

QString buildConnectionString(const QList<ConnectionPair> &pairs)
{
    QStringList parts;
    for (const auto &p : pairs)
        parts << p.key + QLatin1Char('=') + quoteConnectionValue(p.value);
    // Keys are written as they stand; only the values pass through quoteConnectionValue.
    return parts.join(QLatin1Char(';'));
}

} // namespace zentrak
