/*
 * Formats a value under the runtime's Format patterns. A pattern is matched first against the
 * named formats; otherwise classify picks the kind from its characters, and it is split at ";"
 * into sections compiled as NumSection, DateSection or TextSection items. Each compiled pattern is
 * cached per thread by compiled(). Format then turns the value into a Number (exact decimal digits
 * in Decimal, plus a sign) or a VbDate and renders it with the chosen section. When the value
 * reads as neither, Format gives back the value's own text. Number sections are chosen by sign and
 * state: positive, negative, zero, then Null.
 */
#include "platform/vb/Format.h"

#include "platform/vb/Conversions.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace zentrak {

namespace {

// English names whatever the locale. The three-letter forms are the first three characters of each
// name.
const char *const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
const char *const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// ---------------------------------------------------------------------------------------------
// A number as decimal digits: value = 0.d1d2d3... x 10^point. No leading or trailing zeros; zero
// has no digits.
struct Decimal
{
    std::string digits;
    // For example, 123.45 is digits "12345" with point 3, and 0.05 is "5" with point -1.
    int point = 0;
    bool isZero() const { return digits.empty(); }

    void normalize()
    {
        // No digits, or only zeros, become the canonical zero: empty digits and point 0.
        std::size_t lead = digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            digits.clear();
            point = 0;
            return;
        }
        digits.erase(0, lead);
        // Each leading zero removed moves the point one place left, so the value is unchanged.
        point -= int(lead);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    // Rounds half away from zero to `decimals` places.
    void round(int decimals)
    {
        if (isZero())
            return;
        // keep is the number of digits that remain. For 9.96 rounded to one place, point 1 plus 1
        // decimal keeps 2.
        const long keep = long(point) + decimals;
        if (keep >= long(digits.size()))
            return;
        // The first digit lies at least two places past the last kept place, so the value is below
        // half a unit and becomes zero. For example, 0.0005 rounded to two places is zero.
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        // Only the first dropped digit decides. The sign is held outside the digits, so this
        // rounds half away from zero.
        const bool up = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (up) {
            // Carries upward. For 9.96, the kept "99" becomes "00" and the loop runs off the
            // front.
            long i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[std::size_t(i)] == '9') {
                    digits[std::size_t(i)] = '0';
                } else {
                    ++digits[std::size_t(i)];
                    break;
                }
            }
            // A carry out of every digit adds a leading 1 and moves the point. "99" with point 1
            // becomes "100" with point 2, normalized to "1" with point 2, which is 10.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        normalize();
    }

    // The digits before the point ("" for none).
    std::string whole() const
    {
        // A value below 1 has no whole digits, so "#" patterns print nothing before the point.
        if (point <= 0)
            return {};
        std::string s = digits.substr(0, std::size_t(std::min<long>(point, long(digits.size()))));
        // Whole places past the last digit are zeros: "12" with point 4 gives "1200".
        s.append(std::size_t(std::max<long>(0, long(point) - long(digits.size()))), '0');
        return s;
    }

    // The first n digits after the point.
    std::string fraction(int n) const
    {
        std::string s(std::size_t(n), '0');
        for (int i = 0; i < n; ++i) {
            // Places before the first digit or after the last are zeros: "5" with point -1 gives
            // fraction(3) = "050".
            const long idx = long(point) + i;
            if (idx >= 0 && idx < long(digits.size()))
                s[std::size_t(i)] = digits[std::size_t(idx)];
        }
        return s;
    }

    static Decimal fromUnsigned(std::uint64_t v, int scale)
    {
        Decimal d;
        d.digits = std::to_string(v);
        // scale counts the digits after the point: 12345 with scale 4 is 1.2345.
        d.point = int(d.digits.size()) - scale;
        d.normalize();
        return d;
    }

    // |v| with `significant` digits, as the runtime turns a floating value into text first.
    static Decimal fromDouble(double v, int significant)
    {
        Decimal d;
        // Zero, infinities and NaN all come out as zero.
        if (v == 0.0 || !std::isfinite(v))
            return d;
        char buf[64];
        // Scientific notation with significant - 1 digits after the point rounds to exactly
        // `significant` digits. For example, 123456.7 with 6 gives "1.23457e+05".
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 significant - 1);
        const std::string_view s(buf, std::size_t(res.ptr - buf));
        const std::size_t e = s.find('e');
        for (std::size_t i = 0; i < e; ++i) {
            if (s[i] != '.')
                d.digits.push_back(s[i]);
        }
        int exp = 0;
        const char *first = s.data() + e + 1;
        if (*first == '+')
            ++first;
        std::from_chars(first, s.data() + s.size(), exp);
        // The exponent counts from the first digit, which sits just before the point. So e+05
        // gives point 6.
        d.point = exp + 1;
        d.normalize();
        return d;
    }
};

// The value to format as a number, with its sign.
struct Number
{
    Decimal abs;
    int sign = 0; // -1, 0, 1
};

