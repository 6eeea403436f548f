#include "timelog/frmComments.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/SetToolBar.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormSetup.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/Runtime.h"

#include <QFont>

namespace zentrak {

namespace {

// The comments toolbar: New, Modify, Save, Cancel, Delete, the four moves and Return.
constexpr long kCommentsButtons = 0x6E28;

const QString kTitle = QStringLiteral("Activity Log Comments");

} // namespace

RecordWindowSpec frmComments::windowSpec()
{
    RecordWindowSpec s;
    s.title = kTitle;
    s.buttonSet = kCommentsButtons;
    s.designWidth = 7290;
    s.designHeight = 4395;
    // clang-format off
    s.controls = {
        {"Label1(1)", ControlKind::Label, "Week Ending Date (Sunday)", 120, 720, 2775, 255},
        {"CalEndDate", ControlKind::MonthView, "", 120, 960, 2775, 2370},
        {"Label1(11)", ControlKind::Label, "Project Name Having Activity for Selected Week", 3000, 720, 4080, 255},
        {"cboProject", ControlKind::ComboBox, "", 3000, 960, 4080, 315, "", 2},
        {"Label1(0)", ControlKind::Label, "Activity Log Comments", 3000, 1380, 4080, 255},
        {"txtComments", ControlKind::TextBox, "", 3000, 1620, 4080, 1710, "", 1},
    };
    s.menus = {
        {"mnuFile", "&File"},
        {"mnuNew", "&New Record", "mnuFile"},
        {"mnuModify", "&Modify Record", "mnuFile"},
        {"mnuDelete", "Delete Record", "mnuFile", false},
        {"mnuSave", "&Save Record", "mnuFile"},
        {"mnuCancel", "&Cancel Changes", "mnuFile"},
        {"mnuD1", "-", "mnuFile"},
        {"mnuReturn", "&Return", "mnuFile"},
        {"mnuHelp", "&Help"},
        {"mnuContents", "Help &Topics", "mnuHelp"},
        {"mnuIndex", "&Index...", "mnuHelp", false},
        {"mnuSearchHelp", "&Search...", "mnuHelp", false},
        {"mnuD30", "-", "mnuHelp", false},
        {"mnuWeb1", "Web1", "mnuHelp", false},
        {"mnuWeb2", "Web2", "mnuHelp", false},
        {"mnuD31", "-", "mnuHelp"},
        {"mnuAbout", "&About Program", "mnuHelp"},
    };
    // The week and the project are written when a comment is added and never change afterwards.
    s.fields = {
        {"CalEndDate", 0, "CommentDate", Bind::Date, {}, {}, {}, {}, field::AddOnly | field::Passive},
        {"cboProject", 0, "ProjectID", Bind::ItemData, "Please select a Project", {}, {}, {}, field::AddOnly},
        {"txtComments", 0, "Comment", Bind::Text, "Please enter the Project Comments for WE Date"},
    };
    // clang-format on
    s.tabs = {TabSpec{QStringLiteral("SELECT * From Comments ORDER BY CommentDate DESC")}};
    s.tabs[0].references = {{QStringLiteral("ProjectID"), QStringLiteral("Projects"),
                             QStringLiteral("ID"), QStringLiteral("project"), QString(),
                             QStringLiteral("ProjectDescription")}};
    // The comments are read when the window becomes active, and again after every save.
    s.loadRecordsOnLoad = false;
    s.activationReloads = Reload::Records;
    s.activationClearsDefaultStatus = true;
    s.noRecordsBox = false;
    s.closeAction = CloseAction::AskThenClose;
    return s;
}

frmComments::frmComments() : FormInstance(QStringLiteral("frmComments"), windowSpec())
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The design font, so the labels and the calendar fit their boxes.
    setFont(windowFont());
}

QDate frmComments::firstSundayAfter(const QDate &day)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return day.addDays(7 - day.dayOfWeek() % 7);
}

