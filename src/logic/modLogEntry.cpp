#include "logic/modLogEntry.h"

#include "platform/vb/Runtime.h"

namespace zentrak {

namespace {

// "9" and "9:" are whole hours.
QString completeHours(QString text)
{
    if (text.endsWith(QLatin1Char(':')))
        text += QStringLiteral("00");
    if (!text.contains(QLatin1Char(':')))
        text += QStringLiteral(":00");
    return text;
}

// The integer part of a reading: its text before the first ".".
QString integerPart(const QString &reading)
{
    const qsizetype point = reading.indexOf(QLatin1Char('.'));
    return point < 0 ? reading : reading.left(point);
}

} // namespace

bool ParseTimeField(const QString &text, VbDate &time)
{
    if (text.isEmpty())
        return false;
    VbDate value;
    if (!parseVbDate(completeHours(text), value))
        return false;
    // Only the time of day counts, in whole minutes.
    const VbDateParts parts = splitVbDate(value);
    time = TimeSerial(parts.hour, parts.minute, 0);
    return true;
}

TimeRuleResult TimeFieldRule(const QString &text, bool isEndTime)
{
    if (text.isEmpty())
        return {QString(), isEndTime};
    VbDate time;
    if (!ParseTimeField(text, time))
        return {QString(), true};
    return {Format(Variant(time), QStringLiteral("HH:MM")), false};
}

bool ParseDateField(const QString &text, VbDate &date)
{
    VbDate value;
    if (text.isEmpty() || !parseVbDate(text, value))
        return false;
    date = DateValue(Variant(value));
    return true;
}

QString DateFieldRule(const QString &text)
{
    if (text.isEmpty())
        return text;
    VbDate date;
    if (!ParseDateField(text, date))
        return QString();
    return Format(Variant(date), QStringLiteral("Short Date"));
}

bool WeekdayNameOf(const QString &text, QString &name)
{
    VbDate value;
    if (text.isEmpty() || !parseVbDate(text, value))
        return false;
    name = Format(Variant(value), QStringLiteral("dddd"));
    return true;
}

bool ParseReadingField(const QString &text, double &reading)
{
    return parseVbNumber(text, reading);
}

QString ReadingFieldRule(const QString &text)
{
    double reading = 0.0;
    if (!ParseReadingField(text, reading))
        return text;
    return Format(Variant(reading), QStringLiteral("#0.0"));
}

QString CompleteOdometer(const QString &beginText, const QString &endText)
{
    const QString beginInt = integerPart(beginText);
    const QString endInt = integerPart(endText);
    if (endText.size() > 1 && Val(beginInt) > Val(endInt) && beginInt.size() > endInt.size())
        return beginText.left(beginInt.size() - endInt.size()) + endText;
    return endText;
}

bool MilesDriven(const QString &beginText, const QString &endText, QString &miles)
{
    const double begin = Val(beginText);
    const double end = Val(endText);
    if (begin <= 0.0 || end <= 0.0)
        return false;
    miles = Format(Variant(end - begin), QStringLiteral("0#.0"));
    return true;
}

bool ParseMealCost(const QString &text, VbCurrency &cost)
{
    double amount = 0.0;
    if (!parseVbNumber(text, amount))
        return false;
    try {
        cost = VbCurrency::fromDouble(amount);
    } catch (const VbError &) {
        return false; // beyond the range of a money amount
    }
    return true;
}

} // namespace zentrak