Number numberFromDouble(double v, int significant)
{
    Number n;
    n.abs = Decimal::fromDouble(v, significant);
    n.sign = v < 0 ? -1 : (v > 0 ? 1 : 0);
    return n;
}

Number numberFromInteger(std::int64_t v, int scale)
{
    Number n;
    // Negating in unsigned arithmetic handles the smallest int64 without signed overflow.
    const std::uint64_t u = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
    n.abs = Decimal::fromUnsigned(u, scale);
    n.sign = v < 0 ? -1 : (v > 0 ? 1 : 0);
    return n;
}

// ---------------------------------------------------------------------------------------------
// Compiled patterns.

struct NumItem
{
    enum Type { Literal, Whole, Fraction, Point, Exponent } type;
    QString text;  // Literal: the text; Exponent: "E" or "e"
    char ph = '#'; // Whole, Fraction: '0' or '#'
};

struct NumSection
{
    QList<NumItem> items;
    // False for an empty section. So in "0;;" the negative and zero cases fall back to the first
    // section.
    bool given = false;     // the section has text
    bool hasDigits = false; // any digit placeholder
    int wholeCount = 0;
    int minWhole = 0; // digits always shown before the point
    int fracCount = 0;
    bool group = false;
    int shift = 0; // powers of ten: +2 per %, -3 per scaling comma
    bool scientific = false;
    bool expPlus = false; // E+ shows the sign always
    // The number of "0" placeholders after E+ or E-, the minimum count of exponent digits.
    int expMin = 0;
};

struct DateItem
{
    enum Code {
        Literal,
        Day,
        WeekdayNo,
        WeekNo,
        Month,
        Quarter,
        DayOfYear,
        Year2,
        Year4,
        Hour,
        Minute,
        Second,
        AmPm,
        GeneralDate,
        LongTime
    } code;
    int width = 1; // Day 1-6, Month 1-4, Hour/Minute/Second 1-2
    QString text;  // Literal; AmPm: the morning text
    QString text2; // AmPm: the afternoon text
};

struct DateSection
{
    QList<DateItem> items;
    bool twelveHour = false;
    // Applied to the whole rendered text, literals included. The last "<" or ">" wins.
    int caseMode = 0; // 1 upper, -1 lower
};

struct TextItem
{
    bool placeholder = false;
    char ph = '@';
    QString text;
};

struct TextSection
{
    QList<TextItem> items;
    int placeholders = 0;
    // Set by "!", which fills placeholders from the left instead of the right.
    bool leftToRight = false;
    int caseMode = 0;
};

// classify returns only Number, Date or Text. GeneralNumber, GeneralDate and Switch come only from
// named formats.
enum class Kind { GeneralNumber, GeneralDate, Number, Date, Text, Switch };

struct Compiled
{
    Kind kind = Kind::Number;
    QList<NumSection> number;
    DateSection date;
    QList<TextSection> text;
    QString yes, no; // Switch
};

// Splits a pattern at ";" outside quotes and escapes.
QStringList splitSections(const QString &p)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // Quote marks stay in the section text, because the section compilers read them again.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('\\') && !quoted && i + 1 < p.size()) {
            cur += c;
            cur += p[++i];
            continue;
        } else if (c == QLatin1Char(';') && !quoted) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // There is always at least one section; a trailing ";" yields an empty last one.
    out << cur;
    return out;
}

// Calls f(char, literalText, isLiteral) for each unit of a section: a quoted run or an escaped
// character comes as one literal, everything else character by character.
template <typename F> void scan(const QString &s, F f)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            qsizetype j = s.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the section.
            if (j < 0)
                j = s.size();
            f(i, QChar(), s.mid(i + 1, j - i - 1));
            i = j;
        } else if (c == QLatin1Char('\\')) {
            // A lone backslash at the very end is dropped.
            if (i + 1 < s.size()) {
                f(i, QChar(), QString(s[i + 1]));
                ++i;
            }
        } else {
            f(i, c, QString());
        }
    }
}

Kind classify(const QString &pattern)
{
    bool digits = false, textPh = false, dateTok = false, textCase = false;
    scan(pattern, [&](qsizetype i, QChar c, const QString &) {
        // Literal units are skipped, so quoted or escaped text never decides the kind.
        if (c.isNull())
            return;
        const char16_t u = c.toLower().unicode();
        if (u == '0' || u == '#')
            digits = true;
        else if (u == '@' || u == '&')
            textPh = true;
        else if (u == '<' || u == '>' || u == '!')
            textCase = true;
        else if (u == 'd' || u == 'm' || u == 'y' || u == 'h' || u == 'n' || u == 's' || u == 'w' ||
                 u == 'q' || u == 'c')
            dateTok = true;
        else if ((u == 'a' &&
                  (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ||
                   pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0)) ||
                 (u == 't' &&
                  pattern.mid(i, 5).compare(QLatin1String("ttttt"), Qt::CaseInsensitive) == 0))
            dateTok = true;
    });
    // Any digit placeholder makes a number pattern even beside date letters. "@" and "&" win over
    // date letters. "<", ">" or "!" alone make a text pattern. Plain literal text is a number
    // pattern, and it prints the text without the value.
    if (digits)
        return Kind::Number;
    if (textPh)
        return Kind::Text;
    if (dateTok)
        return Kind::Date;
    if (textCase)
        return Kind::Text;
    return Kind::Number;
}

