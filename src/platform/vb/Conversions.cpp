/*
 * Converts between the runtime's values and text. Serial dates are split into calendar parts and
 * rebuilt, and numbers, currency and dates are written in the runtime's fixed text forms. Text is
 * read as a number by parseVbNumber, which accepts sign, parenthesis, dollar and thousands marks,
 * or by Val, which reads a looser prefix. Text is read as a date by a tokenizer: takeTime removes
 * a time of day first, then the remaining numbers and month word are matched against date layouts.
 * Parsers report failure by returning false, while overflow raises the overflow error, which
 * parseTypedNumber and IsNumeric catch as VbError.
 */
#include "platform/vb/Conversions.h"

#include "platform/vb/DateTime.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zentrak {

// ---- serial dates ----

namespace {

// The whole days of a serial and its time of day rounded to the second, a time that rounds up to
// midnight carried into the next day. Raises 6 outside 1/1/100 .. 12/31/9999.
qint64 splitSeconds(VbDate d, qint64 &dayNumber)
{
    // NaN compares false against both bounds and would slip past the range test below, so
    // non-finite serials are rejected here.
    if (!std::isfinite(d.serial))
        raiseError(vberr::Overflow);
    const double whole = std::trunc(d.serial);
    if (whole < kVbMinSerial || whole > kVbMaxSerial)
        raiseError(vberr::Overflow);
    dayNumber = static_cast<qint64>(whole);
    // The fraction is taken as a distance, so for a negative serial the time still counts forward
    // from the day. For example, -1.25 gives day -1 and 21600 seconds (6:00).
    qint64 secs = std::llround(std::fabs(d.serial - whole) * 86400.0);
    // Rounding can reach a full day: a serial of 0.999999 gives 86399.9 seconds, which rounds to
    // 86400 and becomes the next day at 0 seconds.
    if (secs >= 86400) {
        ++dayNumber;
        secs -= 86400;
    }
    return secs;
}

} // namespace

int vbSecondsOfDay(VbDate d)
{
    qint64 dayNumber = 0;
    return int(splitSeconds(d, dayNumber));
}

VbDateParts splitVbDate(VbDate d)
{
    VbDateParts p;
    const qint64 secs = splitSeconds(d, p.dayNumber);
    const QDate date = QDate::fromJulianDay(kVbEpochJulianDay + p.dayNumber);
    date.getDate(&p.year, &p.month, &p.day);
    p.hour = int(secs / 3600);
    p.minute = int(secs / 60 % 60);
    p.second = int(secs % 60);
    // Qt numbers weekdays Monday=1 through Sunday=7. The modulo shifts this to Sunday=1 through
    // Saturday=7, so Sunday gives 7%7+1=1 and Monday gives 2.
    p.dayOfWeek = date.dayOfWeek() % 7 + 1;
    p.dayOfYear = date.dayOfYear();
    return p;
}

VbDate makeVbDate(qint64 dayNumber, double secondsOfDay)
{
    // The seconds become a day fraction; for example, 43200 seconds adds 0.5.
    return VbDate::fromLinearDays(double(dayNumber) + secondsOfDay / 86400.0);
}

// ---- text forms ----

