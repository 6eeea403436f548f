#pragma once

// Hostile values that every record window's entry fields are tried with: empty and blank text,
// very long text, control characters, line breaks and NUL, right-to-left and combining Unicode,
// quotes and SQL look-alikes, wildcards, numbers in every dress (and forms no user means by an
// amount), a date longer than its short form, dates at and beyond the calendar's ends, and times a
// 24-hour box does not expect. One table for every window, so each
// window's suite tries the same values.

#include <QList>
#include <QString>

namespace zentrak::test {

struct HostileValue
{
    QString label; // what the value is, for the failure message
    QString text;  // what is typed (or pasted) into the field
};

const QList<HostileValue> &hostileValues();

} // namespace zentrak::test
