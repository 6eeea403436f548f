/*
 * Turns a Variant into the text a report field shows under a VB-style output format.
 * formatReportValue treats a pattern containing '#' or '0' as a number pattern, otherwise as a
 * date pattern. Numbers go to formatNumber, which picks a semicolon section by sign and zero and
 * lets formatNumberSection place digits, separators and decimals between the section's literal
 * prefix and suffix. Dates go to formatDate, which expands runs of y, m and d using English month
 * and day names.
 */
#include "platform/report/ReportFormat.h"

#include "platform/vb/Conversions.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zentrak {

namespace {

// The number part of a pattern section: literal text around "#,##0.00"-style digits.
QString formatNumberSection(double v, const QString &section)
{
    // first and last bound the span of digit characters. For "$#,##0.00": prefix "$", digits
    // "#,##0.00", minInt 1, thousands on, two required decimals.
    int first = -1;
    int last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == '#' || c == '0' || c == ',' || c == '.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section with no digit characters is shown as literal text.
    if (first < 0)
        return section;
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString digits = section.mid(first, last - first + 1);
    const int point = digits.indexOf('.');
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    const bool thousands = intPart.contains(',');
    const int minInt = int(intPart.count('0'));
    const int required = int(fracPart.count('0'));
    const int optional = int(fracPart.count('#'));
    const int decimals = required + optional;

    // Half away from zero, as the runtime rounds, after cleaning binary noise at 15 digits.
    const double scale = std::pow(10.0, decimals);
    // Works on the magnitude; formatNumber adds any sign. For 1234.5 under "#,##0.00": 123450.5
    // floors to 123450, text "1234.50", later "1,234.50".
    const double cleaned = QString::number(std::fabs(v), 'g', 15).toDouble();
    const double rounded = std::floor(cleaned * scale + 0.5) / scale;
    QString text = QString::number(rounded, 'f', decimals);
    QString whole = text;
    QString frac;
    if (decimals > 0) {
        whole = text.section('.', 0, 0);
        frac = text.section('.', 1, 1);
        // Only optional places lose trailing zeros: 1.5 under "0.0#" gives "1.50", then "1.5".
        while (frac.size() > required && frac.endsWith('0'))
            frac.chop(1);
    }
    // With no '0' before the point a zero whole part vanishes: 0.5 under "#.##" gives ".5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend('0');
    if (thousands) {
        // Commas go in from the right every three digits; whole holds digits only, as the sign is
        // added outside.
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, ',');
    }
    QString number = whole;
    // A pattern with only optional places keeps its point even when no fraction remains: 3 under
    // "#.##" gives "3.".
    if (point >= 0 && (!frac.isEmpty() || required > 0))
        number += '.' + frac;
    else if (point >= 0 && frac.isEmpty() && optional > 0)
        number += '.';
    return prefix + number + suffix;
}

QString formatNumber(double v, const QString &pattern)
{
    // A negative value with a second section is shown by that section alone, without a '-': -5
    // under "$#,##0.00;($#,##0.00)" gives "($5.00)".
    const QStringList sections = pattern.split(';');
    if (v < 0 && sections.size() > 1)
        return formatNumberSection(v, sections[1]);
    if (v == 0 && sections.size() > 2)
        return formatNumberSection(v, sections[2]);
    const QString text = formatNumberSection(v, sections[0]);
    // A negative figure that rounds to zero shows no sign.
    const bool allZero =
        std::none_of(text.begin(), text.end(), [](QChar c) { return c >= '1' && c <= '9'; });
    return v < 0 && !allZero ? '-' + text : text;
}

QString formatDate(const QDate &d, const QString &pattern)
{
    // Built once and independent of the system locale.
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    QString out;
    int i = 0;
    const QString p = pattern;
    // Counts how many letters from i match c, ignoring case, without moving i.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < p.size() && p[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < p.size()) {
        const QChar c = p[i].toLower();
        if (c == 'y') {
            const int n = run('y');
            // Three or more y's give the four-digit year; one or two give the last two digits,
            // zero-padded.
            out += n >= 3 ? QString::number(d.year()).rightJustified(4, '0')
                          : QString::number(d.year() % 100).rightJustified(2, '0');
            i += n;
        } else if (c == 'm') {
            // An m is always a month here, never minutes.
            const int n = run('m');
            if (n >= 4)
                out += us.monthName(d.month(), QLocale::LongFormat);
            else if (n == 3)
                out += us.monthName(d.month(), QLocale::ShortFormat);
            else if (n == 2)
                out += QString::number(d.month()).rightJustified(2, '0');
            else
                out += QString::number(d.month());
            i += n;
        } else if (c == 'd') {
            const int n = run('d');
            if (n >= 4)
                out += us.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += us.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 2)
                out += QString::number(d.day()).rightJustified(2, '0');
            else
                out += QString::number(d.day());
            i += n;
        } else {
            // Any other character, including letters, is copied as it stands.
            out += p[i];
            ++i;
        }
    }
    return out;
}

bool isNumberPattern(const QString &pattern)
{
    return pattern.contains('#') || pattern.contains('0');
}

} // namespace

QString formatReportValue(const Variant &value, const QString &pattern)
{
    // Null and Empty give "" even under a pattern.
    if (value.isNull() || value.isEmpty())
        return QString();
    if (pattern.isEmpty())
        return value.toString();
    if (isNumberPattern(pattern)) {
        double d = 0;
        if (value.isNumeric() || value.isDate() || value.type() == Variant::Type::Boolean)
            d = value.toDouble();
        else if (!parseVbNumber(value.toString(), d))
            return value.toString();
        return formatNumber(d, pattern);
    }
    VbDate date;
    if (value.isDate())
        date = value.toDate();
    else if (value.isNumeric())
        date = VbDate{value.toDouble()};
    else if (!parseVbDate(value.toString(), date))
        return value.toString();
    return formatDate(vbDateToQDate(date), pattern);
}

} // namespace zentrak
