/*
 * Defines the company-information window as a RecordWindow over the UserInfo table. windowSpec
 * gathers the controls, the menus, nine field bindings and one query tab, and the framework loads,
 * edits and saves rows from them. kFields drives both the generated layout and the bindings, so a
 * new row there adds its label, text box and binding together; kUserInfoSQL must also list its
 * column. The class itself adds only the menu links, the move back to the first row after a new
 * record is saved, unloading the reports window on return, and the toolbar's help key.
 */
#include "app/frmSetup.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "framework/modSendEMail.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Pause.h"
#include "platform/vb/VbError.h"
#include "timelog/MainMenu.h"

namespace zentrak {

namespace {

const QString kTitle = QStringLiteral("Setup Company Information");

// The nine fields, top to bottom: control, column, label, status prompt.
struct UserField
{
    const char *control;
    const char *column;
    const char *label;
    const char *prompt;
};
// The order sets both the on-screen rows and the binding order. Each column name must also appear
// in kUserInfoSQL.
constexpr UserField kFields[] = {
    {"txtUserName", "UserName", "User Name:", "Please enter the User Name"},
    {"txtUserAddress", "UserAddress", "User Address:", "Please enter the User Address"},
    {"txtUserCityStZIP", "UserCityStZip",
     "User City, State and Zipcode:", "Please enter the User City, State and Zipcode"},
    {"txtCompany", "Company", "Company Name:", "Please enter the User's Company Name"},
    {"txtPhone", "Phone", "Phone Number:", "Please enter the User's Phone Number"},
    {"txtMobile", "Mobile", "Cell Phone Number:", "Please enter the User's Cell Phone Number"},
    {"txtFAX", "FAX", "FAX Number:", "Please enter the User's FAX Number"},
    {"txtEmail", "Email", "Email Address:", "Please enter the User's Email Address"},
    {"txtWEB", "Web", "Website Address:", "Please enter the User's Website Address"},
};

// Stored as typed, but Null when the field is left empty.
bool nullWhenEmpty(const QString &column)
{
    return column == QLatin1String("Phone") || column == QLatin1String("Mobile") ||
           column == QLatin1String("FAX");
}

// Shown through FormatPhoneNumber with parentheses.
bool shownAsPhoneNumber(const QString &column)
{
    // Phone is not in this list, so only Mobile and FAX go through phoneNumber for display, and
    // Phone is shown as stored.
    return column == QLatin1String("Mobile") || column == QLatin1String("FAX");
}

// Layout, twips. The frame spans the window below the toolbar; each field has its label on the
// left, right-aligned against the text boxes.
constexpr int kFrameLeft = 240;
constexpr int kFrameTop = 840;
constexpr int kFrameWidth = 9015;
constexpr int kFrameHeight = 5040;
constexpr int kRowTop = 420;
constexpr int kRowStep = 495;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 2760;
constexpr int kBoxLeft = 3000;
constexpr int kBoxHeight = 315;
// 9015 - 3000 - 240 = 5775, which leaves a 240 margin inside the frame's right edge.
constexpr int kWideBox = kFrameWidth - kBoxLeft - 240;
constexpr int kPhoneBox = 3600;
constexpr int kShortPhoneBox = 1800;

QList<ControlDef> controlTable()
{
    QList<ControlDef> t;
    t.append({QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0, 0, 0, 630});
    t.append({QStringLiteral("ImageList1"), ControlKind::ImageList, QString()});
    t.append({QStringLiteral("fraUserInfo"), ControlKind::Frame, QStringLiteral("User Information"),
              kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight});
    int row = 0;
    for (const UserField &f : kFields) {
        const QString control = QLatin1String(f.control);
        // Row tops step by 495. txtUserName sits at 420, txtCompany (row 3) at 1905, and txtWEB
        // (row 8) at 4380; its box ends at 4695, inside the 5040-high frame.
        const int top = kRowTop + row * kRowStep;
        // Phone gets 3600, Mobile and FAX get 1800, and every other field gets 5775.
        const int width =
            control == QLatin1String("txtPhone") ? kPhoneBox
            : control == QLatin1String("txtMobile") || control == QLatin1String("txtFAX")
                ? kShortPhoneBox
                : kWideBox;
        // The label name swaps the txt prefix for lbl, so txtFAX gives lblFAX. Each label sits 30
        // below the top of its box, inside fraUserInfo.
        t.append({QStringLiteral("lbl") + control.mid(3), ControlKind::Label,
                  QLatin1String(f.label), kLabelLeft, top + 30, kLabelWidth, 255,
                  QStringLiteral("fraUserInfo"), 1});
        t.append({control, ControlKind::TextBox, QString(), kBoxLeft, top, width, kBoxHeight,
                  QStringLiteral("fraUserInfo")});
        ++row;
    }
    t.append({QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString(), 0, 0, 0, 375});
    return t;
}

QList<MenuDef> menuTable()
{
    const QString file = QStringLiteral("mnuFile");
    const QString help = QStringLiteral("mnuHelp");
    return {
        {file, QStringLiteral("&File")},
        {QStringLiteral("mnuNew"), QStringLiteral("&New"), file, false, QStringLiteral("Ctrl+N")},
        {QStringLiteral("mnuModify"), QStringLiteral("&Modify"), file, true,
         QStringLiteral("Ctrl+M")},
        {QStringLiteral("mnuSave"), QStringLiteral("&Save"), file, true, QStringLiteral("Ctrl+S")},
        {QStringLiteral("mnuCancel"), QStringLiteral("&Cancel"), file, true,
         QStringLiteral("Ctrl+Z")},
        {QStringLiteral("mnuPrint"), QStringLiteral("&Print"), file, false,
         QStringLiteral("Ctrl+P")},
        {QStringLiteral("mnuD1"), QStringLiteral("-"), file},
        {QStringLiteral("mnuReturn"), QStringLiteral("&Return to Main Menu"), file, true,
         QStringLiteral("Ctrl+R")},
        {help, QStringLiteral("&Help")},
        {QStringLiteral("mnuContents"), QStringLiteral("Help &Topics"), help, true,
         QStringLiteral("F1")},
        {QStringLiteral("mnuIndex"), QStringLiteral("&Index..."), help, false},
        {QStringLiteral("mnuSearchHelp"), QStringLiteral("&Search..."), help, false},
        {QStringLiteral("mnuD30"), QStringLiteral("-"), help, false},
        {QStringLiteral("mnuSupport"), QStringLiteral("&Technical Support"), help, false},
        {QStringLiteral("mnuWeb1"), QStringLiteral("Web1"), help, false},
        {QStringLiteral("mnuWeb2"), QStringLiteral("Web2"), help, false},
        {QStringLiteral("mnuD31"), QStringLiteral("-"), help},
        {QStringLiteral("mnuAbout"), QStringLiteral("&About Program"), help},
    };
}

QString phoneNumber(const Variant &value)
{
    return FormatPhoneNumber(value, false);
}

} // namespace

// The query has no WHERE or ORDER BY, so the window works over every row UserInfo holds in the
// order the database returns them.
const QString frmSetup::kUserInfoSQL =
    QStringLiteral("SELECT UserName, UserAddress, UserCityStZip, Company, ") +
    QStringLiteral("Phone, Mobile, Email, Web, FAX ") + QStringLiteral("FROM UserInfo ");

namespace {

RecordWindowSpec windowSpec()
{
    RecordWindowSpec s;
    s.fixedBorder = true;
    s.title = kTitle;
    s.buttonSet = kButtonsSetup;
    s.sizeCode = 1;
    s.designWidth = 9630;
    s.designHeight = 7260;
    s.controls = controlTable();
    s.menus = menuTable();
    for (const UserField &f : kFields) {
        const QString column = QLatin1String(f.column);
        // Each binding pairs the control with its column and prompt. The Phone, Mobile and FAX
        // columns bind as nullable text, so an empty box is stored as Null.
        FieldBinding b{QLatin1String(f.control), 0, column,
                       nullWhenEmpty(column) ? Bind::NullableText : Bind::Text,
                       QLatin1String(f.prompt)};
        if (shownAsPhoneNumber(column))
            b.show = phoneNumber;
        s.fields.append(b);
    }
    s.tabs = {TabSpec{frmSetup::kUserInfoSQL}};
    // New starts from the details on display.
    s.newClearsFields = false;
    // An empty table shows empty fields with New offered, without a notice.
    s.noRecordsBox = false;
    s.closeAction = CloseAction::RunReturn;
    return s;
}

} // namespace

frmSetup::frmSetup()
    : FormInstance<frmSetup, RecordWindow>(QStringLiteral("frmSetup"), windowSpec())
{}

// --- Load ---

void frmSetup::Form_Load()
{
    // Hourglass, title, field rules, set-up, toolbar and records: the framework's load step.
    RecordWindow::Form_Load();
    try {
        // These four items are wired after the framework's load has run. The toolbar's help key
        // reaches mnuContents_Click through toolbarCommand.
        on(QStringLiteral("mnuAbout"), Event::Click, [this](EventArgs &) { mnuAbout_Click(); });
        on(QStringLiteral("mnuWeb1"), Event::Click, [this](EventArgs &) { mnuWeb1_Click(); });
        on(QStringLiteral("mnuWeb2"), Event::Click, [this](EventArgs &) { mnuWeb2_Click(); });
        on(QStringLiteral("mnuSupport"), Event::Click, [this](EventArgs &) { mnuSupport_Click(); });
        setMousePointer(vbDefault);
        // Loading this window hides the main menu.
        MainMenu::instance().Hide();
    } catch (const VbError &e) {
        // An error here is reported once, and the load is not retried.
        UnexpectedError(QStringLiteral("frmSetup:Form_Load"), e);
    }
}

// --- Commands ---

void frmSetup::afterSave(int tab)
{
    // The edit mode is read before the framework's afterSave runs. After an add, the recordset
    // goes back to its first row.
    if (editModeSlot(tab) == EditAdding) {
        try {
            if (Recordset *rs = recordset(tab))
                rs->MoveFirst();
        } catch (const VbError &e) {
            UnexpectedError(QStringLiteral("frmSetup:UpdateFields"), e);
        }
    }
    RecordWindow::afterSave(tab);
}

void frmSetup::returning()
{
    // An open reports window is unloaded before the return, and DoEvents lets that unload be
    // processed first.
    if (IsFormLoaded(QStringLiteral("frmReports"))) {
        if (Form *reports = Form::findLoaded(QStringLiteral("frmReports")))
            reports->Unload();
        DoEvents();
    }
}

void frmSetup::mnuAbout_Click()
{
    // showAboutBox is a callable that may be empty; when it is, About does nothing.
    if (showAboutBox)
        showAboutBox();
}

void frmSetup::mnuContents_Click()
{
    rtnHelpContents(QString());
}

void frmSetup::mnuWeb1_Click()
{
    rtnShellExecute(gstrWeb1, this);
}

void frmSetup::mnuWeb2_Click()
{
    rtnShellExecute(gstrWeb2, this);
}

void frmSetup::mnuSupport_Click()
{
    SendSupportEMail(QString(), QString(), QString());
}

void frmSetup::toolbarCommand(const QString &key)
{
    // Keys outside the cycle: only "help" does something here.
    if (key == QLatin1String("help"))
        mnuContents_Click();
}

} // namespace zentrak
