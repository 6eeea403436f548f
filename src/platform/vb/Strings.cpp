/*
 * Maps the runtime's 1-based positions onto QString's 0-based calls, raising error 5 for negative
 * lengths or a start below 1 before any slicing is done.
 */
#include "platform/vb/Strings.h"

#include "platform/vb/VbError.h"

namespace zentrak {

QString Left(const QString &s, qsizetype length)
{
    if (length < 0)
        raiseError(vberr::InvalidProcedureCall);
    return s.left(length);
}

QString Right(const QString &s, qsizetype length)
{
    if (length < 0)
        raiseError(vberr::InvalidProcedureCall);
    return length >= s.size() ? s : s.right(length);
}

QString Mid(const QString &s, qsizetype start, qsizetype length)
{
    if (start < 1)
        raiseError(vberr::InvalidProcedureCall);
    // A start one past the end, such as Mid("ab", 3), yields empty text rather than raising.
    if (start > s.size())
        return {};
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

qsizetype InStr(qsizetype start, const QString &s, const QString &find, int compare)
{
    if (start < 1 || (compare != vbBinaryCompare && compare != vbTextCompare))
        raiseError(vberr::InvalidProcedureCall);
    if (start > s.size())
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = s.indexOf(
        find, start - 1, compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // indexOf counts from 0, so a hit at index 2 becomes position 3 and a miss (-1) becomes 0.
    return at < 0 ? 0 : at + 1;
}

qsizetype InStr(const QString &s, const QString &find)
{
    // Gives the same result as InStr(1, s, find); an empty s gives 0 there too, since position 1
    // is already past its end.
    return s.isEmpty() ? 0 : InStr(1, s, find);
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString &s)
{
    return LTrim(RTrim(s));
}

} // namespace zentrak
