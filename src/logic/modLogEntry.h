#pragma once

// The entry rules of the three logs, apart from the window: what a date, a time, an odometer
// reading or a meal cost becomes when its field is left, the miles between two readings, and the
// conversions Save applies before a value is written.

#include "framework/modEntryHelpers.h"
#include "platform/vb/Variant.h"

#include <QDate>
#include <QString>

namespace zentrak {

// The outcome of the time rule: the text to put back, and whether the computer beeps.
struct TimeRuleResult
{
    QString text;
    bool beep = false;
};

// The time rule of the start and end fields when they are left. An empty start is left alone; an
// empty end beeps. "9" and "9:" become "09:00", "7:3" "07:03", "9:30:45" "09:30", the 12-hour
// "1:00 PM", "1 PM" and "1p" "13:00"; text that is no time of day ("25", "0930", "24:00", letters)
// beeps and stays as typed, for Save to refuse with the field's own message.
TimeRuleResult TimeFieldRule(const QString &text, bool isEndTime);

// The date rule of the date fields when they are left: empty stays empty, a date (a missing year is
// this year) within the dates an entry may carry is written back in the short date form
// "M/D/YYYY", anything else stays as typed, for Save to refuse with the field's own message.
QString DateFieldRule(const QString &text);

// The full weekday name of the text's date; false (and nothing changed) when it reads as no date.
bool WeekdayNameOf(const QString &text, QString &name);

// A reading that reads as a number, written with one decimal and no thousands separator; empty and
// other text, and a reading out of reach (below), come back as they were.
QString ReadingFieldRule(const QString &text);

// Completes an end reading typed as its last digits from the begin reading: begin 12345.6 and end
// 400 give 12400. Only when the end has more than one character, its integer part is shorter and
// smaller than the begin's; otherwise the end comes back as typed.
QString CompleteOdometer(const QString &beginText, const QString &endText);

// The miles driven (end minus begin, "0#.0") when both readings are above 0; false otherwise, in
// which case the miles field keeps what it shows.
bool MilesDriven(const QString &beginText, const QString &endText, QString &miles);

// ---- conversions before a value is written ----

// The dates an entry may carry, their refusal and the reading Save writes are those of every date
// field (kFirstEntryDate, kLastEntryDate, DateWithinReach, EntryDateMessage and ParseEntryDate of
// the entry helpers).

// The Monday and the Sunday of the date's week; false (nothing changed) for no date, or a date
// whose week leaves the calendar.
bool WeekOfDate(const Variant &date, VbDate &monday, VbDate &sunday);

// What the start and end time fields hold when Save compares them.
enum class TimePair {
    InOrder,      // both read as times and the end is later
    StartMissing, // the start is empty
    StartInvalid, // the start is no time of day
    EndInvalid,   // the end is not empty and no time of day
    OutOfOrder,   // the end is empty, or not later than the start
};
TimePair CheckTimePair(const QString &startText, const QString &endText, VbDate &start,
                       VbDate &end);

// A time of day from a time field as the time rule would read it; false when it is empty or none.
bool ParseTimeField(const QString &text, VbDate &time);
// A date (without a time of day) from a date field; false when it is empty, no date or a time of
// day alone.
bool ParseDateField(const QString &text, VbDate &date);
// The largest reading and cost the entry boxes show whole ("-9999999.9" and "($9,999,999.99)"
// fill them): a larger one would be stored as one value and shown as another.
constexpr double kReadingReach = 9999999.9;
constexpr double kMealCostReach = 9999999.99;
// An odometer reading; false when the text is no number or the number is beyond the reach.
bool ParseReadingField(const QString &text, double &reading);
// A meal cost as shown ("$1,234.50", "($12.50)") or typed ("12.5", "-3"); false when it is none
// or beyond the reach.
bool ParseMealCost(const QString &text, VbCurrency &cost);

} // namespace zentrak
