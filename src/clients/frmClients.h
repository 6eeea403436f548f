#pragma once

// The client window: the clients, each client's projects with their figures, the staffing agencies
// and each client's purchase orders, on four pages of one record window. The client on display on
// the Clients page scopes the Projects and Purchase Orders pages; the Agencies page stands alone.
// Nothing here deletes a row, and IDs and purchase-order numbers never change once stored.
//
// The main window's Clients command opens it without blocking:   frmClients::instance().Show();
// (the load hides the main window; Return shows it again and unloads this window).

#include "clients/ProjectFigures.h"
#include "framework/RecordWindow.h"
#include "platform/forms/Form.h"

#include <QString>

namespace zentrak {

class frmClients : public FormInstance<frmClients, RecordWindow>
{
public:
    frmClients();

    // The pages, which are also the slots of the shared edit state.
    enum Page { Clients = 0, Projects = 1, Agencies = 2, PurchaseOrders = 3 };

    // --- Loading ---
    void LoadFields() override;
    // A display of the Projects page first reads the projects again, on the same project, when a
    // purchase order saved since has brought their stored figures in step.
    void DisplayFields(int tab) override;
    void LoadComboBoxes();
    void LoadFieldsProjects();
    void LoadFieldsAgencies();
    void LoadFieldsPOs();

    // --- Commands of the window's own ---
    void cmdNew() override;
    void mnuSort_Click(int index);
    void chkDisplayActiveOnly_Click();
    // The report chooser over the window's reports (the toolbar's Print runs the same).
    void mnuPrint_Click() { cmdPrint(); }
    void mnuPrintSetup_Click();
    void mnuAbout_Click();
    // What Search and Find Next of each page look for (frmClientsSearch.cpp).
    static RecordSearchSpec pageSearch();

    // The purchase order of the client with this number; not found for an empty client or number.
    PurchaseOrderTerms GetPOData(const Variant &clientID, const QString &number) const;

    // The ID of the client on display, or Null when none is.
    Variant displayedClientID() const;

    // --- The purchase-order link of the Projects page ---
    // The client a project's order belongs to: the one chosen in the project's client list, else
    // the client on display.
    Variant projectClientID() const;
    // The project's units from the order: a dollar order's amount over the client bill rate (the
    // rate typed while the project is edited, else the rate of the project displayed), an hours
    // order's amount.
    void SetProjectHours(const PurchaseOrderTerms &order);
    // The order of the client and number; when there is none, asks whether to add it.
    void RecordPO(const Variant &clientID, const QString &number);
    // The purchase-order dialog, preset with the client and number, then the units of the order.
    void AddPO(const Variant &clientID, const QString &number);
    void cmdAddPO_Click(int index);
    void txtPO_LostFocus();
    void txtClientRate_LostFocus();
    // Another client chosen for a project: refused, with the client put back, while the project
    // has time logged, since the entries name the client they were logged for.
    void cboClient_Click();
    // Whether the project being modified, on the client chosen, would leave time logged for its
    // stored client behind; `stored` receives that client's ID.
    bool movesLoggedTime(Variant &stored);
    // The refusal of such a move, naming the client the time was logged for.
    void warnLoggedTimeStays(const QString &clientName);
    // An order of `number` saved for `clientID` (by the purchase-order dialog) wrote the stored
    // figures of the project shown or being modified where it is stored on that order: its save
    // is then checked against the figures the program wrote, which are no other user's change.
    void rereadOwnFigures(const Variant &clientID, const QString &number);

    // While a project is added or modified its figures follow the page: the units typed or filled
    // from the order, the rate, the rate code and the client. What the page shows at Save is what
    // is stored, and what it shows again afterwards.
    void showEditedFigures();
    // The units label of the rate code the page shows (see projectRateCode).
    void showUnitsLabel();
    // The units label and the figures worked out from the page or from the stored project.
    void showProjectFigures(const ProjectFigures &f);
    // The rate code a save of the project stores: the one chosen; while modifying with none chosen
    // (a code no longer offered), the stored one; else Null.
    Variant projectRateCode() const;

    // Kept from the project last displayed, for the purchase-order figures.
    short mintRateCode = -1;
    long mlngClientID = 0;
    VbCurrency mcurClientBillRate;

protected:
    void Form_Load() override;
    void activated() override;
    void setUpWindow() override;
    void fillLists(int tab) override;
    void newRecordDefaults(int tab) override;
    void copyRecordToFields(int tab, Recordset &rs) override;
    bool windowChecks(int tab) override;
    bool UpdateFields(int tab) override;
    void afterSave(int tab) override;
    Control *firstField(int tab) override;
    void tabSwitched(int previousTab) override;

private:
    void wireFieldEvents();
    void wirePOLink();
    bool editingProject() const;
    void showProject(Recordset &rs);
    void showPurchaseOrder(Recordset &rs);
    // Reads the page's fields into their columns; false after telling the user which field is
    // wrong.
    bool readPage(int tab, QList<QPair<QString, Variant>> &values);
    // The number of the record found deleted under the page's edit, where no record holds it now;
    // 0 where another has taken it.
    long freeNumberOfDeleted(int tab);
    // A project kept as a new record after another user deleted it, under another client than
    // the one on display (the user chose it, or the one it had is gone): that client is shown,
    // with its projects, so that the kept project is among the rows as any kept record is.
    void showClientOfKeptProject(Recordset *rs);
    // The row of the re-read page whose key column holds the key, when there is one (true);
    // else its first row.
    bool moveToKey(int tab, const QString &keyColumn, const Variant &key);
    void warn(const QString &message, const QString &focusControl = QString());
    void applySortMarks();
    // Whether the field's binding keeps the stored value while modifying with the field blank.
    bool keepsStoredWhenBlank(const QString &name) const;
    bool sortByStartDate() const { return m_sortByStartDate; }

    bool m_sortByStartDate = false;
    bool m_restoring = false;
    // The lists are being filled again: what they select meanwhile is no choice of the user's.
    bool m_fillingLists = false;
    // A purchase order was saved since the projects were read: their stored figures may have
    // moved under the open list.
    bool m_projectsBehind = false;

    // The units used and hours credited of the time log, for the project, client and rate code
    // they were last read for.
    struct TimeLogFigures
    {
        bool read = false;
        long project = 0;
        long client = 0;
        short rateCode = -1;
        double used = 0;
        double credit = 0;
    };
    TimeLogFigures m_timeLogFigures;
    // The purchase order last looked up, for the client and number it was looked up by: the
    // figures of a project being edited follow the order its page names without asking again at
    // every key.
    struct LookedUpOrder
    {
        bool read = false;
        Variant client;
        QString number;
        PurchaseOrderTerms terms;
    };
    mutable LookedUpOrder m_lookedUpOrder;
    // The order of the client and number, as last looked up when it was these.
    PurchaseOrderTerms orderNamed(const Variant &clientID, const QString &number) const;
};

} // namespace zentrak
