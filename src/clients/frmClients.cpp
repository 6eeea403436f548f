/*
 * Builds and runs the four-page window for clients, projects, agencies and purchase orders. The
 * page is described to the RecordWindow framework by tables of controls, menus and field bindings,
 * and the framework's hooks are overridden to load each page's recordset, show its row, check and
 * read typed values, and write them. The Clients page drives two others: showing a client, in
 * copyRecordToFields, reloads that client's projects and orders, keyed by displayedClientID.
 * Project figures are worked out by projectFigures from the row, or from the typed text while
 * editing. m_timeLogFigures and m_lookedUpOrder cache lookups between keystrokes, m_projectsBehind
 * marks the projects list stale after an order's save, and m_restoring and m_fillingLists silence
 * handlers during the window's own changes.
 */
#include "clients/frmClients.h"
#include "clients/frmPOs.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/frmAbout.h"
#include "framework/modDataControls.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "framework/modSendEMail.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Widgets.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "reports/modReports.h"

#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>
#include <cmath>

namespace zentrak {

namespace {

// The caption of the window, handed to the framework in windowSpec.
const QString kTitle = QStringLiteral("Client/Agent/Project Information");
// Name of the tab control; page() appends ":n" to it to name the container of page n.
const QString kTabs = QStringLiteral("SSTab1");

// --- Layout, twips. The tab control fills the window between the toolbar and the status bar;
// page coordinates are those of the tab control. Each row has its label on the left, right-aligned
// against the boxes; a second pair on a row has its label between the two boxes.
constexpr int kTabLeft = 60;
// Starts 60 twips below the 630-twip toolbar.
constexpr int kTabTop = 690;
// 60 + 9390 ends at 9450, inside the 9480-twip design width.
constexpr int kTabWidth = 9390;
// 690 + 5460 ends at 6150, above the 375-twip status bar of the 6540-twip design height.
constexpr int kTabHeight = 5460;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1860;
// Label left plus label width plus a 60-twip gap: 120 + 1860 + 60 = 2040.
constexpr int kBoxLeft = 2040;
constexpr int kBoxHeight = 315;
// A wide box spans 2040 to 8940.
constexpr int kWideBox = 6900;
// A second pair's label runs from 3300 to 5940, and its box starts 60 twips later at 6000.
constexpr int kPairLabelLeft = 3300;
constexpr int kPairLabelWidth = 2640;
constexpr int kPairBoxLeft = 6000;

// Row 0 is at 540 and rows step by 450 by default, so row 3 is at 1890; the Projects page passes
// 405, putting its row 10 at 4590.
int rowTop(int row, int step = 450)
{
    return 540 + row * step;
}

QString page(int tab)
{
    // For example, page(2) gives "SSTab1:2", the container the framework places the control on.
    return kTabs + QLatin1Char(':') + QString::number(tab);
}

void label(QList<ControlDef> &t, const QString &name, const QString &caption, int left, int top,
           int width, int tab, int align = 1)
{
    // The caption is lowered by 30 twips so a 255-high label is centred on a 315-high box: (315 -
    // 255) / 2 = 30.
    t.append({name, ControlKind::Label, caption, left, top + 30, width, 255, page(tab), align});
}

void box(QList<ControlDef> &t, const QString &name, int left, int top, int width, int tab,
         int style = 0, int height = kBoxHeight)
{
    // Style 1 is passed only for txtRemainingHours and txtNotes; setUpWindow later handles
    // txtRemainingHours as a QPlainTextEdit.
    t.append({name, ControlKind::TextBox, QString(), left, top, width, height, page(tab), style});
}

void list(QList<ControlDef> &t, const QString &name, int left, int top, int width, int tab)
{
    // Lists are given the same height as boxes so they line up on a row.
    t.append({name, ControlKind::ComboBox, QString(), left, top, width, kBoxHeight, page(tab), 2});
}

// The address block the Clients and Agencies pages share, from the row of "Address Line 1:".
void addressRows(QList<ControlDef> &t, int tab, int firstRow, const QString &prefix,
                 const QStringList &names)
{
    // names: address 1, address 2, city, state, ZIP, phone, extension, FAX, e-mail
    int row = firstRow;
    // Five rows from firstRow: the Clients page starts at row 4 and ends at row 8 (top 4140); the
    // Agencies page starts at row 3.
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("Addr1"),
          QStringLiteral("Address Line 1:"), kLabelLeft, rowTop(row), kLabelWidth, tab);
    box(t, names[0], kBoxLeft, rowTop(row), kWideBox, tab);
    ++row;
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("Addr2"),
          QStringLiteral("Address Line 2:"), kLabelLeft, rowTop(row), kLabelWidth, tab);
    box(t, names[1], kBoxLeft, rowTop(row), kWideBox, tab);
    ++row;
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("City"),
          QStringLiteral("City, State, ZIP"), kLabelLeft, rowTop(row), kLabelWidth, tab);
    // City, state and ZIP share one row with 60-twip gaps: 2040–5640, 5700–6300, 6360–7860.
    box(t, names[2], kBoxLeft, rowTop(row), 3600, tab);
    box(t, names[3], 5700, rowTop(row), 600, tab);
    box(t, names[4], 6360, rowTop(row), 1500, tab);
    ++row;
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("Phone"), QStringLiteral("Phone:"),
          kLabelLeft, rowTop(row), kLabelWidth, tab);
    // Phone, extension and FAX share a row; the FAX box ends at 6600 + 1800 = 8400.
    box(t, names[5], kBoxLeft, rowTop(row), 1800, tab);
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("Ext"), QStringLiteral("Extension:"),
          3900, rowTop(row), 1020, tab);
    box(t, names[6], 4980, rowTop(row), 900, tab);
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("FAX"), QStringLiteral("FAX:"), 5940,
          rowTop(row), 600, tab);
    box(t, names[7], 6600, rowTop(row), 1800, tab);
    ++row;
    label(t, QStringLiteral("lbl") + prefix + QStringLiteral("EMail"),
          QStringLiteral("E-Mail Address:"), kLabelLeft, rowTop(row), kLabelWidth, tab);
    box(t, names[8], kBoxLeft, rowTop(row), kWideBox, tab);
}

