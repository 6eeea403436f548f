#include "logic/modLogEntry.h"

#include "framework/modEntryHelpers.h"
#include "platform/vb/Runtime.h"

#include <QRegularExpression>
#include <cmath>

namespace zentrak {

namespace {

// "9" and "9:" are whole hours, and so are "1 PM" and "1: PM" of the 12-hour clock, with the
// "M" left out as it often is ("9p", "9:30a").
QString completeHours(QString text)
{
    static const QRegularExpression meridiem(QStringLiteral("\\s*([AaPp])[Mm]?$"));
    QString suffix;
    if (const QRegularExpressionMatch m = meridiem.match(text); m.hasMatch()) {
        suffix = QLatin1Char(' ') + m.captured(1).toUpper() + QLatin1Char('M');
        text.chop(m.capturedLength());
    }
    if (text.endsWith(QLatin1Char(':')))
        text += QStringLiteral("00");
    if (!text.contains(QLatin1Char(':')))
        text += QStringLiteral(":00");
    return text + suffix;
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
    // Text that is no time stays for the user to put right; Save names the field.
    if (!ParseTimeField(text, time))
        return {text, true};
    return {Format(Variant(time), QStringLiteral("HH:MM")), false};
}

bool ParseDateField(const QString &text, VbDate &date)
{
    // A time of day alone is no date: it would show and store a day of 1899 nobody typed.
    return !text.isEmpty() && parseTypedDate(text, date);
}

QString DateFieldRule(const QString &text)
{
    if (text.isEmpty())
        return text;
    VbDate date;
    // Text that is no date, or a date the program does not take, stays for the user to put
    // right; Save names the field.
    if (!ParseDateField(text, date) || !DateWithinReach(date))
        return text;
    return Format(Variant(date), QStringLiteral("Short Date"));
}

bool WeekdayNameOf(const QString &text, QString &name)
{
    VbDate value;
    if (!ParseDateField(text, value))
        return false;
    name = Format(Variant(value), QStringLiteral("dddd"));
    return true;
}

bool WeekOfDate(const Variant &date, VbDate &monday, VbDate &sunday)
{
    if (date.isNull() || date.isEmpty())
        return false;
    try {
        const VbDate day = DateValue(date);
        const int w = Weekday(Variant(day), vbMonday);
        const VbDate first = DateAdd(QStringLiteral("d"), 1 - w, Variant(day));
        const VbDate last = DateAdd(QStringLiteral("d"), 6, Variant(first));
        monday = first;
        sunday = last;
        return true;
    } catch (const VbError &) {
        return false; // no date, or a week that leaves the calendar
    }
}

TimePair CheckTimePair(const QString &startText, const QString &endText, VbDate &start, VbDate &end)
{
    if (startText.trimmed().isEmpty())
        return TimePair::StartMissing;
    if (!ParseTimeField(startText, start))
        return TimePair::StartInvalid;
    if (endText.trimmed().isEmpty())
        return TimePair::OutOfOrder;
    if (!ParseTimeField(endText, end))
        return TimePair::EndInvalid;
    return start < end ? TimePair::InOrder : TimePair::OutOfOrder;
}

bool ParseReadingField(const QString &text, double &reading)
{
    double value = 0.0;
    if (!parseTypedNumber(text, value) || std::abs(value) > kReadingReach)
        return false;
    reading = value;
    return true;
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
    try {
        if (endText.size() > 1 && Val(beginInt) > Val(endInt) && beginInt.size() > endInt.size())
            return beginText.left(beginInt.size() - endInt.size()) + endText;
    } catch (const VbError &) {
        // A reading beyond any number completes nothing; Save refuses it.
    }
    return endText;
}

bool MilesDriven(const QString &beginText, const QString &endText, QString &miles)
{
    double begin = 0.0, end = 0.0;
    try {
        begin = Val(beginText);
        end = Val(endText);
    } catch (const VbError &) {
        return false; // a reading beyond any number: the miles stay as they were
    }
    if (begin <= 0.0 || end <= 0.0)
        return false;
    miles = Format(Variant(end - begin), QStringLiteral("0#.0"));
    return true;
}

bool ParseMealCost(const QString &text, VbCurrency &cost)
{
    // Read as every amount is read; an empty field is no cost at all.
    double amount = 0.0;
    if (text.trimmed().isEmpty() || !ReadAmount(text, amount) || std::abs(amount) > kMealCostReach)
        return false;
    try {
        cost = VbCurrency::fromDouble(amount);
    } catch (const VbError &) {
        return false; // beyond the range of a money amount
    }
    return true;
}

} // namespace zentrak
