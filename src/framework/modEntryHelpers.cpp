#include "framework/modEntryHelpers.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "framework/modGeneralHelpers.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/InputOrder.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Pause.h"
#include "platform/vb/Strings.h"

#include <QApplication>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zentrak {

ComboSearch gtypComboSearch;

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
const QString kKeyPressTime = QStringLiteral("Key Press Time");

// Types keys into whatever has the focus once the running handler has returned, as keystrokes
// sent to the keyboard would arrive, ahead of what the user typed after the key being handled.
void sendKeys(QWidget *fallback, std::initializer_list<Qt::Key> keys)
{
    SendKeys(QApplication::focusWidget() ? QApplication::focusWidget() : fallback, keys);
}

// The first item of the list that begins with the text, without regard to case, or -1.
int findPrefix(const Control &list, const QString &text)
{
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i)
        if (list.List(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

// A connection of a look-up's own on the master database.
void openLookupConnection(Connection &connection)
{
    connection.Open(gstrConnectString, 30);
}

// The tab's edit mode held at viewing while a list is set, so its Click marks nothing changed.
class EditModeHold
{
public:
    explicit EditModeHold(int tab) : m_slot(editModeSlot(tab)), m_saved(m_slot)
    {
        m_slot = EditViewing;
    }
    ~EditModeHold() { m_slot = m_saved; }
    EditModeHold(const EditModeHold &) = delete;
    EditModeHold &operator=(const EditModeHold &) = delete;

private:
    int &m_slot;
    int m_saved;
};

} // namespace

// --- Keys and focus ---

void rtnTextKeyPress(int &keyAscii, Control *field)
{
    try {
        if (!field)
            field = Form::activeControl();
        QWidget *widget = field ? field->widget() : nullptr;
        if (keyAscii == kEnter) {
            keyAscii = 0;
            sendKeys(widget, {Qt::Key_Tab});
        } else if (keyAscii == kBackspace && field && field->SelStart() != 0 &&
                   field->SelLength() == 0) {
            // Text selected (a completed tail) is left to Backspace itself, which removes just
            // that, as anywhere.
            keyAscii = 0;
            sendKeys(widget, {Qt::Key_Left, Qt::Key_Delete});
        }
    } catch (const std::exception &) {
    }
}

void rtnTextKeyPress(int &keyAscii, Control &field)
{
    rtnTextKeyPress(keyAscii, &field);
}

void rtnSelectAllText()
{
    try {
        Form *window = Form::activeForm();
        if (!window || !window->isVisible())
            return;
        if (Control *c = Form::activeControl()) {
            c->setSelStart(0);
            c->setSelLength(int(c->Text().size()));
        }
    } catch (const std::exception &) {
    }
}

void rtnComboKeyPress(Control &combo, int &keyAscii)
{
    if (keyAscii == kEnter) {
        keyAscii = 0;
        sendKeys(combo.widget(), {Qt::Key_Tab});
        return;
    }
    if (keyAscii < 32 || keyAscii > 127)
        return;
    // A locked list shows the record's value: what is typed there changes nothing, as in a locked
    // text field.
    if (combo.Locked()) {
        keyAscii = 0;
        return;
    }
    const int pause = rtnKeyPressTime(0);
    const double now = Timer();
    const double elapsed = now - gtypComboSearch.dblLastKeyTime;
    const quintptr hwnd = quintptr(combo.widget());
    const QString typed{QChar(char16_t(keyAscii))};
    if (hwnd != gtypComboSearch.lngHwnd || elapsed >= pause) {
        gtypComboSearch.strSearchText = typed;
        gtypComboSearch.lngHwnd = hwnd;
    } else {
        gtypComboSearch.strSearchText += typed;
    }
    const int found = findPrefix(combo, gtypComboSearch.strSearchText);
    if (found >= 0)
        combo.setListIndex(found);
    keyAscii = 0;
    gtypComboSearch.dblLastKeyTime = now;
}

QString KeyPressTimeKey()
{
    return QStringLiteral("SOFTWARE\\") + gstrCompanyKey + QLatin1Char('\\') + gstrExeName +
           QLatin1Char('\\') + gstrVersion;
}

int rtnKeyPressTime(int newPause)
{
    const QString key = KeyPressTimeKey();
    QString stored;
    const bool found = GetRegValue(HKEY_LOCAL_MACHINE, key, kKeyPressTime, stored);
    gintResponse = found ? -1 : 0;
    if (newPause != 0) {
        gintResponse = SetRegValue(HKEY_LOCAL_MACHINE, key, kKeyPressTime,
                                   Variant(Format(Variant(newPause), QStringLiteral("0"))), REG_SZ)
                           ? -1
                           : 0;
        return newPause;
    }
    if (found) {
        // The number at the start of the text, rounded half to even.
        const double seconds = std::nearbyint(Val(stored));
        if (seconds >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (seconds <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(seconds);
    }
    gintResponse =
        SetRegValue(HKEY_LOCAL_MACHINE, key, kKeyPressTime, Variant(QStringLiteral("1")), REG_SZ)
            ? -1
            : 0;
    return 1;
}

void rtnTypeOMatic(Control &textField, Control &hiddenList)
{
    try {
        // Text the user has just deleted stays deleted: completing it again would undo every
        // Backspace and Delete, and a name that begins a stored one could never be entered.
        if (textField.lastKeyDeletes()) {
            hiddenList.setListIndex(-1);
            return;
        }
        textField.setLocked(true);
        const QString typed = textField.Text();
        // An emptied field stays empty: every item would begin with no text at all.
        const int found = typed.isEmpty() ? -1 : findPrefix(hiddenList, typed);
        hiddenList.setListIndex(found);
        if (found < 0) {
            textField.setLocked(false);
            return;
        }
        const int start = textField.SelStart();
        textField.setText(Trim(hiddenList.List(found)));
        textField.setSelStart(start);
        textField.setSelLength(int(textField.Text().size()) - start);
        textField.setLocked(false);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("rtnTypeOMatic"), e);
    }
}

// --- Lists from the database ---

void LoadDistinctList(const QString &table, const QString &column, Control &listBox)
{
    try {
        DoEvents();
        Connection connection;
        openLookupConnection(connection);
        // The distinct values first, then only those sorted: the engine would otherwise sort
        // every row of the log before dropping the repeats (the same values come back, each the
        // first of its kind in the log).
        const QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM (") +
                            QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") +
                            table + QStringLiteral(" ") + QStringLiteral("WHERE ") + column +
                            QStringLiteral(" >= '!'") + QStringLiteral(") zt_list ") +
                            QStringLiteral("ORDER BY ") + column + QStringLiteral(";");
        auto rs = connection.OpenRecordset(CleanSQL(sql), {}, adOpenStatic, adLockReadOnly);
        if (rs->BOF() && rs->EOF_()) {
            rs->Close();
            connection.Close();
            return;
        }
        QString name = column;
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        rs->MoveFirst();
        listBox.Clear();
        while (!rs->EOF_()) {
            listBox.AddItem(Trim(rs->value(name).str()));
            rs->MoveNext();
        }
        rs->Close();
        connection.Close();
    } catch (const std::exception &) {
    }
}

int FillComboBox(Control &combo, const QString &sql, const Variant &idColumn,
                 const QString &textColumn, const Variant &firstItem, const QList<Variant> &params)
{
    try {
        setMousePointer(vbHourglass);
        DoEvents();
        Connection connection;
        openLookupConnection(connection);
        combo.Clear();
        const QString first = firstItem.str();
        if (!first.isEmpty()) {
            combo.AddItem(first);
            combo.setItemData(combo.NewIndex(), first.startsWith(QLatin1Char('<')) ? -1 : 0);
        }
        auto rs = connection.OpenRecordset(CleanSQL(sql), params, adOpenStatic, adLockReadOnly);
        if (rs->BOF() && rs->EOF_())
            throw VbError(vberr::NoCurrentRecord, errorText(vberr::NoCurrentRecord),
                          QStringLiteral("FillComboBox"));
        const QString idName = idColumn.str();
        rs->MoveFirst();
        while (!rs->EOF_()) {
            try {
                const QString text = rs->value(textColumn).str();
                if (!text.isEmpty()) {
                    combo.AddItem(Trim(text));
                    if (!idName.isEmpty())
                        combo.setItemData(combo.NewIndex(), long(CLng(rs->value(idName))));
                }
            } catch (const VbError &e) {
                // An ID that is no number leaves its item with item data 0.
                if (e.number != vberr::TypeMismatch)
                    throw;
            }
            rs->MoveNext();
        }
        rs->Close();
        connection.Close();
        setMousePointer(vbDefault);
        return 0;
    } catch (const std::exception &) {
        setMousePointer(vbDefault);
        return -1;
    }
}

// --- ID lists ---

int SetComboElement(Control &combo, const Variant &id, int tab)
{
    try {
        EditModeHold hold(tab);
        if (id.isNull()) {
            combo.setListIndex(-1);
            return 0;
        }
        if (!IsNumeric(id)) {
            combo.setListIndex(-1);
            return -1;
        }
        const double wanted = Val(id.str());
        const int count = combo.ListCount();
        for (int i = 0; i < count; ++i) {
            if (double(combo.ItemData(i)) == wanted) {
                combo.setListIndex(i);
                return 0;
            }
        }
        combo.setListIndex(-1);
        return -1;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("SetComboElement"), e);
    }
}

Variant GetComboValue(Control &combo)
{
    try {
        const int index = combo.ListIndex();
        return index < 0 ? Variant() : Variant(combo.ItemData(index));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetComboValue"), e);
    }
}

long GenerateID(const QString &table, const QString &idColumn)
{
    long id = 0;
    try {
        // The "+ 1" is added here: the SQL rewriting for some servers would take it apart.
        const QString sql = QStringLiteral("SELECT MAX(") + idColumn +
                            QStringLiteral(") AS MaxID ") + QStringLiteral("FROM ") + table +
                            QStringLiteral(";");
        Connection connection;
        openLookupConnection(connection);
        auto rs = connection.OpenRecordset(CleanSQL(sql), {}, adOpenStatic, adLockReadOnly);
        rs->MoveFirst();
        const Variant largest = rs->value(QStringLiteral("MaxID"));
        id = largest.isNull() ? 1 : long(CLng(largest)) + 1;
        rs->Close();
        connection.Close();
    } catch (const VbError &e) {
        setMousePointer(vbDefault);
        if (e.number != 91)
            UnexpectedError(QStringLiteral("GenerateID"), e);
    }
    return id;
}

bool IsChecked(Control &checkBox)
{
    return checkBox.Value().toInt() == 1;
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool ReadAmount(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto at = [&](char c) { return i < n && t[i] == QLatin1Char(c); };
    auto skipBlanks = [&] {
        while (i < n && t[i].isSpace())
            ++i;
    };
    auto takeSign = [&](bool &negative) {
        if (!at('-') && !at('+'))
            return false;
        negative = at('-');
        ++i;
        skipBlanks();
        return true;
    };
    // The marks before the digits: "(" or a sign, then "$" ("-$2"); a sign may follow the "$"
    // instead ("$-2").
    bool negative = false;
    const bool paren = at('(');
    if (paren) {
        ++i;
        skipBlanks();
    }
    const bool signedBefore = !paren && takeSign(negative);
    if (at('$')) {
        ++i;
        skipBlanks();
        if (!paren && !signedBefore)
            takeSign(negative);
    }
    // The whole part: plain digits, or groups of three after a first group of one to three.
    std::string digits;
    auto takeRun = [&] {
        const qsizetype start = i;
        while (i < n && isAsciiDigit(t[i]))
            digits.push_back(char(t[i++].unicode()));
        return i - start;
    };
    const qsizetype first = takeRun();
    if (at(',')) {
        if (first < 1 || first > 3)
            return false;
        while (at(',')) {
            ++i;
            if (takeRun() != 3)
                return false;
        }
    }
    bool anyDigit = !digits.empty();
    if (at('.')) {
        digits.push_back('.');
        ++i;
        anyDigit = takeRun() > 0 || anyDigit;
    }
    if (!anyDigit)
        return false;
    skipBlanks();
    if (paren) {
        if (!at(')'))
            return false;
        ++i;
        negative = true;
        skipBlanks();
    }
    if (i != n)
        return false;
    double read = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() ||
        !std::isfinite(read))
        return false;
    // No amount is "minus nothing".
    value = negative && read != 0 ? -read : read;
    return true;
}

// --- Dates ---

const QDate kFirstEntryDate(1000, 1, 1);
const QDate kLastEntryDate(9998, 12, 31);

bool DateWithinReach(VbDate date)
{
    try {
        const QDate d = vbDateToQDate(DateValue(Variant(date)));
        return d.isValid() && d >= kFirstEntryDate && d <= kLastEntryDate;
    } catch (const VbError &) {
        return false; // beyond the calendar altogether
    }
}

QString EntryDateMessage(const QString &field)
{
    return QStringLiteral("Please enter a valid ") + field + QStringLiteral(" (MM/DD/YYYY) from ") +
           kFirstEntryDate.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" to ") +
           kLastEntryDate.toString(QStringLiteral("MM/dd/yyyy"));
}

bool ParseEntryDate(const QString &text, VbDate &date)
{
    VbDate read;
    if (text.trimmed().isEmpty() || !parseTypedDate(text, read) || !DateWithinReach(read))
        return false;
    date = read;
    return true;
}

} // namespace zentrak
