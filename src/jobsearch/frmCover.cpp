#include "jobsearch/frmCover.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordSearch.h"
#include "framework/SetToolBar.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "jobsearch/modZipPlus4.h"
#include "logic/modLogEntry.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/VbError.h"
#include "reports/modReports.h"

#include <QPrinter>

namespace zentrak {

// The cover letters' resume folder (with the letter layout, whose report controls cannot share a
// file with the window's): set here when the window loads.
extern QString gstrResumeDir;

namespace {

const QString kTitle = QStringLiteral("Cover Letter Information");
constexpr int kJobTab = 0;
constexpr int kResponseTab = 1;

// Layout, twips. Inside the tab control, labels of the first column end at 1575 and the others
// start where their row says; text boxes are 285 high, combo boxes 315, labels sit 30 lower. The
// labels reach as far towards their neighbours as their captions need in the design font, which
// is wider here than on the system the window was drawn for.
constexpr int kLabelLeft = 45;
constexpr int kLabelRight = 1575;
constexpr int kFieldLeft = 1680;
constexpr int kWide = 5055;
// A date box holds "MM/DD/YYYY" whole in the design font (975 on the system it was drawn for).
constexpr int kDateWidth = 1095;
// A telephone or fax box holds a number in its usual form, "(206) 555-0101", whole in the design
// font (1095 on the system it was drawn for). The extension and the fax number move along the row
// to make room; the fax box then stands below the ZIP code.
constexpr int kPhoneWidth = 1440;

ControlDef label(const QString &name, const QString &caption, int left, int top, int width,
                 const QString &page)
{
    return {name, ControlKind::Label, caption, left, top + 30, width, 255, page, 1};
}

QList<ControlDef> controlTable()
{
    const QString job = QStringLiteral("SSTab1:0");
    const QString response = QStringLiteral("SSTab1:1");
    QList<ControlDef> t;
    t.append({QStringLiteral("SSTab1"), ControlKind::TabControl,
              QStringLiteral("Job Information|Response Information"), 120, 720, 9375, 5415});

    // Job Information, in the tab order: each row's first-column label, then its fields.
    auto firstLabel = [&](const char *name, const char *caption, int top) {
        t.append(label(QLatin1String(name), QLatin1String(caption), kLabelLeft, top,
                       kLabelRight - kLabelLeft, job));
    };
    auto text = [&](const char *name, int left, int top, int width, const QString &page) {
        t.append(
            {QLatin1String(name), ControlKind::TextBox, QString(), left, top, width, 285, page});
    };
    auto combo = [&](const char *name, int left, int top, int width) {
        t.append(
            {QLatin1String(name), ControlKind::ComboBox, QString(), left, top, width, 315, job, 2});
    };
    firstLabel("lblDate", "Date:", 600);
    text("txtDate", kFieldLeft, 600, kDateWidth, job);
    firstLabel("lblFullName", "Full Name:", 960);
    text("txtFullName", kFieldLeft, 960, kWide, job);
    firstLabel("lblSalutation", "Salutation:", 1320);
    text("txtSalutation", kFieldLeft, 1320, kWide, job);
    firstLabel("lblCompany", "Company:", 1680);
    text("txtCompany", kFieldLeft, 1680, kWide, job);
    firstLabel("lblAddr1", "Address Line 1:", 2040);
    text("txtAddr1", kFieldLeft, 2040, kWide, job);
    firstLabel("lblAddr2", "Address Line 2:", 2400);
    text("txtAddr2", kFieldLeft, 2400, kWide, job);
    firstLabel("lblCity", "City, State, ZIP", 2760);
    // The ZIP box holds a ZIP+4 code, which the window looks up itself, whole in the design font
    // (975 on the system it was drawn for); the city gives it the room, the row keeps its end.
    text("txtCity", kFieldLeft, 2760, 3255, job);
    text("txtState", 5040, 2760, 375, job);
    text("txtZIP", 5520, 2760, 1215, job);
    firstLabel("lblPhone", "Phone:", 3120);
    text("txtPhone", kFieldLeft, 3120, kPhoneWidth, job);
    t.append(label(QStringLiteral("lblExt"), QStringLiteral("Extension:"), 3180, 3120, 960, job));
    text("txtExt", 4200, 3120, 855, job);
    t.append(label(QStringLiteral("lblFAX"), QStringLiteral("FAX:"), 5100, 3120, 600, job));
    text("txtFAX", 5760, 3120, kPhoneWidth, job);
    firstLabel("lblEmail", "E-Mail Address:", 3480);
    text("txtEmail", kFieldLeft, 3480, kWide, job);
    firstLabel("lblJobTitle", "Job Title:", 3840);
    text("txtJobTitle", kFieldLeft, 3840, kWide, job);
    firstLabel("lblMergeFile", "Merge File Name:", 4200);
    combo("cboMergeFile", kFieldLeft, 4200, 3735);
    t.append(
        label(QStringLiteral("lblResume"), QStringLiteral("Resume Name:"), 5400, 4200, 1275, job));
    combo("cboResume", 6720, 4200, 2535);
    firstLabel("lblJobSource", "Job Source:", 4560);
    combo("cboJobSource", kFieldLeft, 4560, 3735);
    t.append({QStringLiteral("chkCA"), ControlKind::CheckBox, QStringLiteral("Job in California?"),
              6720, 4560, 2535, 285, job});
    firstLabel("lblSendVia", "Send Via:", 4920);
    combo("cboSendVia", kFieldLeft, 4920, 3735);

    // Response Information: labels at 240 ending at 1500 (those whose captions need it reach
    // further left), fields at 1560.
    t.append(label(QStringLiteral("lblResponseDate"), QStringLiteral("Response Date:"), 120, 840,
                   1380, response));
    text("txtResponseDate", 1560, 840, kDateWidth, response);
    t.append(label(QStringLiteral("lblContact"), QStringLiteral("Contact Name:"), 120, 1200, 1380,
                   response));
    text("txtContact", 1560, 1200, 7695, response);
    t.append(
        label(QStringLiteral("lblNotes"), QStringLiteral("Notes:"), 240, 1560, 1260, response));
    t.append({QStringLiteral("txtNotes"), ControlKind::TextBox, QString(), 1560, 1560, 7695, 2445,
              response, 1});
    // Last in the tab order, after the notes.
    t.append(label(QStringLiteral("lblJobClosed"), QStringLiteral("Job Closed:"), 5040, 840, 1260,
                   response));
    t.append({QStringLiteral("chkJobClosed"), ControlKind::CheckBox, QString(), 6360, 840, 255, 285,
              response});

    // The type-ahead sources of Company, City and State; never shown.
    for (const char *name : {"lstCompany", "lstCity", "lstState"})
        t.append({QLatin1String(name), ControlKind::ListBox, QString(), 0, 0, 1000, 300, QString(),
                  0, false});
    return t;
}

QList<MenuDef> menuTable()
{
    return printingRecordFileMenu() + shortHelpMenu();
}

QList<FieldBinding> fieldTable()
{
    // A list without a selection while modifying keeps what is stored: a letter type or resume
    // made inactive since is not in its list, and its ID must not be lost.
    constexpr int keepList = field::KeepWhenBlank;
    // The resume list and the check boxes leave the prompt of the field before in place.
    constexpr int quiet = field::NoPrompt;
    // clang-format off
    return {
        {"txtDate", kJobTab, "Date", Bind::Date, "Please enter the Application Date", {}, {},
         EntryDateMessage(QStringLiteral("Application Date"))},
        {"txtFullName", kJobTab, "FullName", Bind::Text, "Please enter the Contact Full Name"},
        {"txtSalutation", kJobTab, "Salutation", Bind::Text, "Please enter the Saluation (Sir or Madam)"},
        {"txtCompany", kJobTab, "Company", Bind::Text, "Please enter the Company Name"},
        {"txtAddr1", kJobTab, "Address1", Bind::Text, "Please enter the Address Line 1"},
        {"txtAddr2", kJobTab, "Address2", Bind::Text, "Please enter the Address Line 2"},
        {"txtCity", kJobTab, "City", Bind::Text, "Please enter the City"},
        {"txtState", kJobTab, "State", Bind::Text, "Please enter the State"},
        {"txtZIP", kJobTab, "ZIP", Bind::Text, "Please enter the Zip Code"},
        {"txtPhone", kJobTab, "PhoneNumber", Bind::Text, "Please enter the Phone Number"},
        {"txtExt", kJobTab, "Extension", Bind::Text, "Please enter the Extension"},
        {"txtFAX", kJobTab, "FAXNumber", Bind::Text, "Please enter the Fax Number"},
        {"txtEmail", kJobTab, "EMail", Bind::Text, "Please enter the Email Address"},
        {"txtJobTitle", kJobTab, "JobTitle", Bind::Text, "Please enter the Job Applied for"},
        {"cboMergeFile", kJobTab, "MergeFile", Bind::ItemData, "Please select a Type of Job", {}, {}, {}, keepList},
        {"cboResume", kJobTab, "ResumeID", Bind::ItemData, {}, {}, {}, {}, keepList | quiet | field::NoKeys},
        {"cboJobSource", kJobTab, "JobSource", Bind::ItemData, "Please select a Job Source", {}, {}, {}, keepList},
        {"chkCA", kJobTab, "InCA", Bind::Check, {}, {}, {}, {}, quiet},
        {"cboSendVia", kJobTab, "SendVia", Bind::ItemData, "Please select a Method of Application", {}, {}, {}, keepList},
        // An emptied response date keeps the stored one.
        {"txtResponseDate", kResponseTab, "ResponseDate", Bind::Date, "Please enter the Response Date", {}, {},
         EntryDateMessage(QStringLiteral("Response Date")), field::KeepWhenBlank},
        {"txtContact", kResponseTab, "ContactName", Bind::Text, "Please enter the Contact Name"},
        {"txtNotes", kResponseTab, "Memo", Bind::Text, "Please enter the Notes"},
        {"chkJobClosed", kResponseTab, "Job Closed", Bind::Check, {}, {}, {}, {}, quiet},
    };
    // clang-format on
}

RecordWindowSpec windowSpec()
{
    RecordWindowSpec s;
    s.fixedBorder = true;
    s.title = kTitle;
    s.buttonSet = kButtonsCover;
    s.sizeCode = 1;
    s.controls = controlTable();
    s.menus = menuTable();
    s.tabControl = QStringLiteral("SSTab1");
    s.tabCount = 2;
    s.fields = fieldTable();
    TabSpec jobs;
    jobs.source = QStringLiteral("SELECT * FROM Cover1 ORDER BY [Date] DESC, Company");
    jobs.recordset = &grsCover;
    // Columns of the response tab that a new application starts with.
    jobs.newRowValues = {{QStringLiteral("ContactName"), Variant(QString())},
                         {QStringLiteral("Memo"), Variant(QString())},
                         {QStringLiteral("Job Closed"), Variant(false)}};
    // The lists an application is chosen from.
    jobs.references = {
        {QStringLiteral("MergeFile"), QStringLiteral("MergeFile"), QStringLiteral("ID"),
         QStringLiteral("type of job"), QString(), QStringLiteral("Description")},
        {QStringLiteral("ResumeID"), QStringLiteral("Resumes"), QStringLiteral("ID"),
         QStringLiteral("resume"), QString(), QStringLiteral("ResumeName")},
        {QStringLiteral("JobSource"), QStringLiteral("JobSource"), QStringLiteral("ID"),
         QStringLiteral("job source"), QString(), QStringLiteral("Source")},
        {QStringLiteral("SendVia"), QStringLiteral("SendVia"), QStringLiteral("ID"),
         QStringLiteral("method of application"), QString(), QStringLiteral("Description")},
    };
    TabSpec responses;
    responses.sharesRecordsetOf = kJobTab;
    responses.hiddenButtons = {QStringLiteral("new"), QStringLiteral("movefirst"),
                               QStringLiteral("moveprior"), QStringLiteral("movenext"),
                               QStringLiteral("movelast")};
    // The response tab does not move through the applications.
    responses.findNextBeeps = true;
    // Nor does it add one: a response is part of an application the job tab added.
    responses.addsRecords = false;
    s.tabs.append(std::move(jobs));
    s.tabs.append(std::move(responses));
    // Today's date counts as a change: Save is offered at once and Cancel asks first.
    s.newDefaults = NewDefaults::WhileAdding;
    s.activationShowsFirstTab = true;
    s.noRecordsBox = false;
    s.closeAction = CloseAction::RunReturn;
    s.print = [] { ShowReportMenu(QStringLiteral("frmCover")); };
    // By company (whole name, or its beginning with "*") or by date; newest first, a date search
    // lands on the newest application on or after the date.
    s.search.captions = [](int) -> std::array<QString, 3> {
        return {QStringLiteral("Search for Company Name"), QStringLiteral("Search for Date"),
                QString()};
    };
    s.search.criterion = [](int, int option, const QString &text) -> std::optional<QString> {
        if (option == 0)
            return QStringLiteral("Company LIKE '") + text + QLatin1Char('\'');
        return DateOnOrAfter(QStringLiteral("Date"), text);
    };
    s.search.findNext = {.redisplayOnMiss = true, .beepOnUnusable = true, .wrapFromEnd = true};
    s.search.showsPosition = true;
    return s;
}

} // namespace

frmCover::frmCover()
    : FormInstance<frmCover, RecordWindow>(QStringLiteral("frmCover"), windowSpec())
{}

QString frmCover::SalutationFromFullName(const QString &fullName, const QString &current)
{
    const qsizetype period = fullName.indexOf(QLatin1String(". "));
    if (period < 0)
        return current;
    const qsizetype lastBlank = fullName.lastIndexOf(QLatin1Char(' '));
    return fullName.left(period + 1) + QLatin1Char(' ') + fullName.mid(lastBlank + 1);
}

// --- Load ---

void frmCover::setUpWindow()
{
    RecordWindow::setUpWindow();
    // The design font, so the captions keep to the boxes the layout gives them.
    setFont(windowFont());
}

void frmCover::Form_Load()
{
    // Title, field rules, set-up, toolbar, lists and records: the framework's load step.
    RecordWindow::Form_Load();
    try {
        wireOwnEvents();
        setMousePointer(vbDefault);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmCover:Form_Load"), e);
    }
}

void frmCover::fillLists(int tab)
{
    // The lists and the resume folder are read when the window loads, not again.
    if (tab != kJobTab || m_listsFilled)
        return;
    m_listsFilled = true;
    LoadComboBoxes();
    LoadDistinctList(QStringLiteral("Cover1"), QStringLiteral("Company"),
                     control(QStringLiteral("lstCompany")));
    LoadDistinctList(QStringLiteral("Cover1"), QStringLiteral("City"),
                     control(QStringLiteral("lstCity")));
    LoadDistinctList(QStringLiteral("Cover1"), QStringLiteral("State"),
                     control(QStringLiteral("lstState")));
}

void frmCover::LoadComboBoxes()
{
    FillComboBox(control(QStringLiteral("cboMergeFile")),
                 QStringLiteral("SELECT ID, Description FROM MergeFile WHERE IsActive = True "
                                "ORDER BY Description"),
                 Variant(QStringLiteral("ID")), QStringLiteral("Description"),
                 Variant(QStringLiteral("<none>")));
    FillComboBox(control(QStringLiteral("cboJobSource")),
                 QStringLiteral("SELECT ID, Source FROM JobSource ORDER BY Source"),
                 Variant(QStringLiteral("ID")), QStringLiteral("Source"), Variant::null());
    FillComboBox(control(QStringLiteral("cboSendVia")),
                 QStringLiteral("SELECT ID, Description FROM SendVia ORDER BY Description"),
                 Variant(QStringLiteral("ID")), QStringLiteral("Description"), Variant::null());

    // The resume folder of the cover letters. No INIFile row, or no folder in it, means no folder.
    gstrResumeDir.clear();
    try {
        auto rs = gcnnMaster.OpenRecordset(QStringLiteral("SELECT ResumeDir FROM INIFile"), {},
                                           adOpenStatic, adLockReadOnly);
        if (!rs->EOF_()) {
            const Variant folder = rs->value(QStringLiteral("ResumeDir"));
            if (!folder.isNull() && !folder.isEmpty())
                gstrResumeDir = folder.str();
        }
    } catch (const VbError &e) {
        if (e.number != 91)
            UnexpectedError(QStringLiteral("frmCover:Form_Load"), e);
    }

    FillComboBox(control(QStringLiteral("cboResume")),
                 QStringLiteral("SELECT ID, ResumeName FROM Resumes WHERE IsActive = True "
                                "ORDER BY ResumeName"),
                 Variant(QStringLiteral("ID")), QStringLiteral("ResumeName"), Variant::null());
}

void frmCover::wireOwnEvents()
{
    // The framework shows the prompts, selects the text, moves on with Enter and marks changes.

    // Completion from earlier applications, only while an application is being edited.
    const QList<QPair<QString, QString>> typeAhead = {
        {QStringLiteral("txtCompany"), QStringLiteral("lstCompany")},
        {QStringLiteral("txtCity"), QStringLiteral("lstCity")},
        {QStringLiteral("txtState"), QStringLiteral("lstState")},
    };
    for (const auto &[field, list] : typeAhead) {
        on(field, Event::Change, [this, list](EventArgs &a) {
            if (canMark())
                rtnTypeOMatic(*a.control, control(list));
        });
    }

    for (const char *date : {"txtDate", "txtResponseDate"}) {
        on(QLatin1String(date), Event::LostFocus, [](EventArgs &a) {
            // A date as the window shows it is left so: the focus that only passes through (the
            // activation puts it in Date, Modify and New move it on) changes nothing.
            VbDate shown;
            if (ParseDateField(a.control->Text(), shown) &&
                Format(Variant(shown), QStringLiteral("MM/DD/YYYY")) == a.control->Text())
                return;
            const QString ruled = DateFieldRule(a.control->Text());
            if (ruled != a.control->Text())
                a.control->setText(ruled);
        });
    }
    on(QStringLiteral("txtState"), Event::LostFocus, [](EventArgs &a) {
        const QString upper = a.control->Text().toUpper();
        if (upper != a.control->Text())
            a.control->setText(upper);
    });
    on(QStringLiteral("txtFullName"), Event::GotFocus,
       [this](EventArgs &a) { m_fullNameOnFocus = a.control->Text(); });
    on(QStringLiteral("txtFullName"), Event::LostFocus,
       [this](EventArgs &) { txtFullName_LostFocus(); });
    on(QStringLiteral("txtCompany"), Event::GotFocus,
       [this](EventArgs &a) { m_companyOnFocus = a.control->Text(); });
    on(QStringLiteral("txtCompany"), Event::LostFocus,
       [this](EventArgs &) { txtCompany_LostFocus(); });
    on(QStringLiteral("txtZIP"), Event::DblClick, [this](EventArgs &) { txtZIP_DblClick(); });

    on(QStringLiteral("mnuPrintSetup"), Event::Click,
       [this](EventArgs &) { mnuPrintSetup_Click(); });
    on(QStringLiteral("mnuAbout"), Event::Click, [](EventArgs &) { frmAbout::instance().Show(); });
    on(QStringLiteral("mnuWeb1"), Event::Click,
       [this](EventArgs &) { rtnShellExecute(gstrWeb1, this); });
    on(QStringLiteral("mnuWeb2"), Event::Click,
       [this](EventArgs &) { rtnShellExecute(gstrWeb2, this); });
}

void frmCover::activated()
{
    // The framework has brought the first tab to the front unless a tab is being edited.
    // An application on display is looked at from its date on. The status bar keeps the record's
    // position, which the activation shows, rather than the field's prompt.
    if (CurrentTab() == kJobTab && editModeSlot(kJobTab) == EditViewing) {
        try {
            control(QStringLiteral("txtDate")).SetFocus();
            rtnShowRecordPosition(*this, kJobTab);
        } catch (const VbError &) {
        }
    }
}

// --- The record cycle's hooks ---

void frmCover::newRecordDefaults(int tab)
{
    if (tab != kJobTab)
        return;
    // A new application starts with both tabs empty and today's date.
    ClearFormFields(*this, kResponseTab);
    control(QStringLiteral("txtDate"))
        .setText(Format(Variant(Date()), QStringLiteral("MM/DD/YYYY")));
}

Control *frmCover::firstField(int tab)
{
    if (tab == kJobTab)
        return &control(QStringLiteral("txtFullName"));
    return RecordWindow::firstField(tab);
}

void frmCover::afterSave(int tab)
{
    if (editModeSlot(tab) != EditAdding) {
        // A modified application keeps its place until the row set is read again.
        RecordWindow::afterSave(tab);
        return;
    }
    // The row set is read again and shows the newest application, which is the new one only
    // when it sorts first.
    LoadFields();
    rtnShowRecordPosition(*this, tab);
}

void frmCover::recordDisplayed(int tab, bool shown)
{
    Q_UNUSED(shown);
    // Both tabs show the one row set: the other tab's position follows.
    recountPosition(tab == kJobTab ? kResponseTab : kJobTab);
    // The focus may stay in Company while other applications are shown (the toolbar takes no
    // focus): the name now shown is the one the look-up compares with, so leaving the field
    // unchanged, as Modify does, keeps the address of the application on display.
    m_companyOnFocus = control(QStringLiteral("txtCompany")).Text();
    m_fullNameOnFocus = control(QStringLiteral("txtFullName")).Text();
}

// --- Commands ---

void frmCover::mnuPrintSetup_Click()
{
    ChooseProgramPrinter();
}

// --- Field handlers ---

void frmCover::txtFullName_LostFocus()
{
    const QString fullName = control(QStringLiteral("txtFullName")).Text();
    if (fullName == m_fullNameOnFocus)
        return;
    m_fullNameOnFocus = fullName;
    Control &salutation = control(QStringLiteral("txtSalutation"));
    const QString built = SalutationFromFullName(fullName, salutation.Text());
    if (built != salutation.Text())
        salutation.setText(built);
}

void frmCover::txtCompany_LostFocus()
{
    try {
        const QString company = control(QStringLiteral("txtCompany")).Text();
        // Only a name typed or changed in this edit: viewing, or merely passing through the field,
        // must not replace the address on screen.
        if (!canMark() || company.isEmpty() || company == m_companyOnFocus)
            return;
        m_companyOnFocus = company;
        auto rs = gcnnMaster.OpenRecordset(
            QStringLiteral("SELECT Address1, Address2, City, State, ZIP, PhoneNumber, Extension, "
                           "FAXNumber, EMail FROM Cover1 WHERE Company = ? "
                           "ORDER BY Company, [Date] DESC"),
            {Variant(company)}, adOpenStatic, adLockReadOnly);
        if (rs->EOF_())
            return;
        const QList<QPair<const char *, const char *>> fields = {
            {"txtAddr1", "Address1"}, {"txtAddr2", "Address2"}, {"txtCity", "City"},
            {"txtState", "State"},    {"txtZIP", "ZIP"},        {"txtPhone", "PhoneNumber"},
            {"txtExt", "Extension"},  {"txtFAX", "FAXNumber"},  {"txtEmail", "EMail"},
        };
        for (const auto &[field, column] : fields) {
            const Variant v = rs->value(QLatin1String(column));
            control(QLatin1String(field)).setText(v.isNull() || v.isEmpty() ? QString() : v.str());
        }
        control(QStringLiteral("txtAddr1")).SetFocus();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmCover:txtCompany_LostFocus"), e);
    }
}

void frmCover::txtZIP_DblClick()
{
    Control &zip = control(QStringLiteral("txtZIP"));
    if (zip.Text().size() > 5) {
        Beep();
        return;
    }
    const QString addr1 = control(QStringLiteral("txtAddr1")).Text();
    const bool streetFirst =
        !addr1.isEmpty() && addr1.at(0) >= QLatin1Char('1') && addr1.at(0) <= QLatin1Char('9');
    const QString street = streetFirst ? addr1 : control(QStringLiteral("txtAddr2")).Text();
    const QString code = rtnGetZipPlus4(this, street, control(QStringLiteral("txtCity")).Text(),
                                        control(QStringLiteral("txtState")).Text());
    const int mode = editModeSlot(CurrentTab());
    if (code.isEmpty() || (mode != EditAdding && mode != EditModifying))
        return;
    gstrMsg = QStringLiteral("Do you want to update the zipcode to '") + code + QLatin1Char('\'');
    gintResponse = MsgBox(gstrMsg, vbYesNo + vbQuestion + vbDefaultButton1, gstrMsgTitle);
    if (gintResponse == vbYes)
        zip.setText(code);
}

} // namespace zentrak
