/*
 * Reads and rewrites SQL text, and converts dates to and from ISO text. One scan, shared by
 * tokenize and translateSql, steps over quoted runs, bracketed or backticked names, #date#
 * literals, words and numbers as whole units, so nothing inside quotes is ever rewritten.
 * translateSql uses that scan to fit text to a dialect, and analyzeSelect reads tokenize's tokens
 * to decide whether a SELECT is a plain read of one table. Dates are parsed from ISO text by
 * computing the day number directly, with no QDate. isoText writes a serial into a caller's char
 * buffer from a single split of that serial.
 */
#include "platform/data/SqlText.h"

#include "platform/vb/Conversions.h"

#include <QStringList>
#include <cmath>

namespace zentrak {

namespace {

// A word begins with a letter or underscore only, so a run that starts with a digit is scanned as
// a number instead.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Characters after the first may also be digits or '$'.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// End (one past) of a quoted run starting at s[i] with the quote `q`; a doubled quote stays inside.
qsizetype quotedEnd(const QString &s, qsizetype i, QChar q)
{
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == q) {
            // A doubled quote is an escaped quote and stays inside the run: for "'a''b' x" from 0
            // the scan skips the pair at 3 and returns 6.
            if (i + 1 < n && s[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated quote runs to the end, so the rest of the text is taken as quoted.
    return n;
}

// A #...# date literal starting at s[i]: its end and serial, when it is one.
bool dateLiteralAt(const QString &s, qsizetype i, qsizetype &end, VbDate &value)
{
    const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
    // The closing '#' must be within 40 characters and the inner text must parse as a date on one
    // line; otherwise the caller treats the '#' as an ordinary character.
    if (close < 0 || close - i > 40)
        return false;
    const QString inner = s.mid(i + 1, close - i - 1);
    if (inner.contains(QLatin1Char('\n')) || !parseVbDate(inner, value))
        return false;
    end = close + 1;
    return true;
}

// Reads `count` decimal digits at pos. A missing or non-digit character clears ok and yields 0. ok
// is only ever cleared, never set, so several calls can share one flag and check it once.
// Characters are compared as unsigned, so this works on both UTF-16 and byte text.
template <typename Ch> int digitsAt(const Ch *p, qsizetype n, qsizetype pos, int count, bool &ok)
{
    int v = 0;
    for (int k = 0; k < count; ++k) {
        if (pos + k >= n) {
            ok = false;
            return 0;
        }
        const unsigned c = unsigned(p[pos + k]);
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        v = v * 10 + int(c - '0');
    }
    return v;
}

// Days from 12/30/1899 to a valid day of the proleptic Gregorian calendar (QDate's), computed
// directly: every date and time cell read from a file passes here.
qint64 daysFromVbEpoch(int y, int m, int d)
{
    // The year is taken to start in March, which puts the leap day last; era counts 400-year
    // cycles of 146097 days, using floor division for negative years. Trace for 1970-01-01:
    // y=1969, era=4, yoe=369, doy=306, doe=135080, and 584388+135080-719468+25569 = 25569.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569; // 1/1/1970 is day 25569
}

bool validDay(int y, int m, int d)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Year 0 is refused. With the Gregorian rule, 1900-02-29 is invalid and 2000-02-29 is valid.
    if (y == 0 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool validTime(int h, int mi, int s)
{
    return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

// The same arithmetic as toVbDate(QDate, QTime), so a value reads back bit for bit.
VbDate serialOf(qint64 day, int h, int mi, int s)
{
    // The time is counted in whole milliseconds before dividing, so 12:00:00 gives 43200000 ms,
    // which is 0.5 of a day.
    const int ms = ((h * 60 + mi) * 60 + s) * 1000;
    return VbDate::fromLinearDays(double(day) + ms / 86400000.0);
}

// Accepts "YYYY-MM-DD", optionally followed by a space or 'T' and "HH:MM[:SS]" plus any '.'
// fraction, which is skipped and not rounded. It also accepts a bare "HH:MM" or "HH:MM:SS", which
// is a time on day 0. Any trailing text fails the parse. at() yields 0 past the end, so no check
// reads beyond the text.
template <typename Ch> bool parseIso(const Ch *p, qsizetype n, VbDate &out)
{
    bool ok = true;
    auto at = [&](qsizetype pos) -> unsigned { return pos < n ? unsigned(p[pos]) : 0u; };
    if (n >= 10 && at(4) == '-' && at(7) == '-') {
        const int y = digitsAt(p, n, 0, 4, ok);
        const int mo = digitsAt(p, n, 5, 2, ok);
        const int d = digitsAt(p, n, 8, 2, ok);
        if (!ok || !validDay(y, mo, d))
            return false;
        const qint64 day = daysFromVbEpoch(y, mo, d);
        if (n == 10) {
            out = serialOf(day, 0, 0, 0);
            return true;
        }
        // n < 16 ensures the hour and minute digits are there before they are read.
        if ((at(10) != ' ' && at(10) != 'T') || n < 16 || at(13) != ':')
            return false;
        const int h = digitsAt(p, n, 11, 2, ok);
        const int mi = digitsAt(p, n, 14, 2, ok);
        int se = 0;
        qsizetype rest = 16;
        if (n >= 19 && at(16) == ':') {
            se = digitsAt(p, n, 17, 2, ok);
            rest = 19;
        }
        if (!ok)
            return false;
        // Fraction digits are dropped: "2000-01-01 12:00:00.999" gives exactly 12:00:00.
        if (rest < n && at(rest) == '.') {
            ++rest;
            while (rest < n && at(rest) >= '0' && at(rest) <= '9')
                ++rest;
        }
        if (rest != n || !validTime(h, mi, se))
            return false;
        out = serialOf(day, h, mi, se);
        return true;
    }
    // The time-only form, which has no date part.
    if ((n == 5 || n == 8) && at(2) == ':') {
        const int h = digitsAt(p, n, 0, 2, ok);
        const int mi = digitsAt(p, n, 3, 2, ok);
        int se = 0;
        if (n == 8) {
            if (at(5) != ':')
                return false;
            se = digitsAt(p, n, 6, 2, ok);
        }
        if (!ok || !validTime(h, mi, se))
            return false;
        out = serialOf(0, h, mi, se);
        return true;
    }
    return false;
}

// Tokens of SQL text, enough to see the shape of a SELECT.
struct Token
{
    // pos and end are offsets into the source, with end one past the token. Text tokens keep no
    // text, because only their extent is used.
    enum Kind { Word, Name, Text, Other } kind;
    qsizetype pos;
    qsizetype end;
    QString text; // Word: the word; Name: the name without brackets; Other: the character
};

QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype e = quotedEnd(s, i, c);
            // A #date# literal and quoted text both become Text tokens, so a keyword inside either
            // one is never matched.
            tokens.append({Token::Text, i, e, {}});
            i = e;
        } else if (c == QLatin1Char('[')) {
            qsizetype e = s.indexOf(QLatin1Char(']'), i + 1);
            e = e < 0 ? n : e + 1;
            tokens.append({Token::Name, i, e, s.mid(i + 1, e - i - 2)});
            i = e;
        } else if (c == QLatin1Char('`')) {
            const qsizetype e = quotedEnd(s, i, c);
            tokens.append({Token::Name, i, e, s.mid(i + 1, e - i - 2)});
            i = e;
        } else if (c == QLatin1Char('#')) {
            qsizetype e;
            VbDate d;
            if (dateLiteralAt(s, i, e, d)) {
                tokens.append({Token::Text, i, e, {}});
                i = e;
            } else {
                tokens.append({Token::Other, i, i + 1, QString(c)});
                ++i;
            }
        } else if (isWordStart(c)) {
            qsizetype e = i + 1;
            while (e < n && isWordChar(s[e]))
                ++e;
            tokens.append({Token::Word, i, e, s.mid(i, e - i)});
            i = e;
        } else if (c.isDigit()) {
            qsizetype e = i + 1;
            // A number runs over following letters, digits and dots, so "1.5e3" is one token.
            while (e < n && (s[e].isLetterOrNumber() || s[e] == QLatin1Char('.')))
                ++e;
            tokens.append({Token::Other, i, e, s.mid(i, e - i)});
            i = e;
        } else {
            tokens.append({Token::Other, i, i + 1, QString(c)});
            ++i;
        }
    }
    return tokens;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isWordIn(const Token &t, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (isWord(t, w))
            return true;
    }
    return false;
}

} // namespace

QString translateSql(const QString &s, const SqlDialect &dialect)
{
    QString out;
    out.reserve(s.size() + 16);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        // Quoted text, including backticked names, is copied as written.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const qsizetype e = quotedEnd(s, i, c);
            out += QStringView(s).mid(i, e - i);
            i = e;
        } else if (c == QLatin1Char('[')) {
            qsizetype e = s.indexOf(QLatin1Char(']'), i + 1);
            // An unclosed bracket copies the rest of the text unchanged and ends the scan.
            if (e < 0) {
                out += QStringView(s).mid(i);
                break;
            }
            // For ODBC, brackets become the dialect's quotes, with any closing quote inside the
            // name doubled. With '"' quotes, [a"b] becomes "a""b".
            if (dialect.odbc) {
                QString name = s.mid(i + 1, e - i - 1);
                name.replace(dialect.quoteClose, QString(2, dialect.quoteClose));
                out += dialect.quoteOpen + name + dialect.quoteClose;
            } else {
                out += QStringView(s).mid(i, e + 1 - i);
            }
            i = e + 1;
        } else if (c == QLatin1Char('#')) {
            qsizetype e;
            VbDate d;
            if (!dateLiteralAt(s, i, e, d)) {
                out += c;
                ++i;
                continue;
            }
            // A value on day 0 is sent as a time escape, one at midnight as a date escape, and any
            // other value as a timestamp.
            const bool noDay = std::trunc(d.serial) == 0.0;
            const bool noTime = vbDateToQTime(d) == QTime(0, 0);
            if (dialect.odbc) {
                if (noDay)
                    out += QStringLiteral("{t '%1'}").arg(isoTimeText(d));
                else if (noTime)
                    out += QStringLiteral("{d '%1'}").arg(isoDateText(d));
                else
                    out += QStringLiteral("{ts '%1'}").arg(isoDateTimeText(d));
            } else {
                // Other dialects receive the value as quoted ISO text in the form isoTextForValue
                // chooses.
                out += QLatin1Char('\'') + isoTextForValue(d) + QLatin1Char('\'');
            }
            i = e;
        } else if (isWordStart(c)) {
            qsizetype e = i + 1;
            while (e < n && isWordChar(s[e]))
                ++e;
            const QStringView word = QStringView(s).mid(i, e - i);
            // A word after '.' is a qualified name, as in t.True, and is kept as written. Only a
            // bare True or False becomes -1 or 0.
            const bool qualified = i > 0 && s[i - 1] == QLatin1Char('.');
            if (!qualified && word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("-1");
            else if (!qualified && word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                out += QLatin1Char('0');
            else
                out += word;
            i = e;
        } else if (c.isDigit()) {
            // A number is copied as one run, so letters inside it, as in 1e5, are never scanned as
            // a word.
            qsizetype e = i + 1;
            while (e < n && (s[e].isLetterOrNumber() || s[e] == QLatin1Char('.')))
                ++e;
            out += QStringView(s).mid(i, e - i);
            i = e;
        } else {
            out += c;
            ++i;
        }
    }
    if (dialect.odbc) {
        // The server drivers refuse a statement that ends in ";".
        qsizetype e = out.size();
        while (e > 0 && out[e - 1].isSpace())
            --e;
        if (e > 0 && out[e - 1] == QLatin1Char(';'))
            out.truncate(e - 1);
    }
    return out;
}

SimpleSelect analyzeSelect(const QString &sql)
{
    SimpleSelect r;
    const QList<Token> t = tokenize(sql);
    // r stays not simple unless every check below passes.
    if (t.isEmpty() || !isWord(t[0], "SELECT"))
        return r;
    // DISTINCT, DISTINCTROW and TOP right after SELECT rule the statement out.
    if (t.size() > 1 && isWordIn(t[1], {"DISTINCT", "DISTINCTROW", "TOP"}))
        return r;
    // depth counts parentheses, so words inside subqueries or function arguments are skipped. Only
    // top-level tokens are judged.
    int depth = 0;
    qsizetype from = -1;
    for (qsizetype k = 1; k < t.size(); ++k) {
        const Token &tk = t[k];
        if (tk.kind == Token::Other && tk.text == QLatin1String("("))
            ++depth;
        else if (tk.kind == Token::Other && tk.text == QLatin1String(")"))
            --depth;
        if (depth != 0)
            continue;
        // An aggregate makes rows that are no table's rows.
        if (from < 0 && tk.kind == Token::Word && k + 1 < t.size() &&
            t[k + 1].text == QLatin1String("(") &&
            isWordIn(tk, {"COUNT", "SUM", "MIN", "MAX", "AVG", "FIRST", "LAST", "STDEV", "STDEVP",
                          "VAR", "VARP", "TOTAL", "GROUP_CONCAT"}))
            return r;
        // Any of these words at top level rules the statement out.
        if (isWordIn(tk, {"GROUP", "HAVING", "UNION", "JOIN", "INTO"}))
            return r;
        if (from < 0 && isWord(tk, "FROM"))
            from = k;
    }
    // A FROM must be present with a token after it.
    if (from < 0 || from + 1 >= t.size())
        return r;
    const Token &table = t[from + 1];
    // The table must be a word or a quoted name. "FROM (SELECT ..." fails here because '(' is an
    // Other token.
    if (table.kind != Token::Word && table.kind != Token::Name)
        return r;
    if (table.kind == Token::Word && isWordIn(table, {"SELECT", "WHERE", "ORDER"}))
        return r;
    r.table = table.text;
    // qualifier is the table as written, brackets included, unless an alias replaces it.
    r.qualifier = sql.mid(table.pos, table.end - table.pos);
    qsizetype k = from + 2;
    if (k < t.size() && isWord(t[k], "AS"))
        ++k;
    // An alias, with or without AS. For "SELECT * FROM [Order Lines] AS ol WHERE x=1", table is
    // "Order Lines" and qualifier is "ol".
    if (k < t.size() &&
        (t[k].kind == Token::Name ||
         (t[k].kind == Token::Word && !isWordIn(t[k], {"WHERE", "ORDER", "LIMIT", "INNER", "LEFT",
                                                       "RIGHT", "OUTER", "CROSS", "ON", "FOR"})))) {
        r.qualifier = sql.mid(t[k].pos, t[k].end - t[k].pos);
        ++k;
    }
    // After the table and alias, only WHERE, ORDER, LIMIT, ';' or the end may follow. A comma
    // before a second table makes the statement not simple.
    if (k < t.size() && !isWordIn(t[k], {"WHERE", "ORDER", "LIMIT"}) &&
        t[k].text != QLatin1String(";"))
        return r;
    r.fromPos = t[from].pos;
    r.simple = true;
    return r;
}

bool isBareTableName(const QString &source)
{
    const QString s = source.trimmed();
    if (s.isEmpty())
        return false;
    // A bracketed name must hold something and have its only ']' at the end: "[a]" passes, while
    // "[]" and "[a]b]" fail.
    if (s.startsWith(QLatin1Char('[')))
        return s.endsWith(QLatin1Char(']')) && s.indexOf(QLatin1Char(']')) == s.size() - 1 &&
               s.size() > 2;
    if (!isWordStart(s[0]))
        return false;
    // Anything else must be word characters only, so "dbo.Customers" fails on the '.'.
    for (QChar c : s) {
        if (!isWordChar(c))
            return false;
    }
    return s.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0;
}

QString unbracket(const QString &name)
{
    const QString s = name.trimmed();
    // Strips one pair of matching brackets or backticks after trimming; a lone "[" is returned as
    // it is.
    if (s.size() >= 2 && ((s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) ||
                          (s.startsWith(QLatin1Char('`')) && s.endsWith(QLatin1Char('`')))))
        return s.mid(1, s.size() - 2);
    return s;
}

namespace {

// Writes value zero-padded to `width` digits, the last digit first, and adds no terminator. 7 with
// width 2 gives "07". Digits beyond width are dropped.
char *putDigits(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

char *putDate(char *out, const VbDateParts &p)
{
    out = putDigits(out, p.year, 4);
    *out++ = '-';
    out = putDigits(out, p.month, 2);
    *out++ = '-';
    return putDigits(out, p.day, 2);
}

char *putTime(char *out, const VbDateParts &p)
{
    out = putDigits(out, p.hour, 2);
    *out++ = ':';
    out = putDigits(out, p.minute, 2);
    *out++ = ':';
    return putDigits(out, p.second, 2);
}

QString isoString(VbDate d, IsoForm form)
{
    // isoText returns the length it wrote, so the buffer needs no terminator.
    char buf[kIsoTextRoom];
    return QString::fromLatin1(buf, isoText(d, form, buf));
}

} // namespace

int isoText(VbDate d, IsoForm form, char *out)
{
    // One split gives the day and the time of day, the time rounded to the second as it is shown
    // (a time that rounds up to midnight belongs to the next day).
    const VbDateParts p = splitVbDate(d);
    // ForValue chooses the form: a serial with no whole-day part gives a time only, and a time
    // that shows as midnight gives a date only. Serial 0.5 gives "12:00:00" and 36526 gives
    // "2000-01-01". The midnight test uses the rounded split, so a time that rounds up to the next
    // day also counts as no time.
    if (form == IsoForm::ForValue) {
        if (std::trunc(d.serial) == 0.0)
            form = IsoForm::Time;
        else if (p.secondsOfDay() == 0)
            form = IsoForm::Date;
        else
            form = IsoForm::DateTime;
    }
    char *end = out;
    switch (form) {
    case IsoForm::Date:
        end = putDate(out, p);
        break;
    case IsoForm::Time:
        end = putTime(out, p);
        break;
    default:
        end = putDate(out, p);
        *end++ = ' ';
        end = putTime(end, p);
        break;
    }
    return int(end - out);
}

QString isoDateText(VbDate d)
{
    return isoString(d, IsoForm::Date);
}

QString isoTimeText(VbDate d)
{
    return isoString(d, IsoForm::Time);
}

QString isoDateTimeText(VbDate d)
{
    return isoString(d, IsoForm::DateTime);
}

QString isoTextForValue(VbDate d)
{
    return isoString(d, IsoForm::ForValue);
}

bool serialOfDay(int year, int month, int day, int hour, int minute, int second, VbDate &out)
{
    const bool timeExists = validTime(hour, minute, second);
    // QDate's check rejects year 0 itself, so that case returns false.
    if (year < 1) {
        // Before the common era the calendar's own reckoning decides (never in stored rows).
        const QDate date(year, month, day);
        if (!date.isValid())
            return false;
        out = toVbDate(date, timeExists ? QTime(hour, minute, second) : QTime());
        return true;
    }
    if (!validDay(year, month, day))
        return false;
    // An invalid time does not fail the call: (2000,1,1,25,0,0) yields 2000-01-01 at midnight.
    out = timeExists ? serialOf(daysFromVbEpoch(year, month, day), hour, minute, second)
                     : serialOf(daysFromVbEpoch(year, month, day), 0, 0, 0);
    return true;
}

bool parseIsoDateTime(QStringView text, VbDate &out)
{
    return parseIso(text.utf16(), text.size(), out);
}

bool parseIsoDateTime(const char *text, qsizetype length, VbDate &out)
{
    // Bytes are read as unsigned, so a byte at or above 0x80 never matches a digit or a separator.
    return parseIso(reinterpret_cast<const unsigned char *>(text), length, out);
}

} // namespace zentrak