void addLiteral(QList<NumItem> &items, const QString &t)
{
    // Merges adjacent literals so rendering appends one string per run.
    if (!items.isEmpty() && items.last().type == NumItem::Literal)
        items.last().text += t;
    else
        items.append(NumItem{NumItem::Literal, t});
}

NumSection compileNumber(const QString &s)
{
    NumSection sec;
    sec.given = !s.isEmpty();
    struct Raw
    {
        NumItem item;
        bool comma = false;
    };
    QList<Raw> raw;
    bool point = false, exponent = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            qsizetype j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                j = s.size();
            raw.append({NumItem{NumItem::Literal, s.mid(i + 1, j - i - 1)}});
            i = j;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size())
                raw.append({NumItem{NumItem::Literal, QString(s[++i])}});
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const char ph = char(c.unicode());
            // After E+ or E-, placeholders are exponent digits. Each "0" raises the minimum width,
            // and "#" adds nothing.
            if (exponent) {
                if (ph == '0')
                    ++sec.expMin;
            } else {
                raw.append({NumItem{point ? NumItem::Fraction : NumItem::Whole, {}, ph}});
            }
            sec.hasDigits = true;
        } else if (c == QLatin1Char('.') && !point && !exponent) {
            point = true;
            raw.append({NumItem{NumItem::Point, {}}});
        } else if (c == QLatin1Char(',') && !point && !exponent) {
            // Commas before the point are resolved after the scan, once the positions of the whole
            // placeholders are known. Commas after the point, or in the exponent, are literal.
            raw.append({NumItem{NumItem::Literal, QStringLiteral(",")}, true});
        } else if (c == QLatin1Char('%')) {
            // Each "%" multiplies by 100 and still prints as "%".
            sec.shift += 2;
            raw.append({NumItem{NumItem::Literal, QStringLiteral("%")}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !exponent && sec.hasDigits &&
                   i + 1 < s.size() &&
                   (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            // E or e is an exponent only after a digit placeholder and with a sign after it;
            // otherwise it is literal text. The sign character is consumed here.
            exponent = true;
            sec.scientific = true;
            sec.expPlus = s[i + 1] == QLatin1Char('+');
            raw.append({NumItem{NumItem::Exponent, QString(c)}});
            ++i;
        } else {
            raw.append({NumItem{NumItem::Literal, QString(c)}});
        }
    }
    // Commas: between whole-part placeholders they ask for thousands separators; after the last
    // of them (before the point) each one divides by 1000; elsewhere they are plain text.
    bool seenWhole = false;
    // seenWhole records whether a whole placeholder precedes the comma, and the inner loop looks
    // ahead as far as the point or exponent. "#,##0," groups at the first comma and divides by
    // 1000 at the last. A comma before every placeholder, as in ",0", stays literal.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i].item.type == NumItem::Whole)
            seenWhole = true;
        if (!raw[i].comma)
            continue;
        bool wholeAfter = false;
        for (qsizetype j = i + 1; j < raw.size() && raw[j].item.type != NumItem::Point &&
                                  raw[j].item.type != NumItem::Exponent;
             ++j) {
            if (raw[j].item.type == NumItem::Whole) {
                wholeAfter = true;
                break;
            }
        }
        if (seenWhole && wholeAfter) {
            sec.group = true;
            // Type(-1) marks the comma for removal in the next pass.
            raw[i].item.type = NumItem::Type(-1); // dropped
        } else if (seenWhole) {
            sec.shift -= 3;
            raw[i].item.type = NumItem::Type(-1);
        }
    }
    for (const Raw &r : std::as_const(raw)) {
        if (int(r.item.type) == -1)
            continue;
        if (r.item.type == NumItem::Literal)
            addLiteral(sec.items, r.item.text);
        else
            sec.items.append(r.item);
    }
    for (const NumItem &it : std::as_const(sec.items)) {
        if (it.type == NumItem::Whole)
            ++sec.wholeCount;
        else if (it.type == NumItem::Fraction)
            ++sec.fracCount;
    }
    // Digits before the point need a place even when the pattern has none (".00", "%").
    if (sec.hasDigits && sec.wholeCount == 0) {
        // Inserted before the first point, fraction or exponent item, so ".00" acts as "#.00" and
        // 0.5 renders ".50".
        qsizetype at = 0;
        while (at < sec.items.size() && sec.items[at].type != NumItem::Point &&
               sec.items[at].type != NumItem::Fraction && sec.items[at].type != NumItem::Exponent)
            ++at;
        sec.items.insert(at, NumItem{NumItem::Whole, {}, '#'});
        sec.wholeCount = 1;
    }
    // minWhole counts from the first "0" placeholder to the point. "#,##0.00" has four whole
    // placeholders with the "0" last, so minWhole is 1 and zero prints "0.00".
    int k = 0;
    for (const NumItem &it : std::as_const(sec.items)) {
        if (it.type != NumItem::Whole)
            continue;
        if (it.ph == '0') {
            sec.minWhole = sec.wholeCount - k;
            break;
        }
        ++k;
    }
    return sec;
}

