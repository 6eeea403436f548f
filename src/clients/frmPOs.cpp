#include "clients/frmPOs.h"

#include "clients/ProjectFigures.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Layout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <QFont>
#include <QLineEdit>
#include <QWidget>

namespace zentrak {

namespace {

const QString kTitle = QStringLiteral("Purchase Order Information");

struct AmountKind
{
    const char *label;
    const char *prompt;
};
const AmountKind kKinds[] = {
    {"Dollar Amount:", "Please enter the Purchase Order Dollar Amount"},
    {"PO Hours:", "Please enter the Purchase Order Contract Hours"},
};

// Layout, twips: the number and the client on the top row; below, the type on the left, the amount
// and the description beside it.
QList<ControlDef> controlTable()
{
    QList<ControlDef> t;
    t.append({QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0, 0, 0, 630});
    t.append({QStringLiteral("ImageList1"), ControlKind::ImageList, QString()});
    t.append({QStringLiteral("Label1(3)"), ControlKind::Label, QStringLiteral("PO Number:"), 120,
              735, 1140, 255, QString(), 1});
    t.append(
        {QStringLiteral("txtPONumber"), ControlKind::TextBox, QString(), 1320, 705, 2100, 315});
    t.append({QStringLiteral("Label1(1)"), ControlKind::Label, QStringLiteral("Client ID:"), 4620,
              735, 1140, 255, QString(), 1});
    t.append(
        {QStringLiteral("txtClientID"), ControlKind::TextBox, QString(), 5820, 705, 1215, 315});
    // The type on the left of the lower rows; the amount and the description beside it. The
    // frame's three lines keep clear of its border.
    t.append({QStringLiteral("fraType"), ControlKind::Frame, QString(), 120, 1050, 2640, 900});
    t.append({QStringLiteral("Label2"), ControlKind::Label, QStringLiteral("PO Type"), 90, 90, 1000,
              255, QStringLiteral("fraType")});
    t.append({QStringLiteral("optType(0)"), ControlKind::OptionButton,
              QStringLiteral("PO Specifies Dollars"), 90, 345, 2460, 255,
              QStringLiteral("fraType")});
    t.append({QStringLiteral("optType(1)"), ControlKind::OptionButton,
              QStringLiteral("PO Specifies Hours"), 90, 600, 2460, 255, QStringLiteral("fraType")});
    t.append({QStringLiteral("lblType"), ControlKind::Label, QStringLiteral("Dollar Amount:"), 2820,
              1185, 1380, 255, QString(), 1});
    t.append({QStringLiteral("txtDollarAmount"), ControlKind::TextBox, QString(), 4260, 1155, 1500,
              315});
    t.append({QStringLiteral("Label1(0)"), ControlKind::Label, QStringLiteral("Description:"), 2820,
              1635, 1380, 255, QString(), 1});
    t.append(
        {QStringLiteral("txtDescription"), ControlKind::TextBox, QString(), 4260, 1605, 2775, 315});
    t.append({QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString(), 0, 0, 0, 375});
    return t;
}

QList<MenuDef> menuTable()
{
    const QString file = QStringLiteral("mnuFile");
    return QList<MenuDef>{
               {file, QStringLiteral("&File")},
               {QStringLiteral("mnuNew"), QStringLiteral("&New Record"), file},
               {QStringLiteral("mnuModify"), QStringLiteral("&Modify Record"), file},
               {QStringLiteral("mnuSave"), QStringLiteral("&Save Record"), file},
               {QStringLiteral("mnuCancel"), QStringLiteral("&Cancel Changes"), file},
               {QStringLiteral("mnuD1"), QStringLiteral("-"), file},
               {QStringLiteral("mnuReturn"), QStringLiteral("&Return"), file},
           } +
           shortHelpMenu();
}

QList<FieldBinding> fieldTable()
{
    FieldBinding amount{"txtDollarAmount", 0, "DollarAmount", Bind::Number, kKinds[0].prompt};
    // Read as every amount is read; an empty amount is none (0). How large it may be and that it
    // is never below 0 are the dialog's own checks.
    amount.read = [](const QString &text, Variant &value) {
        double n = 0;
        if (!ReadAmount(text, n))
            return false;
        try {
            value = Variant(CCur(Variant(n)));
        } catch (const VbError &) {
            return false; // beyond a money amount
        }
        return true;
    };
    amount.refusal = QStringLiteral("The Purchase Order amount must be a number, such as 1500 or "
                                    "$1,500.00");
    return {
        {"txtPONumber",
         0,
         "PONumber",
         Bind::Text,
         "Purchase Order Number",
         {},
         {},
         {},
         field::Passive},
        {"txtClientID", 0, "ClientID", Bind::Number, "Client ID", {}, {}, {}, field::Passive},
        // Choosing a type marks a change only through the amount it rewrites.
        {"optType(0)",
         0,
         "POType",
         Bind::OptionIndex,
         "Please select a Dollars or Hours",
         {},
         {},
         {},
         field::NoMark},
        amount,
        {"txtDescription", 0, "Description", Bind::Text,
         "Please enter the Purchase Order Description"},
    };
}

RecordWindowSpec windowSpec()
{
    RecordWindowSpec s;
    s.fixedBorder = true;
    s.title = kTitle;
    s.buttonSet = kButtonsPOs;
    s.designWidth = 7290;
    s.designHeight = 3030;
    s.controls = controlTable();
    s.menus = menuTable();
    s.fields = fieldTable();
    s.tabs = {TabSpec{QStringLiteral("SELECT * FROM POs WHERE ClientID = ? AND PONumber = ?")}};
    // The dialog shows the client's number only; the user knows the client by its name.
    s.tabs[0].references = {{QStringLiteral("ClientID"), QStringLiteral("Clients"),
                             QStringLiteral("ID"), QStringLiteral("client"), QString(),
                             QStringLiteral("ClientName")}};
    // The records are read once the caller has preset the client and the number.
    s.loadRecordsOnLoad = false;
    s.closeAction = CloseAction::AskThenClose;
    s.returnShowsMainWindow = false;
    s.noRecordsBox = false;
    s.positionOnDisplay = true;
    s.activationClearsDefaultStatus = true;
    return s;
}

} // namespace

QString formatOrderAmount(double amount, int type)
{
    if (type != 1)
        return formatMoney(amount);
    QString text = Format(Variant(amount), QStringLiteral("#,##0.####"));
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

frmPOs::frmPOs() : FormInstance(QStringLiteral("frmPOs"), windowSpec()) {}

void frmPOs::Form_Load()
{
    m_started = false;
    RecordWindow::Form_Load();
    try {
        on(QStringLiteral("optType"), Event::Click,
           [this](EventArgs &a) { SetAmountLabel(a.index); });
        on(QStringLiteral("txtDollarAmount"), Event::LostFocus,
           [this](EventArgs &) { FormatAmount(); });
        // The prompt follows the type selected when the box receives the focus.
        on(QStringLiteral("txtDollarAmount"), Event::GotFocus, [this](EventArgs &) {
            rtnStatusMessage(this, QLatin1String(kKinds[selectedType()].prompt));
        });
        on(QStringLiteral("mnuWeb1"), Event::Click,
           [this](EventArgs &) { rtnShellExecute(gstrWeb1, this); });
        on(QStringLiteral("mnuWeb2"), Event::Click,
           [this](EventArgs &) { rtnShellExecute(gstrWeb2, this); });
        // The dialog is modal: the About window comes up modal over it.
        on(QStringLiteral("mnuAbout"), Event::Click,
           [](EventArgs &) { frmAbout::instance().Show(true); });
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmPOs:Form_Load"), e);
    }
}

void frmPOs::setUpWindow()
{
    RecordWindow::setUpWindow();
    const QFont font = windowFont();
    setFont(font);
    QFont bold = font;
    bold.setBold(true);
    Control &heading = control(QStringLiteral("Label2"));
    heading.widget()->setFont(bold);
    heading.widget()->setStyleSheet(QStringLiteral("color: #0000FF"));
    for (const char *name : {"txtClientID", "txtDollarAmount"})
        if (auto *edit = qobject_cast<QLineEdit *>(control(QLatin1String(name)).widget()))
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void frmPOs::activated()
{
    // Only the first activation reads the order and starts adding; a later one (after a message
    // box, or after a save) leaves the dialog as it stands, so a second Save cannot add the order
    // twice.
    if (m_started)
        return;
    m_started = true;
    m_clientID = control(QStringLiteral("txtClientID")).Text().trimmed();
    m_number = control(QStringLiteral("txtPONumber")).Text();
    LoadFields();
    if (editModeSlot(0) == EditNoRecords)
        cmdNew();
}

std::unique_ptr<Recordset> frmPOs::openTabRecordset(int tab)
{
    Q_UNUSED(tab);
    bool numeric = false;
    const long client = m_clientID.toLong(&numeric);
    auto rs = std::make_unique<Recordset>();
    // A client ID that is no number matches no order.
    rs->Open(spec().tabs[0].source, gcnnMaster, adOpenKeyset, adLockOptimistic,
             {numeric ? Variant(client) : Variant::null(), Variant(m_number)});
    return rs;
}

void frmPOs::copyRecordToFields(int tab, Recordset &rs)
{
    RecordWindow::copyRecordToFields(tab, rs);
    FormatAmount();
}

void frmPOs::putPreset()
{
    control(QStringLiteral("txtClientID")).setText(m_clientID);
    control(QStringLiteral("txtPONumber")).setText(m_number);
}

void frmPOs::recordDisplayed(int tab, bool shown)
{
    Q_UNUSED(tab);
    // No order yet: the boxes still name the order the dialog is for.
    if (!shown)
        putPreset();
}

void frmPOs::newRecordDefaults(int tab)
{
    Q_UNUSED(tab);
    putPreset();
    control(QStringLiteral("optType"), 0).setValue(Variant(true));
    SetAmountLabel(0);
}

void frmPOs::writeRow(int tab, Recordset &rs)
{
    Q_UNUSED(tab);
    saveOrderWithItsProjects(rs);
}

void frmPOs::afterSave(int tab)
{
    // Read again: the list is the order just saved, shown locked with its stored values.
    LoadFields();
    rtnShowRecordPosition(*this, tab);
}

Control *frmPOs::firstField(int tab)
{
    Q_UNUSED(tab);
    return &control(QStringLiteral("txtDollarAmount"));
}

int frmPOs::selectedType() const
{
    return control(QStringLiteral("optType"), 1).Value().toBool() ? 1 : 0;
}

void frmPOs::SetAmountLabel(int type)
{
    control(QStringLiteral("lblType")).setCaption(QLatin1String(kKinds[type == 1 ? 1 : 0].label));
    FormatAmount();
}

bool showsWhole(const Control &box, const QString &text)
{
    const int most = box.MaxLength();
    return most <= 0 || text.size() <= most;
}

void frmPOs::FormatAmount()
{
    Control &box = control(QStringLiteral("txtDollarAmount"));
    const QString text = box.Text();
    double amount = 0;
    if (text.trimmed().isEmpty() || !ReadAmount(text, amount))
        return;
    const QString formatted = formatOrderAmount(amount, selectedType());
    // An amount whose format the box would cut stays as typed.
    if (formatted != text && showsWhole(box, formatted))
        box.setText(formatted);
}

bool frmPOs::windowChecks(int tab)
{
    Q_UNUSED(tab);
    // Text that is no amount is refused by the save with the field's own message.
    Control &box = control(QStringLiteral("txtDollarAmount"));
    double amount = 0;
    if (!ReadAmount(box.Text(), amount))
        return true;
    // An order is never below 0: dropping the sign would store another amount than the one shown.
    if (amount < 0) {
        refuse(QStringLiteral("The Purchase Order amount cannot be below 0: '") + box.Text() +
                   QLatin1Char('\''),
               &box);
        return false;
    }
    // An amount the box cannot show whole would be stored other than the user sees it.
    if (showsWhole(box, formatOrderAmount(amount, selectedType())))
        return true;
    refuse(QStringLiteral("The Purchase Order amount is too large: '") + box.Text() +
               QLatin1Char('\''),
           &box);
    return false;
}

} // namespace zentrak
