/*
 * Drives the client window for the acceptance tests the way a user would: it is opened through the
 * main window's Clients menu action and then worked through its toolbar, its tab control and its
 * fields. After each step the helpers pump the event loop, so the program's handlers have run
 * before the test reads any state. Most helpers reach the window through cw(), the single
 * frmClients instance, so they work only after openClients has loaded it. The Form overloads drive
 * the purchase-order dialog in the same way. addProject and addOrder write rows straight into the
 * database, and whileDialogUp runs test code once the dialog is up modally and then closes it.
 */
#include "ClientWindowFixture.h"
#include "support/WhenReady.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace zentrak::test {

frmClients &ClientWindowFixture::openClients()
{
    // Triggering the menu action runs the main window's handler; the event pass after it lets that
    // handler load and show the window before instance() is asked for it.
    window().ctl(QStringLiteral("mnuClients")).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    frmClients &w = frmClients::instance();
    // Making the window active lets its activation handling run and sends keyboard input to it;
    // the second event pass lets that handling finish before the test goes on.
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    return w;
}

frmClients &ClientWindowFixture::cw()
{
    return frmClients::instance();
}

Control &ClientWindowFixture::c(const QString &name, int index)
{
    // An index below zero, the default -1, looks the control up by name alone. An index of 0 or
    // more picks one element of a control array, as with cmdAddPO(1) or optType(0).
    return index >= 0 ? cw().control(name, index) : cw().control(name);
}

QString ClientWindowFixture::text(const char *name)
{
    return c(QLatin1String(name)).Text();
}

void ClientWindowFixture::tool(const char *key)
{
    tool(cw(), key);
}

void ClientWindowFixture::tool(Form &f, const char *key)
{
    f.toolbar()->click(QLatin1String(key));
    // The event pass lets the click handler's effects settle, so the button states and fields can
    // be read right after.
    QCoreApplication::processEvents();
}

bool ClientWindowFixture::enabled(const char *key)
{
    return enabled(cw(), key);
}

bool ClientWindowFixture::enabled(Form &f, const char *key)
{
    return f.toolbar()->buttonEnabled(QLatin1String(key));
}

QString ClientWindowFixture::clientStatus()
{
    // Panel 1 of the status bar holds the record position, such as "Record 1 of 2", or "Dataset is
    // Empty" when the page has no rows.
    return cw().statusBar()->panelText(1);
}

void ClientWindowFixture::page(int tab)
{
    // The tab index is the page: the tests use 0 for clients, 1 for projects, 2 for agencies and 3
    // for purchase orders.
    c(QStringLiteral("SSTab1")).setTab(tab);
    QCoreApplication::processEvents();
}

void ClientWindowFixture::enter(const char *field, const QString &value)
{
    enter(cw(), field, value);
}

void ClientWindowFixture::enter(Form &f, const char *field, const QString &value)
{
    Control &box = f.control(QLatin1String(field));
    QWidget *w = box.widget();
    // The field takes the focus first, so whatever the program does on entering it runs before any
    // text arrives.
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Only a text box is retyped; for any other kind of control the value is ignored, and the
    // field is only entered and left.
    if (box.kind() == ControlKind::TextBox)
        retype(box, value);
    // A box of several lines takes Tab as text: the focus moves on by itself.
    if (QWidget *now = QApplication::focusWidget()) {
        if (now->inherits("QPlainTextEdit"))
            now->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        else
            QTest::keyClick(now, Qt::Key_Tab);
    }
    // Leaving the field lets the program react to it; the tests then read the reformatted text,
    // for example "nv" shown as "NV".
    QCoreApplication::processEvents();
}

bool ClientWindowFixture::showRow(const char *field, const QString &value)
{
    // The search starts from the first row. The loop makes at most the record count plus one
    // passes and stops early once movenext leaves the record number unchanged, which happens on
    // the last row. With three rows it checks rows 1, 2 and 3; movenext on row 3 keeps the number
    // at 3, and the loop breaks.
    tool("movefirst");
    // The count and the record number are indexed by the current tab, so the same search works on
    // whichever page is shown.
    for (long i = 0; i <= glngRecordCount[cw().CurrentTab()]; ++i) {
        if (text(field) == value)
            return true;
        const long before = glngRecordNumber[cw().CurrentTab()];
        tool("movenext");
        if (glngRecordNumber[cw().CurrentTab()] == before)
            break;
    }
    // Checks the row the loop stopped on, after a break or after the last pass.
    return text(field) == value;
}

bool ClientWindowFixture::showClient(long id)
{
    return showRow("txtClientID", QString::number(id));
}

void ClientWindowFixture::addProject(long id, long client, const QString &name,
                                     const QList<Variant> &more) const
{
    // The three fixed values come first, then `more`, then nulls up to the nine columns. Two extra
    // values, for example, give five values followed by four nulls.
    QList<Variant> v{Variant(id), Variant(client), Variant(name)};
    v += more;
    while (v.size() < 9)
        v << Variant::null();
    exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, ProjectDescription, ProjectHours, "
                        "ClientBillRate, RateCode, PONumber, StartDate, EndDate) VALUES (?, ?, ?, "
                        "?, ?, ?, ?, ?, ?)"),
         v);
}

void ClientWindowFixture::addOrder(long client, const QString &number, int type, double amount,
                                   const QString &description) const
{
    // POType is passed as a short. The tests use 0 for a dollar order and 1 for an hours order.
    exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, Description) "
                        "VALUES (?, ?, ?, ?, ?)"),
         {Variant(client), Variant(number), Variant(short(type)), Variant(amount),
          Variant(description)});
}

void ClientWindowFixture::whileDialogUp(std::function<void(frmPOs &)> inDialog)
{
    // The action runs only once the dialog is loaded and shown modally, so it runs inside the
    // dialog's own modal loop.
    whenReady([] { return frmPOs::loaded() && frmPOs::instance().isModalShown(); },
              [this, inDialog] {
                  frmPOs &d = frmPOs::instance();
                  QApplication::setActiveWindow(&d);
                  QCoreApplication::processEvents();
                  inDialog(d);
                  dialogRan = true;
                  // inDialog may already have closed the dialog, so only a dialog that is still
                  // loaded is closed here.
                  if (frmPOs::loaded()) {
                      // The user leaves the dialog: whatever it still holds unsaved is abandoned.
                      if (changesPendingFor(frmPOs::instance()))
                          boxes.answer(vbYes);
                      frmPOs::instance().close();
                  }
              });
}

} // namespace zentrak::test