QString vbNumberText(double v, int digits)
{
    // Both zeros (0.0 and -0.0), NaN and the infinities all give "0".
    if (v == 0.0 || !std::isfinite(v))
        return QStringLiteral("0");
    char buf[64];
    // General format with `digits` significant digits, like printf's %g: trailing zeros are
    // dropped, and large or small values switch to exponents. For example, 1e16 gives "1e+16" and
    // 0.00001 gives "1e-05".
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    // The runtime writes 1E+16 and 1E-05 style exponents.
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString vbCurrencyText(VbCurrency c)
{
    const bool negative = c.tenThousandths < 0;
    // Unsigned, so the most negative amount needs no special case.
    const std::uint64_t units =
        negative ? 0 - std::uint64_t(c.tenThousandths) : std::uint64_t(c.tenThousandths);
    // Example: -12345 ten-thousandths gives units 12345, whole part "1" and fraction 2345, so the
    // result is "-1.2345". A fraction of 5000 pads to "5000" and trims to "5".
    QString s = QString::number(units / 10000);
    unsigned frac = unsigned(units % 10000);
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

namespace {

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString timeText(const VbDateParts &p)
{
    // Hour 0 shows as 12 AM, hour 12 as 12 PM, and hour 13 as 1 PM.
    const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    return QString::number(h12) + QLatin1Char(':') + twoDigits(p.minute) + QLatin1Char(':') +
           twoDigits(p.second) + (p.hour < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

QString dateText(const VbDateParts &p)
{
    // Only the year is padded: year 100 is written 1/1/0100, while month and day have no leading
    // zero.
    return QString::number(p.month) + QLatin1Char('/') + QString::number(p.day) + QLatin1Char('/') +
           QString::number(p.year).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString vbDateText(VbDate d)
{
    const VbDateParts p = splitVbDate(d);
    // Day number 0 prints the time alone, so midnight on that day gives "12:00:00 AM". A whole day
    // number with no time prints the date alone.
    if (p.dayNumber == 0)
        return timeText(p);
    if (p.secondsOfDay() == 0)
        return dateText(p);
    return dateText(p) + QLatin1Char(' ') + timeText(p);
}

// ---- numbers from text ----

namespace {

bool isBlank(QChar c)
{
    // 0xA0 is the no-break space.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QChar(0xA0);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "&H..." / "&O..." / "&..." from position i (at the "&"). Reads as many digits as it can and
// reports where it stopped. Up to 16 bits the value is an Integer (so &HFFFF is -1), up to 32 bits
// a Long; more overflows.
bool readRadixNumber(const QString &s, qsizetype &i, double &out)
{
    // After "&", H selects hex, O or any other character selects octal. For example, "&17" reads
    // as octal and gives 15.
    qsizetype j = i + 1;
    int radix = 8;
    if (j < s.size() && (s[j] == QLatin1Char('H') || s[j] == QLatin1Char('h'))) {
        radix = 16;
        ++j;
    } else if (j < s.size() && (s[j] == QLatin1Char('O') || s[j] == QLatin1Char('o'))) {
        ++j;
    }
    std::uint64_t v = 0;
    qsizetype start = j;
    for (; j < s.size(); ++j) {
        int d = hexValue(s[j]);
        if (d < 0 || d >= radix)
            break;
        v = v * radix + d;
        // Checked after each digit, so v is at most 32 bits before the next multiplication and
        // cannot wrap the 64-bit value.
        if (v > 0xFFFFFFFFull)
            raiseError(vberr::Overflow);
    }
    // "&H" with no valid digit leaves i unchanged and fails.
    if (j == start)
        return false;
    i = j;
    // &HFFFF is 65535, which fits 16 bits and reinterprets as -1. &H10000 stays 65536 as a Long,
    // and &HFFFFFFFF becomes -1 as a Long.
    if (v <= 0xFFFF)
        out = double(std::int16_t(std::uint16_t(v)));
    else
        out = double(std::int32_t(std::uint32_t(v)));
    return true;
}

bool toDouble(const std::string &clean, double &out)
{
    // The whole cleaned text must be consumed. A value out of range, such as "1e400", raises
    // overflow instead of returning false.
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), out);
    if (res.ec == std::errc::result_out_of_range)
        raiseError(vberr::Overflow);
    return res.ec == std::errc() && res.ptr == clean.data() + clean.size();
}

} // namespace

bool parseVbNumber(const QString &text, double &out)
{
    qsizetype i = 0, n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    bool paren = false, sign = false, negative = false, dollar = false;
    // Leading marks: "(", a sign, "$", in any order, blanks between.
    for (;;) {
        skipBlanks();
        if (i >= n)
            return false;
        const QChar c = text[i];
        if (c == QLatin1Char('(') && !paren && !sign) {
            paren = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !sign) {
            sign = true;
            negative = c == QLatin1Char('-');
        } else if (c == QLatin1Char('$') && !dollar) {
            dollar = true;
        } else {
            break;
        }
        ++i;
    }
    std::string clean;
    // The earlier loop returns when i reaches n, so text[i] exists here. A radix number after "$"
    // is rejected.
    if (text[i] == QLatin1Char('&')) {
        if (dollar || !readRadixNumber(text, i, out))
            return false;
    } else {
        bool digits = false, point = false;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (isDigit(c)) {
                clean.push_back(char(c.unicode()));
                digits = true;
            } else if (c == QLatin1Char(',') && digits && !point) {
                // thousands separator, accepted between digits of the whole part
            } else if (c == QLatin1Char('.') && !point) {
                clean.push_back('.');
                point = true;
            } else {
                break;
            }
        }
        if (!digits)
            return false;
        // D works like E: "1.5D3" becomes "1.5e3", which is 1500. An exponent letter with no
        // digits after it, as in "1E", fails.
        if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E') ||
                      text[i] == QLatin1Char('d') || text[i] == QLatin1Char('D'))) {
            clean.push_back('e');
            ++i;
            if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
                clean.push_back(char(text[i++].unicode()));
            bool expDigits = false;
            while (i < n && isDigit(text[i])) {
                clean.push_back(char(text[i++].unicode()));
                expDigits = true;
            }
            if (!expDigits)
                return false;
        }
        if (!toDouble(clean, out))
            return false;
    }
    // Trailing marks: "$", a sign when none came first, ")" closing a "(".
    bool closed = !paren;
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        const QChar c = text[i];
        if (c == QLatin1Char('$') && !dollar) {
            dollar = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !sign) {
            sign = true;
            negative = c == QLatin1Char('-');
        } else if (c == QLatin1Char(')') && !closed) {
            closed = true;
        } else {
            return false;
        }
        ++i;
    }
    // Parentheses together with any sign, even "+", are rejected. So "(5)-" fails, while
    // "(1,234$)" gives -1234.
    if (!closed || (paren && sign))
        return false;
    if (paren || negative)
        out = -out;
    return true;
}

// out is left untouched on any failure, and an overflow becomes a plain false instead of an error.
bool parseTypedNumber(const QString &text, double &out)
{
    double read = 0;
    try {
        if (!parseVbNumber(text, read) || !std::isfinite(read))
            return false;
    } catch (const VbError &) {
        return false;
    }
    out = read;
    return true;
}

double Val(const QString &text)
{
    // Blanks, tabs and line feeds do not count anywhere in the text.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s.append(c);
    }
    qsizetype i = 0;
    const qsizetype n = s.size();
    // A radix prefix counts only as the first character once blanks are removed; "&H" with no
    // digits gives 0. A value over 32 bits still raises overflow.
    if (n > 0 && s[0] == QLatin1Char('&')) {
        double v = 0;
        return readRadixNumber(s, i, v) ? v : 0.0;
    }
    std::string clean;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        clean.push_back(char(s[i++].unicode()));
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (isDigit(s[i])) {
            clean.push_back(char(s[i].unicode()));
            digits = true;
        } else if (s[i] == QLatin1Char('.') && !point) {
            clean.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    // The exponent is used only when digits follow it. "2D3" gives 2000, while in "1E+" the
    // exponent is ignored and the result is 1.
    if (i + 1 < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') ||
                      s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))
            exp.push_back(char(s[j++].unicode()));
        bool expDigits = false;
        while (j < n && isDigit(s[j])) {
            exp.push_back(char(s[j++].unicode()));
            expDigits = true;
        }
        if (expDigits)
            clean += exp;
    }
    // from_chars does not accept a leading "+", so it is removed. clean is not empty here because
    // at least one digit was read.
    if (clean[0] == '+')
        clean.erase(0, 1);
    double v = 0;
    // The success flag is ignored, so a failed conversion leaves v at 0.
    toDouble(clean, v);
    return v;
}

