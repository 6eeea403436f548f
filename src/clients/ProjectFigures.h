#pragma once

// What the client window works out apart from the window itself: the figures of a project (the
// label of its units, the contract's size, the units used and credited, the remainder, the contract
// total and the amount billed), the figures its projects are stored with when an order is saved,
// and the reading of the dates typed on its pages.

#include "platform/vb/Variant.h"

#include <QString>

namespace zentrak {

class Recordset;

// "#0.00;(#0.00)": 12.5 gives 12.50, -3 gives (3.00).
QString formatUnits(double units);
// "$#,##0.00;($#,##0.00)": 1234.5 gives $1,234.50, -20 gives ($20.00).
QString formatMoney(double amount);
// "Project Hours:" for rate code 0 ... "Project Item:" for 6; "Project :" for any other code,
// "<none>" (-1) and Null included.
QString projectUnitsLabel(const Variant &rateCode);

// The purchase order a project names, as looked up for the project's client.
struct PurchaseOrderTerms
{
    bool found = false;
    Variant type;   // 0 dollars, 1 hours
    Variant amount; // dollars for type 0, hours for type 1
};

struct ProjectFigureInput
{
    Variant rateCode;
    Variant clientBillRate;
    Variant projectHours;
    bool hasPONumber = false;
    PurchaseOrderTerms order;
    double unitsUsed = 0;
    double hoursCredit = 0;
};

struct ProjectFigures
{
    QString unitsLabel;
    QString projectUnits; // the contract's size, from the order when it was found
    QString used;
    QString remaining; // only for a project whose own size is above 0
    QString credit;
    QString contractTotal;
    QString totalBilled;
    bool addOrderButtonVisible = false; // a number is named and the client has no such order
};

// Null values count as nothing: no rate code, a rate of 0, no size of the project's own. The
// contract total is the client bill rate times the project's size, but a dollar order's amount for
// a project on one.
ProjectFigures projectFigures(const ProjectFigureInput &in);

// The units a purchase order gives a project: a dollar order's amount divided by the client bill
// rate (nothing when the rate is not above 0), an hours order's amount; "" for any other order.
QString orderUnits(const Variant &type, const Variant &amount, double clientBillRate);

// The units and remainder a project on the order is stored with: the order's units at the
// project's rate, less the units used, worked out and read back as the Projects page shows and
// saves them.
struct StoredProjectFigures
{
    double units = 0;
    double remaining = 0;
};
StoredProjectFigures figuresOnOrder(const PurchaseOrderTerms &order, const Variant &rateCode,
                                    const Variant &clientBillRate, double unitsUsed);

// Writes the pending purchase order of `orders` (its AddNew or change) together with the stored
// units and remainder of each project on it, the client's projects that carry its number: one
// transaction, so the order and its projects are stored together or not at all. A server's
// connection lost on the way, also while a project's time is read, is asked about as at any write,
// and the save is then stored once: made again where the order's row holds what it held before,
// or where the save wrote what the order held already (its projects' figures may still be to
// store). Each run writes the order only where it still holds what `orders` read: where another
// user changed it since, also before a run made again after a loss, nothing of the save is
// stored, its projects' figures included, and WriteConflict is raised. Where another user wrote
// the order while an answer was lost, AnotherUsersWork is raised with nothing written over it and
// `orders` showing a changed order as it is stored. What the database refuses, or whatever else
// gives the save up, is raised with nothing stored and the order pending in `orders` as it was.
void saveOrderWithItsProjects(Recordset &orders);

// --- Readings of the typed text (amounts: ReadAmount of the entry helpers) ---
// A calendar date without a time of day, as every date field reads it (ParseEntryDate of the entry
// helpers). False for text that is no date, or a date out of reach.
bool readDate(const QString &text, VbDate &value);

} // namespace zentrak