QList<ControlDef> controlTable()
{
    // Entries on a page are given in page coordinates. The option buttons name the frame fraType
    // as their parent, so their coordinates are relative to that frame.
    QList<ControlDef> t;
    t.append({QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0, 0, 0, 630});
    t.append({QStringLiteral("ImageList1"), ControlKind::ImageList, QString()});
    // The four captions make pages 0 to 3, in the same order as the tables in tableOf and the ID
    // fields in idFieldOf.
    t.append({kTabs, ControlKind::TabControl,
              QStringLiteral("Clients|Projects|Agencies|Purchase Orders"), kTabLeft, kTabTop,
              kTabWidth, kTabHeight});

    // Clients.
    label(t, QStringLiteral("lblClientID"), QStringLiteral("Client ID:"), kLabelLeft, rowTop(0),
          kLabelWidth, 0);
    // The ID box is only wide enough for a number; its binding is passive, so the framework does
    // not write it to the table.
    box(t, QStringLiteral("txtClientID"), kBoxLeft, rowTop(0), 1095, 0);
    label(t, QStringLiteral("lblActive"), QStringLiteral("Client is Active:"), 6240, rowTop(0),
          1500, 0);
    // The box alone shows, right of its label; its own caption does not.
    t.append({QStringLiteral("chkActive"), ControlKind::CheckBox,
              QStringLiteral("Client is Active"), 7800, rowTop(0) + 30, 255, 255, page(0)});
    label(t, QStringLiteral("lblName"), QStringLiteral("Client Name:"), kLabelLeft, rowTop(1),
          kLabelWidth, 0);
    box(t, QStringLiteral("txtClientName"), kBoxLeft, rowTop(1), kWideBox, 0);
    label(t, QStringLiteral("lblAccountManager"), QStringLiteral("Account Manager:"), kLabelLeft,
          rowTop(2), kLabelWidth, 0);
    box(t, QStringLiteral("txtAccountManager"), kBoxLeft, rowTop(2), kWideBox, 0);
    label(t, QStringLiteral("lblClientContact"), QStringLiteral("Client Contact:"), kLabelLeft,
          rowTop(3), kLabelWidth, 0);
    box(t, QStringLiteral("txtClientContact"), kBoxLeft, rowTop(3), kWideBox, 0);
    addressRows(t, 0, 4, QStringLiteral("Client"),
                {QStringLiteral("txtAddr1"), QStringLiteral("txtAddr2"), QStringLiteral("txtCity"),
                 QStringLiteral("txtState"), QStringLiteral("txtZIP"), QStringLiteral("txtPhone"),
                 QStringLiteral("txtExt"), QStringLiteral("txtFAX"), QStringLiteral("txtEmail")});

    // Projects: a closer row pitch for its eleven rows.
    auto prow = [](int row) { return rowTop(row, 405); };
    label(t, QStringLiteral("lblProjectID"), QStringLiteral("Project ID:"), kLabelLeft, prow(0),
          kLabelWidth, 1);
    box(t, QStringLiteral("txtProjectID"), kBoxLeft, prow(0), 1095, 1);
    // The filter box is ticked by setUpWindow before any projects load; its click reloads the
    // list.
    t.append({QStringLiteral("chkDisplayActiveOnly"), ControlKind::CheckBox,
              QStringLiteral("Display Active Projects only"), 4560, prow(0) + 15, 3000, 285,
              page(1)});
    label(t, QStringLiteral("lblProjectDesc"), QStringLiteral("Project Description:"), kLabelLeft,
          prow(1), kLabelWidth, 1);
    box(t, QStringLiteral("txtProjectDesc"), kBoxLeft, prow(1), kWideBox, 1);
    label(t, QStringLiteral("lblClient"), QStringLiteral("Client Name:"), kLabelLeft, prow(2),
          kLabelWidth, 1);
    list(t, QStringLiteral("cboClient"), kBoxLeft, prow(2), 4500, 1);
    label(t, QStringLiteral("lblAgency"), QStringLiteral("Agency Name:"), kLabelLeft, prow(3),
          kLabelWidth, 1);
    list(t, QStringLiteral("cboAgency"), kBoxLeft, prow(3), 4500, 1);
    label(t, QStringLiteral("lblPO"), QStringLiteral("P.O. Number:"), kLabelLeft, prow(4),
          kLabelWidth, 1);
    box(t, QStringLiteral("txtPO"), kBoxLeft, prow(4), 2100, 1);
    t.append({QStringLiteral("cmdAddPO(0)"), ControlKind::CommandButton,
              QStringLiteral("Add PO Information"), 4260, prow(4), 2100, kBoxHeight, page(1), 0,
              false});
    // The four figures of the contract on one row.
    label(t, QStringLiteral("lblProjectUnits"), QStringLiteral("Project Hours:"), kLabelLeft,
          prow(5), kLabelWidth, 1);
    // The four figures sit on one row: 2040–3090, 3840–4890, 6060–7110 and 8220–9270. The last
    // ends inside the 9390-wide tab.
    box(t, QStringLiteral("txtProjectHours"), kBoxLeft, prow(5), 1050, 1);
    label(t, QStringLiteral("lblUsed"), QStringLiteral("Used:"), 3120, prow(5), 660, 1);
    box(t, QStringLiteral("txtUsed"), 3840, prow(5), 1050, 1);
    label(t, QStringLiteral("lblRemaining"), QStringLiteral("Remaining:"), 4920, prow(5), 1080, 1);
    // Style 1: setUpWindow turns off the scroll bars of this box and right-aligns its text.
    box(t, QStringLiteral("txtRemainingHours"), 6060, prow(5), 1050, 1, 1);
    label(t, QStringLiteral("lblCredit"), QStringLiteral("Credit Hrs:"), 7140, prow(5), 1020, 1);
    box(t, QStringLiteral("txtCreditHours"), 8220, prow(5), 1050, 1);
    label(t, QStringLiteral("lblStartDate"), QStringLiteral("Start Date:"), kLabelLeft, prow(6),
          kLabelWidth, 1);
    box(t, QStringLiteral("txtStartDate"), kBoxLeft, prow(6), 1215, 1);
    label(t, QStringLiteral("lblEndDate"), QStringLiteral("End Date:"), kPairLabelLeft, prow(6),
          kPairLabelWidth, 1);
    box(t, QStringLiteral("txtEndDate"), kPairBoxLeft, prow(6), 1215, 1);
    label(t, QStringLiteral("lblClientRate"), QStringLiteral("Client Bill Rate:"), kLabelLeft,
          prow(7), kLabelWidth, 1);
    box(t, QStringLiteral("txtClientRate"), kBoxLeft, prow(7), 1215, 1);
    label(t, QStringLiteral("lblAgencyRate"), QStringLiteral("Agency Bill Rate:"), kPairLabelLeft,
          prow(7), kPairLabelWidth, 1);
    box(t, QStringLiteral("txtAgencyRate"), kPairBoxLeft, prow(7), 1215, 1);
    label(t, QStringLiteral("lblRateCode"), QStringLiteral("Client Bill Units:"), kLabelLeft,
          prow(8), kLabelWidth, 1);
    list(t, QStringLiteral("cboRateCode"), kBoxLeft, prow(8), 1215, 1);
    label(t, QStringLiteral("lblContractTotal"), QStringLiteral("Contract Total $ Estimate:"),
          kPairLabelLeft, prow(8), kPairLabelWidth, 1);
    box(t, QStringLiteral("txtContractTotalDollar"), kPairBoxLeft, prow(8), 1500, 1);
    label(t, QStringLiteral("lblQBItemCode"), QStringLiteral("Quickbook Item:"), kLabelLeft,
          prow(9), kLabelWidth, 1);
    box(t, QStringLiteral("txtQBItemCode"), kBoxLeft, prow(9), 1215, 1);
    label(t, QStringLiteral("lblTotalBilled"), QStringLiteral("Total Amout Billed:"),
          kPairLabelLeft, prow(9), kPairLabelWidth, 1);
    box(t, QStringLiteral("txtTotalBilled"), kPairBoxLeft, prow(9), 1500, 1);
    label(t, QStringLiteral("lblNotes"), QStringLiteral("Project Notes:"), kLabelLeft, prow(10),
          kLabelWidth, 1);
    // The notes box is the only one taller than a row: 780 twips, style 1.
    box(t, QStringLiteral("txtNotes"), kBoxLeft, prow(10), kWideBox, 1, 1, 780);

    // Agencies.
    label(t, QStringLiteral("lblAgencyID"), QStringLiteral("Agency ID:"), kLabelLeft, rowTop(0),
          kLabelWidth, 2);
    box(t, QStringLiteral("txtAgencyID"), kBoxLeft, rowTop(0), 1095, 2);
    label(t, QStringLiteral("lblAgencyActive"), QStringLiteral("Agency is Active:"), 6240,
          rowTop(0), 1500, 2);
    // Same layout as chkActive on the Clients page: the box stands at 7800 and the label before it
    // supplies the caption.
    t.append({QStringLiteral("chkAgencyActive"), ControlKind::CheckBox,
              QStringLiteral("Client is Active"), 7800, rowTop(0) + 30, 255, 255, page(2)});
    label(t, QStringLiteral("lblAgencyName"), QStringLiteral("Agency Name:"), kLabelLeft, rowTop(1),
          kLabelWidth, 2);
    box(t, QStringLiteral("txtAgencyName"), kBoxLeft, rowTop(1), kWideBox, 2);
    label(t, QStringLiteral("lblAgencyManager"), QStringLiteral("Account Manager:"), kLabelLeft,
          rowTop(2), kLabelWidth, 2);
    box(t, QStringLiteral("txtAgencyManager"), kBoxLeft, rowTop(2), kWideBox, 2);
    // The agency block starts one row earlier than the client's, since agencies have no contact
    // row.
    addressRows(t, 2, 3, QStringLiteral("Agency"),
                {QStringLiteral("txtAgencyAddr1"), QStringLiteral("txtAgencyAddr2"),
                 QStringLiteral("txtAgencyCity"), QStringLiteral("txtAgencyState"),
                 QStringLiteral("txtAgencyZIP"), QStringLiteral("txtAgencyPhone"),
                 QStringLiteral("txtAgencyExt"), QStringLiteral("txtAgencyFAX"),
                 QStringLiteral("txtAgencyEMail")});

    // Purchase Orders.
    t.append({QStringLiteral("lblClientName"), ControlKind::Label, QString(), kLabelLeft, 480, 9150,
              330, page(3), 2});
    // The frame starts at 960 and ends at 1620, above the first order row at 1800.
    t.append({QStringLiteral("fraType"), ControlKind::Frame, QStringLiteral("PO Type"), kBoxLeft,
              960, 5400, 660, page(3)});
    // The two option buttons are coordinates inside fraType and share it, so choosing one clears
    // the other.
    t.append({QStringLiteral("optType(0)"), ControlKind::OptionButton,
              QStringLiteral("PO Specifies Dollars"), 240, 285, 2400, 285,
              QStringLiteral("fraType")});
    t.append({QStringLiteral("optType(1)"), ControlKind::OptionButton,
              QStringLiteral("PO Specifies Hours"), 2880, 285, 2400, 285,
              QStringLiteral("fraType")});
    // The order rows start below the frame and step by 450: PO Number at 1800, Description at
    // 3600.
    const int poTop = 1800;
    auto porow = [poTop](int row) { return poTop + row * 450; };
    label(t, QStringLiteral("lblPONumber"), QStringLiteral("PO Number:"), kLabelLeft, porow(0),
          kLabelWidth, 3);
    box(t, QStringLiteral("txtPONumber"), kBoxLeft, porow(0), 2100, 3);
    label(t, QStringLiteral("lblPODate"), QStringLiteral("PO Date:"), kLabelLeft, porow(1),
          kLabelWidth, 3);
    box(t, QStringLiteral("txtPODate"), kBoxLeft, porow(1), 1215, 3);
    label(t, QStringLiteral("lblPOEndDate"), QStringLiteral("PO End Date:"), kLabelLeft, porow(2),
          kLabelWidth, 3);
    box(t, QStringLiteral("txtPOEndDate"), kBoxLeft, porow(2), 1215, 3);
    label(t, QStringLiteral("lblType"), QStringLiteral("Dollar Amount:"), kLabelLeft, porow(3),
          kLabelWidth, 3);
    box(t, QStringLiteral("txtDollarAmount"), kBoxLeft, porow(3), 1500, 3);
    label(t, QStringLiteral("lblDescription"), QStringLiteral("Description:"), kLabelLeft, porow(4),
          kLabelWidth, 3);
    box(t, QStringLiteral("txtDescription"), kBoxLeft, porow(4), kWideBox, 3);
    // The button sits 150 twips below where a sixth row would start, at 4200.
    t.append({QStringLiteral("cmdAddPO(1)"), ControlKind::CommandButton,
              QStringLiteral("Add A New Purchase Order for this Client"), kBoxLeft, porow(5) + 150,
              4200, 420, page(3), 0, false});

    t.append({QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString(), 0, 0, 0, 375});
    return t;
}

QList<MenuDef> menuTable()
{
    // mnuSortOptions is disabled in Form_Load and enabled by tabSwitched only while the Projects
    // page shows; mnuSort(0) and (1) are the two sort orders mnuSort_Click switches between.
    const QString view = QStringLiteral("mnuSortOptions");
    const QString help = QStringLiteral("mnuHelp");
    // The shared file menu of record windows comes first; this window adds View and Help.
    return printingRecordFileMenu() +
           QList<MenuDef>{
               {view, QStringLiteral("&View")},
               {QStringLiteral("mnuSort(0)"), QStringLiteral("Sort by Project &Name"), view, true,
                QString(), true},
               {QStringLiteral("mnuSort(1)"), QStringLiteral("Sort by Start &Date"), view},
               {help, QStringLiteral("&Help")},
               {QStringLiteral("mnuContents"), QStringLiteral("Help &Topics"), help},
               {QStringLiteral("mnuSupport"), QStringLiteral("&Technical Support"), help, false},
               {QStringLiteral("mnuWeb1"), QStringLiteral("Web1"), help, false},
               {QStringLiteral("mnuWeb2"), QStringLiteral("Web2"), help, false},
               {QStringLiteral("mnuD31"), QStringLiteral("-"), help},
               {QStringLiteral("mnuAbout"), QStringLiteral("&About Program"), help},
           };
}

