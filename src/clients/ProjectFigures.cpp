#include "clients/ProjectFigures.h"

#include "framework/modEntryHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

#include <cmath>

namespace zentrak {

namespace {

bool present(const Variant &v)
{
    return !v.isNull() && !v.isEmpty();
}

double numberOr(const Variant &v, double fallback)
{
    if (!present(v))
        return fallback;
    try {
        return v.toDouble();
    } catch (const std::exception &) {
        return fallback;
    }
}

} // namespace

QString formatUnits(double units)
{
    return Format(Variant(units), QStringLiteral("#0.00;(#0.00)"));
}

QString formatMoney(double amount)
{
    return Format(Variant(amount), QStringLiteral("$#,##0.00;($#,##0.00)"));
}

QString projectUnitsLabel(const Variant &rateCode)
{
    static const char *const names[] = {"Hours",  "Days",  "Weeks", "Bi-Weeks",
                                        "Months", "Years", "Item"};
    QString name;
    const double code = numberOr(rateCode, -1);
    if (code >= 0 && code <= 6 && code == std::floor(code))
        name = QLatin1String(names[int(code)]);
    return QStringLiteral("Project ") + name + QStringLiteral(":");
}

QString orderUnits(const Variant &type, const Variant &amount, double clientBillRate)
{
    if (!present(type) || !present(amount))
        return QString();
    const double kind = numberOr(type, -1);
    const double value = numberOr(amount, 0);
    if (kind == 0)
        return clientBillRate > 0 ? formatUnits(value / clientBillRate) : QString();
    if (kind == 1)
        return formatUnits(value);
    return QString();
}

ProjectFigures projectFigures(const ProjectFigureInput &in)
{
    ProjectFigures f;
    f.unitsLabel = projectUnitsLabel(in.rateCode);
    const double rate = numberOr(in.clientBillRate, 0);
    const bool hasHours = present(in.projectHours);
    const double hours = numberOr(in.projectHours, 0);

    if (in.hasPONumber && in.order.found) {
        if (present(in.order.amount))
            f.contractTotal = formatMoney(numberOr(in.order.amount, 0));
        f.projectUnits = orderUnits(in.order.type, in.order.amount, rate);
    } else {
        f.addOrderButtonVisible = in.hasPONumber;
        if (hours > 0)
            f.projectUnits = formatUnits(hours);
    }
    f.used = formatUnits(in.unitsUsed);
    f.credit = formatUnits(in.hoursCredit);
    if (hours > 0)
        f.remaining = formatUnits(hours - in.unitsUsed);
    // A project without a size of its own keeps the order's amount as its total.
    if (hasHours)
        f.contractTotal = formatMoney(rate * hours);
    f.totalBilled = formatMoney(in.unitsUsed * rate);
    return f;
}

bool readDate(const QString &text, VbDate &value)
{
    // The one reading of every date field, with its range.
    return ParseEntryDate(text, value);
}

} // namespace zentrak