DateSection compileDate(const QString &s)
{
    DateSection sec;
    auto lit = [&](const QString &t) {
        if (!sec.items.isEmpty() && sec.items.last().code == DateItem::Literal)
            sec.items.last().text += t;
        else
            sec.items.append(DateItem{DateItem::Literal, 1, t, {}});
    };
    auto add = [&](DateItem::Code code, int width = 1) {
        sec.items.append(DateItem{code, width, {}, {}});
    };
    auto run = [&](qsizetype i, char16_t ch) {
        qsizetype j = i;
        // Measures a run of the same letter in either case starting at i.
        while (j < s.size() && s[j].toLower().unicode() == ch)
            ++j;
        return int(j - i);
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.toLower().unicode();
        if (c == QLatin1Char('"')) {
            qsizetype j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                j = s.size();
            lit(s.mid(i + 1, j - i - 1));
            i = j;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size())
                lit(QString(s[++i]));
            continue;
        }
        if (u == 'a') {
            if (s.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                // The morning and afternoon texts keep the pattern's own case, so "am/pm" prints
                // "am" or "pm".
                sec.items.append(DateItem{DateItem::AmPm, 1, s.mid(i, 2), s.mid(i + 3, 2)});
                // Any AM/PM item anywhere in the section makes every hour item twelve-hour.
                sec.twelveHour = true;
                i += 4;
                continue;
            }
            if (s.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                sec.items.append(DateItem{DateItem::AmPm, 1, s.mid(i, 1), s.mid(i + 2, 1)});
                sec.twelveHour = true;
                i += 2;
                continue;
            }
            // "AMPM" in any case always prints upper-case "AM" or "PM".
            if (s.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                sec.items.append(
                    DateItem{DateItem::AmPm, 1, QStringLiteral("AM"), QStringLiteral("PM")});
                sec.twelveHour = true;
                i += 3;
                continue;
            }
        }
        int n = 0;
        switch (u) {
        case 'd':
            // A run longer than the widest form is consumed only up to that width, and the rest
            // starts a new item. For example, "ddddddd" is the long date followed by "d".
            n = std::min(run(i, u), 6);
            add(DateItem::Day, n);
            break;
        case 'w':
            n = std::min(run(i, u), 2);
            // "w" is the weekday number and "ww" the week of the year. Longer runs leave the
            // excess as new items.
            add(n == 2 ? DateItem::WeekNo : DateItem::WeekdayNo);
            break;
        case 'm':
            n = std::min(run(i, u), 4);
            add(DateItem::Month, n);
            break;
        case 'y':
            n = run(i, u);
            // "yyy" is read as "yy" followed by "y", the day of the year. Runs of five or more
            // leave the excess the same way.
            n = n >= 4 ? 4 : (n >= 2 ? 2 : 1);
            add(n == 4 ? DateItem::Year4 : (n == 2 ? DateItem::Year2 : DateItem::DayOfYear));
            break;
        case 'q':
            n = 1;
            add(DateItem::Quarter);
            break;
        case 'h':
            n = std::min(run(i, u), 2);
            add(DateItem::Hour, n);
            break;
        case 'n':
            n = std::min(run(i, u), 2);
            add(DateItem::Minute, n);
            break;
        case 's':
            n = std::min(run(i, u), 2);
            add(DateItem::Second, n);
            break;
        case 'c':
            n = 1;
            add(DateItem::GeneralDate);
            break;
        case 't':
            // Only "ttttt" is the long time. Fewer t's are literal text.
            if (run(i, u) >= 5) {
                n = 5;
                add(DateItem::LongTime);
            }
            break;
        case '<':
            sec.caseMode = -1;
            n = 1;
            break;
        case '>':
            sec.caseMode = 1;
            n = 1;
            break;
        default:
            break;
        }
        // Characters that start no item fall through here as literal text.
        if (n == 0)
            lit(QString(c));
        else
            i += n - 1;
    }
    // "m" and "mm" right after an hour, or right before seconds, are minutes.
    auto neighbour = [&](qsizetype i, int step) -> const DateItem * {
        // Skips literals such as ":" to find the nearest item in the given direction.
        for (qsizetype j = i + step; j >= 0 && j < sec.items.size(); j += step) {
            if (sec.items[j].code != DateItem::Literal)
                return &sec.items[j];
        }
        return nullptr;
    };
    for (qsizetype i = 0; i < sec.items.size(); ++i) {
        DateItem &it = sec.items[i];
        // Only "m" and "mm" can be minutes; "mmm" and "mmmm" always name the month. "h:mm" and
        // "m:ss" give minutes, while "mm/dd" gives the month.
        if (it.code != DateItem::Month || it.width > 2)
            continue;
        const DateItem *before = neighbour(i, -1);
        const DateItem *after = neighbour(i, 1);
        if ((before && before->code == DateItem::Hour) ||
            (after && after->code == DateItem::Second))
            it.code = DateItem::Minute;
    }
    return sec;
}