// Every entry field of the four pages in tab order, with its column and status prompt.
QList<FieldBinding> fieldTable()
{
    // Text bindings on the Clients and Agencies pages are shown by the framework's own copy. The
    // DisplayOnly ones are shown by showProject and showPurchaseOrder. readPage reads every page
    // itself.
    const auto T = Bind::Text;
    const auto S = Bind::DisplayOnly;  // shown by the window's own display
    // Fields with this flag are read with readDate on save and reformatted on losing focus.
    const int date = field::HoldsDate; // read by the window as every date field is
    // clang-format off
    return {
        {"txtClientID", 0, "ID", T, "Client ID", {}, {}, {}, field::Passive},
        {"chkActive", 0, "IsActive", Bind::Check, "Client is Active"},
        {"txtClientName", 0, "ClientName", T, "Please enter the Client Name"},
        {"txtAccountManager", 0, "AccountManager", T, "Please enter the Account Manager"},
        {"txtClientContact", 0, "ClientContact", T, "Please enter the Client Contact Name"},
        {"txtAddr1", 0, "Address1", T, "Please enter the Address Line 1"},
        {"txtAddr2", 0, "Address2", T, "Please enter the Address Line 2"},
        {"txtCity", 0, "City", T, "Please enter the City"},
        {"txtState", 0, "State", T, "Please enter the State"},
        {"txtZIP", 0, "ZIP", T, "Please enter the Zip Code"},
        {"txtPhone", 0, "Phone", T, "Please enter the Phone Number"},
        {"txtExt", 0, "Ext", T, "Please enter the Extension"},
        {"txtFAX", 0, "FAX", T, "Please enter the Fax Number"},
        {"txtEmail", 0, "EMail", T, "Please enter the Email Address"},

        {"txtProjectID", 1, "ID", S, "Project ID", {}, {}, {}, field::Passive},
        {"txtProjectDesc", 1, "ProjectDescription", S, "Please enter the Project Description"},
        {"cboClient", 1, "ClientID", S, "Please select a Select Client Name"},
        {"cboAgency", 1, "Agency", S, "Please select a Select Agency Name"},
        {"txtPO", 1, "PONumber", S, "Please enter the Purchase Order Number"},
        {"txtProjectHours", 1, "ProjectHours", S, "Please enter the Total Project Hours"},
        {"txtRemainingHours", 1, "RemainingHours", S, "Please enter the Project Hours Remaining"},
        {"txtStartDate", 1, "StartDate", S, "Please enter the Project Start Date", {}, {}, {}, date},
        {"txtEndDate", 1, "EndDate", S, "Please enter the Project End Date", {}, {}, {}, date},
        {"txtClientRate", 1, "ClientBillRate", S, "Please enter the Client Bill Rate"},
        {"txtAgencyRate", 1, "AgencyBillRate", S, "Please enter the Agency Bill Rate"},
        // A rate code no longer offered leaves the list blank: a modified project keeps it.
        {"cboRateCode", 1, "RateCode", S, "Please select a Billing Rate", {}, {}, {},
         field::KeepWhenBlank},
        {"txtQBItemCode", 1, "QBItemCode", S, "Please enter the Quickbooks Item Code"},
        {"txtNotes", 1, "Notes", S, "Please enter the Project Notes"},

        {"txtAgencyID", 2, "ID", T, "Agency ID", {}, {}, {}, field::Passive},
        {"chkAgencyActive", 2, "IsActive", Bind::Check, "Agency is Active"},
        {"txtAgencyName", 2, "AgencyName", T, "Please enter the Agency Name"},
        {"txtAgencyManager", 2, "AccountManager", T, "Please enter the Agency Account Manager"},
        {"txtAgencyAddr1", 2, "Address1", T, "Please enter the Address Line 1"},
        {"txtAgencyAddr2", 2, "Address2", T, "Please enter the Address Line 2"},
        {"txtAgencyCity", 2, "City", T, "Please enter the City"},
        {"txtAgencyState", 2, "State", T, "Please enter the State"},
        {"txtAgencyZIP", 2, "ZIP", T, "Please enter the Zipcode"},
        {"txtAgencyPhone", 2, "Phone", T, "Please enter the Phone Number"},
        {"txtAgencyExt", 2, "Ext", T, "Please enter the Extension"},
        {"txtAgencyFAX", 2, "FAX", T, "Please enter the FAX Number"},
        {"txtAgencyEMail", 2, "EMail", T, "Please enter the Email Address"},

        {"txtPONumber", 3, "PONumber", S, "Please enter the Purchase Order Number"},
        {"optType(0)", 3, "POType", S, "Please select a Dollars or Hours"},
        {"txtPODate", 3, "PODate", S, "Please enter the Purchase Order Date", {}, {}, {}, date},
        {"txtPOEndDate", 3, "POEndDate", S, "Please enter the Project End Date", {}, {}, {}, date},
        {"txtDollarAmount", 3, "DollarAmount", S, "Please enter the Project Dollars"},
        {"txtDescription", 3, "Description", S, "Please enter the Project Description"},
    };
    // clang-format on
}

// Gathers everything the framework needs to build the window: the three tables, the tab control
// and its four pages, the bindings, the print action (the report menu for this window) and the
// search.
RecordWindowSpec windowSpec()
{
    RecordWindowSpec s;
    s.fixedBorder = true;
    s.title = kTitle;
    s.buttonSet = kButtonsClients;
    s.designWidth = 9480;
    s.designHeight = 6540;
    s.controls = controlTable();
    s.menus = menuTable();
    s.tabControl = kTabs;
    s.tabCount = 4;
    s.sizeCode = 1;
    s.fields = fieldTable();
    s.closeAction = CloseAction::RunReturn;
    s.noRecordsBox = false;
    s.hidesMainWindow = true;
    s.print = [] { ShowReportMenu(QStringLiteral("frmClients")); };
    s.search = frmClients::pageSearch();
    // The pages' rows are read by the window itself; what each page's record refers to.
    const auto client = [](const QString &shownBy = {}) {
        return RecordReference{QStringLiteral("ClientID"),
                               QStringLiteral("Clients"),
                               QStringLiteral("ID"),
                               QStringLiteral("client"),
                               shownBy,
                               QStringLiteral("ClientName")};
    };
    // Only the Projects and Purchase Orders pages name references; Clients and Agencies refer to
    // nothing.
    s.tabs = {TabSpec{}, TabSpec{}, TabSpec{}, TabSpec{}};
    s.tabs[1].references = {
        client(),
        {QStringLiteral("Agency"), QStringLiteral("Agencies"), QStringLiteral("ID"),
         QStringLiteral("agency"), QString(), QStringLiteral("AgencyName")},
        {QStringLiteral("RateCode"), QStringLiteral("RateCodes"), QStringLiteral("RateCode"),
         QStringLiteral("billing rate"), QString(), QStringLiteral("Description")},
    };
    // An order belongs to the client on display.
    s.tabs[3].references = {client(QStringLiteral("txtClientName"))};
    return s;
}

bool present(const Variant &v)
{
    // Null and Empty both count as absent, so a missing column value is never read as 0.
    return !v.isNull() && !v.isEmpty();
}

bool isDuplicate(const VbError &e)
{
    // Recognised by error number or by wording in the description, case-insensitive, so engines
    // that report a key clash in different ways are all caught.
    return e.number == vberr::DuplicateKey ||
           e.description.contains(QLatin1String("duplicate"), Qt::CaseInsensitive) ||
           e.description.contains(QLatin1String("Violation of Primary Key"), Qt::CaseInsensitive);
}

// The field that shows the ID of a page's record (the clients, projects and agencies pages).
QString idFieldOf(int tab)
{
    // Callers pass only pages 0 to 2: the orders page has no ID field, and its rows are keyed by
    // PONumber.
    static const char *const fields[] = {"txtClientID", "txtProjectID", "txtAgencyID"};
    return QLatin1String(fields[tab]);
}

const char *tableOf(int tab)
{
    // Indexed by page number, in the order of the tab captions.
    static const char *const tables[] = {"Clients", "Projects", "Agencies", "POs"};
    return tables[tab];
}

QString textOf(const Control &c)
{
    QString t = c.Text();
    // Callers always get a non-null string, so an unset box reads as "" and never as a null
    // QString.
    return t.isNull() ? QString(QLatin1String("")) : t;
}

// Whether the list stands on one of its rows.
bool onRow(Recordset *rs)
{
    try {
        // A missing recordset, an empty one, or one past either end is not on a row. Any VbError
        // from asking also counts as not on a row.
        return rs && rs->RecordCount() > 0 && !rs->BOF() && !rs->EOF_();
    } catch (const VbError &) {
        return false;
    }
}

// The largest amount a currency column holds.
constexpr double kLargestCurrency = 922337203685477.0;

} // namespace

// The whole layout and behaviour spec is built once per window instance and handed to the
// framework.
frmClients::frmClients() : FormInstance(QStringLiteral("frmClients"), windowSpec()) {}

// --- Load and activation ---

void frmClients::Form_Load()
{
    // Every opening starts afresh: active projects only, sorted by name, the View menu off until
    // the Projects page is shown. The box is ticked before the records load, so the first list of
    // projects is already the filtered one.
    m_sortByStartDate = false;
    try {
        // The framework loads first and builds the controls. Events are wired only after that,
        // since the handlers look up controls by name.
        RecordWindow::Form_Load();
        wireFieldEvents();
        // The View menu sorts projects only; tabSwitched enables it again on the Projects page.
        control(QStringLiteral("mnuSortOptions")).setEnabled(false);
    } catch (const VbError &e) {
        // A failure is reported under this routine's name and the window stays open.
        UnexpectedError(QStringLiteral("frmClients:Form_Load"), e);
    }
}

