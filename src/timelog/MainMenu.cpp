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

int gintCurrentTab = 0;

MainMenuLinks &mainMenuLinks()
{
    static MainMenuLinks links;
    return links;
}

namespace {

// Entry fields and their labels are plain; the window's own font is bold.
constexpr long kDayBackColor = 0xFFFFC0;
constexpr long kWhite = 0xFFFFFF;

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
    QList<ControlDef> t = {
        {QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0, 0, 9510, 630},
        {QStringLiteral("ImageList1"), ControlKind::ImageList, QString()},
        {QStringLiteral("fraICONs"), ControlKind::Frame, QString(), 120, 660, 9255, 735, QString(),
         0, false},
    };
    t += toolbarPictureControls(QStringLiteral("fraICONs"));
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
        label("lblDatabase(0)", "lblDatabase", 120, 5880, 1935, "", 1),
        label("lblDatabase(1)", "lblDatabase", 2160, 5880, 7215, ""),
        {QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString()},
        {QStringLiteral("Timer1"), ControlKind::Timer, QString(), 0, 0, 0, 0, QString(), 65535},
    };
    return t;
}

struct GridDef
{
    const char *name;
    int tab;
    int top;
    int height;
    const char *caption;
    QList<DataGridWidget::Column> columns;
};

const QList<GridDef> &gridTable()
{
    static const QList<GridDef> grids = {
        {"grdTimeLog",
         0,
         2280,
         1815,
         "WEEKLY TIME LOG ACTIVITY (Mon. - Sun.)",
         {{QStringLiteral("Date"), 1095},
          {QStringLiteral("Start Time"), 945, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("End Time"), 945, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("Client Name"), 1935},
          {QStringLiteral("Project Description"), 1935},
          {QStringLiteral("Activity"), 1830}}},
        {"grdMileage",
         1,
         1800,
         2295,
         "WEEKLY TRAVEL  ACTIVITY (Mon. - Sun.)",
         {{QStringLiteral("Date"), 1095},
          {QStringLiteral("Start Mileage"), 1155, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("End Mileage"), 1155, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("Destination"), 2655},
          {QStringLiteral("Business Purpose"), 2895}}},
        {"grdMeals",
         2,
         1800,
         2295,
         "WEEKLY BUSINESS MEALS (Mon. - Sun.)",
         {{QStringLiteral("Date"), 1095},
          {QStringLiteral("Meal Cost"), 1155, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("Meal Location"), 3255},
          {QStringLiteral("Meal Purpose"), 3495}}},
    };
    return grids;
}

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

MainMenu::MainMenu() : FormInstance<MainMenu>(QStringLiteral("MainMenu"))
{
    buildWindow();
    wireEvents();
    wireFieldEvents();
}

MainMenu::~MainMenu() = default;

Control &MainMenu::ctl(const QString &name, int index) const
{
    return index >= 0 ? control(name, index) : control(name);
}

WeeklyGrid *MainMenu::weeklyGrid(int tab) const
{
    for (const GridDef &g : gridTable())
        if (g.tab == tab)
            return control(QLatin1String(g.name)).as<WeeklyGrid>();
    return nullptr;
}

void MainMenu::buildWindow()
{
    setBackColor(kWhite);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);

    buildControls(*this, layoutTable());
    buildMenus(*this, menuTable());
    LoadToolbarPictures(*this);

    // The weekly grids stand below the entry frames on the tabs.
    auto *tabs = control(QStringLiteral("SSTab1")).as<TabControlWidget>();
    for (const GridDef &g : gridTable()) {
        auto *grid = new WeeklyGrid(tabs->page(g.tab));
        grid->setObjectName(QLatin1String(g.name));
        grid->setCaption(QLatin1String(g.caption));
        grid->setColumns(g.columns);
        grid->setGeometry(twipsToPixels(120), twipsToPixels(g.top), twipsToPixels(9255),
                          twipsToPixels(g.height));
        grid->setVisible(false);
        addControl(ControlKind::DataGrid, QLatin1String(g.name), -1, grid);
    }

    QFont plain = bold;
    plain.setBold(false);
    // The entry fields were laid out for a narrower face: the condensed cut keeps a whole date in
    // the width of a date field.
    QFont entry(QStringLiteral("DejaVu Sans Condensed"));
    entry.setPointSizeF(8.25);
    entry.setBold(false);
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
    for (int i = 0; i < 3; ++i) {
        Control &day = ctl(QStringLiteral("txtDay"), i);
        day.setLocked(true);
        day.setBackColor(kDayBackColor);
    }
    for (int i = 0; i < 2; ++i) {
        Control &l = ctl(QStringLiteral("lblDatabase"), i);
        l.setBackColor(kWhite);
        lblDatabase[std::size_t(i)] = l.as<QLabel>();
    }
    Timer1 = control(QStringLiteral("Timer1")).as<QTimer>();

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

    // Size and place as the window set-up will; the design size until then.
    setWidth(9630);
    setHeight(7260);
}