// ---- dates from text ----

namespace {

const char *const kMonthNames[12] = {"january",   "february", "march",    "april",
                                     "may",       "june",     "july",     "august",
                                     "september", "october",  "november", "december"};
const char *const kDayNames[7] = {"sunday",   "monday", "tuesday", "wednesday",
                                  "thursday", "friday", "saturday"};

// 1..12 for a month name or its three-letter abbreviation ("sept" too), else 0.
int monthFromWord(const QString &w)
{
    // A full name or any three-letter prefix matches: "dec" gives 12, and "may" matches as the
    // full name.
    for (int m = 0; m < 12; ++m) {
        const QLatin1String full(kMonthNames[m]);
        if (w == full || (w.size() == 3 && full.startsWith(w)))
            return m + 1;
    }
    return w == QLatin1String("sept") ? 9 : 0;
}

bool isDayName(const QString &w)
{
    for (const char *d : kDayNames) {
        const QLatin1String full(d);
        if (w == full || (w.size() == 3 && full.startsWith(w)))
            return true;
    }
    return false;
}

struct Token
{
    enum Kind { Number, Word, Colon, Point, Separator } kind;
    int value = 0;  // Number
    int digits = 0; // Number: how many digits were typed
    QString word;   // Word, lower case
};

bool tokenize(const QString &text, QList<Token> &out)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (isDigit(c)) {
            qsizetype j = i;
            int v = 0;
            while (j < n && isDigit(text[j])) {
                // A run is capped at 9 digits so the value fits in an int. A 10-digit run makes
                // the whole text fail to parse.
                if (j - i >= 9)
                    return false;
                v = v * 10 + (text[j].unicode() - '0');
                ++j;
            }
            out.append(Token{Token::Number, v, int(j - i), {}});
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && text[j].isLetter())
                ++j;
            out.append(Token{Token::Word, 0, 0, text.mid(i, j - i).toLower()});
            i = j;
        } else if (c == QLatin1Char(':')) {
            out.append(Token{Token::Colon, 0, 0, {}});
            ++i;
        } else if (c == QLatin1Char('.')) {
            out.append(Token{Token::Point, 0, 0, {}});
            ++i;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(',') ||
                   isBlank(c)) {
            // Runs of separators collapse into one token, so "12 / 5" becomes Number, Separator,
            // Number.
            if (out.isEmpty() || out.last().kind != Token::Separator)
                out.append(Token{Token::Separator, 0, 0, {}});
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

int amPm(const Token &t)
{
    if (t.kind != Token::Word)
        return 0;
    // The single letters "a" and "p" also count.
    if (t.word == QLatin1String("am") || t.word == QLatin1String("a"))
        return 1;
    if (t.word == QLatin1String("pm") || t.word == QLatin1String("p"))
        return 2;
    return 0;
}

// Finds a time of day among the tokens ("h:m", "h:m:s", "h:m:s.ff", each optionally followed by
// AM/PM; or "h AM/PM"), removes it and gives its seconds. -1: no time; -2: a malformed time.
int takeTime(QList<Token> &t)
{
    auto next = [&](qsizetype k) { // skips one separator
        if (k < t.size() && t[k].kind == Token::Separator)
            ++k;
        return k;
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::Number)
            continue;
        qsizetype k = i + 1;
        int parts[3] = {t[i].value, 0, 0};
        int count = 1;
        // Trace for "3:05 PM": the tokens are 3, Colon, 5, Separator, pm. Parsing gives count 2
        // and k=3, then m=4 with PM, so h=15 and k=5. Tokens 0 to 4 are removed and the result is
        // 15*3600+5*60=54300.
        while (count < 3 && k + 1 < t.size() && t[k].kind == Token::Colon &&
               t[k + 1].kind == Token::Number) {
            parts[count++] = t[k + 1].value;
            k += 2;
        }
        if (count == 1 && k < t.size() && t[k].kind == Token::Colon)
            return -2; // "9:" and the like
        if (count == 3 && k + 1 < t.size() && t[k].kind == Token::Point &&
            t[k + 1].kind == Token::Number)
            k += 2; // fractions of a second are dropped
        const qsizetype m = next(k);
        const int ap = m < t.size() ? amPm(t[m]) : 0;
        // A bare number becomes a time only with AM/PM, as in "9 pm"; otherwise the search moves
        // on.
        if (count == 1 && ap == 0)
            continue; // a lone number is part of the date
        int h = parts[0];
        if (ap != 0) {
            if (h > 12)
                return -2;
            // 12 AM becomes hour 0, and 12 PM stays 12.
            if (h == 12)
                h = 0;
            if (ap == 2)
                h += 12;
            k = m + 1;
        } else if (h > 23) {
            return -2;
        }
        if (parts[1] > 59 || parts[2] > 59)
            return -2;
        // The time's tokens are removed so the date matching below never sees them. A separator
        // left in front of them is harmless.
        t.remove(i, k - i);
        return h * 3600 + parts[1] * 60 + parts[2];
    }
    return -1;
}

