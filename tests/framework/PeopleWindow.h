/*
 * Builds a two-tab record window for the tests and the rule rows that describe its fields.
 * peopleSpec fills a RecordWindowSpec with the control layout, the menus, the field bindings and
 * one SELECT per tab. frmPeople hands that spec to the RecordWindow framework and overrides three
 * steps: writing the row, filling lists, and filling the tab-1 grid from the master connection.
 * peopleRules lists the rows the control database holds, including one for another form.
 */
#pragma once

// A small record window for the tests, declared the way the program's record windows are: a layout
// table, a menu table, a button set and the field bindings of its two tabs, plus its own lists and
// grid. Its field rules live in the test control database (RecordDatabases below).

#include "framework/RecordWindow.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "framework/modFormControls.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace zentrak::test {

// Positions and sizes use the same units as designWidth and designHeight. Each control on a tab
// names "SSTab1:n" as its container, so tab 0 holds the four person fields and tab 1 holds the
// city field and grid.
inline RecordWindowSpec peopleSpec()
{
    RecordWindowSpec s;
    s.title = QStringLiteral("People Information");
    s.buttonSet = kButtonsCover;
    s.designWidth = 9630;
    s.designHeight = 5400;
    s.tabControl = QStringLiteral("SSTab1");
    // Two tabs, matching the "People|Places" captions and the two queries in s.tabs.
    s.tabCount = 2;
    // clang-format off
    s.controls = {
        {"SSTab1", ControlKind::TabControl, "People|Places", 120, 720, 9240, 3480},
        {"lblName", ControlKind::Label, "Name", 240, 480, 2500, 255, "SSTab1:0"},
        {"txtName", ControlKind::TextBox, "", 240, 720, 2500, 285, "SSTab1:0"},
        {"lblKind", ControlKind::Label, "Kind", 2880, 480, 1800, 255, "SSTab1:0"},
        {"cboKind", ControlKind::ComboBox, "", 2880, 720, 1800, 315, "SSTab1:0", 2},
        {"chkActive", ControlKind::CheckBox, "Active", 4860, 720, 1200, 285, "SSTab1:0"},
        {"lblNotes", ControlKind::Label, "Notes", 240, 1140, 2500, 255, "SSTab1:0"},
        {"txtNotes", ControlKind::TextBox, "", 240, 1380, 6360, 285, "SSTab1:0"},
        {"lblCity", ControlKind::Label, "City", 240, 480, 2500, 255, "SSTab1:1"},
        {"txtCity", ControlKind::TextBox, "", 240, 720, 2500, 285, "SSTab1:1"},
        {"grdPlaces", ControlKind::DataGrid, "", 240, 1200, 6360, 2040, "SSTab1:1"},
    };
    // clang-format on
    // clang-format off
    s.menus = {
        {"mnuFile", "&File"},
        {"mnuNew", "&New Record", "mnuFile"},
        {"mnuModify", "&Modify Record", "mnuFile"},
        {"mnuDelete", "Delete Record", "mnuFile", false},
        {"mnuSave", "&Save Record", "mnuFile"},
        {"mnuCancel", "&Cancel Changes", "mnuFile"},
        {"mnuD1", "-", "mnuFile"},
        {"mnuPrint", "&Print Reports", "mnuFile", false},
        {"mnuReturn", "&Return", "mnuFile"},
        {"mnuHelp", "&Help"},
        {"mnuAbout", "&About Program", "mnuHelp"},
    };
    // clang-format on
    // clang-format off
    s.fields = {
        {"txtName", 0, "PersonName", Bind::Text, "Please enter the Name"},
        {"cboKind", 0, "KindID", Bind::ItemData, "Please select a Kind"},
        {"chkActive", 0, "Active", Bind::Check, "Please select a Status"},
        {"txtNotes", 0, "Notes", Bind::NullableText, "Please enter the Notes"},
        {"txtCity", 1, "City", Bind::Text, "Please enter the City"},
    };
    // clang-format on
    s.tabs = {TabSpec{QStringLiteral("SELECT * FROM People")},
              TabSpec{QStringLiteral("SELECT * FROM Places")}};
    return s;
}

class frmPeople : public FormInstance<frmPeople, RecordWindow>
{
public:
    frmPeople() : FormInstance(QStringLiteral("frmPeople"), peopleSpec()) {}
    // Stays null unless a test sets it, and only then does tab 1 fill grdPlaces.
    Connection *master = nullptr;
    // How the window writes its row; unset, as every window does.
    std::function<void(Recordset &)> writing;

protected:
    // A test can replace the row write through writing; when it is unset, the framework's own
    // write runs.
    void writeRow(int tab, Recordset &rs) override
    {
        if (writing)
            writing(rs);
        else
            RecordWindow::writeRow(tab, rs);
    }
    // Only tab 0 has a list. cboKind is cleared first so that refills do not duplicate items. Each
    // item's id goes into ItemData at its new index, which is what the ItemData binding of KindID
    // reads.
    void fillLists(int tab) override
    {
        if (tab != 0)
            return;
        Control &c = control(QStringLiteral("cboKind"));
        c.Clear();
        const QList<QPair<QString, long>> kinds = {{"Client", 1}, {"Agency", 2}, {"Employer", 3}};
        for (const auto &[text, id] : kinds) {
            c.AddItem(text);
            c.setItemData(c.NewIndex(), id);
        }
    }
    // The base copy runs first so the bound fields are filled. On tab 1 the grid then gets one
    // City column and every city in Places, sorted, not just the current row.
    void copyRecordToFields(int tab, Recordset &rs) override
    {
        RecordWindow::copyRecordToFields(tab, rs);
        if (tab == 1 && master) {
            auto *grid = control(QStringLiteral("grdPlaces")).as<DataGridWidget>();
            grid->setColumns({{QStringLiteral("City"), 3000}});
            QList<QStringList> rows;
            auto all =
                master->OpenRecordset(QStringLiteral("SELECT City FROM Places ORDER BY City"));
            for (; !all->EOF_(); all->MoveNext())
                rows << QStringList{all->value(QStringLiteral("City")).str()};
            grid->setRows(rows);
        }
    }
};

// The rules of the test window, as the control database holds them.
struct RuleRow
{
    // A field of "<form>" marks the row for the window itself rather than a control.
    QString form, field;
    // Null for the window's own row, which belongs to no tab.
    Variant tab;
    int code;
    // Null where the row has no size or order.
    Variant size, sequence;
    Variant description;
    Variant help = Variant::null();
    Variant toolTip = Variant::null();
};

// Values follow the struct's field order, and help and toolTip stay null when left out. The last
// row belongs to frmOther, not this window.
inline QList<RuleRow> peopleRules()
{
    const Variant null = Variant::null();
    // clang-format off
    return {
        {"frmPeople", "<form>", null, 3, null, null, null, 2100},
        {"frmPeople", "txtName", 0, 0, 20, 1, "Name", 2101, "The person's name"},
        {"frmPeople", "cboKind", 0, 0, 10, 2, "Kind", 2102},
        {"frmPeople", "chkActive", 0, 0, 1, 3, "Active"},
        {"frmPeople", "txtNotes", 0, 12, 30, 4, "Notes"},
        {"frmPeople", "txtCity", 1, 0, 15, 1, "City"},
        {"frmPeople", "grdPlaces", 1, 3, null, 2, null},
        {"frmOther", "txtName", 0, 3, 5, 1, "Other name"},
    };
    // clang-format on
}

} // namespace zentrak::test