TextSection compileText(const QString &s)
{
    TextSection sec;
    scan(s, [&](qsizetype, QChar c, const QString &literal) {
        if (c.isNull()) {
            // Quoted and escaped text is a literal item, and placeholder items carry no text.
            sec.items.append(TextItem{false, '@', literal});
        } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            sec.items.append(TextItem{true, char(c.unicode()), {}});
            ++sec.placeholders;
        } else if (c == QLatin1Char('!')) {
            sec.leftToRight = true;
        } else if (c == QLatin1Char('<')) {
            sec.caseMode = -1;
        } else if (c == QLatin1Char('>')) {
            sec.caseMode = 1;
        } else {
            sec.items.append(TextItem{false, '@', QString(c)});
        }
    });
    return sec;
}

std::shared_ptr<const Compiled> compileNamed(const QString &pattern);

std::shared_ptr<const Compiled> compile(const QString &pattern)
{
    // Named formats are matched first, so "Fixed" is the named pattern rather than letters read as
    // a date pattern.
    if (auto named = compileNamed(pattern))
        return named;
    auto c = std::make_shared<Compiled>();
    c->kind = classify(pattern);
    const QStringList sections = splitSections(pattern);
    switch (c->kind) {
    case Kind::Number:
        // At most four sections are kept, for positive, negative, zero and Null; further sections
        // are ignored.
        for (qsizetype i = 0; i < sections.size() && i < 4; ++i)
            c->number.append(compileNumber(sections[i]));
        break;
    case Kind::Date:
        // A date pattern uses only its first section.
        c->date = compileDate(sections.first());
        break;
    case Kind::Text:
        // At most two sections are kept; Format uses the second for empty text.
        for (qsizetype i = 0; i < sections.size() && i < 2; ++i)
            c->text.append(compileText(sections[i]));
        break;
    default:
        break;
    }
    return c;
}

std::shared_ptr<const Compiled> compileNamed(const QString &pattern)
{
    static const struct
    {
        const char *name;
        Kind kind;
        const char *pattern;
    } named[] = {
        {"general number", Kind::GeneralNumber, ""},
        {"currency", Kind::Number, "$#,##0.00;($#,##0.00)"},
        {"fixed", Kind::Number, "0.00"},
        {"standard", Kind::Number, "#,##0.00"},
        {"percent", Kind::Number, "0.00%"},
        {"scientific", Kind::Number, "0.00E+00"},
        {"yes/no", Kind::Switch, "Yes/No"},
        {"true/false", Kind::Switch, "True/False"},
        {"on/off", Kind::Switch, "On/Off"},
        {"general date", Kind::GeneralDate, ""},
        {"long date", Kind::Date, "dddd, mmmm d, yyyy"},
        {"medium date", Kind::Date, "dd-mmm-yy"},
        {"short date", Kind::Date, "m/d/yyyy"},
        {"long time", Kind::Date, "h:mm:ss AM/PM"},
        {"medium time", Kind::Date, "hh:mm AM/PM"},
        {"short time", Kind::Date, "hh:mm"},
    };
    for (const auto &n : named) {
        // The whole pattern must equal a name, ignoring case. A name with other text around it is
        // compiled as a custom pattern.
        if (pattern.compare(QLatin1String(n.name), Qt::CaseInsensitive) != 0)
            continue;
        auto c = std::make_shared<Compiled>();
        c->kind = n.kind;
        const QString p = QString::fromLatin1(n.pattern);
        if (n.kind == Kind::Number) {
            for (const QString &s : splitSections(p))
                c->number.append(compileNumber(s));
        } else if (n.kind == Kind::Date) {
            c->date = compileDate(p);
        } else if (n.kind == Kind::Switch) {
            // The text before "/" is shown for nonzero values and the text after it for zero.
            c->yes = p.section(QLatin1Char('/'), 0, 0);
            c->no = p.section(QLatin1Char('/'), 1, 1);
        }
        return c;
    }
    return nullptr;
}

// Reports format thousands of values with a handful of patterns: compile each pattern once.
const Compiled &compiled(const QString &pattern)
{
    // One cache per thread, so no locking is needed. The returned reference stays valid only until
    // a later call on the same thread clears the cache.
    thread_local QHash<QString, std::shared_ptr<const Compiled>> cache;
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return **it;
    // Past 500 patterns the whole cache is dropped, not single entries.
    if (cache.size() > 500)
        cache.clear();
    return **cache.insert(pattern, compile(pattern));
}