void MainMenu::wireEvents()
{
    auto menu = [this](const char *name, std::function<void()> command) {
        on(QLatin1String(name), Event::Click, [command](EventArgs &) { command(); });
    };
    menu("mnuNew", [this] { mnuNew_Click(); });
    menu("mnuModify", [this] { mnuModify_Click(); });
    menu("mnuDelete", [this] { mnuDelete_Click(); });
    menu("mnuSave", [this] { mnuSave_Click(); });
    menu("mnuCancel", [this] { mnuCancel_Click(); });
    menu("mnuPrint", [this] { mnuPrint_Click(); });
    menu("mnuExit", [this] { mnuExit_Click(); });
    menu("mnuComments", [this] { mnuComments_Click(); });
    menu("mnuClients", [this] { mnuClients_Click(); });
    menu("mnuCover", [this] { mnuCover_Click(); });
    menu("mnuSetup", [this] { mnuSetup_Click(); });
    menu("mnuDocuments", [this] { mnuDocuments_Click(); });
    menu("mnuContents", [this] { mnuContents_Click(); });
    menu("mnuUpdateCheck", [this] { mnuUpdateCheck_Click(); });
    menu("mnuAutoUpdate", [this] { mnuAutoUpdate_Click(); });
    menu("mnuWeb1", [this] { mnuWeb_Click(1); });
    menu("mnuWeb2", [this] { mnuWeb_Click(2); });
    menu("mnuSupport", [this] { mnuSupport_Click(); });
    menu("mnuAbout", [this] { mnuAbout_Click(); });
    on(QStringLiteral("mnuDatabaseOption"), Event::Click,
       [this](EventArgs &a) { mnuDatabaseOption_Click(a.index); });
    on(QStringLiteral("Toolbar1"), Event::ButtonClick,
       [this](EventArgs &a) { Toolbar1_ButtonClick(a.key); });
    on(QStringLiteral("SSTab1"), Event::Click,
       [this](EventArgs &a) { SSTab1_Click(a.previousTab); });
    on(QStringLiteral("Timer1"), Event::Timer, [this](EventArgs &) { Timer1_Timer(); });
}

// --- Load, activation, closing ---

void MainMenu::loadFieldRules()
{
    try {
        if (fieldRulesDatabase().State() == adStateOpen) {
            LoadFieldsDisabled(*this);
            return;
        }
    } catch (const VbError &) {
    }
    // No control database (only when a part of the program is tried on its own): the window has
    // no field rules.
    gintFieldCount = 0;
}

void MainMenu::Form_Load()
{
    try {
        setMousePointer(vbHourglass);
        InitCommonRoutines();
        gstrMsgTitle = QStringLiteral("Main Menu");
        loadFieldRules();
        rtnFormSetup(*this, 1);
        SetToolbars(*this, *this, kButtonsMainMenu, Variant(short(32)));
        rtnShowDocumentsMenu(*this);
        if (mainMenuLinks().checkAutoUpdates)
            mainMenuLinks().checkAutoUpdates(mnuAutoUpdate);
        setMousePointer(vbDefault);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu.Form_Load"), e);
    }
}

void MainMenu::ShowLoadingMessage()
{
    setMousePointer(vbHourglass);
    rtnStatusMessage(this, QStringLiteral("Loading ") + gstrMsgTitle + QStringLiteral(" Screen"));
    rtnStatusMessage(this, gstrDefaultStatus);
}

void MainMenu::Form_Activate()
{
    gstrMsgTitle = QStringLiteral("Main Menu");
    gstrDefaultStatus.clear();
    const int mode = gintEditMode.at(std::size_t(gintCurrentTab));
    if (mode != EditViewing && mode != EditNoRecords)
        return;
    // The reload lets pending events run; an activation among them (windows changing places while
    // the logs load) must not replace the recordsets that this one is showing.
    if (m_reloading)
        return;
    m_reloading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_reloading};
    ctl(QStringLiteral("SSTab1")).setTab(0);
    SetToolbarState(*this, false, gintCurrentTab);
    ShowLoadingMessage();
    loadFieldRules();
    LoadComboLists();
    const QString today = Format(Variant(Date()), QStringLiteral("MM/DD/YYYY"));
    for (int i = 1; i <= 3; ++i)
        mstrLastDate[std::size_t(i)] = today;
    LoadFields();
    rtnShowRecordPosition(*this, gintCurrentTab);
    setMousePointer(vbDefault);
}

