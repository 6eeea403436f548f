/*
 * Parses a Recordset Find criterion of the form "column op value" and tests one cell against it.
 * parseFindCriterion reads the column (bracketed or bare), then the operator, then a quoted text,
 * a #date# or a bare number, raising 3077 for anything unreadable or left over. It looks the
 * column up through the caller's function only at the end. findMatches compares by the criterion's
 * value kind, turning the cell into a date serial or a number where it can, and otherwise compares
 * text without regard to letter case.
 */
#include "platform/data/FindCriterion.h"

#include "platform/data/DataErrors.h"
#include "platform/data/SqlText.h"
#include "platform/vb/Conversions.h"

namespace zentrak {

namespace {

[[noreturn]] void syntaxError()
{
    raiseDataError(dataerr::CriteriaSyntax);
}

void skipSpaces(const QString &s, qsizetype &i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
}

// `i` must sit on the opening quote, and whichever quote opened the text also closes it. A doubled
// quote inside stands for one, so 'O''Brien' gives O'Brien. On return `i` is just past the closing
// quote; text with no closing quote raises 3077.
QString readQuoted(const QString &s, qsizetype &i)
{
    const QChar q = s[i++];
    QString out;
    while (true) {
        if (i >= s.size())
            syntaxError();
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                out += q;
                i += 2;
                continue;
            }
            ++i;
            return out;
        }
        out += s[i++];
    }
}

// For text, findMatches passes a case-insensitive compare result and 0, so the ordering operators
// follow that order.
template <typename T> bool compareWith(FindCriterion::Op op, const T &a, const T &b)
{
    switch (op) {
    case FindCriterion::Eq:
    case FindCriterion::Like:
        return a == b;
    case FindCriterion::Ne:
        return a != b;
    case FindCriterion::Lt:
        return a < b;
    case FindCriterion::Gt:
        return a > b;
    case FindCriterion::Le:
        return a <= b;
    case FindCriterion::Ge:
        return a >= b;
    }
    return false;
}

bool textToDate(const QString &text, VbDate &out)
{
    // The program's own date text is tried first, then ISO form with surrounding spaces trimmed.
    return parseVbDate(text, out) || parseIsoDateTime(QStringView(text).trimmed(), out);
}

// Dates and numbers give their double directly; text counts only if it reads as a date, otherwise
// the cell cannot match a date criterion.
bool cellSerial(const Variant &v, double &out)
{
    if (v.isDate() || v.isNumeric()) {
        out = v.toDouble();
        return true;
    }
    VbDate d;
    if (v.isString() && textToDate(v.toString(), d)) {
        out = d.serial;
        return true;
    }
    return false;
}

bool cellNumber(const Variant &v, double &out)
{
    if (v.isNumeric() || v.isDate()) {
        out = v.toDouble();
        return true;
    }
    return v.isString() && parseVbNumber(v.toString(), out);
}

// c.text already has its wildcards removed by parseFindCriterion.
bool likeMatches(const FindCriterion &c, const QString &hay)
{
    switch (c.wildcards) {
    case FindCriterion::Exact:
        return hay.compare(c.text, Qt::CaseInsensitive) == 0;
    case FindCriterion::Prefix:
        return hay.startsWith(c.text, Qt::CaseInsensitive);
    case FindCriterion::Suffix:
        return hay.endsWith(c.text, Qt::CaseInsensitive);
    case FindCriterion::Contains:
        return hay.contains(c.text, Qt::CaseInsensitive);
    case FindCriterion::Anything:
        return true;
    }
    return false;
}

} // namespace