void frmClients::setUpWindow()
{
    RecordWindow::setUpWindow();
    // One window font for everything; the heading and the frame get their own cuts of it below.
    const QFont font = windowFont();
    setFont(font);
    if (Control *heading = findControl(QStringLiteral("lblClientName"))) {
        // The heading's larger cut, sized in pixels as the design font is.
        QFont bold = font;
        // Pixel size, not point size, so the heading keeps the design's size whatever the screen's
        // resolution.
        bold.setPixelSize(13);
        bold.setBold(true);
        bold.setItalic(true);
        heading->widget()->setFont(bold);
        heading->widget()->setStyleSheet(QStringLiteral("color: #0000FF"));
    }
    // The bold blue style is for the frame's own caption.
    for (const char *name : {"fraType"}) {
        if (Control *c = findControl(QLatin1String(name))) {
            QFont bold = font;
            bold.setBold(true);
            c->widget()->setFont(bold);
            c->widget()->setStyleSheet(QStringLiteral("QGroupBox { color: #0000FF }"));
            // In Qt a font set on a widget passes down to its children, so the option buttons
            // inside the frame get the plain font back.
            for (QWidget *child : c->widget()->findChildren<QWidget *>())
                child->setFont(font);
        }
    }
    // Right-aligned: the IDs, the order number, the dates, the rates and amounts, the figures.
    for (const char *name :
         {"txtClientID", "txtProjectID", "txtAgencyID", "txtPONumber", "txtPODate", "txtPOEndDate",
          "txtDollarAmount", "txtProjectHours", "txtStartDate", "txtEndDate", "txtClientRate",
          "txtAgencyRate", "txtUsed", "txtCreditHours", "txtContractTotalDollar",
          "txtTotalBilled"}) {
        // Only line edits take an alignment here; a control of any other kind in the list is left
        // as it is.
        if (Control *c = findControl(QLatin1String(name)))
            if (auto *edit = qobject_cast<QLineEdit *>(c->widget()))
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The remainder's box takes several lines but shows one figure: no scroll bars.
    if (auto *remaining =
            qobject_cast<QPlainTextEdit *>(control(QStringLiteral("txtRemainingHours")).widget())) {
        // The scroll bar policies and alignment apply only if the box really is a QPlainTextEdit;
        // otherwise this block is skipped.
        remaining->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        remaining->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QTextOption right = remaining->document()->defaultTextOption();
        right.setAlignment(Qt::AlignRight);
        remaining->document()->setDefaultTextOption(right);
    }
    // The flag makes chkDisplayActiveOnly_Click return at once. Ticking the box here neither asks
    // about pending changes nor reloads projects.
    m_restoring = true;
    control(QStringLiteral("chkDisplayActiveOnly")).setValue(Variant(short(1)));
    m_restoring = false;
}

void frmClients::activated()
{
    // The framework has made the rules in memory this window's own again.
    // The ID field stands on the Clients page; moving the focus there from another page would
    // leave the page on display without a focus it can show.
    if (CurrentTab() == Clients && editModeSlot(Clients) == EditViewing) {
        // A control that cannot take focus raises, and that is ignored: a missing focus is not
        // worth an error box.
        try {
            control(QStringLiteral("txtClientID")).SetFocus();
        } catch (const VbError &) {
        }
    }
}

void frmClients::wireFieldEvents()
{
    // For each money field, on losing focus, readable text is shown formatted: "1234.5" becomes
    // "$1,234.50". Blank or unreadable text stays for the save to judge.
    auto money = [this](const char *name) {
        on(QLatin1String(name), Event::LostFocus, [](EventArgs &a) {
            double value = 0;
            const QString text = a.control->Text();
            if (text.trimmed().isEmpty() || !ReadAmount(text, value))
                return;
            // A figure the field cannot show whole stays as typed; Save refuses it.
            const QString shown = formatMoney(value);
            if (showsWhole(*a.control, shown))
                a.control->setText(shown);
        });
    };
    money("txtAgencyRate");
    money("txtDollarAmount");
    money("txtClientRate");
    // A date is shown "MM/DD/YYYY"; text that is no date stays as typed for Save to refuse, where
    // emptying an order's date would drop it without a word.
    for (const char *name : {"txtStartDate", "txtEndDate", "txtPODate", "txtPOEndDate"}) {
        // A date read with readDate is rewritten as mm/dd/yyyy, the same form showProject and
        // showPurchaseOrder use.
        on(QLatin1String(name), Event::LostFocus, [](EventArgs &a) {
            VbDate d;
            if (readDate(a.control->Text(), d))
                a.control->setText(Format(Variant(d), QStringLiteral("mm/dd/yyyy")));
        });
    }
    // The state is stored as shown, so upper case here is upper case in the table.
    on(QStringLiteral("txtState"), Event::LostFocus,
       [](EventArgs &a) { a.control->setText(a.control->Text().toUpper()); });
    wirePOLink();
    // Each keystroke in the size box and each pick of units recomputes the figures shown.
    // showEditedFigures itself returns unless a project is being edited.
    on(QStringLiteral("txtProjectHours"), Event::Change,
       [this](EventArgs &) { showEditedFigures(); });
    on(QStringLiteral("cboRateCode"), Event::Click, [this](EventArgs &) { showEditedFigures(); });
    // Changing the client may be refused when the project has logged time; see cboClient_Click.
    on(QStringLiteral("cboClient"), Event::Click, [this](EventArgs &) { cboClient_Click(); });

    on(QStringLiteral("chkDisplayActiveOnly"), Event::Click,
       [this](EventArgs &) { chkDisplayActiveOnly_Click(); });
    // The menu index says which sort: 0 by name, 1 by start date.
    on(QStringLiteral("mnuSort"), Event::Click, [this](EventArgs &a) { mnuSort_Click(a.index); });
    on(QStringLiteral("mnuPrintSetup"), Event::Click,
       [this](EventArgs &) { mnuPrintSetup_Click(); });
    on(QStringLiteral("mnuAbout"), Event::Click, [this](EventArgs &) { mnuAbout_Click(); });
    // Both web items hand the program's stored addresses to the shell.
    on(QStringLiteral("mnuWeb1"), Event::Click,
       [this](EventArgs &) { rtnShellExecute(gstrWeb1, this); });
    on(QStringLiteral("mnuWeb2"), Event::Click,
       [this](EventArgs &) { rtnShellExecute(gstrWeb2, this); });
    on(QStringLiteral("mnuSupport"), Event::Click,
       [](EventArgs &) { SendSupportEMail(QString(), QString(), QString()); });
}

// --- The four lists ---

void frmClients::fillLists(int tab)
{
    // Only the Projects page has lists; the other pages have nothing to fill.
    if (tab == Projects)
        LoadComboBoxes();
}

void frmClients::LoadComboBoxes()
{
    // The flag keeps cboClient_Click from checking logged time while the list is being refilled.
    // The scope guard clears it even when a fill throws.
    m_fillingLists = true;
    const auto filled = qScopeGuard([this] { m_fillingLists = false; });
    FillComboBox(control(QStringLiteral("cboClient")),
                 QStringLiteral("SELECT ID, ClientName FROM Clients ORDER BY ClientName"),
                 Variant(QStringLiteral("ID")), QStringLiteral("ClientName"), Variant::null());
    FillComboBox(control(QStringLiteral("cboAgency")),
                 QStringLiteral("SELECT ID, AgencyName FROM Agencies ") +
                     QStringLiteral("ORDER BY AgencyName"),
                 Variant(QStringLiteral("ID")), QStringLiteral("AgencyName"),
                 Variant(QStringLiteral("<none>")));
    // A Yes/No column holds -1 for yes on every engine.
    FillComboBox(control(QStringLiteral("cboRateCode")),
                 QStringLiteral("SELECT RateCode, Description FROM RateCodes ") +
                     QStringLiteral("WHERE IsActive <> 0 ") +
                     QStringLiteral("ORDER BY Description"),
                 Variant(QStringLiteral("RateCode")), QStringLiteral("Description"),
                 Variant(QStringLiteral("<none>")));
}

Variant frmClients::displayedClientID() const
{
    // Null when no clients are loaded, the list is empty, or the ID box holds no number: "  42 "
    // gives 42, "" or "abc" gives Null.
    Recordset *rs = recordset(Clients);
    const QString text = control(QStringLiteral("txtClientID")).Text().trimmed();
    if (!rs || rs->RecordCount() < 1 || text.isEmpty())
        return Variant::null();
    bool ok = false;
    const long id = text.toLong(&ok);
    return ok ? Variant(id) : Variant::null();
}

void frmClients::LoadFields()
{
    // The tab is switched to Clients so the framework's load and display act on that page. The
    // remembered tab is put back afterwards, also after an error.
    const int remembered = CurrentTab();
    setCurrentTab(Clients);
    try {
        auto rs = std::make_unique<Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM Clients ") + QStringLiteral("ORDER BY ClientName"),
                 gcnnMaster, adOpenKeyset, adLockOptimistic);
        setRecordset(Clients, std::move(rs));
        DataControl(daLoad, recordset(Clients), Clients);
        // Showing a client opens its projects and purchase orders.
        DisplayFields(Clients);
        // A shown client has already had its projects and orders loaded by copyRecordToFields.
        // Only with no client on display are the two pages emptied here.
        if (displayedClientID().isNull()) {
            LoadFieldsProjects();
            LoadFieldsPOs();
        }
        // Agencies belong to no client, so they are loaded whatever the Clients page shows.
        LoadFieldsAgencies();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:LoadFields"), e);
    }
    setCurrentTab(remembered);
}

void frmClients::LoadFieldsProjects()
{
    // A fresh read makes the list current again after an order's save left it behind.
    m_projectsBehind = false;
    const Variant client = displayedClientID();
    try {
        if (client.isNull()) {
            // No client, no query: the page is empty.
            setRecordset(Projects, nullptr);
            DataControl(daLoad, nullptr, Projects);
        } else {
            QString sql =
                QStringLiteral("SELECT * FROM Projects ") + QStringLiteral("WHERE ClientID = ? ");
            QList<Variant> params{client};
            // Active means no end date, or a start on or before today and an end on or after
            // today. A project that ended yesterday or starts tomorrow is filtered out.
            if (IsChecked(control(QStringLiteral("chkDisplayActiveOnly")))) {
                sql += QStringLiteral("AND (EndDate IS NULL ") +
                       QStringLiteral("OR (StartDate <= ? AND EndDate >= ?)) ");
                // Both placeholders take the same "today", read once.
                const Variant today(Date());
                params << today << today;
            }
            // The order follows the View menu's choice; the choice is kept in m_sortByStartDate
            // until the window is opened again.
            sql += m_sortByStartDate ? QStringLiteral("ORDER BY StartDate")
                                     : QStringLiteral("ORDER BY ProjectDescription");
            auto rs = std::make_unique<Recordset>();
            rs->Open(sql, gcnnMaster, adOpenKeyset, adLockOptimistic, params);
            setRecordset(Projects, std::move(rs));
            DataControl(daLoad, recordset(Projects), Projects);
        }
        // With no project listed, the label falls back to rate code 0, "Project Hours:".
        if (glngRecordCount[Projects] < 1) {
            control(QStringLiteral("lblProjectUnits")).setCaption(projectUnitsLabel(Variant(0)));
            // The button adds the order of the project on display; with none listed it has
            // nothing to add.
            control(QStringLiteral("cmdAddPO"), 1).setVisible(false);
        }
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:LoadFieldsProjects"), e);
    }
}

