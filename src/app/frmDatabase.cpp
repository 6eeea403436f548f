/*
 * Lays out and runs the database set-up window. Two tables build its controls and menus, and a
 * driver table decides which fields show for each provider. Form_Load fills the provider list from
 * the DataProviders rows of the control database, and fills the fields from the current connection
 * globals. Picking a provider reapplies the layout, and Make Connection checks the fields and
 * calls BuildConnectString. A failed attempt keeps the previous connect string in mstrOldConnect;
 * Return then reopens the master database and keeps the window open while that fails. Cancel, the
 * Return menu item and any close from outside code all end in mnuReturn_Click.
 */
#include "app/frmDatabase.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormSetup.h"
#include "framework/modSendEMail.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/Strings.h"

#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QMenuBar>

namespace zentrak {

namespace {

// The inside of the window, below its menu bar, in twips: the controls reach 5295 across and 3375
// down.
constexpr int kClientWidth = 5385;
constexpr int kClientHeight = 3840;

// clang-format off
const QList<ControlDef> &layoutTable()
{
    // Each row gives name, kind, caption, then left, top, width and height. The three rows that
    // end in false (BROWSE, the server label and the server box) are among the controls
    // applyLayout later shows or hides for each driver.
    static const QList<ControlDef> table = {
        {"lblDataProvider", ControlKind::Label, "Database Driver:", 120, 120, 2775, 255},
        {"cboDataProvider", ControlKind::ComboBox, "", 120, 360, 5175, 315, "", 2},
        {"lblDataSource", ControlKind::Label, "Database Name/Location:", 120, 840, 2775, 255},
        {"txtDataSource", ControlKind::TextBox, "", 120, 1080, 5175, 285},
        {"cmdBrowse", ControlKind::CommandButton, "BROWSE", 3840, 1440, 1455, 375, "", 0, false},
        {"Label1(2)", ControlKind::Label, "Login ID:", 120, 1560, 1455, 255},
        {"txtLoginID", ControlKind::TextBox, "", 120, 1800, 1335, 285},
        {"Label1(3)", ControlKind::Label, "Password:", 1560, 1560, 1455, 255},
        {"txtPassword", ControlKind::TextBox, "", 1560, 1800, 1335, 285},
        {"lblServer", ControlKind::Label, "Server Name:", 120, 2280, 2775, 255, "", 0, false},
        {"txtServer", ControlKind::TextBox, "", 120, 2520, 5175, 285, "", 0, false},
        {"cmdBuildConnection", ControlKind::CommandButton, "Make Connection", 2040, 3000, 1455, 375},
        {"cmdReturn", ControlKind::CommandButton, "CANCEL", 3840, 3000, 1455, 375},
    };
    return table;
}
// clang-format on

// clang-format off
const QList<MenuDef> &menuTable()
{
    // Each entry names its parent menu, and the two pop-up menus have none. Of these items, the
    // constructor wires only Return, About, Web1, Web2 and Technical Support to handlers.
    static const QList<MenuDef> table = {
        {"mnuFile", "&File"},
        {"mnuReturn", "&Return to Main Menu", "mnuFile", true, "Ctrl+R"},
        {"mnuHelp", "&Help"},
        {"mnuContents", "Help &Topics", "mnuHelp", true, "F1"},
        {"mnuIndex", "&Index...", "mnuHelp", false},
        {"mnuSearchHelp", "&Search...", "mnuHelp", false},
        {"mnuD30", "-", "mnuHelp", false},
        {"mnuSupport", "&Technical Support", "mnuHelp", false},
        {"mnuWeb1", "Web1", "mnuHelp", false},
        {"mnuWeb2", "Web2", "mnuHelp", false},
        {"mnuD31", "-", "mnuHelp"},
        {"mnuAbout", "&About Program", "mnuHelp"},
        {"mnuPopUpWork", "PopUpWork", "", false},
        {"mnuPopUpHelp", "PopUpHelp", "", false},
    };
    return table;
}
// clang-format on

// The text fields and their prompts, in tab order.
struct FieldPrompt
{
    const char *field;
    const char *prompt;
};
// clang-format off
constexpr FieldPrompt kPrompts[] = {
    {"cboDataProvider", "Select a Provider Name from the List"},
    {"txtDataSource", "Enter the Database Name (and location as necessary)"},
    {"txtLoginID", "Enter the User Login ID, if any"},
    {"txtPassword", "Enter the User Password, if any"},
    {"txtServer", "Enter the Server Name"},
};
// clang-format on

const QString kTitle = QStringLiteral("Select Database");

// Provider IDs 1 and 2 share one layout in DriverLayoutFor. Make Connection requires a data source
// for them, as it does for ID 5.
bool isFileDriver(long id)
{
    return id == 1 || id == 2;
}

// Moves the focus to the field; a field that cannot take it (hidden) keeps the focus where it is.
void focusField(Control &field)
{
    // Only the invalid-procedure-call error is swallowed; any other error goes on to the caller's
    // own handler.
    try {
        field.SetFocus();
    } catch (const VbError &e) {
        if (e.number != vberr::InvalidProcedureCall)
            throw;
    }
}

} // namespace

// clang-format off
DriverLayout DriverLayoutFor(long providerID)
{
    // The values are in field order: supported, login colour, data source, server, browse. For
    // example, ID 3 gives the normal login colour, both the data source and server fields, and no
    // BROWSE. ID 4 hides the data source and shows only the server. An unknown ID such as 6 gets
    // the all-false default, and cboDataProvider_Click refuses it.
    switch (providerID) {
    case 1:
    case 2: return {true, glngColorOptional, true, false, true};
    case 3: return {true, glngColorNormal, true, true, false};
    case 4: return {true, glngColorNormal, false, true, false};
    case 5: return {true, glngColorNormal, true, true, false};
    default: return {};
    }
}
// clang-format on

frmDatabase::frmDatabase() : FormInstance<frmDatabase>(QStringLiteral("frmDatabase"))
{
    // The window is built with only a title and a close button, so no minimise or maximise buttons
    // appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Configure Database"));
    setFont(windowFont());
    buildMenus(*this, menuTable());
    buildControls(*this, layoutTable());

    control(QStringLiteral("cmdBrowse")).setToolTipText(QStringLiteral("Select a Database"));
    control(QStringLiteral("cmdReturn"))
        .setToolTipText(QStringLiteral("Return without changing Database Location"));
    // Login ID and password start with the same back colour. applyLayout later replaces the login
    // colour for each driver, while the password keeps this one.
    control(QStringLiteral("txtLoginID")).setBackColor(0xC0FFFF);
    control(QStringLiteral("txtPassword")).setBackColor(0xC0FFFF);
    control(QStringLiteral("txtServer")).setBackColor(0xFFFFFF);
    // The input mask is set only when the control converts to a QLineEdit.
    if (auto *password = control(QStringLiteral("txtPassword")).as<QLineEdit>())
        password->setEchoMode(QLineEdit::Password);

    // The menu bar's own height is added on top, because the twips constants measure only the area
    // below the bar. A 20-pixel bar makes the window 20 pixels taller than twipsToPixels(3840).
    setFixedSize(twipsToPixels(kClientWidth),
                 menuBar()->sizeHint().height() + twipsToPixels(kClientHeight));

    on(QStringLiteral("cboDataProvider"), Event::Click,
       [this](EventArgs &) { cboDataProvider_Click(); });
    on(QStringLiteral("cmdBrowse"), Event::Click, [this](EventArgs &) { cmdBrowse_Click(); });
    on(QStringLiteral("cmdBuildConnection"), Event::Click,
       [this](EventArgs &) { cmdBuildConnection_Click(); });
    on(QStringLiteral("cmdReturn"), Event::Click, [this](EventArgs &) { cmdReturn_Click(); });
    on(QStringLiteral("mnuReturn"), Event::Click, [this](EventArgs &) { mnuReturn_Click(); });
    on(QStringLiteral("mnuAbout"), Event::Click, [this](EventArgs &) { mnuAbout_Click(); });
    on(QStringLiteral("mnuWeb1"), Event::Click, [this](EventArgs &) { mnuWeb1_Click(); });
    on(QStringLiteral("mnuWeb2"), Event::Click, [this](EventArgs &) { mnuWeb2_Click(); });
    on(QStringLiteral("mnuSupport"), Event::Click, [this](EventArgs &) { mnuSupport_Click(); });
    // For each of the five prompt fields, gaining focus selects the existing text (txt boxes only,
    // not the driver list) and sends the prompt. Every key press goes to rtnTextKeyPress with the
    // key code and the control.
    for (const FieldPrompt &f : kPrompts) {
        const QString field = QLatin1String(f.field);
        const QString prompt = QLatin1String(f.prompt);
        const bool textField = field.startsWith(QLatin1String("txt"));
        // prompt and textField are captured by value, because the loop's locals are gone by the
        // time the event fires.
        on(field, Event::GotFocus, [this, prompt, textField](EventArgs &) {
            if (textField)
                rtnSelectAllText();
            // This window has no status bar: the prompt is neither shown nor logged.
            rtnStatusMessage(this, prompt);
        });
        on(field, Event::KeyPress, [](EventArgs &a) { rtnTextKeyPress(a.keyAscii, a.control); });
    }
}

void frmDatabase::Form_Load()
{
    // After an error, UnexpectedError is called when DebugBreak() returns false, and either way
    // the steps run again from the hourglass. Only a pass with no error reaches the return.
    for (;;) {
        try {
            setHourglassPointer();
            // The title is set before set-up, so every message box raised from this window,
            // including the provider and field refusals, carries it.
            gstrMsgTitle = kTitle;
            rtnFormSetup(*this, 0);
            LoadFields();
            setDefaultPointer();
            return;
        } catch (const VbError &e) {
            if (!DebugBreak())
                UnexpectedError(QStringLiteral("frmDatabase:Form_Load"), e);
        }
    }
}

void frmDatabase::LoadFields()
{
    for (;;) {
        try {
            Control &list = control(QStringLiteral("cboDataProvider"));
            list.Clear();
            // Only rows flagged IsSupported are listed, sorted by description. A row with an empty
            // description is skipped. Each listed item carries its provider ID as item data, which
            // the click and connect handlers read back.
            auto rs = gdbControlDB.OpenDaoRecordset(
                QStringLiteral("SELECT ID, Description FROM DataProviders ") +
                    QStringLiteral("WHERE IsSupported ") + QStringLiteral("ORDER BY Description"),
                dbOpenSnapshot);
            rs->MoveFirst();
            while (!rs->EOF_()) {
                const QString description = rs->Fields(QStringLiteral("Description")).Value().str();
                if (!description.isEmpty()) {
                    list.AddItem(description);
                    list.setItemData(list.NewIndex(),
                                     long(rs->Fields(QStringLiteral("ID")).Value().toLong()));
                }
                rs->MoveNext();
            }
            rs->Close();

            SetComboElement(list, Variant(glngProviderType), 0);

            control(QStringLiteral("txtDataSource")).setText(gstrDataSource);
            // Server and login ID are taken from the saved connect string, while the data source
            // comes from its own global.
            control(QStringLiteral("txtServer"))
                .setText(ParseDBConnect(gstrConnectString, QStringLiteral("Server=")));
            control(QStringLiteral("txtLoginID"))
                .setText(ParseDBConnect(gstrConnectString, QStringLiteral("UID=")));
            // The password is never filled in.
            control(QStringLiteral("txtPassword")).setText(QString());

            // With a single supported provider there is nothing to choose, so it is selected and
            // the list and its label are hidden. This is why focusDriverOrDataSource falls back to
            // the data source field.
            const bool onlyOne = list.ListCount() == 1;
            if (onlyOne)
                list.setListIndex(0);
            list.setVisible(!onlyOne);
            control(QStringLiteral("lblDataProvider")).setVisible(!onlyOne);
            return;
        } catch (const VbError &e) {
            if (!DebugBreak())
                UnexpectedError(QStringLiteral("frmDatabase:LoadFields"), e);
        }
    }
}

void frmDatabase::cboDataProvider_Click()
{
    Control &list = control(QStringLiteral("cboDataProvider"));
    const int index = list.ListIndex();
    if (index < 0)
        return; // nothing chosen: the layout stays as it is
    const long id = list.ItemData(index);
    // Switching to a different provider empties all four fields, so values typed for one driver
    // never carry over to another. Picking the same provider again keeps them.
    if (id != mintProviderType) {
        for (const char *field : {"txtDataSource", "txtLoginID", "txtPassword", "txtServer"})
            control(QLatin1String(field)).setText(QString());
    }
    // The ID is recorded before the support check, so a refused provider also becomes the
    // remembered type that the next pick is compared against.
    mintProviderType = short(id);

    const DriverLayout layout = DriverLayoutFor(id);
    if (!layout.supported) {
        gstrMsg = QStringLiteral("The selected Database Type is not currently supported") + vbCrLf +
                  QStringLiteral("Please make another selection");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbInformation, gstrMsgTitle);
        // Clearing the selection leaves the index at -1, so Make Connection refuses until a
        // supported provider is picked.
        list.setListIndex(-1);
        return;
    }
    applyLayout(layout);
}

