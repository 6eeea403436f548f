// The client window's link from a project's purchase-order number to the client's order: the
// question when the client has no order of that number, the purchase-order dialog, and the
// project's units from the order.

#include "clients/frmClients.h"
#include "clients/frmPOs.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/VbError.h"

namespace zentrak {

namespace {
bool present(const Variant &v)
{
    return !v.isNull() && !v.isEmpty();
}
} // namespace

void frmClients::wirePOLink()
{
    on(QStringLiteral("txtPO"), Event::LostFocus, [this](EventArgs &) { txtPO_LostFocus(); });
    // After the rate has been rewritten in the money format.
    on(QStringLiteral("txtClientRate"), Event::LostFocus,
       [this](EventArgs &) { txtClientRate_LostFocus(); });
    on(QStringLiteral("cmdAddPO"), Event::Click, [this](EventArgs &a) { cmdAddPO_Click(a.index); });
}

bool frmClients::editingProject() const
{
    const int mode = editModeSlot(Projects);
    return isVisible() && CurrentTab() == Projects && (mode == EditModifying || mode == EditAdding);
}

Variant frmClients::projectClientID() const
{
    const Variant chosen = GetComboValue(control(QStringLiteral("cboClient")));
    if (present(chosen) && chosen.toLong() > 0)
        return chosen;
    return displayedClientID();
}

void frmClients::SetProjectHours(const PurchaseOrderTerms &order)
{
    try {
        double rate = mcurClientBillRate.toDouble();
        // While the project is edited the rate on screen is the project's rate.
        if (editingProject()) {
            double typed = 0;
            if (ReadAmount(control(QStringLiteral("txtClientRate")).Text(), typed))
                rate = typed;
        }
        const QString units = orderUnits(order.type, order.amount, rate);
        if (!units.isEmpty())
            control(QStringLiteral("txtProjectHours")).setText(units);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:SetProjectHours"), e);
    }
}

void frmClients::RecordPO(const Variant &clientID, const QString &number)
{
    try {
        const PurchaseOrderTerms order = GetPOData(clientID, number);
        if (order.found) {
            // The order's units are the project's from now on: shown now, they are what Save
            // stores, as the page shows them again afterwards.
            SetProjectHours(order);
            return;
        }
        gstrMsg = QStringLiteral("No Information Exists for this Purchase Order Number.") +
                  QStringLiteral("\r\n") +
                  QStringLiteral("Respond 'YES' to enter information about this PO -or-") +
                  QStringLiteral("\r\n") +
                  QStringLiteral("repsond 'NO' to enter a correct PO Number.");
        gintResponse = MsgBox(gstrMsg, vbQuestion + vbYesNo, gstrMsgTitle);
        if (gintResponse == vbYes) {
            AddPO(clientID, number);
            return;
        }
        Control &po = control(QStringLiteral("txtPO"));
        po.setText(QString());
        try {
            po.SetFocus();
        } catch (const VbError &) {
        }
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:RecordPO"), e);
    }
}

void frmClients::AddPO(const Variant &clientID, const QString &number)
{
    if (number.trimmed().isEmpty()) {
        warn(QStringLiteral("Please enter the Purchase Order Number first."),
             QStringLiteral("txtPO"));
        return;
    }
    if (!present(clientID)) {
        warn(QStringLiteral("Please add or select a client first."));
        return;
    }
    try {
        // The dialog works on the shared edit state; the project being edited, its pending
        // changes and the pages' positions are as they were once it has closed.
        runModalDialog([&] {
            frmPOs &dialog = frmPOs::instance();
            dialog.control(QStringLiteral("txtClientID")).setText(clientID.str());
            dialog.control(QStringLiteral("txtPONumber")).setText(number);
            dialog.Show(true);
        });
        // An order saved there brought the stored figures of its projects in step.
        m_projectsBehind = true;
        // The Purchase Orders page shows the new order (unless it is itself being edited).
        const int poMode = editModeSlot(PurchaseOrders);
        if (poMode != EditModifying && poMode != EditAdding) {
            LoadFieldsPOs();
            if (CurrentTab() == PurchaseOrders) {
                DisplayFields(PurchaseOrders);
                rtnShowRecordPosition(*this, PurchaseOrders);
            }
        }
        const PurchaseOrderTerms order = GetPOData(clientID, number);
        if (!order.found)
            return;
        rereadOwnFigures(clientID, number);
        control(QStringLiteral("cmdAddPO"), 1).setVisible(false);
        SetProjectHours(order);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:AddPO"), e);
    }
}

void frmClients::cmdAddPO_Click(int index)
{
    Q_UNUSED(index);
    AddPO(projectClientID(), control(QStringLiteral("txtPO")).Text());
}

void frmClients::txtPO_LostFocus()
{
    // Only an edit of the project asks: in viewing an answer could not be saved.
    const QString number = control(QStringLiteral("txtPO")).Text();
    if (!number.isEmpty() && editingProject())
        RecordPO(projectClientID(), number);
    // The contract total goes with the order now named, or with none.
    showEditedFigures();
}

void frmClients::txtClientRate_LostFocus()
{
    if (!editingProject())
        return;
    // Recomputes a dollar order's units from the typed rate; nothing here is ever reported.
    [this] {
        try {
            double rate = 0;
            if (!ReadAmount(control(QStringLiteral("txtClientRate")).Text(), rate) || rate <= 0)
                return;
            const QString number = control(QStringLiteral("txtPO")).Text();
            if (number.isEmpty())
                return;
            const PurchaseOrderTerms order = GetPOData(projectClientID(), number);
            if (!order.found || !present(order.type) || order.type.toInt() != 0)
                return;
            const QString units = orderUnits(order.type, order.amount, rate);
            if (!units.isEmpty())
                control(QStringLiteral("txtProjectHours")).setText(units);
        } catch (const std::exception &) {
        }
    }();
    // The contract total and the amount billed go with the rate.
    showEditedFigures();
}

} // namespace zentrak