void frmClients::LoadFieldsAgencies()
{
    try {
        auto rs = std::make_unique<Recordset>();
        // Agencies are listed by name and never filtered.
        rs->Open(QStringLiteral("SELECT * FROM Agencies ") + QStringLiteral("ORDER BY AgencyName "),
                 gcnnMaster, adOpenKeyset, adLockOptimistic);
        setRecordset(Agencies, std::move(rs));
        DataControl(daLoad, recordset(Agencies), Agencies);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:LoadFieldsAgencies"), e);
    }
}

void frmClients::LoadFieldsPOs()
{
    const Variant client = displayedClientID();
    try {
        // The heading names the client also when it has no purchase orders.
        control(QStringLiteral("lblClientName"))
            .setCaption(client.isNull() ? QString()
                                        : control(QStringLiteral("txtClientName")).Text() +
                                              QStringLiteral(" Purchase Orders"));
        // No client means no query: the page gets no recordset and the framework shows it empty.
        if (client.isNull()) {
            setRecordset(PurchaseOrders, nullptr);
            DataControl(daLoad, nullptr, PurchaseOrders);
            return;
        }
        auto rs = std::make_unique<Recordset>();
        // Orders are read only for the client on display, in order-number order.
        rs->Open(QStringLiteral("SELECT * FROM POs ") + QStringLiteral("WHERE ClientID = ? ") +
                     QStringLiteral("ORDER BY PONumber"),
                 gcnnMaster, adOpenKeyset, adLockOptimistic, {client});
        setRecordset(PurchaseOrders, std::move(rs));
        DataControl(daLoad, recordset(PurchaseOrders), PurchaseOrders);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmClients:LoadFieldsPOs"), e);
    }
}

// --- Display ---

void frmClients::DisplayFields(int tab)
{
    // An order's save rewrites ProjectHours and RemainingHours of the client's projects. The open
    // list still holds the old values, so it is read again here before showing.
    if (tab == Projects && m_projectsBehind) {
        // Every display ends an edit, so the list can be read again under it.
        Variant key;
        // The current row's ID is kept, the list reloaded, and the same project found again; if it
        // is gone, moveToKey leaves the list on its first row.
        if (Recordset *rs = recordset(Projects); onRow(rs))
            key = rs->value(QStringLiteral("ID"));
        LoadFieldsProjects();
        moveToKey(Projects, QStringLiteral("ID"), key);
        recountPosition(Projects);
    }
    RecordWindow::DisplayFields(tab);
}

void frmClients::copyRecordToFields(int tab, Recordset &rs)
{
    switch (tab) {
    case Clients:
        // After the framework's copy, the client's projects and orders are loaded, so switching
        // pages shows this client's rows.
        RecordWindow::copyRecordToFields(tab, rs);
        // Hidden on every client shown; showProject sets it again for the project it shows.
        control(QStringLiteral("cmdAddPO"), 1).setVisible(false);
        LoadFieldsProjects();
        LoadFieldsPOs();
        break;
    case Agencies:
        RecordWindow::copyRecordToFields(tab, rs);
        break;
    case Projects:
        // Projects and orders are shown by this class's own code, since their figures and formats
        // are worked out here.
        showProject(rs);
        break;
    case PurchaseOrders:
        showPurchaseOrder(rs);
        break;
    default:
        break;
    }
}

void frmClients::showProject(Recordset &rs)
{
    const int tab = Projects;
    const Variant rateCode = rs.value(QStringLiteral("RateCode"));
    const Variant rate = rs.value(QStringLiteral("ClientBillRate"));
    const Variant client = rs.value(QStringLiteral("ClientID"));
    const Variant id = rs.value(QStringLiteral("ID"));
    // A Null counts as nothing, never as the previous project's value.
    mintRateCode = present(rateCode) ? short(rateCode.toInt()) : short(-1);
    mcurClientBillRate = present(rate) ? rate.toCurrency() : VbCurrency();
    mlngClientID = present(client) ? long(client.toLong()) : 0;
    // Clearing both caches makes the next showEditedFigures and orderNamed read the database again
    // for this project.
    m_timeLogFigures.read = false;
    m_lookedUpOrder.read = false;

    control(QStringLiteral("txtProjectID")).setText(id.str());
    SetComboElement(control(QStringLiteral("cboClient")), client, tab);
    SetComboElement(control(QStringLiteral("cboAgency")), rs.value(QStringLiteral("Agency")), tab);
    // A Null rate code is looked up as -1, the same "none" value mintRateCode takes.
    SetComboElement(control(QStringLiteral("cboRateCode")),
                    present(rateCode) ? rateCode : Variant(-1), tab);
    control(QStringLiteral("txtProjectDesc"))
        .setText(rs.value(QStringLiteral("ProjectDescription")).str());

    ProjectFigureInput in;
    in.rateCode = rateCode;
    in.clientBillRate = rate;
    in.projectHours = rs.value(QStringLiteral("ProjectHours"));
    const QString number = rs.value(QStringLiteral("PONumber")).str();
    in.hasPONumber = !number.isEmpty();
    if (in.hasPONumber) {
        control(QStringLiteral("txtPO")).setText(number);
        // GetPOData also fills m_lookedUpOrder, so figures computed while this project is edited
        // reuse the order without another query.
        in.order = GetPOData(client, number);
    }
    const long projectID = present(id) ? long(id.toLong()) : 0;
    // Time used and credit are only read when the row names a client; a clientless project shows
    // zero for both.
    in.unitsUsed = mlngClientID ? GetProjectUnitsUsed(projectID, mlngClientID, mintRateCode) : 0;
    in.hoursCredit = mlngClientID ? GetProjectHoursCredit(projectID, mlngClientID) : 0;
    // With rate code 0, a rate of 100, a size of 40 and 10 used, and no order: units "40.00",
    // remaining "30.00", contract total "$4,000.00", billed "$1,000.00".
    const ProjectFigures f = projectFigures(in);

    control(QStringLiteral("cmdAddPO"), 1).setVisible(f.addOrderButtonVisible);
    control(QStringLiteral("txtProjectHours")).setText(f.projectUnits);
    showProjectFigures(f);
    auto date = [&rs](const char *column) {
        const Variant v = rs.value(QLatin1String(column));
        return present(v) ? Format(v, QStringLiteral("mm/dd/yyyy")) : QString();
    };
    control(QStringLiteral("txtStartDate")).setText(date("StartDate"));
    control(QStringLiteral("txtEndDate")).setText(date("EndDate"));
    // A missing client rate shows as "$0.00", a missing agency rate as blank, so an unused agency
    // rate stays visibly empty.
    control(QStringLiteral("txtClientRate"))
        .setText(formatMoney(present(rate) ? rate.toDouble() : 0));
    const Variant agencyRate = rs.value(QStringLiteral("AgencyBillRate"));
    control(QStringLiteral("txtAgencyRate"))
        .setText(present(agencyRate) ? formatMoney(agencyRate.toDouble()) : QString());
    control(QStringLiteral("txtQBItemCode")).setText(rs.value(QStringLiteral("QBItemCode")).str());
    control(QStringLiteral("txtNotes")).setText(rs.value(QStringLiteral("Notes")).str());
}

bool frmClients::keepsStoredWhenBlank(const QString &name) const
{
    // Scans the bindings for the control by name; a control with no binding never keeps a stored
    // value.
    for (const FieldBinding &b : spec().fields)
        if (b.control == name)
            return (b.options & field::KeepWhenBlank) != 0;
    return false;
}

Variant frmClients::projectRateCode() const
{
    // The value chosen in the list wins whenever there is one.
    const Variant chosen = GetComboValue(control(QStringLiteral("cboRateCode")));
    if (!chosen.isEmpty())
        return chosen;
    // Kept as a new record after another user deleted it, the project is read as its change.
    if ((editModeSlot(Projects) == EditModifying || keepsDeletedRecord(Projects)) &&
        keepsStoredWhenBlank(QStringLiteral("cboRateCode")))
        return mintRateCode < 0 ? Variant::null() : Variant(mintRateCode);
    return Variant::null();
}

void frmClients::showUnitsLabel()
{
    // The label follows projectRateCode, so a blank list on a modified project still names the
    // stored units.
    control(QStringLiteral("lblProjectUnits")).setCaption(projectUnitsLabel(projectRateCode()));
}

void frmClients::showEditedFigures()
{
    if (!editingProject())
        return;
    // Whatever the units typed, the label follows the units chosen.
    showUnitsLabel();
    // Units the save would refuse change nothing here; the save says what is wrong with them.
    double units = 0;
    // Unreadable text, a negative size or one above the currency limit leaves every figure as it
    // was.
    if (!ReadAmount(textOf(control(QStringLiteral("txtProjectHours"))), units) || units < 0 ||
        units > kLargestCurrency)
        return;
    double rate = 0;
    // An unreadable or oversized rate counts as 0, so the figures still follow the size.
    if (!ReadAmount(textOf(control(QStringLiteral("txtClientRate"))), rate) ||
        std::abs(rate) > kLargestCurrency)
        rate = 0;

    // Read as the display reads them once the project is stored.
    const Variant rateCode = projectRateCode();
    const Variant client = GetComboValue(control(QStringLiteral("cboClient")));
    bool isNumber = false;
    const long project = textOf(control(QStringLiteral("txtProjectID"))).toLong(&isNumber);
    TimeLogFigures wanted;
    wanted.project = isNumber ? project : 0;
    wanted.client = present(client) ? long(client.toLong()) : 0;
    wanted.rateCode = present(rateCode) ? short(rateCode.toInt()) : short(-1);
    TimeLogFigures &known = m_timeLogFigures;
    // The time-log queries run only when the project, client or units change, not on every
    // keystroke in the size box.
    if (!known.read || known.project != wanted.project || known.client != wanted.client ||
        known.rateCode != wanted.rateCode) {
        // A project not yet stored has no time of its own.
        if (wanted.project && wanted.client) {
            wanted.used = GetProjectUnitsUsed(wanted.project, wanted.client, wanted.rateCode);
            wanted.credit = GetProjectHoursCredit(wanted.project, wanted.client);
        }
        wanted.read = true;
        known = wanted;
    }

    ProjectFigureInput in;
    in.rateCode = rateCode;
    in.clientBillRate = Variant(rate);
    in.projectHours = Variant(units);
    in.unitsUsed = known.used;
    in.hoursCredit = known.credit;
    // The contract total of a dollar order is the order's amount, as the project shows it once
    // stored.
    const QString number = textOf(control(QStringLiteral("txtPO")));
    in.hasPONumber = !number.isEmpty();
    // orderNamed reuses the order read for the same client and number, so typing in the size box
    // does not query the orders table each time.
    if (in.hasPONumber)
        in.order = orderNamed(projectClientID(), number);
    showProjectFigures(projectFigures(in));
}