void frmDatabase::applyLayout(const DriverLayout &layout)
{
    // Drivers 1 and 2 get glngColorOptional here; every other supported driver gets
    // glngColorNormal.
    control(QStringLiteral("txtLoginID")).setBackColor(layout.loginBackColor);
    control(QStringLiteral("txtDataSource")).setVisible(layout.dataSource);
    control(QStringLiteral("lblDataSource")).setVisible(layout.dataSource);
    control(QStringLiteral("txtServer")).setVisible(layout.server);
    control(QStringLiteral("lblServer")).setVisible(layout.server);
    control(QStringLiteral("cmdBrowse")).setVisible(layout.browse);
}

void frmDatabase::focusDriverOrDataSource()
{
    Control &list = control(QStringLiteral("cboDataProvider"));
    focusField(list.Visible() ? list : control(QStringLiteral("txtDataSource")));
}

void frmDatabase::cmdBuildConnection_Click()
{
    Control &list = control(QStringLiteral("cboDataProvider"));
    Control &dataSource = control(QStringLiteral("txtDataSource"));
    Control &server = control(QStringLiteral("txtServer"));
    // refuse shows the warning under this window's title, then moves the focus to the field at
    // fault, or leaves the focus where it is when that field is hidden.
    auto refuse = [](const QString &message, Control &field) {
        gstrMsg = message;
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        focusField(field);
    };

    // The checks run in order and only the first failure is reported: a provider must be chosen,
    // SQL Server (3) needs a server name, and IDs 1, 2 and 5 need a data source. ID 4 passes with
    // both fields empty.
    if (list.ListIndex() < 0) {
        refuse(QStringLiteral("You must select a Provider Name"), list);
        return;
    }
    const long id = list.ItemData(list.ListIndex());
    if (id == 3 && server.Text().isEmpty()) {
        refuse(QStringLiteral("You must enter a SQL Server Name"), server);
        return;
    }
    if ((isFileDriver(id) || id == 5) && dataSource.Text().isEmpty()) {
        refuse(QStringLiteral("You must enter a Datasource"), dataSource);
        return;
    }

    // The connect string in force is kept, so a failure can restore it and Return can tell that an
    // attempt failed.
    mstrOldConnect = gstrConnectString;
    // database is a local copy handed to BuildConnectString, and this same variable is what
    // becomes gstrDataSource on success.
    QString database = dataSource.Text();
    const long result =
        BuildConnectString(id, database, control(QStringLiteral("txtPassword")).Text(),
                           server.Text(), control(QStringLiteral("txtLoginID")).Text());
    if (result != 0) {
        // The connection in force before stays the program's connection; the settings row keeps the
        // attempt until the connection is recorded again.
        gstrConnectString = mstrOldConnect;
        focusDriverOrDataSource();
        return;
    }
    // On success, clearing mstrOldConnect tells Return that nothing needs reopening. The chosen
    // location and provider then become the program's before the window closes.
    mstrOldConnect.clear();
    gstrDataSource = database;
    glngProviderType = id;
    // The returned bool is not needed: with mstrOldConnect empty, mnuReturn_Click goes straight to
    // unloading.
    mnuReturn_Click();
}

