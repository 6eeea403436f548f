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
        const int top = kRowTop + row * kRowStep;
        const int width =
            control == QLatin1String("txtPhone") ? kPhoneBox
            : control == QLatin1String("txtMobile") || control == QLatin1String("txtFAX")
                ? kShortPhoneBox
                : kWideBox;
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

RecordWindowSpec windowSpec()
{
    RecordWindowSpec s;
    s.title = kTitle;
    s.buttonSet = kButtonsSetup;
    s.designWidth = 9630;
    s.designHeight = 7260;
    s.controls = controlTable();
    s.menus = menuTable();
    for (const UserField &f : kFields) {
        const QString column = QLatin1String(f.column);
        s.fields.append({QLatin1String(f.control), 0, column,
                         nullWhenEmpty(column) ? Bind::NullableText : Bind::Text,
                         QLatin1String(f.prompt)});
    }
    s.closeAction = CloseAction::RunReturn;
    return s;
}

bool isDuplicate(const VbError &e)
{
    return e.number == vberr::DuplicateKey ||
           e.description.contains(QLatin1String("Violation of Primary Key"), Qt::CaseInsensitive);
}

// Runs one step of Cancel or Return: a failure is passed over and the next step runs.
template <class F> void passOver(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

const QString frmSetup::kUserInfoSQL =
    QStringLiteral("SELECT UserName, UserAddress, UserCityStZip, Company, ") +
    QStringLiteral("Phone, Mobile, Email, Web, FAX ") + QStringLiteral("FROM UserInfo ");

frmSetup::frmSetup()
    : FormInstance<frmSetup, RecordWindow>(QStringLiteral("frmSetup"), windowSpec())
{
    // A fixed border without minimise or maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// --- Load ---

void frmSetup::Form_Load()
{
    // Hourglass, title, field rules, set-up, toolbar and records: the framework's load step.
    RecordWindow::Form_Load();
    try {
        on(QStringLiteral("mnuAbout"), Event::Click, [this](EventArgs &) { mnuAbout_Click(); });
        on(QStringLiteral("mnuWeb1"), Event::Click, [this](EventArgs &) { mnuWeb1_Click(); });
        on(QStringLiteral("mnuWeb2"), Event::Click, [this](EventArgs &) { mnuWeb2_Click(); });
        on(QStringLiteral("mnuSupport"), Event::Click, [this](EventArgs &) { mnuSupport_Click(); });
        setFixedSize(size());
        setMousePointer(vbDefault);
        MainMenu::instance().Hide();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmSetup:Form_Load"), e);
    }
}

void frmSetup::setUpWindow()
{
    rtnFormSetup(*this, 1);
}

void frmSetup::LoadFields()
{
    try {
        auto rs = std::make_unique<Recordset>();
        rs->Open(kUserInfoSQL, gcnnMaster, adOpenKeyset, adLockOptimistic);
        setRecordset(0, std::move(rs));
        DataControl(daLoad, recordset(0), 0);
        DisplayFields(0);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("LoadFields"), e);
    }
}

void frmSetup::DisplayFields(int tab)
{
    try {
        ClearFormFields(*this, tab);
        gvarBookmark.at(std::size_t(tab)) = Variant();
        int &mode = editModeSlot(tab);
        if (mode != EditNoRecords) {
            try {
                Recordset *rs = recordset(tab);
                if (!rs)
                    raiseError(vberr::NoCurrentRecord);
                gvarBookmark.at(std::size_t(tab)) = rs->Bookmark();
                // Viewing before the fields are filled, so filling them marks nothing changed.
                mode = EditViewing;
                for (const UserField &f : kFields) {
                    const QString column = QLatin1String(f.column);
                    try {
                        const Variant value = rs->Fields(column).Value();
                        control(QLatin1String(f.control))
                            .setText(shownAsPhoneNumber(column) ? FormatPhoneNumber(value, false)
                                                                : value.str());
                    } catch (const VbError &e) {
                        // A column missing from the row leaves its field empty.
                        if (e.number != vberr::InvalidUseOfNull &&
                            e.number != vberr::ItemNotInCollection)
                            throw;
                    }
                }
            } catch (const VbError &e) {
                if (e.number != vberr::NoCurrentRecord)
                    throw;
                if (mode == EditNoRecords)
                    rtnNoRecordsMessage();
                mode = EditNoRecords;
            }
        }
        EnableDisableFormFields(*this, false, tab, false);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmSetup:DisplayFields"), e);
    }
}

// --- Commands ---

void frmSetup::mnuNew_Click()
{
    try {
        if (!rtnAbandonChanges(*this, 0, QString()))
            return;
        editModeSlot(0) = EditAdding;
        EnableDisableFormFields(*this, true, 0, false);
        // The fields keep what is on display.
        control(QStringLiteral("txtUserName")).SetFocus();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmSetup: mnuNew"), e);
    }
}

void frmSetup::mnuModify_Click()
{
    try {
        if (!rtnAbandonChanges(*this, 0, QString()))
            return;
        editModeSlot(0) = EditModifying;
        EnableDisableFormFields(*this, true, 0, false);
        control(QStringLiteral("txtUserName")).SetFocus();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmSetup: mnuModify"), e);
    }
}

void frmSetup::mnuSave_Click()
{
    cmdSave();
}

bool frmSetup::cmdSave()
{
    if (!ValidFields(*this, 0))
        return false;
    return UpdateFields(0);
}

bool frmSetup::UpdateFields(int tab)
{
    Recordset *rs = recordset(tab);
    const bool adding = editModeSlot(tab) == EditAdding;

    // The write. Whatever the database refuses leaves the window in its mode with the typed values.
    try {
        if (!rs)
            raiseError(91);
        if (adding)
            rs->AddNew();
        for (const UserField &f : kFields) {
            const QString column = QLatin1String(f.column);
            try {
                const QString text = control(QLatin1String(f.control)).Text();
                rs->Fields(column).setValue(
                    nullWhenEmpty(column) && text.isEmpty() ? Variant::null() : Variant(text));
            } catch (const VbError &e) {
                if (e.number != 381)
                    throw;
            }
        }
        rs->Update();
    } catch (const VbError &e) {
        passOver([&] {
            if (rs && rs->EditMode())
                rs->CancelUpdate();
        });
        if (isDuplicate(e)) {
            gstrMsg = QStringLiteral("This record already exists in the database.") +
                      QStringLiteral("\r\n") +
                      QStringLiteral("Either use another Name for your entry -or-") +
                      QStringLiteral("\r\n") +
                      QStringLiteral("Cancel this ADD And modify The original record");
            gintResponse = MsgBox(gstrMsg, vbOKOnly + vbExclamation, gstrMsgTitle);
        } else {
            // Ending the program here would lose what the user typed: say what the database
            // answered and keep the entry on screen.
            gstrMsg =
                QStringLiteral("The database did not accept these details:") +
                QStringLiteral("\r\n") + e.description + QStringLiteral("\r\n\r\n") +
                QStringLiteral(
                    "Your entries are still on the screen. Save again, or Cancel the changes.");
            gintResponse = MsgBox(gstrMsg, vbOKOnly + vbCritical, gstrMsgTitle);
        }
        return false;
    }

    // The row is stored: show it again.
    try {
        const Variant bookmark = gvarBookmark.at(std::size_t(tab));
        if (!adding && !bookmark.isEmpty()) {
            rs->setBookmark(bookmark);
        } else {
            ++glngRecordCount.at(std::size_t(tab));
            rs->MoveFirst();
        }
        DisplayFields(tab);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmSetup:UpdateFields"), e);
    }
    return true;
}

void frmSetup::mnuCancel_Click()
{
    bool goOn = true;
    passOver([&] { goOn = rtnAbandonChanges(*this, 0, QString()); });
    if (!goOn)
        return;
    Recordset *rs = recordset(0);
    passOver([&] {
        const Variant bookmark = gvarBookmark.at(0);
        if (editModeSlot(0) == EditAdding && !bookmark.isEmpty() && rs)
            rs->setBookmark(bookmark);
    });
    passOver([&] {
        if (!rs || rs->RecordCount() < 1)
            editModeSlot(0) = EditNoRecords;
    });
    passOver([&] { DisplayFields(0); });
}

bool frmSetup::mnuReturn_Click()
{
    bool goOn = true;
    passOver([&] { goOn = rtnAbandonChanges(*this, 0, QString()); });
    if (!goOn)
        return false;
    passOver([&] { SetToolbarState(*this, false, 0); });
    passOver([&] {
        if (IsFormLoaded(QStringLiteral("frmReports"))) {
            if (Form *reports = Form::findLoaded(QStringLiteral("frmReports")))
                reports->Unload();
            DoEvents();
        }
    });
    passOver([&] { MainMenu::instance().Show(); });
    passOver([&] { setMousePointer(vbDefault); });
    passOver([&] { Unload(); });
    return true;
}

void frmSetup::mnuAbout_Click()
{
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

void frmSetup::fieldKeyPress(Control &field, int &keyAscii)
{
    rtnTextKeyPress(keyAscii, &field);
}

} // namespace zentrak