bool frmClients::movesLoggedTime(Variant &stored)
{
    // The project being changed, as the page holds it: where another user deleted it meanwhile,
    // the rows stand on another project, and its time is none of this one's. Kept as a new
    // record, it takes its number back, and with it the time logged under that number, unless
    // another record took the number meanwhile.
    const bool kept = keepsDeletedRecord(Projects);
    // Only a project being modified, or a deleted one kept as new, has a stored client to leave.
    if (editModeSlot(Projects) != EditModifying && !kept)
        return false;
    // A kept project whose number another record took has no time of its own to move.
    if (kept && freeNumberOfDeleted(Projects) < 1)
        return false;
    stored = editedRecordValue(Projects, QStringLiteral("ClientID"));
    const Variant id = editedRecordValue(Projects, QStringLiteral("ID"));
    const Variant chosen = GetComboValue(control(QStringLiteral("cboClient")));
    // Moved means a stored client and ID exist and the choice is blank or another client: stored 7
    // with chosen 9 moves, chosen 7 does not, a blank choice does.
    const bool moved =
        present(stored) && present(id) && !(present(chosen) && chosen.toLong() == stored.toLong());
    if (!moved)
        return false;
    const auto entries = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE ProjectID = ?"), {id});
    // Any time entry under the project's ID counts, whoever logged it.
    return !entries->EOF_() && entries->Fields(0).Value().toLong() > 0;
}

void frmClients::rereadOwnFigures(const Variant &clientID, const QString &number)
{
    Recordset *rs = recordset(Projects);
    const int mode = editModeSlot(Projects);
    // A project another user deleted under the edit has no stored figures; the rows stand on
    // another project, which no save of this page checks.
    if ((mode != EditModifying && mode != EditViewing) || !onRow(rs) || rs->EditMode() ||
        editsDeletedRecord(Projects))
        return;
    // The projects an order's save writes: the client's, stored with its number (compared as the
    // database compares it).
    if (rs->value(QStringLiteral("ClientID")).str() != clientID.str() ||
        rs->value(QStringLiteral("PONumber")).str().compare(number, Qt::CaseInsensitive) != 0)
        return;
    try {
        // Only the two columns an order's save writes are read again; the rest of the row keeps
        // what the user sees.
        rs->Resync({QStringLiteral("ProjectHours"), QStringLiteral("RemainingHours")});
    } catch (const VbError &e) {
        // Another user deleted the project: there is nothing to read, and its save finds it gone.
        if (e.number != vberr::WriteConflict)
            throw;
    }
}

void frmClients::warnLoggedTimeStays(const QString &clientName)
{
    // The focus goes to the client list, where the choice has to change.
    warn(QStringLiteral("This project cannot be moved to another client: it has time "
                        "logged for ") +
             clientName + QStringLiteral(".") + QStringLiteral("\r\n") +
             QStringLiteral("Its time entries would stay with ") + clientName +
             QStringLiteral(" and no longer count for the project."),
         QStringLiteral("cboClient"));
}

void frmClients::cboClient_Click()
{
    // Skipped while LoadComboBoxes fills the lists; otherwise every refill of a project's client
    // would run the check.
    if (editingProject() && !m_fillingLists) {
        try {
            Variant stored;
            if (movesLoggedTime(stored)) {
                Control &list = control(QStringLiteral("cboClient"));
                // The stored client is put back before the warning, so the list's text is that
                // client's name when it is quoted.
                SetComboElement(list, stored, Projects);
                warnLoggedTimeStays(list.Text());
            }
        } catch (const VbError &e) {
            UnexpectedError(QStringLiteral("frmClients:cboClient_Click"), e);
        }
    }
    // Runs whether or not the client was put back, so the figures match what the list shows.
    showEditedFigures();
}

void frmClients::showProjectFigures(const ProjectFigures &f)
{
    control(QStringLiteral("lblProjectUnits")).setCaption(f.unitsLabel);
    control(QStringLiteral("txtUsed")).setText(f.used);
    control(QStringLiteral("txtCreditHours")).setText(f.credit);
    control(QStringLiteral("txtRemainingHours")).setText(f.remaining);
    control(QStringLiteral("txtContractTotalDollar")).setText(f.contractTotal);
    control(QStringLiteral("txtTotalBilled")).setText(f.totalBilled);
}

void frmClients::showPurchaseOrder(Recordset &rs)
{
    control(QStringLiteral("lblClientName"))
        .setCaption(control(QStringLiteral("txtClientName")).Text() +
                    QStringLiteral(" Purchase Orders"));
    control(QStringLiteral("txtPONumber")).setText(rs.value(QStringLiteral("PONumber")).str());
    const Variant type = rs.value(QStringLiteral("POType"));
    // A type other than 0 or 1 leaves both option buttons as the last order left them.
    if (present(type) && (type.toInt() == 0 || type.toInt() == 1))
        control(QStringLiteral("optType"), type.toInt()).setValue(Variant(true));
    const Variant amount = rs.value(QStringLiteral("DollarAmount"));
    control(QStringLiteral("txtDollarAmount"))
        .setText(present(amount) ? formatMoney(amount.toDouble()) : QString());
    control(QStringLiteral("txtDescription"))
        .setText(rs.value(QStringLiteral("Description")).str());
    // The box names are built from the column names: "txtPODate" and "txtPOEndDate".
    for (const char *column : {"PODate", "POEndDate"}) {
        const Variant v = rs.value(QLatin1String(column));
        control(QStringLiteral("txt") + QLatin1String(column))
            .setText(present(v) ? Format(v, QStringLiteral("mm/dd/yyyy")) : QString());
    }
}

PurchaseOrderTerms frmClients::GetPOData(const Variant &clientID, const QString &number) const
{
    PurchaseOrderTerms terms;
    // gintResponse is left 0 when no order is found and set to -1 when one is, for callers that
    // read it.
    gintResponse = 0;
    // Without a client or number, nothing is queried and the cache is left alone.
    if (!present(clientID) || number.isEmpty())
        return terms;
    try {
        auto rs = gcnnMaster.OpenRecordset(
            QStringLiteral("SELECT * FROM POs WHERE ClientID = ? AND PONumber = ?"),
            {clientID, Variant(number)});
        if (!rs->EOF_()) {
            terms.found = true;
            terms.type = rs->value(QStringLiteral("POType"));
            terms.amount = rs->value(QStringLiteral("DollarAmount"));
            gintResponse = -1;
        }
        // The lookup is cached even when nothing was found, so a missing order is not asked for
        // again with every keystroke.
        m_lookedUpOrder = {true, clientID, number, terms};
    } catch (const VbError &e) {
        // On an error the cache keeps its old value, and the terms come back as not found.
        UnexpectedError(QStringLiteral("frmClients:GetPOData"), e);
    }
    return terms;
}

PurchaseOrderTerms frmClients::orderNamed(const Variant &clientID, const QString &number) const
{
    const LookedUpOrder &known = m_lookedUpOrder;
    // A hit needs the same number, compared case-sensitively, and the same client compared as
    // numbers; otherwise the database is asked again.
    if (known.read && known.number == number && present(known.client) && present(clientID) &&
        known.client.toLong() == clientID.toLong())
        return known.terms;
    return GetPOData(clientID, number);
}

// --- Tabs, filter and sort ---

void frmClients::tabSwitched(int previousTab)
{
    RecordWindow::tabSwitched(previousTab);
    // The sort menu is usable on the Projects page only.
    control(QStringLiteral("mnuSortOptions")).setEnabled(CurrentTab() == Projects);
}

void frmClients::chkDisplayActiveOnly_Click()
{
    // Set while the window ticks the box itself, so the window's own change is not taken as a
    // click.
    if (m_restoring)
        return;
    Control &box = control(QStringLiteral("chkDisplayActiveOnly"));
    // Changing the filter reloads the list, so pending changes are first given up or kept.
    if (!rtnAbandonChanges(*this, CurrentTab(), QString())) {
        // The typed project stays; so does the list it belongs to.
        m_restoring = true;
        // The click has already flipped the box; it is set back to the other state, so
        // ticked-then-unticked returns to ticked.
        box.setValue(Variant(short(IsChecked(box) ? 0 : 1)));
        m_restoring = false;
        return;
    }
    LoadFieldsProjects();
    DisplayFields(CurrentTab());
    rtnShowRecordPosition(*this, CurrentTab());
}

void frmClients::applySortMarks()
{
    // Exactly one of the two sort items is checked at a time.
    control(QStringLiteral("mnuSort"), 0).setChecked(!m_sortByStartDate);
    control(QStringLiteral("mnuSort"), 1).setChecked(m_sortByStartDate);
}

void frmClients::mnuSort_Click(int index)
{
    // With changes kept, the checks are put back to the sort still in force.
    if (!rtnAbandonChanges(*this, CurrentTab(), QString())) {
        applySortMarks();
        return;
    }
    m_sortByStartDate = index == 1;
    applySortMarks();
    // On another page only the order is noted; it takes effect the next time projects are loaded,
    // as when a client is shown.
    if (CurrentTab() == Projects)
        LoadFieldsProjects();
    DisplayFields(CurrentTab());
    rtnShowRecordPosition(*this, CurrentTab());
}

// --- Commands ---

void frmClients::cmdNew()
{
    const int tab = CurrentTab();
    // Projects and orders need a client on display, since their client comes from it.
    if ((tab == Projects || tab == PurchaseOrders) && displayedClientID().isNull()) {
        warn(QStringLiteral("Please add or select a client first.") + QStringLiteral("\r\n") +
             QStringLiteral("Projects and purchase orders belong to the client on display."));
        return;
    }
    RecordWindow::cmdNew();
    // Returns when the framework did not switch the page to adding, or when changes are already
    // pending.
    if (editModeSlot(tab) != EditAdding || changesPendingFor(*this))
        return;
    // Ticked once the page is adding, so the new record counts as changed at once.
    if (tab == Clients)
        control(QStringLiteral("chkActive")).setValue(Variant(short(1)));
    else if (tab == Agencies)
        control(QStringLiteral("chkAgencyActive")).setValue(Variant(short(1)));
}