void frmDatabase::cmdReturn_Click()
{
    mnuReturn_Click();
}

bool frmDatabase::mnuReturn_Click()
{
    // Every error is passed over: each step that fails is skipped.
    if (!mstrOldConnect.isEmpty()) {
        long reopened = 0;
        try {
            reopened = OpenMasterDatabase();
        } catch (const std::exception &) {
        }
        // A non-zero result from OpenMasterDatabase keeps the window open with a warning, and the
        // caller gets false.
        if (reopened != 0) {
            try {
                gstrMsg = QStringLiteral("You must specify a valid database location");
                gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrAppTitle);
            } catch (const std::exception &) {
            }
            try {
                focusDriverOrDataSource();
            } catch (const std::exception &) {
            }
            return false;
        }
    }
    try {
        setDefaultPointer();
    } catch (const std::exception &) {
    }
    try {
        Unload();
    } catch (const std::exception &) {
    }
    return true;
}

// A hidden window is let through as well, so closing one that is not on screen never runs Return
// or shows its warning.
void frmDatabase::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    // The close box runs Return, and the window stays when Return keeps it open.
    if (mode != vbFormCode && isVisible() && !mnuReturn_Click())
        cancel = true;
}

void frmDatabase::cmdBrowse_Click()
{
    Control &dataSource = control(QStringLiteral("txtDataSource"));
    // GetDirectory returns an empty string on cancel, so cancelling the dialog also empties the
    // data source field.
    dataSource.setText(GetDirectory());
    focusField(dataSource);
    repaint();
}