// ---------------------------------------------------------------------------------------------
// Rendering.

QString renderNumber(const NumSection &sec, Number num, bool minus)
{
    QString out;
    // A section without placeholders prints only its literals; neither the value nor its sign
    // appears.
    if (!sec.hasDigits) {
        for (const NumItem &it : sec.items)
            out += it.text;
        return out;
    }
    Decimal &d = num.abs;
    // Applies "%" and scaling commas by moving the point. For example, 0.125 with "0.0%" shifts by
    // 2 to 12.5 and prints "12.5%".
    if (!d.isZero())
        d.point += sec.shift;
    int exp = 0;
    if (sec.scientific) {
        if (!d.isZero()) {
            // The exponent leaves exactly wholeCount digits before the point. 12345 with
            // "0.00E+00" has point 5, so exp is 4 and 1.2345 rounds to 1.23.
            exp = d.point - sec.wholeCount;
            d.point = sec.wholeCount;
            d.round(sec.fracCount);
            // Rounding can carry into an extra whole digit. 99999 rounds to 10.0, so the exponent
            // grows to 5 and the mantissa becomes 1.00.
            if (d.point > sec.wholeCount) {
                ++exp;
                --d.point;
            }
        }
    } else {
        d.round(sec.fracCount);
    }
    std::string whole = d.whole();
    // Pads with leading zeros up to minWhole. Digits beyond the placeholders are never dropped.
    if (int(whole.size()) < sec.minWhole)
        whole.insert(0, std::size_t(sec.minWhole) - whole.size(), '0');
    const int len = int(whole.size());
    const std::string frac = d.fraction(sec.fracCount);
    // npos when every fraction digit is zero, which hides all "#" fraction places.
    const std::size_t lastSignificant = frac.find_last_not_of('0');

    auto emitWhole = [&](int j) {
        out += QLatin1Char(whole[std::size_t(j)]);
        const int fromRight = len - j - 1;
        // Adds a comma after a digit whose count of digits to its right is a positive multiple of
        // three: 1234567 gives "1,234,567".
        if (sec.group && fromRight > 0 && fromRight % 3 == 0)
            out += QLatin1Char(',');
    };
    int wholeIndex = 0, fracIndex = 0;
    for (const NumItem &it : sec.items) {
        switch (it.type) {
        case NumItem::Literal:
            out += it.text;
            break;
        case NumItem::Whole: {
            const int pos = sec.wholeCount - wholeIndex; // 1 for the placeholder next to the point
            // The first whole placeholder also prints every digit the placeholders cannot hold, so
            // "0" shows 1234 in full.
            if (wholeIndex == 0) {
                for (int j = 0; j < len - sec.wholeCount; ++j)
                    emitWhole(j);
            }
            const int j = len - pos;
            // A placeholder with no digit of its own prints nothing; zero padding was already
            // added through minWhole.
            if (j >= 0)
                emitWhole(j);
            ++wholeIndex;
            break;
        }
        case NumItem::Fraction:
            // A "0" place always shows its digit. A "#" place shows it only up to the last nonzero
            // digit, so 1.5 with "0.##" gives "1.5".
            if (it.ph == '0' ||
                (lastSignificant != std::string::npos && std::size_t(fracIndex) <= lastSignificant))
                out += QLatin1Char(frac[std::size_t(fracIndex)]);
            ++fracIndex;
            break;
        case NumItem::Point:
            out += QLatin1Char('.');
            break;
        case NumItem::Exponent: {
            out += it.text;
            // Prints "-" before negative exponents, and "+" only after E+.
            if (exp < 0)
                out += QLatin1Char('-');
            else if (sec.expPlus)
                out += QLatin1Char('+');
            // Zero-padded to the number of "0" placeholders after the E.
            out += QString::number(std::abs(exp)).rightJustified(sec.expMin, QLatin1Char('0'));
            break;
        }
        }
    }
    // The minus goes in front of everything, literals included: -5 with "$0.00" gives "-$5.00".
    return minus ? QLatin1Char('-') + out : out;
}

QString formatNumber(const Compiled &c, const Number &num)
{
    const QList<NumSection> &secs = c.number;
    // A given negative section renders the magnitude with no minus, so "0;(0)" shows -5 as "(5)".
    // The sign comes from the value before rounding, so -0.001 with "0.00;(0.00)" gives "(0.00)",
    // not the zero section.
    if (num.sign < 0 && secs.size() >= 2 && secs[1].given)
        return renderNumber(secs[1], num, false);
    if (num.sign == 0 && secs.size() >= 3 && secs[2].given)
        return renderNumber(secs[2], num, false);
    return renderNumber(secs[0], num, num.sign < 0);
}