int expandYear(const Token &t)
{
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. Values of 100 or more stay
    // as typed.
    return t.value < 100 ? (t.value < 30 ? 2000 + t.value : 1900 + t.value) : t.value;
}

bool makeDate(int y, int m, int d, QDate &out)
{
    // Years below 100 fail here, so a four-digit year like "0050" written first is rejected.
    if (y < 100 || y > 9999)
        return false;
    out = QDate(y, m, d);
    return out.isValid();
}

} // namespace

namespace {

// parseVbDate, telling besides whether the text holds a calendar date or a time of day alone.
bool parseDateText(const QString &text, VbDate &out, bool &hasDate)
{
    QList<Token> t;
    if (!tokenize(text, t))
        return false;
    const int secs = takeTime(t);
    if (secs == -2)
        return false;

    int month = 0;
    QList<Token> nums;
    for (const Token &k : std::as_const(t)) {
        switch (k.kind) {
        case Token::Number:
            nums.append(k);
            break;
        case Token::Word:
            if (int m = monthFromWord(k.word)) {
                if (month)
                    return false;
                month = m;
            } else if (!isDayName(k.word)) {
                return false;
            }
            break;
        case Token::Colon:
        case Token::Point:
            // takeTime removes only well-formed times, so a colon left over means bad text. For
            // example, "1:2:3:4" leaves ":4" behind. A point separates like "/".
            if (k.kind == Token::Colon)
                return false;
            break; // "12.14.2026" separates like "/"
        case Token::Separator:
            break;
        }
    }

    QDate date(1899, 12, 30);
    const auto thisYear = [] { return Year(Date()); };
    bool ok = false;
    if (month) {
        if (nums.size() == 1) {
            const Token &a = nums[0];
            // Trace: "Dec 5" gives December 5 of the current year. "December 2026" gives
            // 12/1/2026. "Dec 45" takes 45 as the year, so it gives 12/1/1945.
            if (a.digits <= 2 && a.value <= 31)
                ok = makeDate(thisYear(), month, a.value, date);
            else
                ok = makeDate(expandYear(a), month, 1, date); // "December 2026"
        } else if (nums.size() == 2) {
            Token day = nums[0], year = nums[1];
            // A four-digit first number, or a first number that cannot be a day while the second
            // can, swaps the roles. So "2026 Dec 5" reads as day 5 of 2026.
            if (day.digits > 2 || (day.value > 31 && year.digits <= 2 && year.value <= 31))
                std::swap(day, year);
            ok = day.digits <= 2 && makeDate(expandYear(year), month, day.value, date);
        }
    } else if (nums.size() == 2) {
        // Trace: "5/13" is tried as month/day first. "13/5" fails as month 13 and becomes May 13.
        // "12/2026" and "12/99" fall through to month/year, giving 12/1/2026 and 12/1/1999.
        const Token &a = nums[0], &b = nums[1];
        // A year is written with four digits or is a two-digit number that is no day.
        if (a.digits > 2)
            ok = a.digits == 4 && makeDate(a.value, b.value, 1, date); // "2026/12"
        else
            ok = makeDate(thisYear(), a.value, b.value, date) ||
                 makeDate(thisYear(), b.value, a.value, date) ||
                 ((b.digits == 4 || (b.digits <= 2 && b.value > 31)) &&
                  makeDate(expandYear(b), a.value, 1, date)); // "12/2026", "12/99"
    } else if (nums.size() == 3) {
        // With a short first number, the last number is the year, and month/day is tried before
        // day/month. For example, "25/12/26" gives 12/25/2026.
        const Token &a = nums[0], &b = nums[1], &c = nums[2];
        if (a.digits > 2)
            ok = a.digits == 4 && c.digits <= 2 && makeDate(a.value, b.value, c.value, date);
        else
            ok = makeDate(expandYear(c), a.value, b.value, date) ||
                 makeDate(expandYear(c), b.value, a.value, date);
    } else if (nums.isEmpty()) {
        // Words with no numbers and no time, such as "Monday" or "May", fail here.
        ok = secs >= 0; // a time of day alone
    }
    if (!ok)
        return false;
    // Text that gives only a time keeps the default day, and hasDate stays false.
    hasDate = month != 0 || !nums.isEmpty();
    // Text with no time gives midnight.
    out = makeVbDate(date.toJulianDay() - kVbEpochJulianDay, secs < 0 ? 0 : secs);
    return true;
}

} // namespace

