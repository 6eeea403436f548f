#pragma once

// The client window as the user reaches it, from the main window's Clients command: its pages,
// toolbar buttons and fields driven with clicks and keys, and the projects and purchase orders its
// tests put in the database. The purchase-order dialog it opens is driven the same way.

#include "MainWindowFixture.h"

#include "platform/vb/Variant.h"

#include <QList>
#include <QString>

#include <functional>

namespace zentrak {
class Form;
class frmClients;
class frmPOs;
} // namespace zentrak

namespace zentrak::test {

class ClientWindowFixture : public MainWindowTest
{
protected:
    // Opens the window with the main window's Clients command and makes it the active window.
    frmClients &openClients();
    static frmClients &cw();
    static Control &c(const QString &name, int index = -1);
    static QString text(const char *name);
    // Clicks a toolbar button of the window, or of the dialog `f`.
    static void tool(const char *key);
    static void tool(Form &f, const char *key);
    static bool enabled(const char *key);
    static bool enabled(Form &f, const char *key);
    static QString clientStatus();
    static void page(int tab);
    // Types into a field of the window, or of the dialog `f`, and leaves it with Tab.
    static void enter(const char *field, const QString &value);
    static void enter(Form &f, const char *field, const QString &value);
    // Moves the current page to the row whose field shows the value; false when none does.
    static bool showRow(const char *field, const QString &value);
    static bool showClient(long id);

    // A project; more: ProjectHours, ClientBillRate, RateCode, PONumber, StartDate, EndDate, each
    // null when left out.
    void addProject(long id, long client, const QString &name,
                    const QList<Variant> &more = {}) const;
    void addOrder(long client, const QString &number, int type, double amount,
                  const QString &description = QString()) const;

    // Runs `inDialog` once the purchase-order dialog is up modally; a dialog still up afterwards
    // is closed, so the test goes on. `dialogRan` tells whether it ran.
    void whileDialogUp(std::function<void(frmPOs &)> inDialog);
    bool dialogRan = false;
};

} // namespace zentrak::test