QString pad2(int v)
{
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

QString formatDate(const DateSection &sec, VbDate d, int firstDayOfWeek, int firstWeekOfYear)
{
    const VbDateParts p = splitVbDate(d);
    // Format has already checked the range of firstDayOfWeek here; 0 is taken as Sunday, as in
    // DateTime.
    const int first = firstDayOfWeek == vbUseSystemDayOfWeek ? vbSunday : firstDayOfWeek;
    QString out;
    for (const DateItem &it : sec.items) {
        switch (it.code) {
        case DateItem::Literal:
            out += it.text;
            break;
        case DateItem::Day:
            switch (it.width) {
            case 1:
                out += QString::number(p.day);
                break;
            case 2:
                out += pad2(p.day);
                break;
            case 3:
                // dayOfWeek runs 1 Sunday .. 7 Saturday, so minus 1 indexes kDayNames.
                out += QLatin1String(kDayNames[p.dayOfWeek - 1], 3);
                break;
            case 4:
                out += QLatin1String(kDayNames[p.dayOfWeek - 1]);
                break;
            // Width 5 prints the short date and width 6 the long date, both spelled out in full.
            case 5:
                out += QString::number(p.month) + QLatin1Char('/') + QString::number(p.day) +
                       QLatin1Char('/') + QString::number(p.year);
                break;
            default:
                out += QLatin1String(kDayNames[p.dayOfWeek - 1]) + QLatin1String(", ") +
                       QLatin1String(kMonthNames[p.month - 1]) + QLatin1Char(' ') +
                       QString::number(p.day) + QLatin1String(", ") + QString::number(p.year);
                break;
            }
            break;
        case DateItem::WeekdayNo:
            out += QString::number((p.dayOfWeek - first + 7) % 7 + 1);
            break;
        case DateItem::WeekNo:
            out += QString::number(weekOfYear(d, firstDayOfWeek, firstWeekOfYear));
            break;
        case DateItem::Month:
            switch (it.width) {
            case 1:
                out += QString::number(p.month);
                break;
            case 2:
                out += pad2(p.month);
                break;
            case 3:
                out += QLatin1String(kMonthNames[p.month - 1], 3);
                break;
            default:
                out += QLatin1String(kMonthNames[p.month - 1]);
                break;
            }
            break;
        case DateItem::Quarter:
            out += QString::number((p.month - 1) / 3 + 1);
            break;
        case DateItem::DayOfYear:
            out += QString::number(p.dayOfYear);
            break;
        case DateItem::Year2:
            // Only the last two digits of the year print, so 2026 and 1926 both show "26".
            out += pad2(p.year % 100);
            break;
        case DateItem::Year4:
            out += QString::number(p.year);
            break;
        case DateItem::Hour: {
            int h = p.hour;
            if (sec.twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += it.width == 2 ? pad2(h) : QString::number(h);
            break;
        }
        case DateItem::Minute:
            out += it.width == 2 ? pad2(p.minute) : QString::number(p.minute);
            break;
        case DateItem::Second:
            out += it.width == 2 ? pad2(p.second) : QString::number(p.second);
            break;
        case DateItem::AmPm:
            // Hours 0..11 use the morning text, hours 12..23 the afternoon text.
            out += p.hour < 12 ? it.text : it.text2;
            break;
        case DateItem::GeneralDate:
            out += vbDateText(d);
            break;
        case DateItem::LongTime:
            // Always twelve-hour with " AM" or " PM", whether or not the section has its own AM/PM
            // item.
            out += QString::number(p.hour % 12 == 0 ? 12 : p.hour % 12) + QLatin1Char(':') +
                   pad2(p.minute) + QLatin1Char(':') + pad2(p.second) +
                   (p.hour < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
            break;
        }
    }
    // Case is applied to the finished text, so month and day names and literals all change.
    if (sec.caseMode > 0)
        return out.toUpper();
    if (sec.caseMode < 0)
        return out.toLower();
    return out;
}

QString formatText(const TextSection &sec, QString s)
{
    // Case is applied to the value before it is placed; literals keep their own case.
    if (sec.caseMode > 0)
        s = s.toUpper();
    else if (sec.caseMode < 0)
        s = s.toLower();
    const qsizetype n = s.size();
    const qsizetype places = sec.placeholders;
    // Without placeholders, the value follows all literal text.
    if (places == 0) {
        QString out;
        for (const TextItem &it : sec.items)
            out += it.text;
        return out + s;
    }
    // Filled from the right: surplus characters go in front of the first place. With "!" from
    // the left: surplus characters go after the last place.
    const qsizetype offset = sec.leftToRight ? 0 : n - places;
    QString out;
    qsizetype slot = 0;
    for (const TextItem &it : sec.items) {
        if (!it.placeholder) {
            out += it.text;
            continue;
        }
        // With right-to-left filling, surplus characters go first. "@@" with "abcd" has offset 2,
        // so "ab" comes before the first place and the places take "c" and "d".
        if (slot == 0 && offset > 0)
            out += s.left(offset);
        const qsizetype index = slot + offset;
        // An empty "@" place shows a space, and an empty "&" place shows nothing.
        if (index >= 0 && index < n)
            out += s[index];
        else if (it.ph == '@')
            out += QLatin1Char(' ');
        ++slot;
        // With "!", characters past the last place follow it, so "!@@" with "abcd" gives "abcd".
        if (slot == places && sec.leftToRight && n > places)
            out += s.mid(places);
    }
    return out;
}

// The value as a number for a number pattern; false when it is text that reads as none.
bool toNumber(const Variant &v, Number &out)
{
    using T = Variant::Type;
    switch (v.type()) {
    case T::Integer:
    case T::Long:
        out = numberFromDouble(v.toDouble(), 17); // exact for every whole number a Long holds
        return true;
    case T::Currency:
        // Currency is exact: its integer count of ten-thousandths, with four places after the
        // point.
        out = numberFromInteger(v.toCurrency().tenThousandths, 4);
        return true;
    case T::Single:
        // Seven significant digits stop a Single's widened value from showing extra digits, so a
        // stored 0.1 stays 0.1.
        out = numberFromDouble(v.toDouble(), 7);
        return true;
    case T::String: {
        double d;
        VbDate date;
        const QString s = v.toString();
        // Text is read as a number first, then as a date whose serial is formatted; other text is
        // no number.
        if (parseVbNumber(s, d))
            out = numberFromDouble(d, 15);
        else if (parseVbDate(s, date))
            out = numberFromDouble(date.serial, 15);
        else
            return false;
        return true;
    }
    default:
        out = numberFromDouble(v.toDouble(), 15);
        return true;
    }
}

// The value as a date for a date pattern; false when it is text that reads as none, or a number
// outside the runtime's dates.
bool toDate(const Variant &v, VbDate &out)
{
    if (v.isString()) {
        const QString s = v.toString();
        double d;
        // Date text is tried before number text here, the reverse of toNumber.
        if (parseVbDate(s, out))
            return true;
        if (!parseVbNumber(s, d))
            return false;
        out = VbDate{d};
    } else {
        out = VbDate{v.toDouble()};
    }
    // Only the whole-day part of the serial must fall within 1/1/100 .. 12/31/9999; NaN and
    // infinities fail.
    return std::isfinite(out.serial) && std::trunc(out.serial) >= kVbMinSerial &&
           std::trunc(out.serial) <= kVbMaxSerial;
}

} // namespace

QString Format(const Variant &value, const QString &pattern, int firstDayOfWeek,
               int firstWeekOfYear)
{
    // Both options are checked before the pattern, so a bad option raises error 5 even with an
    // empty pattern.
    if (firstDayOfWeek < vbUseSystemDayOfWeek || firstDayOfWeek > vbSaturday ||
        firstWeekOfYear < vbUseSystem || firstWeekOfYear > vbFirstFullWeek)
        raiseError(vberr::InvalidProcedureCall);
    if (pattern.isEmpty())
        return value.str();
    const Compiled &c = compiled(pattern);

    // Text patterns take the value's text before the Null and Empty checks. Empty text uses the
    // second section, or gives empty text when there is none.
    if (c.kind == Kind::Text) {
        const QString s = value.str();
        if (s.isEmpty())
            return c.text.size() >= 2 ? formatText(c.text[1], s) : QString();
        return formatText(c.text[0], s);
    }
    if (value.isNull()) {
        // Null prints the fourth number section when it has text, with no value in it; any other
        // kind gives empty text.
        if (c.kind == Kind::Number && c.number.size() >= 4 && c.number[3].given)
            return renderNumber(c.number[3], Number{}, false);
        return {};
    }
    if (value.isEmpty())
        return {};

    switch (c.kind) {
    case Kind::Number:
    case Kind::Switch: {
        Number num;
        // Text that reads as no number comes back unchanged.
        if (!toNumber(value, num))
            return value.toString();
        if (c.kind == Kind::Switch)
            return num.sign != 0 ? c.yes : c.no;
        return formatNumber(c, num);
    }
    case Kind::GeneralNumber: {
        if (value.isNumeric() || value.isDate())
            return value.isDate() ? vbNumberText(value.toDouble(), 15) : value.toString();
        double d;
        // Text is rewritten only when it reads as a number, so "$1,000" gives "1000".
        return parseVbNumber(value.toString(), d) ? vbNumberText(d, 15) : value.toString();
    }
    case Kind::GeneralDate:
    case Kind::Date: {
        VbDate d;
        // A value that is no date in range comes back as its text.
        if (!toDate(value, d))
            return value.toString();
        if (c.kind == Kind::GeneralDate)
            return vbDateText(d);
        return formatDate(c.date, d, firstDayOfWeek, firstWeekOfYear);
    }
    case Kind::Text:
        break;
    }
    return value.toString();
}

} // namespace zentrak