bool parseVbDate(const QString &text, VbDate &out)
{
    bool hasDate = false;
    return parseDateText(text, out, hasDate);
}

bool parseTypedDate(const QString &text, VbDate &date)
{
    VbDate read;
    bool hasDate = false;
    if (!parseDateText(text, read, hasDate) || !hasDate)
        return false;
    // Rebuilding from the day number drops the time of day.
    date = makeVbDate(splitVbDate(read).dayNumber);
    return true;
}

// ---- the runtime's functions ----

QString CStr(const Variant &v)
{
    return v.toString();
}

double CDbl(const Variant &v)
{
    return v.toDouble();
}

long CLng(const Variant &v)
{
    return long(v.toLong());
}

int CInt(const Variant &v)
{
    return v.toInt();
}

bool CBool(const Variant &v)
{
    return v.toBool();
}

VbCurrency CCur(const Variant &v)
{
    return v.toCurrency();
}

VbDate CDate(const Variant &v)
{
    return v.toDate();
}

bool IsNumeric(const Variant &v)
{
    // Empty counts as numeric. A string is numeric when parseVbNumber reads it, and other types
    // defer to Variant::isNumeric.
    switch (v.type()) {
    case Variant::Type::Empty:
        return true;
    case Variant::Type::String: {
        double d;
        try {
            return parseVbNumber(v.toString(), d);
        } catch (const VbError &) {
            return false; // too large for a number
        }
    }
    default:
        return v.isNumeric();
    }
}

bool IsDate(const Variant &v)
{
    if (v.isDate())
        return true;
    if (!v.isString())
        return false;
    VbDate d;
    // A time alone, such as "3 PM", also counts as a date here.
    return parseVbDate(v.toString(), d);
}

} // namespace zentrak
