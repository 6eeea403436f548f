#include "vb/Conversions.h"

#include <QRegularExpression>
#include <cmath>

namespace zentrak {

QString vbNumberText(double v, int digits)
{
    if (v == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', digits);
    if (s.contains(QLatin1Char('e'))) {
        // The runtime writes 1E+16 and 1E-05 style exponents.
        QString mant = s.section(QLatin1Char('e'), 0, 0);
        int exp = s.section(QLatin1Char('e'), 1, 1).toInt();
        s = mant + QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
            QString::number(std::abs(exp)).rightJustified(2, QLatin1Char('0'));
    }
    return s;
}

QString vbDateText(VbDate d)
{
    QDate date = vbDateToQDate(d);
    QTime time = vbDateToQTime(d);
    bool hasDate = std::trunc(d.serial) != 0.0;
    bool hasTime = time != QTime(0, 0);
    QString dt = QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
    int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    QString tt = QStringLiteral("%1:%2:%3 %4")
                     .arg(h12)
                     .arg(time.minute(), 2, 10, QLatin1Char('0'))
                     .arg(time.second(), 2, 10, QLatin1Char('0'))
                     .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    if (!hasDate && hasTime)
        return tt;
    if (hasTime)
        return dt + QLatin1Char(' ') + tt;
    return dt;
}

bool parseVbNumber(const QString &text, double &out)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool negative = false;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    if (s.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        s = s.mid(1).trimmed();
    } else if (s.startsWith(QLatin1Char('+'))) {
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(QLatin1Char('$')))
        s = s.mid(1).trimmed();
    if (s.startsWith(QLatin1Char('-')) && !negative) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    static const QRegularExpression re(
        QStringLiteral("^(?:\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.\\d*)?(?:[eEdD][+-]?\\d+)?$"));
    if (s.isEmpty() || s == QLatin1String(".") || !re.match(s).hasMatch())
        return false;
    s.remove(QLatin1Char(','));
    s.replace(QLatin1Char('d'), QLatin1Char('e'));
    s.replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    double v = s.toDouble(&ok);
    if (!ok)
        return false;
    out = negative ? -v : v;
    return true;
}

bool parseVbDate(const QString &text, VbDate &out)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{1,2})[/-](\\d{1,2})(?:[/-](\\d{1,4}))?)?\\s*"
        "(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    auto m = re.match(text);
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return false;
    QDate date(1899, 12, 30);
    if (!m.captured(1).isEmpty()) {
        int month = m.captured(1).toInt();
        int day = m.captured(2).toInt();
        int year = m.captured(3).isEmpty() ? QDate::currentDate().year() : m.captured(3).toInt();
        if (m.captured(3).size() <= 2 && !m.captured(3).isEmpty())
            year += year < 30 ? 2000 : 1900;
        date = QDate(year, month, day);
        if (!date.isValid())
            return false;
    }
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        int h = m.captured(4).toInt();
        int mi = m.captured(5).toInt();
        int se = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
        QString ampm = m.captured(7).toUpper();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return false;
            if (ampm == QLatin1String("PM") && h != 12)
                h += 12;
            if (ampm == QLatin1String("AM") && h == 12)
                h = 0;
        }
        time = QTime(h, mi, se);
        if (!time.isValid())
            return false;
    }
    out = toVbDate(date, time);
    return true;
}

} // namespace zentrak