void MainMenu::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    if (mode == vbFormCode)
        return;
    // Exit ends the program; it comes back only when the user keeps working.
    cancel = !mnuExit_Click();
}

bool MainMenu::mnuExit_Click()
{
    if (!rtnAbandonChanges(*this, gintCurrentTab, QString()))
        return false;
    MAPISignOff();
    DoEvents();
    EndProgram(0);
}

// --- Toolbar, tabs, timer ---

void MainMenu::Toolbar1_ButtonClick(const QString &key)
{
    if (!isVisible())
        return;
    if (key == QLatin1String("new"))
        mnuNew_Click();
    else if (key == QLatin1String("modify"))
        mnuModify_Click();
    else if (key == QLatin1String("save"))
        mnuSave_Click();
    else if (key == QLatin1String("cancel"))
        mnuCancel_Click();
    else if (key == QLatin1String("delete"))
        mnuDelete_Click();
    else if (key == QLatin1String("print"))
        mnuPrint_Click();
    else if (key == QLatin1String("movefirst"))
        RecordData(1);
    else if (key == QLatin1String("moveprior"))
        RecordData(2);
    else if (key == QLatin1String("movenext"))
        RecordData(3);
    else if (key == QLatin1String("movelast"))
        RecordData(4);
    else if (key == QLatin1String("help"))
        mnuContents_Click();
    else if (key == QLatin1String("exit"))
        mnuExit_Click();
}

void MainMenu::SSTab1_Click(int previousTab)
{
    Control &tabs = ctl(QStringLiteral("SSTab1"));
    const int selected = tabs.Tab();
    if (!rtnAllowTabSwitch(tabs, previousTab, 3,
                           gblnChangesPending || ctl(QStringLiteral("mnuCancel")).Enabled(),
                           [](int t) { return gintEditMode.at(std::size_t(t)); }))
        return;
    gintCurrentTab = selected;
    DisplayFields(selected);
    SetToolbarState(*this, false, selected);
    rtnShowRecordPosition(*this, selected);
}

void MainMenu::Timer1_Timer()
{
    try {
        if (!gblnChangesPending && Timer1Hook)
            Timer1Hook();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:Timer1_Timer"), e);
    }
}

// --- The other commands ---

void MainMenu::mnuPrint_Click()
{
    try {
        if (mainMenuLinks().showReports)
            mainMenuLinks().showReports();
    } catch (const std::exception &) {
        // The report chooser's failures are its own.
    }
}

void MainMenu::mnuComments_Click()
{
    if (!rtnAbandonChanges(*this, gintCurrentTab, QString()))
        return;
    if (mainMenuLinks().showComments)
        mainMenuLinks().showComments();
}

void MainMenu::mnuClients_Click()
{
    if (!rtnAbandonChanges(*this, gintCurrentTab, QString()))
        return;
    if (mainMenuLinks().showClients)
        mainMenuLinks().showClients();
}

void MainMenu::mnuCover_Click()
{
    if (!rtnAbandonChanges(*this, gintCurrentTab, QString()))
        return;
    if (mainMenuLinks().showCover)
        mainMenuLinks().showCover();
}

void MainMenu::mnuSetup_Click()
{
    if (mainMenuLinks().showSetup)
        mainMenuLinks().showSetup();
}

void MainMenu::mnuDocuments_Click()
{
    rtnOpenDocument(gstrExeName + QStringLiteral(".PDF"));
}

void MainMenu::mnuContents_Click()
{
    rtnHelpContents(QString());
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
    if (!isVisible())
        return;
    auto reopen = [] { OpenMasterDatabase(); };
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
    gstrMsg = QStringLiteral("Refresh Local Database from ") + gstrNDir + QStringLiteral("?");
    gintResponse = MsgBox(gstrMsg, vbYesNo + vbQuestion, gstrMsgTitle);
    if (gintResponse != vbYes) {
        gstrMsg = QStringLiteral("Database replication operation canceled");
        gintResponse = MsgBox(gstrMsg, vbOKOnly + vbExclamation, gstrMsgTitle);
        return;
    }
    const QString target = gstrAppPath + name;
    CloseMasterDatabase();
    QFile::remove(target);
    QFile::copy(source, target);
    gstrMsg = QStringLiteral("Database replication complete!");
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbInformation, gstrMsgTitle);
    reopen();
}

} // namespace zentrak