void frmComments::Form_Load()
{
    RecordWindow::Form_Load();
    on(QStringLiteral("mnuWeb1"), Event::Click, [this](EventArgs &) { mnuWeb_Click(1); });
    on(QStringLiteral("mnuWeb2"), Event::Click, [this](EventArgs &) { mnuWeb_Click(2); });
    on(QStringLiteral("mnuAbout"), Event::Click, [this](EventArgs &) { mnuAbout_Click(); });
    control(QStringLiteral("CalEndDate"))
        .setValue(Variant(firstSundayAfter(Variant(Date()).toQDate())));
    on(QStringLiteral("CalEndDate"), Event::Click, [this](EventArgs &) { CalEndDate_Click(); });
}

void frmComments::CalEndDate_Click()
{
    // Only a new comment takes its week from the calendar: its projects are those of that week.
    if (!isVisible() || editModeSlot(0) != EditAdding)
        return;
    Control &list = control(QStringLiteral("cboProject"));
    const Variant chosen = GetComboValue(list);
    // Refilling is no change of the comment; a project chosen that is open that week stays chosen.
    int &mode = editModeSlot(0);
    const int adding = mode;
    mode = EditViewing;
    LoadProjectCombo(false);
    SetComboElement(list, chosen.isEmpty() ? Variant::null() : chosen, 0);
    mode = adding;
}

void frmComments::LoadProjectCombo(bool all)
{
    QString sql = QStringLiteral("SELECT ID, ProjectDescription FROM Projects ");
    QList<Variant> params;
    if (!all) {
        // Open on the week-ending date: no end date yet, or the date within the project's dates.
        sql += QStringLiteral("WHERE (EndDate IS NULL OR (StartDate <= ? AND EndDate >= ?)) ");
        const Variant day(control(QStringLiteral("CalEndDate")).Value().toQDate());
        params = {day, day};
    }
    sql += QStringLiteral("ORDER BY ProjectDescription");
    gintResponse = FillComboBox(control(QStringLiteral("cboProject")), sql, QStringLiteral("ID"),
                                QStringLiteral("ProjectDescription"), Variant::null(), params);
}

void frmComments::fillLists(int tab)
{
    Q_UNUSED(tab);
    LoadProjectCombo(true);
}

void frmComments::newRecordDefaults(int tab)
{
    Q_UNUSED(tab);
    LoadProjectCombo(false);
}

void frmComments::copyRecordToFields(int tab, Recordset &rs)
{
    // The list holds every project again, so the comment's own is shown even when it has ended.
    LoadProjectCombo(true);
    RecordWindow::copyRecordToFields(tab, rs);
}

bool frmComments::windowChecks(int tab)
{
    // The week is written only when the comment is added.
    if (gintEditMode.at(std::size_t(tab)) != EditAdding)
        return true;
    const QDate day = control(QStringLiteral("CalEndDate")).Value().toQDate();
    if (day.dayOfWeek() == Qt::Sunday)
        return true;
    gstrMsg = QStringLiteral("Date must be a Week Ending Date ending on a Sunday");
    gintResponse = MsgBox(gstrMsg, vbExclamation | vbOKOnly, gstrMsgTitle);
    return false;
}

void frmComments::afterSave(int tab)
{
    Q_UNUSED(tab);
    // The list is read again; the latest week comes first.
    LoadFields();
}

Control *frmComments::firstField(int tab)
{
    // A new comment starts with its week: the calendar, which no field rule unlocks (it has no
    // lock of its own), takes the focus. Modify changes the text alone.
    if (gintEditMode.at(std::size_t(tab)) == EditAdding)
        return &control(QStringLiteral("CalEndDate"));
    return RecordWindow::firstField(tab);
}

void frmComments::mnuWeb_Click(int web)
{
    rtnShellExecute(web == 1 ? gstrWeb1 : gstrWeb2, this);
}

void frmComments::mnuAbout_Click()
{
    frmAbout::instance().Show();
}

} // namespace zentrak