void frmClients::newRecordDefaults(int tab)
{
    if (tab != Projects)
        return;
    // A new project takes the client on display and rate code 0.
    SetComboElement(control(QStringLiteral("cboClient")), displayedClientID(), tab);
    SetComboElement(control(QStringLiteral("cboRateCode")), Variant(0), tab);
    // The label names the units the list now shows, not those of the project shown before.
    showUnitsLabel();
}

Control *frmClients::firstField(int tab)
{
    // The field to focus differs between adding and modifying; an order being added has none
    // (nullptr).
    static const char *const adding[] = {"txtClientName", "txtProjectDesc", "txtAgencyName",
                                         nullptr};
    static const char *const modifying[] = {"txtAccountManager", "cboAgency", "txtAgencyManager",
                                            "txtPODate"};
    // Pages outside 0 to 3 get no field.
    if (tab < 0 || tab > 3)
        return nullptr;
    const char *name = editModeSlot(tab) == EditAdding ? adding[tab] : modifying[tab];
    return name ? findControl(QLatin1String(name)) : nullptr;
}

void frmClients::mnuPrintSetup_Click()
{
    ChooseProgramPrinter();
}

void frmClients::mnuAbout_Click()
{
    frmAbout::instance().Show();
}

void frmClients::warn(const QString &message, const QString &focusControl)
{
    Beep();
    // An empty name gives the refusal no control to focus.
    refuse(message, focusControl.isEmpty() ? nullptr : findControl(focusControl));
}

// --- Save ---

bool frmClients::windowChecks(int tab)
{
    // Only projects have checks of their own before the save reads the page.
    if (tab != Projects)
        return true;
    // Read as the save reads them; a text that is no amount is refused by the save itself.
    double agency = 0, client = 0;
    // Unreadable rates are left for readPage, which names the field.
    if (!ReadAmount(control(QStringLiteral("txtAgencyRate")).Text(), agency) ||
        !ReadAmount(control(QStringLiteral("txtClientRate")).Text(), client))
        return true;
    // Compared as they are stored, to four places: an agency rate that is above the client rate
    // only in a fifth decimal would be stored equal to it. An amount too large to store is the
    // save's to refuse.
    if (std::abs(agency) <= kLargestCurrency && std::abs(client) <= kLargestCurrency) {
        // Both are rounded to the four places a currency column keeps. For example, a client rate
        // of 50.00001 and an agency rate of 50.00004 both become 50.0000, and are refused as
        // equal.
        agency = VbCurrency::fromDouble(agency).toDouble();
        client = VbCurrency::fromDouble(client).toDouble();
    }
    // An agency rate of 0 means none and passes. A client rate of 60 with an agency rate of 55, or
    // 60, is refused.
    if (agency > 0 && agency <= client) {
        gstrMsg = QStringLiteral("The Agency Bill Rate (if used) must be greater than ") +
                  QStringLiteral("the Client Bill Rate used by Tovel Zeridererad");
        gintResponse = MsgBox(gstrMsg, vbExclamation + vbOKOnly, gstrMsgTitle);
        return false;
    }
    // Time may have been logged for the project since its client was picked, in the main window
    // or by another user of the database: the pick's rule holds at Save too. The choice stays on
    // screen for the user to change.
    Variant stored;
    // A failed time-log check refuses the save and shows the database's description.
    try {
        if (!movesLoggedTime(stored))
            return true;
    } catch (const VbError &e) {
        warn(QStringLiteral("The record could not be saved:") + QStringLiteral("\r\n") +
             e.description);
        return false;
    }
    const Control &list = control(QStringLiteral("cboClient"));
    QString storedName;
    // The stored client's name is found by its ID among the list's items; it stays empty when the
    // list does not hold it.
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == stored.toLong())
            storedName = list.List(i);
    warnLoggedTimeStays(storedName);
    return false;
}

bool frmClients::readPage(int tab, QList<QPair<QString, Variant>> &values)
{
    // Every reading goes through textOf, so an unset control reads as "".
    auto text = [this](const char *name) { return textOf(control(QLatin1String(name))); };
    auto put = [&values](const char *column, const Variant &v) {
        values.append({QLatin1String(column), v});
    };
    // `shownAs` is how the page shows the figure again; null for one it does not show. A rate or
    // an order's amount is never below 0 (`signs` false): its sign is not dropped without a word.
    auto amount = [&](const char *name, const QString &what, double &out,
                      QString (*shownAs)(double) = nullptr, bool signs = true) {
        // Unreadable text is refused and named, with the focus put on the field.
        if (!ReadAmount(text(name), out)) {
            warn(what + QStringLiteral(" must be a number: '") + text(name) + QStringLiteral("'"),
                 QLatin1String(name));
            return false;
        }
        // Only rates and order amounts pass false for signs; other figures may be negative here.
        if (!signs && out < 0) {
            warn(what + QStringLiteral(" cannot be below 0: '") + text(name) + QStringLiteral("'"),
                 QLatin1String(name));
            return false;
        }
        // An amount is too large when it passes the currency limit or when the field cannot show
        // it whole in its own format.
        if (shownAs && (std::abs(out) > kLargestCurrency ||
                        !showsWhole(control(QLatin1String(name)), shownAs(out)))) {
            warn(what + QStringLiteral(" is too large: '") + text(name) + QStringLiteral("'"),
                 QLatin1String(name));
            return false;
        }
        return true;
    };
    auto date = [&](const char *name, const QString &what, bool required, Variant &out) {
        // A blank optional date is stored as Null; a blank required one falls to readDate and is
        // refused with the entry-date message.
        const QString t = text(name).trimmed();
        if (t.isEmpty() && !required) {
            out = Variant::null();
            return true;
        }
        VbDate d;
        if (readDate(t, d)) {
            out = Variant(d);
            return true;
        }
        warn(EntryDateMessage(what), QLatin1String(name));
        return false;
    };
    auto combo = [this](const char *name) {
        // An empty list value is stored as Null, not as an empty value.
        const Variant v = GetComboValue(control(QLatin1String(name)));
        return v.isEmpty() ? Variant::null() : v;
    };
    // The entries of a deleted record kept as a new one are read as its change would read them.
    const bool modifying = editModeSlot(tab) == EditModifying || keepsDeletedRecord(tab);
    // A list left blank while modifying keeps the stored value when its binding says so.
    auto putList = [&](const char *column, const char *name) {
        // A blank list on a modified record is left out of values entirely, so the recordset keeps
        // the column's stored value.
        if (modifying && keepsStoredWhenBlank(QLatin1String(name)) &&
            control(QLatin1String(name)).ListIndex() < 0)
            return;
        put(column, combo(name));
    };

    switch (tab) {
    case Clients:
    case Agencies: {
        // The two pages share one path; the field and column arrays run in parallel. There are 12
        // for clients and 11 for agencies, which have no contact, and the loop bounds match those
        // counts.
        const bool clients = tab == Clients;
        put("IsActive",
            Variant(IsChecked(control(QLatin1String(clients ? "chkActive" : "chkAgencyActive")))));
        const char *const clientFields[] = {
            "txtClientName", "txtAccountManager", "txtClientContact", "txtAddr1", "txtAddr2",
            "txtCity",       "txtState",          "txtZIP",           "txtPhone", "txtExt",
            "txtFAX",        "txtEmail"};
        const char *const clientColumns[] = {
            "ClientName", "AccountManager", "ClientContact", "Address1", "Address2",
            "City",       "State",          "ZIP",           "Phone",    "Ext",
            "FAX",        "EMail"};
        const char *const agencyFields[] = {"txtAgencyName",  "txtAgencyManager", "txtAgencyAddr1",
                                            "txtAgencyAddr2", "txtAgencyCity",    "txtAgencyState",
                                            "txtAgencyZIP",   "txtAgencyPhone",   "txtAgencyExt",
                                            "txtAgencyFAX",   "txtAgencyEMail"};
        const char *const agencyColumns[] = {
            "AgencyName", "AccountManager", "Address1", "Address2", "City", "State",
            "ZIP",        "Phone",          "Ext",      "FAX",      "EMail"};
        if (clients) {
            for (int i = 0; i < 12; ++i)
                put(clientColumns[i], Variant(text(clientFields[i])));
        } else {
            for (int i = 0; i < 11; ++i)
                put(agencyColumns[i], Variant(text(agencyFields[i])));
        }
        return true;
    }
    case Projects: {
        double hours = 0, remaining = 0, clientRate = 0, agencyRate = 0;
        Variant start, end;
        // The units label of the project last shown, without its colon: rate code 1 gives "Project
        // Days". It names the size field in messages.
        const QString units = projectUnitsLabel(Variant(int(mintRateCode))).chopped(1);
        // Signs are allowed here so that a negative size gets its own message just below.
        if (!amount("txtProjectHours", units, hours, formatUnits))
            return false;
        // A size below nothing is no contract, and the page would show it as none.
        if (hours < 0) {
            warn(units + QStringLiteral(" cannot be below 0: '") + text("txtProjectHours") +
                     QStringLiteral("'"),
                 QStringLiteral("txtProjectHours"));
            return false;
        }
        // The remainder is read without a size check. The start date is required and the end date
        // is optional.
        if (!amount("txtRemainingHours", QStringLiteral("Remaining"), remaining) ||
            !date("txtStartDate", QStringLiteral("Start Date"), true, start) ||
            !date("txtEndDate", QStringLiteral("End Date"), false, end) ||
            !amount("txtClientRate", QStringLiteral("Client Bill Rate"), clientRate, formatMoney,
                    false) ||
            !amount("txtAgencyRate", QStringLiteral("Agency Bill Rate"), agencyRate, formatMoney,
                    false))
            return false;
        putList("ClientID", "cboClient");
        putList("Agency", "cboAgency");
        put("ProjectDescription", Variant(text("txtProjectDesc")));
        put("PONumber", Variant(text("txtPO")));
        put("ProjectHours", Variant(hours));
        put("RemainingHours", Variant(remaining));
        put("StartDate", start);
        put("EndDate", end);
        // Rates are stored as currency, so they keep four places, as windowChecks compared them.
        put("ClientBillRate", Variant(CCur(Variant(clientRate))));
        put("AgencyBillRate", Variant(CCur(Variant(agencyRate))));
        put("QBItemCode", Variant(text("txtQBItemCode")));
        put("Notes", Variant(text("txtNotes")));
        // A blank rate-code list on a modified project keeps its stored code.
        putList("RateCode", "cboRateCode");
        return true;
    }
    case PurchaseOrders: {
        Variant start, end;
        double dollars = 0;
        if (!date("txtPODate", QStringLiteral("PO Date"), true, start) ||
            !date("txtPOEndDate", QStringLiteral("PO End Date"), false, end) ||
            !amount("txtDollarAmount", QStringLiteral("Dollar Amount"), dollars, formatMoney,
                    false))
            return false;
        // The two option buttons are read separately; with neither set, the save is refused.
        const bool dollarsType = control(QStringLiteral("optType"), 0).Value().toBool();
        const bool hoursType = control(QStringLiteral("optType"), 1).Value().toBool();
        if (!dollarsType && !hoursType) {
            warn(QStringLiteral("Please select a PO Type"));
            return false;
        }
        // The order of a client whose page the window still shows: where another user deleted
        // the order under the edit, the clients' rows may have moved on meanwhile.
        const Variant client = editsDeletedRecord(tab)
                                   ? editedRecordValue(tab, QStringLiteral("ClientID"))
                                   : displayedClientID();
        if (client.isNull() || client.isEmpty()) {
            warn(QStringLiteral("Please add or select a client first."));
            return false;
        }
        put("ClientID", client);
        // POType 1 is hours, anything else 0, dollars.
        put("POType", Variant(short(hoursType ? 1 : 0)));
        put("DollarAmount", Variant(CCur(Variant(dollars))));
        put("Description", Variant(text("txtDescription")));
        put("PODate", start);
        put("POEndDate", end);
        return true;
    }
    default:
        return false;
    }
}

