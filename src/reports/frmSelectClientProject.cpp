#include "reports/frmSelectClientProject.h"

#include "core/Globals.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormSetup.h"
#include "platform/forms/Layout.h"
#include "reports/modPrintReports.h"

#include <QFont>

namespace zentrak {

namespace {

constexpr int kWidth = 4680;
constexpr int kHeight = 1530;

// The item data of the selected entry; 0 when none is selected.
long selectedValue(Control &list)
{
    const Variant v = GetComboValue(list);
    return v.isEmpty() || v.isNull() ? 0 : long(v.toLong());
}

// Selects a list's first entry; a list that could not be filled has none to select.
void selectFirst(Control &list)
{
    if (list.ListCount() > 0)
        list.setListIndex(0);
}

} // namespace

frmSelectClientProject::frmSelectClientProject()
    : FormInstance(QStringLiteral("frmSelectClientProject"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    static const QList<ControlDef> layout{
        {"Label1", ControlKind::Label, "Select a Client Name and a Project to Report Upon", 120,
         120, 4455, 255},
        {"cboClients", ControlKind::ComboBox, "", 120, 360, 4455, 315, "", 2},
        {"cboProjects", ControlKind::ComboBox, "", 120, 720, 4455, 315, "", 2},
        {"cmdPrint", ControlKind::CommandButton, "Veiw or Print Selected Report", 120, 1200, 4455,
         255},
    };
    setFont(windowFont());
    buildControls(*this, layout);
    setCaption(QStringLiteral("Select Client and/or Project"));
    // The size is the window's inside, so the button at its foot shows under any title bar.
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    on(QStringLiteral("cboClients"), Event::Click, [this](EventArgs &) { cboClients_Click(); });
    on(QStringLiteral("cmdPrint"), Event::Click, [this](EventArgs &) { cmdPrint_Click(); });
}

void frmSelectClientProject::Form_Load()
{
    Control &clients = control(QStringLiteral("cboClients"));
    FillComboBox(clients, QStringLiteral("Select ID, ClientName FROM Clients ORDER BY ClientName"),
                 Variant(QStringLiteral("ID")), QStringLiteral("ClientName"),
                 Variant(QStringLiteral("<all clients>")));
    selectFirst(clients);
}

void frmSelectClientProject::Form_Activate()
{
    // Only a change of the active window among the program's own windows activates the picker:
    // closing a list's popup keeps the project the user picked from it.
    LoadProjectCombo(true);
    CenterForm(*this);
}

void frmSelectClientProject::cboClients_Click()
{
    Control &clients = control(QStringLiteral("cboClients"));
    LoadProjectCombo(clients.ListIndex() <= 0);
}

void frmSelectClientProject::LoadProjectCombo(bool clear)
{
    Control &clients = control(QStringLiteral("cboClients"));
    Control &projects = control(QStringLiteral("cboProjects"));
    if (clear)
        projects.Clear();
    projects.setLocked(false);
    projects.setBackColor(glngColorNormal);
    if (clients.ListIndex() < 0) {
        // No client: no project either. The answer is the button's alone, so the look-up's result
        // is not kept.
        SetComboElement(projects, Variant(0), 0);
        return;
    }
    FillComboBox(projects,
                 QStringLiteral("SELECT ID, ProjectDescription FROM Projects WHERE ClientID = ? "
                                "ORDER BY ProjectDescription"),
                 Variant(QStringLiteral("ID")), QStringLiteral("ProjectDescription"),
                 Variant(QStringLiteral("<all projects>")), {Variant(selectedValue(clients))});
    selectFirst(projects);
}

void frmSelectClientProject::cmdPrint_Click()
{
    const long project = selectedValue(control(QStringLiteral("cboProjects")));
    if (project >= 0) {
        gintResponse = int(-project);
    } else {
        const long client = selectedValue(control(QStringLiteral("cboClients")));
        gintResponse = client >= 0 ? int(client) : 0;
    }
    Unload();
}

void ShowClientProjectPicker()
{
    frmSelectClientProject::instance().Show(true);
}

} // namespace zentrak
