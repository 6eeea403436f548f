/*
 * Gives a window's code one property-and-method interface over the Qt object behind each control,
 * whether that object is a widget, a QAction for a menu item, or a TimerControl. Each getter or
 * setter first picks its path, either by the stored kind or by trying qobject_cast on the object,
 * and raises PropertyNotSupported through unsupported() when neither fits. A few values live
 * beside the widget rather than in it: the colour code as set, tab stop, help context, tab action
 * and the last NewIndex. Geometry goes through twips on the code side and pixels on the Qt side.
 * Errors with a VB number, such as 380 and 381, are raised as VbError and carry displayName.
 */
#include "platform/forms/Control.h"

#include "platform/forms/Form.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/VbError.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace zentrak {

// Gives the name reported for each kind; the tab control reports "SSTab" rather than its enum
// name.
QString controlKindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return QStringLiteral("Label");
    case ControlKind::TextBox:
        return QStringLiteral("TextBox");
    case ControlKind::ComboBox:
        return QStringLiteral("ComboBox");
    case ControlKind::ListBox:
        return QStringLiteral("ListBox");
    case ControlKind::CheckBox:
        return QStringLiteral("CheckBox");
    case ControlKind::OptionButton:
        return QStringLiteral("OptionButton");
    case ControlKind::CommandButton:
        return QStringLiteral("CommandButton");
    case ControlKind::Frame:
        return QStringLiteral("Frame");
    case ControlKind::PictureBox:
        return QStringLiteral("PictureBox");
    case ControlKind::Image:
        return QStringLiteral("Image");
    case ControlKind::TabControl:
        return QStringLiteral("SSTab");
    case ControlKind::DataGrid:
        return QStringLiteral("DataGrid");
    case ControlKind::MonthView:
        return QStringLiteral("MonthView");
    case ControlKind::Timer:
        return QStringLiteral("Timer");
    case ControlKind::ProgressBar:
        return QStringLiteral("ProgressBar");
    case ControlKind::Menu:
        return QStringLiteral("Menu");
    case ControlKind::Toolbar:
        return QStringLiteral("Toolbar");
    case ControlKind::StatusBar:
        return QStringLiteral("StatusBar");
    case ControlKind::ImageList:
        return QStringLiteral("ImageList");
    }
    // Reached only for a value outside the enum, which gives an empty string.
    return {};
}

// Gives the name of each event; a value outside the enum falls through to an empty string.
QString eventName(Event e)
{
    switch (e) {
    case Event::Click:
        return QStringLiteral("Click");
    case Event::DblClick:
        return QStringLiteral("DblClick");
    case Event::Change:
        return QStringLiteral("Change");
    case Event::GotFocus:
        return QStringLiteral("GotFocus");
    case Event::LostFocus:
        return QStringLiteral("LostFocus");
    case Event::KeyPress:
        return QStringLiteral("KeyPress");
    case Event::Timer:
        return QStringLiteral("Timer");
    case Event::ButtonClick:
        return QStringLiteral("ButtonClick");
    }
    return {};
}