bool frmClients::UpdateFields(int tab)
{
    QList<QPair<QString, Variant>> values;
    if (!readPage(tab, values))
        return false;
    // A page without a recordset has no client to belong to; readPage has already run, so its own
    // messages take precedence.
    Recordset *rs = recordset(tab);
    if (!rs) {
        warn(QStringLiteral("Please add or select a client first."));
        return false;
    }
    const bool adding = editModeSlot(tab) == EditAdding;
    long newID = 0;
    try {
        if (adding) {
            // An order has no generated ID. Its number is written only when it is added, since
            // readPage never puts PONumber, so a saved order keeps its number.
            if (tab == PurchaseOrders) {
                rs->AddNew();
                writeKeptColumns(tab, *rs);
                rs->Fields(QStringLiteral("PONumber"))
                    .setValue(Variant(textOf(control(QStringLiteral("txtPONumber")))));
            } else {
                // A deleted record kept as a new one takes its number back where no record took
                // it meanwhile: the time, projects, orders and comments that name it are its own
                // again, and its figures stay as the page showed them.
                if (keepsDeletedRecord(tab))
                    newID = freeNumberOfDeleted(tab);
                if (newID < 1)
                    newID = GenerateID(QLatin1String(tableOf(tab)), QStringLiteral("ID"));
                // Neither route gave a number above 0, so nothing is added and the page stays as
                // typed.
                if (newID < 1) {
                    warn(QStringLiteral("No new ID could be made for this record (") +
                         QString::number(newID) + QStringLiteral("); nothing was saved."));
                    return false;
                }
                rs->AddNew();
                writeKeptColumns(tab, *rs);
                rs->Fields(QStringLiteral("ID")).setValue(Variant(newID));
            }
        }
        // The page's values are written after the ID, so they never overwrite it.
        for (const auto &[column, value] : values)
            rs->Fields(column).setValue(value);
        if (keptUnderGoneRecord(tab, *rs))
            return false;
        if (tab == PurchaseOrders) {
            // An order's save also rewrites its projects' figures. m_projectsBehind makes the next
            // projects display read them again.
            saveOrderWithItsProjects(*rs);
            m_projectsBehind = true;
        } else {
            rs->Update();
        }
    } catch (const VbError &e) {
        // Nothing of the refused row stays pending; the page keeps its mode and the typed values.
        try {
            // Cancelling can itself fail on a broken connection; that is ignored so the first
            // error is the one reported.
            rs->CancelUpdate();
        } catch (const VbError &) {
        }
        // toldAnotherUsersWork tells the user itself and shows the row as stored. Otherwise a
        // duplicate key gets its own message, and any other error gets the database's description.
        if (toldAnotherUsersWork(e, tab, adding))
            return false; // shown as stored
        else if (isDuplicate(e))
            warn(QStringLiteral("This record already exists in the database.") +
                 QStringLiteral("\r\n") +
                 QStringLiteral("Either use another Name for your entry -or-") +
                 QStringLiteral("\r\n") +
                 QStringLiteral("Cancel this ADD And modify The original record"));
        else
            warn(QStringLiteral("The record could not be saved:") + QStringLiteral("\r\n") +
                 e.description);
        return false;
    } catch (...) {
        // Given up on the way: no row stays pending for the next move to write.
        try {
            // Anything other than a VbError is passed on, but only after the pending row is
            // cancelled.
            rs->CancelUpdate();
        } catch (const VbError &) {
        }
        throw;
    }
    // Only a generated or reused ID is shown; orders and modified rows keep what the page shows.
    if (newID > 0) {
        control(idFieldOf(tab)).setText(QString::number(newID));
    }
    return true;
}

void frmClients::showClientOfKeptProject(Recordset *rs)
{
    Variant client;
    try {
        // The client is read from the kept project's row; an error leaves it absent, and nothing
        // changes.
        if (onRow(rs))
            client = rs->value(QStringLiteral("ClientID"));
    } catch (const VbError &) {
    }
    Recordset *clients = recordset(Clients);
    // Nothing to do when the client is absent, no clients are loaded, or it is already on display.
    if (!present(client) || !clients || client.str() == displayedClientID().str())
        return;
    Variant before;
    try {
        if (onRow(clients))
            before = clients->Bookmark();
        // The client must be in the open list. When it is not, the list goes back to the row it
        // stood on.
        if (!moveToKey(Clients, QStringLiteral("ID"), client)) {
            // Not in the open list: the client on display stays.
            if (!before.isEmpty())
                clients->setBookmark(before);
            return;
        }
    } catch (const VbError &) {
        return;
    }
    // Shown as a load shows a client: its projects and orders are read with it.
    const int remembered = CurrentTab();
    setCurrentTab(Clients);
    // Displayed as a load displays a client: copyRecordToFields reads that client's projects and
    // orders, so the kept project is found among them.
    DisplayFields(Clients);
    recountPosition(Clients);
    // The page the user was on comes back.
    setCurrentTab(remembered);
}

long frmClients::freeNumberOfDeleted(int tab)
{
    bool isNumber = false;
    // The number comes from the page's ID box: "15" gives 15, while blank, text or 0 gives 0.
    const long id = textOf(control(idFieldOf(tab))).trimmed().toLong(&isNumber);
    if (!isNumber || id < 1)
        return 0;
    const auto taken = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(QLatin1String(tableOf(tab))),
        {Variant(id)});
    // 15 comes back only when no row of the table has ID 15; if one does, the result is 0.
    return !taken->EOF_() && taken->Fields(0).Value().toLong() > 0 ? 0 : id;
}

bool frmClients::moveToKey(int tab, const QString &keyColumn, const Variant &key)
{
    Recordset *rs = recordset(tab);
    // An empty list or an absent key finds nothing and leaves the row unmoved.
    if (!rs || !present(key) || rs->RecordCount() < 1)
        return false;
    try {
        // A linear scan from the first row, comparing string forms, so 42 and "42" match. When
        // nothing matches, the list is left on its first row.
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            if (rs->value(keyColumn).str() == key.str())
                return true;
        rs->MoveFirst();
    } catch (const VbError &) {
    }
    return false;
}

void frmClients::afterSave(int tab)
{
    Recordset *rs = recordset(tab);
    const Variant bookmark = gvarBookmark.at(std::size_t(tab));
    const bool modified = editModeSlot(tab) == EditModifying;
    // A saved client, or a modified row with a bookmark, keeps the open list. The list is only
    // moved back to the bookmarked row, or to its first row.
    if (tab == Clients || (modified && !bookmark.isEmpty())) {
        // The open list is kept: the modified row, or the row shown before New (a new client
        // joins the list after its last row).
        try {
            if (!bookmark.isEmpty())
                rs->setBookmark(bookmark);
            else
                rs->MoveFirst();
        } catch (const VbError &) {
        }
    } else {
        // Read again with the page's filter and order, on the row shown before New when the list
        // still holds it.
        const QString keyColumn =
            tab == PurchaseOrders ? QStringLiteral("PONumber") : QStringLiteral("ID");
        Variant key;
        try {
            if (rs && !bookmark.isEmpty()) {
                rs->setBookmark(bookmark);
                key = rs->value(keyColumn);
            }
        } catch (const VbError &) {
        }
        if (tab == Projects) {
            // A kept project may belong to a client not on display; that client is shown first so
            // the reload below lists the project.
            if (keepsDeletedRecord(tab))
                showClientOfKeptProject(rs);
            LoadFieldsProjects();
        } else if (tab == Agencies)
            LoadFieldsAgencies();
        else
            LoadFieldsPOs();
        // Finds the row shown before New. A new row the list now holds is only found when the key
        // matches it.
        moveToKey(tab, keyColumn, key);
    }
    // The position follows the row chosen, counted in the list as it now stands.
    if (Recordset *now = recordset(tab)) {
        try {
            // Count and position are read from the list as it now stands; a position of 0 or less
            // leaves the stored number.
            glngRecordCount.at(std::size_t(tab)) = now->RecordCount();
            const long pos = now->AbsolutePosition();
            if (pos > 0)
                glngRecordNumber.at(std::size_t(tab)) = pos;
        } catch (const VbError &) {
        }
    }
    // Lists are reloaded so a client or agency just added or renamed appears in the Projects
    // page's lists.
    LoadComboBoxes();
    DisplayFields(tab);
    // The page shows the chosen row and the status bar shows its position.
    rtnShowRecordPosition(*this, tab);
}

} // namespace zentrak
