#include "clients/ProjectFigures.h"

#include "core/modOpenDatabases.h"
#include "framework/modEntryHelpers.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <cmath>
#include <optional>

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
    // A dollar order's amount is the contract: the units stored for it are rounded, so the rate
    // times them is not. A project without a size of its own keeps the order's amount too.
    const bool dollarOrder = in.hasPONumber && in.order.found && present(in.order.amount) &&
                             numberOr(in.order.type, -1) == 0;
    if (hasHours && !dollarOrder)
        f.contractTotal = formatMoney(rate * hours);
    f.totalBilled = formatMoney(in.unitsUsed * rate);
    return f;
}

StoredProjectFigures figuresOnOrder(const PurchaseOrderTerms &order, const Variant &rateCode,
                                    const Variant &clientBillRate, double unitsUsed)
{
    // As the page works them out while the project is edited: the order fills the units, the
    // remainder follows them, and Save reads each box back.
    const double rate = numberOr(clientBillRate, 0);
    StoredProjectFigures stored;
    ReadAmount(orderUnits(order.type, order.amount, rate), stored.units);
    ProjectFigureInput in;
    in.rateCode = rateCode;
    in.clientBillRate = Variant(rate);
    in.projectHours = Variant(stored.units);
    in.unitsUsed = unitsUsed;
    ReadAmount(projectFigures(in).remaining, stored.remaining);
    return stored;
}

namespace {

// One run of the order's save: each project's figures worked out afresh and written, then the
// order. The projects first and the order last: a refusal before the order's own write leaves the
// rows the recordset keeps as they are stored.
void writeOrderWithItsProjects(Recordset &orders, const Variant &client, const Variant &number,
                               const PurchaseOrderTerms &order)
{
    if (present(client) && !number.str().isEmpty()) {
        const auto projects = gcnnMaster.OpenRecordset(
            QStringLiteral("SELECT ID, RateCode, ClientBillRate FROM Projects WHERE "
                           "ClientID = ? AND PONumber = ?"),
            {client, number});
        for (; !projects->EOF_(); projects->MoveNext()) {
            const Variant id = projects->value(QStringLiteral("ID"));
            const Variant rateCode = projects->value(QStringLiteral("RateCode"));
            const short unitType = present(rateCode) ? short(rateCode.toInt()) : short(-1);
            const double used =
                GetProjectUnitsUsed(long(id.toLong()), long(client.toLong()), unitType);
            const StoredProjectFigures f = figuresOnOrder(
                order, rateCode, projects->value(QStringLiteral("ClientBillRate")), used);
            gcnnMaster.Execute(
                QStringLiteral("UPDATE Projects SET ProjectHours = ?, RemainingHours = ? "
                               "WHERE ID = ? AND ClientID = ? AND PONumber = ?"),
                {Variant(f.units), Variant(f.remaining), id, client, number});
        }
    }
    orders.Update();
}

} // namespace

void saveOrderWithItsProjects(Recordset &orders)
{
    const Variant client = orders.value(QStringLiteral("ClientID"));
    const Variant number = orders.value(QStringLiteral("PONumber"));
    PurchaseOrderTerms order;
    order.found = true;
    order.type = orders.value(QStringLiteral("POType"));
    order.amount = orders.value(QStringLiteral("DollarAmount"));
    // Made again where the connection went before the database held it: from the order as it was
    // pending, and with each project's figures worked out afresh. What the database holds after a
    // lost answer is told by the order, the last write, which stands for its projects' figures.
    const PendingRow pending = orders.KeepPending();
    try {
        gcnnMaster.RunTransaction([&] { writeOrderWithItsProjects(orders, client, number, order); },
                                  [&] { return orders.OutcomeAfterLoss(pending); },
                                  [&] { orders.PutBackPending(pending); });
    } catch (const VbError &e) {
        // Another user changed the order meanwhile: the recordset shows it as it is stored.
        if (e.number == dataerr::AnotherUsersWork && !pending.addsRow())
            orders.Resync();
        throw;
    }
}

bool readDate(const QString &text, VbDate &value)
{
    // The one reading of every date field, with its range.
    return ParseEntryDate(text, value);
}

} // namespace zentrak