QString frmDatabase::GetDirectory()
{
    // The working directory is saved first and put back on every way out: after a choice, after a
    // cancel, and before any other error is reported.
    const QString current = QDir::currentPath();
    QString chosen;
    try {
        CommonDialog1.initDir = gstrDataSource;
        CommonDialog1.dialogTitle = QStringLiteral("Open a Database");
        CommonDialog1.flags = cdlOFNExplorer | 0x20000 /* no network button */ |
                              cdlOFNFileMustExist | cdlOFNCreatePrompt;
        // With cancelError set, Cancel arrives as a VbError carrying DialogCancelled, which the
        // handler turns into an empty result without reporting it.
        CommonDialog1.cancelError = true;
        // The filter is pairs of description|pattern, which gives two choices: Access .mdb files
        // and all files.
        CommonDialog1.filter = QStringLiteral("Access Files (*.mdb)|*.MDB|All Files (*.*)|*.*");
        // The dialog opens with this file name already filled in, and .MDB is the default
        // extension.
        CommonDialog1.fileName = QStringLiteral("ZentrakDB.mdb");
        CommonDialog1.defaultExt = QStringLiteral(".MDB");
        CommonDialog1.showOpen();
        chosen = CommonDialog1.fileName;
    } catch (const VbError &e) {
        if (e.number != vberr::DialogCancelled) {
            QDir::setCurrent(current);
            UnexpectedError(QStringLiteral("frmDatabase:GetDirectory"), e);
        }
        chosen.clear();
    }
    QDir::setCurrent(current);
    return chosen;
}

void frmDatabase::mnuAbout_Click()
{
    // Show(true) opens About modally, as ShowDatabaseSetup does with this window.
    frmAbout::instance().Show(true);
}

void frmDatabase::mnuWeb1_Click()
{
    rtnShellExecute(gstrWeb1, this);
}

void frmDatabase::mnuWeb2_Click()
{
    rtnShellExecute(gstrWeb2, this);
}

void frmDatabase::mnuSupport_Click()
{
    // The e-mail call's result goes into gintResponse, the same global that holds the message-box
    // answers.
    gintResponse = SendSupportEMail(QString(), QString(), QString());
}

void ShowDatabaseSetup()
{
    frmDatabase::instance().Show(true);
}

} // namespace zentrak