// Reads &HBBGGRR with red in the low byte, green in the next and blue in the third; for example
// 0x0000FF gives red 255 and 0xFF0000 gives blue 255. Anything below zero or above 0xFFFFFF gives
// an invalid QColor, which applyBackColor takes as "use the default palette".
QColor colorFromVb(long color)
{
    if (color < 0 || color > 0xFFFFFF)
        return {};
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

namespace {
// The colours a control shows before code sets one: the system's window and button-face colours.
constexpr long kSystemWindow = 0x80000005;
constexpr long kSystemButtonFace = 0x8000000F;

// A linear membership test, used by the property guards below to list the kinds that lack a
// property.
bool in(ControlKind k, std::initializer_list<ControlKind> kinds)
{
    for (auto x : kinds)
        if (x == k)
            return true;
    return false;
}
} // namespace

Control::Control(Form *form, ControlKind kind, const QString &name, int index, QObject *object)
    : m_form(form), m_kind(kind), m_name(name), m_index(index), m_object(object)
{
    // Entry fields start with the window colour and every other kind with the button face;
    // BackColor returns this until code sets one.
    if (in(kind, {ControlKind::TextBox, ControlKind::ComboBox, ControlKind::ListBox,
                  ControlKind::DataGrid}))
        m_backColor = kSystemWindow;
    else
        m_backColor = kSystemButtonFace;
    // TabStop starts from the widget's focus policy, true when Tab can reach it; objects that are
    // not widgets keep the default true.
    if (QWidget *w = widget())
        m_tabStop = w->focusPolicy() & Qt::TabFocus;
}

QWidget *Control::widget() const
{
    // Null for an action or timer, and also once the Qt object is destroyed, because m_object is a
    // QPointer.
    return qobject_cast<QWidget *>(m_object.data());
}

// Declared noreturn, so the getters below may end on this call without returning a value.
void Control::unsupported() const
{
    throw VbError(vberr::PropertyNotSupported, errorText(vberr::PropertyNotSupported),
                  displayName());
}

int Control::Index() const
{
    // A negative index marks a control outside a control array; index 0 is still an array member.
    if (m_index < 0)
        throw VbError(vberr::NotAControlArray, errorText(vberr::NotAControlArray), m_name);
    return m_index;
}

QString Control::displayName() const
{
    return m_index >= 0 ? QStringLiteral("%1(%2)").arg(m_name).arg(m_index) : m_name;
}

// --- Visible, Enabled, Locked ---

bool Control::Visible() const
{
    // Menu items are actions and answer from the action's own flag before any kind check.
    if (auto *a = as<QAction>())
        return a->isVisible();
    if (m_kind == ControlKind::Timer || m_kind == ControlKind::ImageList)
        unsupported();
    QWidget *w = widget();
    // A widget that has been destroyed reads False instead of raising.
    return w && !w->isHidden();
}

void Control::setVisible(bool v)
{
    if (auto *a = as<QAction>()) {
        a->setVisible(v);
        return;
    }
    if (m_kind == ControlKind::Timer || m_kind == ControlKind::ImageList)
        unsupported();
    if (QWidget *w = widget())
        w->setVisible(v);
}

bool Control::Enabled() const
{
    if (auto *a = as<QAction>())
        return a->isEnabled();
    // A timer keeps its own enabled flag, with no widget behind it.
    if (auto *t = as<TimerControl>())
        return t->controlEnabled();
    if (m_kind == ControlKind::ImageList)
        unsupported();
    QWidget *w = widget();
    // WA_ForceDisabled is set only when this widget itself was disabled, so a field inside a
    // disabled frame still reads True, unlike isEnabled.
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void Control::setEnabled(bool v)
{
    if (auto *a = as<QAction>()) {
        a->setEnabled(v);
        return;
    }
    if (auto *t = as<TimerControl>()) {
        t->setControlEnabled(v);
        return;
    }
    if (m_kind == ControlKind::ImageList)
        unsupported();
    if (QWidget *w = widget())
        w->setEnabled(v);
}

bool Control::Locked() const
{
    // A text box is either a QLineEdit or a MultiLineTextBox; only the three listed kinds have
    // Locked, and the rest raise.
    switch (m_kind) {
    case ControlKind::TextBox:
        if (auto *le = as<QLineEdit>())
            return le->isReadOnly();
        return as<MultiLineTextBox>()->isReadOnly();
    case ControlKind::ComboBox:
        return as<ComboBoxWidget>()->isLocked();
    case ControlKind::DataGrid:
        return as<DataGridWidget>()->isLocked();
    default:
        unsupported();
    }
}

void Control::setLocked(bool v)
{
    switch (m_kind) {
    case ControlKind::TextBox:
        if (auto *le = as<QLineEdit>())
            le->setReadOnly(v);
        else
            as<MultiLineTextBox>()->setReadOnly(v);
        return;
    case ControlKind::ComboBox:
        as<ComboBoxWidget>()->setLocked(v);
        return;
    case ControlKind::DataGrid:
        as<DataGridWidget>()->setLocked(v);
        return;
    default:
        unsupported();
    }
}

// --- Colours ---

long Control::BackColor() const
{
    // The stored number is returned rather than one read back from the palette, so a system colour
    // code survives the round trip.
    if (in(m_kind,
           {ControlKind::Image, ControlKind::Timer, ControlKind::Menu, ControlKind::MonthView,
            ControlKind::ImageList, ControlKind::Toolbar, ControlKind::ProgressBar}))
        unsupported();
    return m_backColor;
}

void Control::setBackColor(long color)
{
    if (in(m_kind,
           {ControlKind::Image, ControlKind::Timer, ControlKind::Menu, ControlKind::MonthView,
            ControlKind::ImageList, ControlKind::Toolbar, ControlKind::ProgressBar}))
        unsupported();
    m_backColor = color;
    m_backColorSet = true;
    applyBackColor();
}

void Control::applyBackColor()
{
    QWidget *w = widget();
    if (!w)
        return;
    // A system colour code, or any other value colorFromVb rejects, resets the widget to the
    // default palette instead of painting it.
    QColor c = colorFromVb(m_backColor);
    QPalette p = w->palette();
    if (!c.isValid()) {
        w->setPalette(QPalette());
        return;
    }
    // Each kind paints the palette role its widget fills with: edit areas use Base, buttons use
    // Button, and a combo gets both because it shows either.
    switch (m_kind) {
    case ControlKind::TextBox:
    case ControlKind::ListBox:
    case ControlKind::DataGrid:
        p.setColor(QPalette::Base, c);
        break;
    case ControlKind::ComboBox:
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
        break;
    case ControlKind::CommandButton:
        p.setColor(QPalette::Button, c);
        break;
    default:
        // Plain widgets do not paint their background by default, so auto-fill is switched on for
        // the Window colour to show.
        p.setColor(QPalette::Window, c);
        w->setAutoFillBackground(true);
        break;
    }
    w->setPalette(p);
}

// --- Tab stop, tool tip, help context, maximum length ---

bool Control::TabStop() const
{
    if (in(m_kind, {ControlKind::Label, ControlKind::Frame, ControlKind::Image, ControlKind::Timer,
                    ControlKind::Menu, ControlKind::ImageList, ControlKind::StatusBar,
                    ControlKind::ProgressBar}))
        unsupported();
    return m_tabStop;
}

void Control::setTabStop(bool v)
{
    // Kinds that never take the focus raise, for reading and writing alike.
    if (in(m_kind, {ControlKind::Label, ControlKind::Frame, ControlKind::Image, ControlKind::Timer,
                    ControlKind::Menu, ControlKind::ImageList, ControlKind::StatusBar,
                    ControlKind::ProgressBar}))
        unsupported();
    m_tabStop = v;
    if (QWidget *w = widget())
        w->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

QString Control::ToolTipText() const
{
    // Menus, timers and image lists have no tool tip; the other kinds use the widget's own.
    if (in(m_kind, {ControlKind::Timer, ControlKind::Menu, ControlKind::ImageList}))
        unsupported();
    QWidget *w = widget();
    return w ? w->toolTip() : QString();
}

void Control::setToolTipText(const QString &text)
{
    if (in(m_kind, {ControlKind::Timer, ControlKind::Menu, ControlKind::ImageList}))
        unsupported();
    if (QWidget *w = widget())
        w->setToolTip(text);
}

int Control::HelpContextID() const
{
    // The help context ID is only stored here, after the kind check.
    if (in(m_kind, {ControlKind::Label, ControlKind::Image, ControlKind::Timer,
                    ControlKind::ImageList, ControlKind::StatusBar, ControlKind::ProgressBar}))
        unsupported();
    return m_helpContextID;
}

void Control::setHelpContextID(int id)
{
    if (in(m_kind, {ControlKind::Label, ControlKind::Image, ControlKind::Timer,
                    ControlKind::ImageList, ControlKind::StatusBar, ControlKind::ProgressBar}))
        unsupported();
    m_helpContextID = id;
}

int Control::MaxLength() const
{
    if (auto *le = as<QLineEdit>())
        return le->maxLength() >= 32767 ? 0 : le->maxLength();
    if (auto *te = as<MultiLineTextBox>())
        return te->maxLength();
    unsupported();
}

void Control::setMaxLength(int n)
{
    // A negative length raises 380 before the kind is checked, so even a kind without MaxLength
    // reports 380 for it.
    if (n < 0)
        throw VbError(380, QStringLiteral("Invalid property value"), displayName());
    if (auto *le = as<QLineEdit>()) {
        // 0 means no limit and is stored as QLineEdit's own maximum of 32767.
        le->setMaxLength(n == 0 ? 32767 : n);
        return;
    }
    if (auto *te = as<MultiLineTextBox>()) {
        te->setMaxLength(n);
        return;
    }
    unsupported();
}

// --- Text and captions ---

QString Control::Text() const
{
    switch (m_kind) {
    case ControlKind::TextBox:
        if (auto *le = as<QLineEdit>())
            return le->text();
        return as<MultiLineTextBox>()->text();
    case ControlKind::ComboBox:
        // A combo's Text is its current text, which for an editable combo is whatever has been
        // typed.
        return as<QComboBox>()->currentText();
    case ControlKind::ListBox: {
        auto *lb = as<QListWidget>();
        auto *it = lb->currentItem();
        // Empty when no row is current.
        return it && lb->currentRow() >= 0 ? it->text() : QString();
    }
    default:
        unsupported();
    }
}

void Control::setText(const QString &text)
{
    switch (m_kind) {
    case ControlKind::TextBox:
        if (auto *le = as<QLineEdit>())
            le->setText(text);
        else
            as<MultiLineTextBox>()->setText(text);
        return;
    case ControlKind::ComboBox: {
        auto *cb = as<QComboBox>();
        // An editable combo takes any text, whether or not it matches an item.
        if (cb->isEditable()) {
            cb->setEditText(text);
        } else {
            // A drop-down list takes only the text of one of its items.
            int i = cb->findText(text, Qt::MatchFixedString);
            // MatchFixedString compares without case; empty text selects index -1 and clears the
            // combo, and text that matches no item raises 383.
            if (i < 0 && !text.isEmpty())
                throw VbError(383, QStringLiteral("'Text' property is read-only"), displayName());
            cb->setCurrentIndex(i);
        }
        return;
    }
    case ControlKind::ListBox: {
        auto *lb = as<QListWidget>();
        int found = -1;
        // Empty text leaves found at -1, so the list loses its current row; otherwise the first
        // item that matches without case becomes current, and unmatched text also clears it.
        for (int i = 0; i < lb->count() && !text.isEmpty(); ++i)
            if (lb->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        lb->setCurrentRow(found);
        return;
    }
    default:
        unsupported();
    }
}

QString Control::Caption() const
{
    if (auto *a = as<QAction>())
        return a->text();
    // The kind test stops another kind that is built on a QLabel from answering as a label.
    if (auto *l = as<QLabel>(); l && m_kind == ControlKind::Label)
        return l->text();
    if (auto *g = as<QGroupBox>())
        return g->title();
    // Covers command buttons, check boxes and option buttons, which are all QAbstractButton.
    if (auto *b = as<QAbstractButton>())
        return b->text();
    // A tab control's Caption is the caption of the tab in front.
    if (auto *t = as<TabControlWidget>())
        return t->caption(t->current());
    unsupported();
}

void Control::setCaption(const QString &text)
{
    if (auto *a = as<QAction>()) {
        a->setText(text);
        return;
    }
    if (auto *l = as<QLabel>(); l && m_kind == ControlKind::Label) {
        l->setText(text);
        return;
    }
    if (auto *g = as<QGroupBox>()) {
        g->setTitle(text);
        return;
    }
    if (auto *b = as<QAbstractButton>()) {
        b->setText(text);
        return;
    }
    if (auto *t = as<TabControlWidget>()) {
        t->setCaption(t->current(), text);
        return;
    }
    unsupported();
}

// --- Lists ---

int Control::ListIndex() const
{
    if (auto *cb = as<QComboBox>())
        return cb->currentIndex();
    if (auto *lb = as<QListWidget>())
        return lb->currentRow();
    unsupported();
}

void Control::setListIndex(int i)
{
    if (auto *cb = as<QComboBox>()) {
        // -1 is allowed and means no selection; anything past the last item raises 380.
        if (i < -1 || i >= cb->count())
            throw VbError(380, QStringLiteral("Invalid property value"), displayName());
        cb->setCurrentIndex(i);
        // No selection empties a drop-down combo's text as well.
        if (i < 0 && cb->isEditable())
            cb->setEditText(QString());
        return;
    }
    if (auto *lb = as<QListWidget>()) {
        if (i < -1 || i >= lb->count())
            throw VbError(380, QStringLiteral("Invalid property value"), displayName());
        lb->setCurrentRow(i);
        // Clearing the selection as well leaves no row highlighted.
        if (i < 0)
            lb->clearSelection();
        return;
    }
    unsupported();
}

int Control::ListCount() const
{
    if (auto *cb = as<QComboBox>())
        return cb->count();
    if (auto *lb = as<QListWidget>())
        return lb->count();
    unsupported();
}

QString Control::List(int i) const
{
    // An index out of range gives an empty string for both kinds, unlike ItemData, which raises.
    if (auto *cb = as<QComboBox>())
        return cb->itemText(i);
    if (auto *lb = as<QListWidget>()) {
        auto *it = lb->item(i);
        return it ? it->text() : QString();
    }
    unsupported();
}

void Control::AddItem(const QString &text, int index)
{
    if (auto *cb = as<QComboBox>()) {
        // A negative or too-large index appends; with three items, index -1 or 7 both give at = 3.
        int at = index < 0 || index > cb->count() ? cb->count() : index;
        // Adding an item never selects it.
        const QSignalBlocker block(cb);
        int current = cb->currentIndex();
        // Every new item carries ItemData 0, stored as a long.
        cb->insertItem(at, text, QVariant::fromValue(0L));
        // Keeps the same item current as it moves down; for example, current 2 with an insert at 1
        // becomes 3, an insert at 3 leaves 2, and -1 stays -1.
        cb->setCurrentIndex(current >= at && current >= 0 ? current + 1 : current);
        // NewIndex reports where the item went, for code that sets its ItemData next.
        m_newIndex = at;
        return;
    }
    if (auto *lb = as<QListWidget>()) {
        int at = index < 0 || index > lb->count() ? lb->count() : index;
        auto *it = new QListWidgetItem(text);
        it->setData(Qt::UserRole, QVariant::fromValue(0L));
        const QSignalBlocker block(lb);
        lb->insertItem(at, it);
        m_newIndex = at;
        return;
    }
    unsupported();
}

void Control::RemoveItem(int index)
{
    if (auto *cb = as<QComboBox>()) {
        // An index out of range removes nothing.
        cb->removeItem(index);
        return;
    }
    if (auto *lb = as<QListWidget>()) {
        // takeItem hands over ownership of the item, so it is deleted here; for an index out of
        // range it gives null and nothing is deleted.
        delete lb->takeItem(index);
        return;
    }
    unsupported();
}

void Control::Clear()
{
    if (auto *cb = as<QComboBox>()) {
        cb->clear();
        return;
    }
    if (auto *lb = as<QListWidget>()) {
        lb->clear();
        return;
    }
    // A text box's Clear empties its text through setText, so its change notification still
    // follows.
    if (m_kind == ControlKind::TextBox) {
        setText(QString());
        return;
    }
    unsupported();
}

long Control::ItemData(int i) const
{
    if (auto *cb = as<QComboBox>()) {
        // Reading out of range raises 381, where List returns an empty string.
        if (i < 0 || i >= cb->count())
            throw VbError(381, QStringLiteral("Invalid property array index"), displayName());
        return cb->itemData(i).toLongLong();
    }
    if (auto *lb = as<QListWidget>()) {
        if (i < 0 || i >= lb->count())
            throw VbError(381, QStringLiteral("Invalid property array index"), displayName());
        return lb->item(i)->data(Qt::UserRole).toLongLong();
    }
    unsupported();
}

void Control::setItemData(int i, long data)
{
    if (auto *cb = as<QComboBox>()) {
        if (i < 0 || i >= cb->count())
            throw VbError(381, QStringLiteral("Invalid property array index"), displayName());
        cb->setItemData(i, QVariant::fromValue(data));
        return;
    }
    if (auto *lb = as<QListWidget>()) {
        if (i < 0 || i >= lb->count())
            throw VbError(381, QStringLiteral("Invalid property array index"), displayName());
        lb->item(i)->setData(Qt::UserRole, QVariant::fromValue(data));
        return;
    }
    unsupported();
}

// --- Value ---

Variant Control::Value() const
{
    switch (m_kind) {
    case ControlKind::CheckBox: {
        auto s = as<QCheckBox>()->checkState();
        // A check box reads 0 unchecked, 1 checked or 2 grayed, as a short.
        return Variant(short(s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0));
    }
    case ControlKind::OptionButton:
        return Variant(as<QRadioButton>()->isChecked());
    case ControlKind::CommandButton:
        // A command button always reads False.
        return Variant(false);
    case ControlKind::MonthView:
        return Variant(as<QCalendarWidget>()->selectedDate());
    case ControlKind::ProgressBar:
        return Variant(as<QProgressBar>()->value());
    default:
        unsupported();
    }
}

void Control::setValue(const Variant &v)
{
    switch (m_kind) {
    case ControlKind::CheckBox: {
        int n = v.toInt();
        // Only 0, 1 and 2 are accepted; any other number raises 380.
        if (n < 0 || n > 2)
            throw VbError(380, QStringLiteral("Invalid property value"), displayName());
        auto *cb = as<QCheckBox>();
        // Setting 2 switches tristate on so the grayed state holds; once on it stays on, even
        // after 0 or 1.
        cb->setTristate(n == 2 || cb->isTristate());
        cb->setCheckState(n == 1 ? Qt::Checked : n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    case ControlKind::OptionButton: {
        auto *rb = as<QRadioButton>();
        if (!v.toBool() && rb->isChecked() && rb->autoExclusive()) {
            // An exclusive button cannot be unchecked in its group; a cleared record clears the
            // whole group, so exclusivity is off for that moment.
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        } else {
            rb->setChecked(v.toBool());
        }
        return;
    }
    case ControlKind::CommandButton:
        // Setting True clicks the button and so runs its handlers; setting False does nothing.
        if (v.toBool())
            as<QAbstractButton>()->click();
        return;
    case ControlKind::MonthView:
        as<QCalendarWidget>()->setSelectedDate(v.toQDate());
        return;
    case ControlKind::ProgressBar:
        as<QProgressBar>()->setValue(v.toInt());
        return;
    default:
        unsupported();
    }
}

// --- Selection ---

namespace {
// The line edit that holds the selection: a text box's own, or an editable combo's; a drop-down
// list combo has none and gives null.
QLineEdit *lineEditOf(const Control &c)
{
    if (auto *le = c.as<QLineEdit>())
        return le;
    if (auto *cb = c.as<QComboBox>())
        return cb->lineEdit();
    return nullptr;
}
} // namespace

int Control::SelStart() const
{
    if (auto *le = lineEditOf(*this))
        return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
    if (auto *te = as<MultiLineTextBox>())
        return te->textCursor().selectionStart();
    // A drop-down list combo has no editable text, so its selection reads 0 and writes to it are
    // ignored.
    if (m_kind == ControlKind::ComboBox)
        return 0;
    unsupported();
}

void Control::setSelStart(int start)
{
    if (auto *le = lineEditOf(*this)) {
        // The start is clamped to 0 through the text length; moving the caret also drops any
        // selection.
        le->setCursorPosition(qBound(0, start, int(le->text().size())));
        return;
    }
    if (auto *te = as<MultiLineTextBox>()) {
        QTextCursor c = te->textCursor();
        c.setPosition(qBound(0, start, int(te->toPlainText().size())));
        te->setTextCursor(c);
        return;
    }
    if (m_kind == ControlKind::ComboBox)
        return;
    unsupported();
}

int Control::SelLength() const
{
    if (auto *le = lineEditOf(*this))
        return int(le->selectedText().size());
    if (auto *te = as<MultiLineTextBox>())
        return int(te->textCursor().selectedText().size());
    if (m_kind == ControlKind::ComboBox)
        return 0;
    unsupported();
}

void Control::setSelLength(int length)
{
    if (auto *le = lineEditOf(*this)) {
        // The length counts from the current start and is clamped to the text's end; for "hello"
        // with start 2 and length 10 this selects 2 for 3.
        int start = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        le->setSelection(start, qBound(0, length, int(le->text().size()) - start));
        return;
    }
    if (auto *te = as<MultiLineTextBox>()) {
        QTextCursor c = te->textCursor();
        int start = c.selectionStart();
        c.setPosition(start);
        // The anchor stays at start while the position moves to start plus length, clamped between
        // start and the end, so a negative length selects nothing.
        c.setPosition(qBound(start, start + length, int(te->toPlainText().size())),
                      QTextCursor::KeepAnchor);
        te->setTextCursor(c);
        return;
    }
    if (m_kind == ControlKind::ComboBox)
        return;
    unsupported();
}

QString Control::SelText() const
{
    if (auto *le = lineEditOf(*this))
        return le->selectedText();
    // QTextCursor::selectedText gives paragraph breaks as U+2029 rather than a newline.
    if (auto *te = as<MultiLineTextBox>())
        return te->textCursor().selectedText();
    unsupported();
}

// --- Grid, tabs, timer, menu, pictures ---

int Control::TabAction() const
{
    if (m_kind != ControlKind::DataGrid)
        unsupported();
    return m_tabAction;
}

void Control::setTabAction(int action)
{
    if (m_kind != ControlKind::DataGrid)
        unsupported();
    m_tabAction = action;
    // Only action 2 lets Tab move between cells; any other stored value lets Tab leave the grid.
    as<DataGridWidget>()->setTabKeyNavigation(action == 2);
}

int Control::Tab() const
{
    if (auto *t = as<TabControlWidget>())
        return t->current();
    unsupported();
}

void Control::setTab(int tab)
{
    auto *t = as<TabControlWidget>();
    if (!t)
        unsupported();
    // A tab outside 0 to count - 1 raises 380.
    if (tab < 0 || tab >= t->count())
        throw VbError(380, QStringLiteral("Invalid property value"), displayName());
    t->setCurrent(tab);
}

int Control::Tabs() const
{
    if (auto *t = as<TabControlWidget>())
        return t->count();
    unsupported();
}

int Control::Interval() const
{
    if (auto *t = as<TimerControl>())
        return t->controlInterval();
    unsupported();
}

void Control::setInterval(int ms)
{
    auto *t = as<TimerControl>();
    if (!t)
        unsupported();
    // The interval is handed to the timer as given, in milliseconds.
    t->setControlInterval(ms);
}

bool Control::Checked() const
{
    if (auto *a = as<QAction>())
        return a->isChecked();
    unsupported();
}

void Control::setChecked(bool v)
{
    auto *a = as<QAction>();
    if (!a)
        unsupported();
    // The action is made checkable first, because a plain action ignores setChecked.
    a->setCheckable(true);
    a->setChecked(v);
}

QPixmap Control::Picture() const
{
    if (auto *p = as<PictureWidget>())
        return p->picture();
    unsupported();
}

void Control::setPicture(const QPixmap &picture)
{
    auto *p = as<PictureWidget>();
    if (!p)
        unsupported();
    p->setPicture(picture);
}

// --- Geometry ---

int Control::Left() const
{
    QWidget *w = widget();
    // Menu items have no widget position, and a destroyed widget has none either; both raise.
    if (!w || m_kind == ControlKind::Menu)
        unsupported();
    // Pixels times 15: 10 pixels reads as 150 twips.
    return pixelsToTwips(w->x());
}

int Control::Top() const
{
    QWidget *w = widget();
    if (!w || m_kind == ControlKind::Menu)
        unsupported();
    return pixelsToTwips(w->y());
}

int Control::Width() const
{
    QWidget *w = widget();
    if (!w || m_kind == ControlKind::Menu)
        unsupported();
    return pixelsToTwips(w->width());
}

int Control::Height() const
{
    QWidget *w = widget();
    if (!w || m_kind == ControlKind::Menu)
        unsupported();
    return pixelsToTwips(w->height());
}

void Control::Move(int left, int top, int width, int height)
{
    QWidget *w = widget();
    if (!w || m_kind == ControlKind::Menu)
        unsupported();
    // Twips round to the nearest pixel, so 1000 twips gives (1000 + 7) / 15 = 67; a negative width
    // or height keeps the current size.
    w->setGeometry(twipsToPixels(left), twipsToPixels(top),
                   width < 0 ? w->width() : twipsToPixels(width),
                   height < 0 ? w->height() : twipsToPixels(height));
}

// --- Focus ---

namespace {
// True when the widget and its window are shown, and only a page of a tab control that is not in
// front hides it.
bool onHiddenTabPage(const QWidget *w)
{
    // Each hidden ancestor between the widget and its window must be a page of some tab control
    // above it; any other hidden ancestor gives false.
    const QWidget *top = w->window();
    if (!top || !top->isVisible() || w->isHidden())
        return false;
    bool page = false;
    for (const QWidget *a = w->parentWidget(); a && a != top; a = a->parentWidget()) {
        // Ancestors that are shown do not affect the answer.
        if (!a->isHidden())
            continue;
        bool isPage = false;
        // Searches the ancestors above the hidden one for a tab control that holds it as one of
        // its pages.
        for (const QWidget *p = a->parentWidget(); p && p != top && !isPage; p = p->parentWidget())
            if (auto *tabs = qobject_cast<const TabControlWidget *>(p))
                for (int t = 0; t < tabs->count() && !isPage; ++t)
                    isPage = tabs->page(t) == a;
        if (!isPage)
            return false;
        page = true;
    }
    // True only when at least one hidden tab page was found; a widget with no hidden ancestor
    // gives false.
    return page;
}
} // namespace

void Control::SetFocus()
{
    QWidget *w = widget();
    // Kinds that never take the focus raise, as does a control whose widget is gone.
    if (!w || in(m_kind, {ControlKind::Label, ControlKind::Frame, ControlKind::Image,
                          ControlKind::Timer, ControlKind::Menu, ControlKind::ImageList}))
        unsupported();
    // A field on a tab page that is not in front cannot take the focus; the move is skipped, as
    // for a field that is not shown, and the page stays where the user left it.
    if (w->isEnabled() && onHiddenTabPage(w))
        return;
    // isVisible and isEnabled follow the parents, so a field inside a hidden or disabled container
    // raises InvalidProcedureCall.
    if (!w->isVisible() || !w->isEnabled())
        throw VbError(vberr::InvalidProcedureCall, errorText(vberr::InvalidProcedureCall),
                      displayName());
    // The window is activated first so the focus moves now; on an inactive window setFocus only
    // takes effect when that window is next activated.
    if (QWidget *top = w->window(); top && !top->isActiveWindow())
        top->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

bool Control::hasFocus() const
{
    QWidget *w = widget();
    // Compared with the window's focus widget rather than QWidget::hasFocus, which is false while
    // the window is inactive.
    return w && w->window() && w->window()->focusWidget() == w;
}

} // namespace zentrak