FindCriterion parseFindCriterion(const QString &criteria,
                                 const std::function<int(const QString &)> &columnIndex)
{
    FindCriterion c;
    const QString s = criteria.trimmed();
    qsizetype i = 0;
    QString column;
    // A bracketed name runs to the first ']', so it may hold spaces: "[Unit Price] >= 5" gives the
    // column "Unit Price".
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close < 0)
            syntaxError();
        column = s.mid(1, close - 1);
        i = close + 1;
    } else {
        // A bare name is letters, digits, '_', '$' and '.'; "Orders.Total=5" stops at '=' and
        // keeps only "Total".
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') ||
                                s[i] == QLatin1Char('$') || s[i] == QLatin1Char('.')))
            ++i;
        column = s.left(i);
        // "Table.Column" names the column.
        column = column.section(QLatin1Char('.'), -1);
    }
    if (column.isEmpty())
        syntaxError();
    skipSpaces(s, i);
    const QStringView rest = QStringView(s).mid(i);
    struct OpText
    {
        const char *text;
        FindCriterion::Op op;
    };
    // Two-character operators come first, so "<=" is not read as "<" followed by a value starting
    // with "=".
    static const OpText ops[] = {{"<=", FindCriterion::Le}, {">=", FindCriterion::Ge},
                                 {"<>", FindCriterion::Ne}, {"=", FindCriterion::Eq},
                                 {"<", FindCriterion::Lt},  {">", FindCriterion::Gt}};
    bool haveOp = false;
    for (const auto &o : ops) {
        if (rest.startsWith(QLatin1String(o.text))) {
            c.op = o.op;
            i += qsizetype(qstrlen(o.text));
            haveOp = true;
            break;
        }
    }
    if (!haveOp) {
        // LIKE must be followed by a space or a quote, so a column-like word such as "LIKEx" is
        // refused; size > 4 guarantees rest[4] exists.
        if (rest.size() > 4 &&
            rest.left(4).compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 &&
            (rest[4].isSpace() || rest[4] == QLatin1Char('\'') || rest[4] == QLatin1Char('"'))) {
            c.op = FindCriterion::Like;
            i += 4;
        } else {
            syntaxError();
        }
    }
    skipSpaces(s, i);
    if (i >= s.size())
        syntaxError();
    if (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"')) {
        c.valueKind = FindCriterion::Text;
        c.text = readQuoted(s, i);
    } else if (s[i] == QLatin1Char('#')) {
        // The date is the text between this '#' and the next one.
        const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
        if (close < 0 || !textToDate(s.mid(i + 1, close - i - 1), c.date))
            syntaxError();
        c.valueKind = FindCriterion::Date;
        i = close + 1;
    } else {
        // A bare value runs to the next space and must read as a double, so "= abc" raises 3077.
        qsizetype end = i;
        while (end < s.size() && !s[end].isSpace())
            ++end;
        bool ok = false;
        c.number = s.mid(i, end - i).toDouble(&ok);
        if (!ok)
            syntaxError();
        c.valueKind = FindCriterion::Number;
        i = end;
    }
    skipSpaces(s, i);
    // Anything after the value, such as "A = 1 AND B = 2", is refused.
    if (i != s.size())
        syntaxError();
    if (c.op == FindCriterion::Like) {
        if (c.valueKind != FindCriterion::Text)
            syntaxError();
        // One '*' or '%' is allowed at each end: 'ab*' is a Prefix match on "ab", '*ab*' is
        // Contains, and 'a*b' raises 3077.
        auto isWild = [](QChar ch) { return ch == QLatin1Char('*') || ch == QLatin1Char('%'); };
        QString p = c.text;
        const bool lead = !p.isEmpty() && isWild(p.front());
        if (lead)
            p.remove(0, 1);
        const bool trail = !p.isEmpty() && isWild(p.back());
        if (trail)
            p.chop(1);
        for (QChar ch : p) {
            if (isWild(ch))
                syntaxError();
        }
        c.text = p;
        // '*' alone, or '**', leaves nothing to match and becomes Anything.
        if (p.isEmpty() && (lead || trail))
            c.wildcards = FindCriterion::Anything;
        else if (lead && trail)
            c.wildcards = FindCriterion::Contains;
        else if (lead)
            c.wildcards = FindCriterion::Suffix;
        else if (trail)
            c.wildcards = FindCriterion::Prefix;
        else
            c.wildcards = FindCriterion::Exact;
    }
    // The column is resolved only after the whole text parses, so a syntax error is reported
    // before an unknown column (3265).
    c.column = columnIndex(column);
    if (c.column < 0)
        raiseDataError(vberr::ItemNotInCollection);
    return c;
}

bool findMatches(const FindCriterion &c, const Variant &value)
{
    // Null and Empty cells match no operator, <> included.
    if (value.isNull() || value.isEmpty())
        return false;
    switch (c.valueKind) {
    case FindCriterion::Date: {
        double serial;
        return cellSerial(value, serial) && compareWith(c.op, serial, c.date.serial);
    }
    case FindCriterion::Number: {
        double n;
        return cellNumber(value, n) && compareWith(c.op, n, c.number);
    }
    case FindCriterion::Text:
        break;
    }
    if (c.op == FindCriterion::Like)
        return likeMatches(c, value.toString());
    // A text criterion against a date cell compares serials if the text reads as a date; against a
    // numeric cell it compares numbers if the text reads as one. Otherwise it falls through to
    // text comparison.
    if (value.isDate()) {
        VbDate d;
        if (textToDate(c.text, d))
            return compareWith(c.op, value.toDouble(), d.serial);
    } else if (value.isNumeric()) {
        double n;
        if (parseVbNumber(c.text, n))
            return compareWith(c.op, value.toDouble(), n);
    }
    // compare gives a negative, zero or positive result that is tested against 0, so "Name < 'm'"
    // matches names ordering before "m", ignoring case.
    return compareWith(c.op, value.toString().compare(c.text, Qt::CaseInsensitive), 0);
}

} // namespace zentrak
