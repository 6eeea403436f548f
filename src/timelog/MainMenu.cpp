/*
 * The main window: a record window over three tabbed logs (time, mileage and meals), declared as
 * tables of controls and menus that windowSpec hands to the framework. The constructor has the
 * framework build the window from that spec, then sets fonts and colours, caches some widgets and
 * menu actions, and wires the commands. Commands that open other windows go through mainMenuLinks,
 * a shared set of optional callbacks; an unset callback makes its command do nothing. The
 * Comments, Clients and Jobs commands first settle any unsaved entry on the current tab, whose
 * index gintCurrentTab shares with the framework. The Database menu switches between the local and
 * network files or copies the network file over the local one.
 */
#include "timelog/MainMenu.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "framework/modSendEMail.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Runtime.h"
#include "timelog/WeeklyGrid.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace zentrak {

// The index of the shown tab. The framework writes it through the spec's currentTab pointer, and
// the abandon checks read it.
int gintCurrentTab = 0;

// A function-local static: one set of links for the whole program, created on first use.
MainMenuLinks &mainMenuLinks()
{
    static MainMenuLinks links;
    return links;
}

namespace {

// Entry fields and their labels are plain; the window's own font is bold.
constexpr long kDayBackColor = 0xFFFFC0;
constexpr long kWhite = 0xFFFFFF;

// A label 255 twips high; the align value is passed through unchanged.
ControlDef label(const char *name, const char *caption, int left, int top, int width,
                 const char *container, int align = 0, bool visible = true)
{
    return {QLatin1String(name),
            ControlKind::Label,
            QLatin1String(caption),
            left,
            top,
            width,
            255,
            QLatin1String(container),
            align,
            visible};
}

// A text box 285 twips high, with no caption.
ControlDef text(const char *name, int left, int top, int width, const char *container,
                bool visible = true)
{
    return {QLatin1String(name),
            ControlKind::TextBox,
            QString(),
            left,
            top,
            width,
            285,
            QLatin1String(container),
            0,
            visible};
}

// A drop-down list 315 twips high, always visible.
ControlDef list(const char *name, int left, int top, int width, const char *container)
{
    return {QLatin1String(name),
            ControlKind::ComboBox,
            QString(),
            left,
            top,
            width,
            315,
            QLatin1String(container),
            2};
}

// A list box that is never shown, sized 1215 by 255 at the frame's origin, and used to hold values
// rather than to display them.
ControlDef hiddenList(const char *name, const char *container)
{
    return {QLatin1String(name),
            ControlKind::ListBox,
            QString(),
            0,
            0,
            1215,
            255,
            QLatin1String(container),
            0,
            false};
}

// The window's layout, in twips, in load order (which is also the order of the fields).
QList<ControlDef> layoutTable()
{
    // The icons frame starts hidden, and the toolbar's picture controls are loaded inside it,
    // after it.
    QList<ControlDef> t = {
        {QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0, 0, 9510, 630},
        {QStringLiteral("ImageList1"), ControlKind::ImageList, QString()},
        {QStringLiteral("fraICONs"), ControlKind::Frame, QString(), 120, 660, 9255, 735, QString(),
         0, false},
    };
    t += toolbarPictureControls(QStringLiteral("fraICONs"));
    // The tab captions are split on '|' into three tabs, and a container named "SSTab1:n" places
    // its frame on tab n.
    t += {
        {QStringLiteral("SSTab1"), ControlKind::TabControl,
         QStringLiteral("Time Log|Mileage|Meals"), 0, 1440, 9495, 4215},

        // Time log.
        {QStringLiteral("Frame2"), ControlKind::Frame, QString(), 120, 480, 9255, 1815,
         QStringLiteral("SSTab1:0")},
        text("txtDay(0)", 120, 240, 975, "Frame2"),
        text("txtDateTime", 1200, 240, 975, "Frame2"),
        label("lblComments", "Comments:", 2280, 270, 855, "Frame2", 1, false),
        text("txtComments", 3240, 240, 5895, "Frame2", false),
        label("lblStartTime", "Start", 120, 600, 615, "Frame2"),
        label("lblEndTime", "End ", 840, 600, 615, "Frame2"),
        label("lblClient", "Client Name", 1560, 600, 3735, "Frame2"),
        label("lblProject", "Project Name", 5400, 600, 3735, "Frame2"),
        text("txtStartTime", 120, 840, 615, "Frame2"),
        text("txtEndTime", 840, 840, 615, "Frame2"),
        list("cboClient", 1560, 840, 3735, "Frame2"),
        list("cboProject", 5400, 840, 3735, "Frame2"),
        label("lblActivity", "Activity", 120, 1200, 9015, "Frame2"),
        text("txtActivity", 120, 1440, 9015, "Frame2"),

        // Mileage log.
        {QStringLiteral("Frame3"), ControlKind::Frame, QString(), 120, 480, 9255, 1335,
         QStringLiteral("SSTab1:1")},
        text("txtDay(1)", 120, 240, 975, "Frame3"),
        text("txtDateMileage", 1200, 240, 975, "Frame3"),
        label("lblMiles", "Miles Driven:", 2280, 270, 2295, "Frame3", 1),
        text("txtMiles", 4680, 240, 975, "Frame3"),
        label("lblBeginMileage", "Begin Mile", 120, 600, 975, "Frame3"),
        label("lblEndMileage", "End Mile", 1200, 600, 975, "Frame3"),
        label("lblDestination", "Destination", 2280, 600, 3375, "Frame3"),
        label("lblBusinessPurpose", "Business Purpose", 5760, 600, 3375, "Frame3"),
        text("txtBeginMileage", 120, 840, 975, "Frame3"),
        text("txtEndMileage", 1200, 840, 975, "Frame3"),
        text("txtDestination", 2280, 840, 3375, "Frame3"),
        text("txtBusinessPurpose", 5760, 840, 3375, "Frame3"),
        hiddenList("lstDestination", "Frame3"),
        hiddenList("lstBusinessPurpose", "Frame3"),

        // Meal log.
        {QStringLiteral("Frame4"), ControlKind::Frame, QString(), 120, 480, 9255, 1335,
         QStringLiteral("SSTab1:2")},
        text("txtDay(2)", 120, 240, 975, "Frame4"),
        text("txtDateMeal", 1200, 240, 975, "Frame4"),
        label("lblMeal", "Meal", 120, 600, 1095, "Frame4"),
        label("lblMealCost", "Cost", 1200, 600, 975, "Frame4"),
        label("lblMealLocation", "Meal Location", 2280, 600, 3375, "Frame4"),
        label("lblMealPurpose", "Meal Purpose", 5760, 600, 3375, "Frame4"),
        list("cboMeal", 120, 840, 1095, "Frame4"),
        text("txtMealCost", 1200, 840, 975, "Frame4"),
        text("txtMealLocation", 2280, 840, 3375, "Frame4"),
        text("txtMealPurpose", 5760, 840, 3375, "Frame4"),
        hiddenList("lstMealLocation", "Frame4"),
        hiddenList("lstMealPurpose", "Frame4"),

        // The database location line.
        // Wide enough for "Using Network Database" on one line; the location takes the rest.
        label("lblDatabase(0)", "lblDatabase", 120, 5880, 2655, "", 1),
        label("lblDatabase(1)", "lblDatabase", 2880, 5880, 6495, ""),
        {QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString()},
        {QStringLiteral("Timer1"), ControlKind::Timer, QString(), 0, 0, 0, 0, QString(), 65535},
    };
    // The list's order is the load order, and so also the order of the fields.
    return t;
}

// Items with an empty parent are top-level menus, and "-" captions are separators. A false fourth
// value starts an item hidden, for example Delete Record, the Database menu and the optional Help
// items.
QList<MenuDef> menuTable()
{
    return {
        {QStringLiteral("mnuFile"), QStringLiteral("&File")},
        {QStringLiteral("mnuNew"), QStringLiteral("&New Record"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuModify"), QStringLiteral("&Modify Record"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuDelete"), QStringLiteral("Delete Record"), QStringLiteral("mnuFile"),
         false},
        {QStringLiteral("mnuSave"), QStringLiteral("&Save Record"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuCancel"), QStringLiteral("&Cancel Changes"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuD2"), QStringLiteral("-"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuPrint"), QStringLiteral("&Print Reports"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuD1"), QStringLiteral("-"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuExit"), QStringLiteral("&Exit"), QStringLiteral("mnuFile")},
        {QStringLiteral("mnuComments"), QStringLiteral("C&omments")},
        {QStringLiteral("mnuDatabase"), QStringLiteral("&Database"), QString(), false},
        {QStringLiteral("mnuDatabaseOption(0)"), QStringLiteral("Use &Local Database"),
         QStringLiteral("mnuDatabase")},
        {QStringLiteral("mnuDatabaseOption(1)"), QStringLiteral("Use &Network Database"),
         QStringLiteral("mnuDatabase"), true, QString(), true},
        {QStringLiteral("mnuDatabaseOption(2)"), QStringLiteral("&Refresh Local Database"),
         QStringLiteral("mnuDatabase")},
        {QStringLiteral("mnuClients"), QStringLiteral("&Clients")},
        {QStringLiteral("mnuCover"), QStringLiteral("&Jobs")},
        {QStringLiteral("mnuSetup"), QStringLiteral("S&etup")},
        {QStringLiteral("mnuDocuments"), QStringLiteral("&Documentation"), QString(), false},
        {QStringLiteral("mnuHelp"), QStringLiteral("&Help")},
        {QStringLiteral("mnuContents"), QStringLiteral("Help &Topics"), QStringLiteral("mnuHelp")},
        {QStringLiteral("mnuIndex"), QStringLiteral("&Index..."), QStringLiteral("mnuHelp"), false},
        {QStringLiteral("mnuSearchHelp"), QStringLiteral("&Search..."), QStringLiteral("mnuHelp"),
         false},
        {QStringLiteral("mnuD30"), QStringLiteral("-"), QStringLiteral("mnuHelp"), false},
        {QStringLiteral("mnuUpdateCheck"), QStringLiteral("Check for updates"),
         QStringLiteral("mnuHelp")},
        {QStringLiteral("mnuAutoUpdate"), QStringLiteral("Disable Automatic Updates"),
         QStringLiteral("mnuHelp")},
        {QStringLiteral("mnuSupport"), QStringLiteral("&Technical Support"),
         QStringLiteral("mnuHelp"), false},
        {QStringLiteral("mnuWeb1"), QStringLiteral("Web1"), QStringLiteral("mnuHelp"), false},
        {QStringLiteral("mnuWeb2"), QStringLiteral("Web2"), QStringLiteral("mnuHelp"), false},
        {QStringLiteral("mnuD31"), QStringLiteral("-"), QStringLiteral("mnuHelp")},
        {QStringLiteral("mnuAbout"), QStringLiteral("&About Program"), QStringLiteral("mnuHelp")},
    };
}

} // namespace

RecordWindowSpec MainMenu::windowSpec()
{
    RecordWindowSpec s;
    s.title = QStringLiteral("Main Menu");
    s.buttonSet = kButtonsMainMenu;
    // Size code 1 and the design size of 9630 by 7260 match the fixed size that the common set-up
    // applies for code 1.
    s.sizeCode = 1;
    s.designWidth = 9630;
    s.designHeight = 7260;
    s.controls = layoutTable();
    s.menus = menuTable();
    s.tabControl = QStringLiteral("SSTab1");
    s.tabCount = 3;
    s.currentTab = &gintCurrentTab;
    s.fields = logFields();
    s.tabs = logTabs();
    // The logs are read when the window is activated, each opening on its latest entry.
    s.loadRecordsOnLoad = false;
    s.openOnLastRow = true;
    s.activationReloads = Reload::Records;
    s.activationClearsDefaultStatus = true;
    s.activationShowsFirstTab = true;
    s.closeAction = CloseAction::RunExit;
    // An empty log says "Dataset is Empty" in the status bar, not in a box.
    s.noRecordsBox = false;
    s.positionOnDisplay = true;
    // The proposed date is a change of the new entry: Save is offered at once.
    s.newDefaults = NewDefaults::WhileAdding;
    s.ownChecksFirst = true;
    s.duplicateMessage = QStringLiteral("A record for this date and time has already been entered");
    // Print only forwards to the reports callback, and does nothing when that callback is unset.
    s.print = [] {
        if (mainMenuLinks().showReports)
            mainMenuLinks().showReports();
    };
    s.search = logSearch();
    return s;
}

// The controls must exist before the events are wired, so building comes first, then the window's
// own events, then the field events.
MainMenu::MainMenu()
    : FormInstance<MainMenu, RecordWindow>(QStringLiteral("MainMenu"), windowSpec())
{
    buildWindow();
    wireEvents();
    wireFieldEvents();
}

MainMenu::~MainMenu() = default;

// A negative index names a plain control; 0 and above name an element of a control array such as
// "txtDay(0)".
Control &MainMenu::ctl(const QString &name, int index) const
{
    return index >= 0 ? control(name, index) : control(name);
}

void MainMenu::buildWindow()
{
    setBackColor(kWhite);
    // The design font, sized in pixels as the other windows' is, so the twips boxes hold what
    // they show whatever the screen reports; the window's own is its bold cut.
    QFont bold = windowFont();
    bold.setBold(true);
    setFont(bold);

    // The toolbar pictures and the weekly grids are built before the font pass, so their controls
    // are reached by it too.
    LoadToolbarPictures(*this);
    buildWeeklyGrids();

    QFont plain = windowFont();
    plain.setBold(false);
    // The entry fields were laid out for a narrower face: the condensed cut of the design font
    // keeps a whole date in the width of a date field.
    QFont entry = windowFont();
    entry.setFamilies({QStringLiteral("DejaVu Sans Condensed")});
    entry.setBold(false);
    // Text boxes and drop-downs get the condensed face; list boxes, labels and grids get the plain
    // face. Every other kind, such as frames and the toolbar, keeps the bold window font.
    for (Control *c : Controls()) {
        QWidget *w = c->widget();
        if (!w)
            continue;
        switch (c->kind()) {
        case ControlKind::TextBox:
        case ControlKind::ComboBox:
            w->setFont(entry);
            break;
        case ControlKind::ListBox:
        case ControlKind::Label:
        case ControlKind::DataGrid:
            w->setFont(plain);
            break;
        default:
            break;
        }
    }
    // One day box per tab (time, mileage and meals). Each is locked so it is shown but not typed
    // into.
    for (int i = 0; i < 3; ++i) {
        Control &day = ctl(QStringLiteral("txtDay"), i);
        day.setLocked(true);
        day.setBackColor(kDayBackColor);
    }
    for (int i = 0; i < 2; ++i) {
        Control &l = ctl(QStringLiteral("lblDatabase"), i);
        l.setBackColor(kWhite);
        // The two database labels are kept as QLabel pointers so they can be set without a name
        // look-up.
        lblDatabase[std::size_t(i)] = l.as<QLabel>();
    }
    Timer1 = control(QStringLiteral("Timer1")).as<QTimer>();

    // Help is found as a QMenu among the menu bar's children, while the items are fetched as
    // actions through the control registry.
    auto action = [this](const char *name) { return control(QLatin1String(name)).as<QAction>(); };
    mnuHelp = menuBar()->findChild<QMenu *>(QStringLiteral("mnuHelp"));
    mnuContents = action("mnuContents");
    mnuIndex = action("mnuIndex");
    mnuSearchHelp = action("mnuSearchHelp");
    mnuD30 = action("mnuD30");
    mnuUpdateCheck = action("mnuUpdateCheck");
    mnuAutoUpdate = action("mnuAutoUpdate");
    mnuSupport = action("mnuSupport");
    mnuWeb1 = action("mnuWeb1");
    mnuWeb2 = action("mnuWeb2");
    mnuD31 = action("mnuD31");
    mnuAbout = action("mnuAbout");
}

void MainMenu::wireEvents()
{
    // The command is captured by value in the click handler, so it outlives this function.
    auto menu = [this](const char *name, std::function<void()> command) {
        on(QLatin1String(name), Event::Click, [command](EventArgs &) { command(); });
    };
    // The record commands, Print, Exit and Help Topics go through the framework's dispatch.
    menu("mnuComments", [this] { mnuComments_Click(); });
    menu("mnuClients", [this] { mnuClients_Click(); });
    menu("mnuCover", [this] { mnuCover_Click(); });
    menu("mnuSetup", [this] { mnuSetup_Click(); });
    menu("mnuDocuments", [this] { mnuDocuments_Click(); });
    menu("mnuUpdateCheck", [this] { mnuUpdateCheck_Click(); });
    menu("mnuAutoUpdate", [this] { mnuAutoUpdate_Click(); });
    menu("mnuWeb1", [this] { mnuWeb_Click(1); });
    menu("mnuWeb2", [this] { mnuWeb_Click(2); });
    menu("mnuSupport", [this] { mnuSupport_Click(); });
    menu("mnuAbout", [this] { mnuAbout_Click(); });
    // One handler serves the whole control array; the event's index says which option was clicked.
    on(QStringLiteral("mnuDatabaseOption"), Event::Click,
       [this](EventArgs &a) { mnuDatabaseOption_Click(a.index); });
    on(QStringLiteral("Timer1"), Event::Timer, [this](EventArgs &) { Timer1_Timer(); });
}

// --- Load and closing ---

void MainMenu::Form_Load()
{
    // The common routines are initialised before the framework load uses them.
    InitCommonRoutines();
    // The framework's load: title, field rules, set-up, toolbar.
    RecordWindow::Form_Load();
    try {
        // Shows Documentation when the PDF exists, and passes the auto-update callback the
        // mnuAutoUpdate action.
        rtnShowDocumentsMenu(*this);
        if (mainMenuLinks().checkAutoUpdates)
            mainMenuLinks().checkAutoUpdates(mnuAutoUpdate);
        setMousePointer(vbDefault);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu.Form_Load"), e);
    }
}

// Returns false when the user keeps unsaved changes; otherwise it signs off mail, runs pending
// events and ends the program.
bool MainMenu::mnuExit_Click()
{
    // The comments window beside this one ends with the program: a comment it holds unsaved is
    // asked about as this window's own entry would be.
    if (!abandonChangesOfAnyWindow(*this, gintCurrentTab))
        return false;
    MAPISignOff();
    DoEvents();
    EndProgram(0);
}

// --- Timer ---

void MainMenu::Timer1_Timer()
{
    try {
        // The hook runs only when no changes are pending and a hook is set.
        if (!gblnChangesPending && Timer1Hook)
            Timer1Hook();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:Timer1_Timer"), e);
    }
}

// --- The other commands ---

bool MainMenu::abandonForWindow()
{
    // False means the user chose to keep the changes, and the caller then opens nothing.
    if (!rtnAbandonChanges(*this, gintCurrentTab, QString()))
        return false;
    // An entry the user agreed to abandon is shown as stored first, so no edit of this window
    // waits for its return.
    const int mode = gintEditMode.at(std::size_t(gintCurrentTab));
    // Example: if the Mileage tab is adding an entry and the user agrees to abandon it, the tab's
    // stored record is redisplayed before the other window opens.
    if (mode == EditAdding || mode == EditModifying)
        DisplayFields(gintCurrentTab);
    return true;
}

void MainMenu::mnuComments_Click()
{
    if (!abandonForWindow())
        return;
    if (mainMenuLinks().showComments)
        mainMenuLinks().showComments();
}

void MainMenu::mnuClients_Click()
{
    if (!abandonForWindow())
        return;
    if (mainMenuLinks().showClients)
        mainMenuLinks().showClients();
}

void MainMenu::mnuCover_Click()
{
    if (!abandonForWindow())
        return;
    if (mainMenuLinks().showCover)
        mainMenuLinks().showCover();
}

void MainMenu::mnuSetup_Click()
{
    // Unlike Comments, Clients and Jobs, Setup opens without settling an unsaved entry.
    if (mainMenuLinks().showSetup)
        mainMenuLinks().showSetup();
}

void MainMenu::mnuDocuments_Click()
{
    rtnOpenDocument(gstrExeName + QStringLiteral(".PDF"));
}

void MainMenu::mnuUpdateCheck_Click()
{
    if (mainMenuLinks().checkForUpdates)
        mainMenuLinks().checkForUpdates();
}

void MainMenu::mnuAutoUpdate_Click()
{
    if (mainMenuLinks().setAutoUpdates)
        mainMenuLinks().setAutoUpdates(mnuAutoUpdate);
}

void MainMenu::mnuWeb_Click(int web)
{
    // Any value other than 1 opens the second web address.
    rtnShellExecute(web == 1 ? gstrWeb1 : gstrWeb2, this);
}

void MainMenu::mnuSupport_Click()
{
    SendSupportEMail(QString(), QString(), QString());
}

void MainMenu::mnuAbout_Click()
{
    frmAbout::instance().Show();
}

void MainMenu::mnuDatabaseOption_Click(int index)
{
    // Clicks are ignored until the window is shown.
    if (!isVisible())
        return;
    auto reopen = [] { OpenMasterDatabase(); };
    // Both options act as a toggle. If Network is checked, Local becomes checked; otherwise
    // Network does. Clicking the option already checked therefore also switches, and the database
    // is then reopened.
    if (index == 0 || index == 1) {
        Control &local = ctl(QStringLiteral("mnuDatabaseOption"), 0);
        Control &network = ctl(QStringLiteral("mnuDatabaseOption"), 1);
        const bool toLocal = network.Checked();
        local.setChecked(toLocal);
        network.setChecked(!toLocal);
        reopen();
        return;
    }
    // Refreshing the local copy from the network folder.
    const QString name = QFileInfo(gstrDatabaseFile).fileName();
    QString folder = gstrNDir;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString source = folder + name;
    if (name.isEmpty() || !QFile::exists(source)) {
        gstrMsg = QStringLiteral("Unable to locate Network Database.") + vbCrLf +
                  QStringLiteral("Database replication operation canceled");
        gintResponse = MsgBox(gstrMsg, vbOKOnly + vbCritical, gstrMsgTitle);
        return;
    }
    // Asks before overwriting; any answer but Yes cancels and says so.
    gstrMsg = QStringLiteral("Refresh Local Database from ") + gstrNDir + QStringLiteral("?");
    gintResponse = MsgBox(gstrMsg, vbYesNo + vbQuestion, gstrMsgTitle);
    if (gintResponse != vbYes) {
        gstrMsg = QStringLiteral("Database replication operation canceled");
        gintResponse = MsgBox(gstrMsg, vbOKOnly + vbExclamation, gstrMsgTitle);
        return;
    }
    const QString target = gstrAppPath + name;
    // The database is closed before its file is removed and replaced, then reopened once the copy
    // is made.
    CloseMasterDatabase();
    QFile::remove(target);
    QFile::copy(source, target);
    gstrMsg = QStringLiteral("Database replication complete!");
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbInformation, gstrMsgTitle);
    reopen();
}

} // namespace zentrak
