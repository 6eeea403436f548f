/*
 * Builds, once, the shared table of labelled values that entry fields are tried with. Long strings
 * are made by repeating a short unit up to an exact length. Each call returns the same list, so
 * every suite iterates identical values in the same order.
 */
#include "support/HostileInput.h"

namespace zentrak::test {

namespace {

// The unit is appended until the length is reached or passed, then the string is cut back. For
// example, a 10-character unit and a length of 25 gives three copies cut to 25 characters.
QString repeated(const QString &unit, int length)
{
    QString s;
    s.reserve(length);
    while (s.size() < length)
        s += unit;
    s.truncate(length);
    return s;
}

} // namespace

const QList<HostileValue> &hostileValues()
{
    // A function-local static, so the 70,000-character string and the rest are built on the first
    // call only.
    static const QList<HostileValue> values = {
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("blanks"), QStringLiteral("   ")},
        {QStringLiteral("2,000 characters"), repeated(QStringLiteral("abcdefghij"), 2000)},
        {QStringLiteral("70,000 characters"), repeated(QStringLiteral("0123456789"), 70000)},
        {QStringLiteral("control characters"), QStringLiteral("a\tb\x01"
                                                              "c\x1b"
                                                              "d\x7f")},
        {QStringLiteral("NUL"), QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")},
        {QStringLiteral("line breaks"), QStringLiteral("Acme Widgets\r\nSuite 5\nBoston")},
        {QStringLiteral("bell"), QStringLiteral("ding\x07"
                                                "dong")},
        {QStringLiteral("right-to-left"), QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u202eabc")},
        {QStringLiteral("combining"), QStringLiteral("e\u0301e\u0300\u0327 \u1e9b\u0323")},
        {QStringLiteral("apostrophe"), QStringLiteral("O'Brien's")},
        {QStringLiteral("SQL"), QStringLiteral("'); DROP TABLE TimeLog;--")},
        {QStringLiteral("percent"), QStringLiteral("100%")},
        {QStringLiteral("asterisk"), QStringLiteral("*")},
        {QStringLiteral("thousands separators"), QStringLiteral("1,234,567.89")},
        {QStringLiteral("parentheses"), QStringLiteral("(12.50)")},
        {QStringLiteral("plus sign"), QStringLiteral("+45")},
        {QStringLiteral("minus sign"), QStringLiteral("-45")},
        {QStringLiteral("exponent"), QStringLiteral("1E+300")},
        {QStringLiteral("small exponent"), QStringLiteral("2.5e3")},
        {QStringLiteral("exponent beyond a double"), QStringLiteral("1e400")},
        // Commas where no thousands are ("12,50" and "1,2,3" read as the dates 12/1/1950 and
        // 1/2/2003, which a log would store outside the rows the suite may touch on the server).
        {QStringLiteral("decimal comma"), QStringLiteral("0,50")},
        {QStringLiteral("commas between single digits"), QStringLiteral("1,2,3,4")},
        {QStringLiteral("hexadecimal"), QStringLiteral("&H10")},
        {QStringLiteral("exponent with D"), QStringLiteral("1d2")},
        {QStringLiteral("date with the month's name"),
         QStringLiteral("Saturday, December 30, 1899")},
        {QStringLiteral("year 100"), QStringLiteral("01/01/0100")},
        {QStringLiteral("year 1752"), QStringLiteral("09/14/1752")},
        {QStringLiteral("year 1899"), QStringLiteral("12/30/1899")},
        {QStringLiteral("year 9999"), QStringLiteral("12/31/9999")},
        {QStringLiteral("24:00"), QStringLiteral("24:00")},
        {QStringLiteral("23:60"), QStringLiteral("23:60")},
        {QStringLiteral("1:00 PM"), QStringLiteral("1:00 PM")},
        {QStringLiteral("0930"), QStringLiteral("0930")},
    };
    // The list lives for the rest of the program, so the returned reference stays valid.
    return values;
}

} // namespace zentrak::test
