#pragma once

// A Recordset.Find criterion, "column op value", evaluated on buffered rows (internal).

#include "platform/vb/Variant.h"

#include <QString>
#include <functional>

namespace zentrak {

struct FindCriterion
{
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like } op = Eq;
    enum ValueKind { Text, Number, Date } valueKind = Text;
    enum Wildcards { Exact, Prefix, Suffix, Contains, Anything } wildcards = Exact; // LIKE only
    int column = -1;
    QString text; // Text, and the LIKE pattern without its wildcards
    double number = 0;
    VbDate date;
};

// Raises 3077 for a criterion that cannot be evaluated (no operator, an unquoted or unterminated
// value, a date that is not one, a wildcard inside a LIKE pattern), 3265 for an unknown column.
FindCriterion parseFindCriterion(const QString &criteria,
                                 const std::function<int(const QString &)> &columnIndex);

// Letter case is ignored; a Null never matches.
bool findMatches(const FindCriterion &c, const Variant &value);

} // namespace zentrak
