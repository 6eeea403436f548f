#include "framework/RecordWindow.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "framework/modFormSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <utility>

namespace zentrak {

const QString kDuplicateRecordMessage =
    QStringLiteral("This record already exists in the database.") + QStringLiteral("\r\n") +
    QStringLiteral("Either use another Name for your entry -or-") + QStringLiteral("\r\n") +
    QStringLiteral("Cancel this ADD And modify The original record");
namespace {
const QString kChangedMeanwhile =
    QStringLiteral("Another user changed this record while the connection to the database was "
                   "lost.\r\n");
} // namespace
const QString kWriteConflictMessage =
    QStringLiteral("The database did not accept this record:") + QStringLiteral("\r\n") +
    dataErrorText(vberr::WriteConflict) + QStringLiteral("\r\n\r\n") +
    QStringLiteral("Your changes were not saved. The record is shown as it is stored now.");
const QString kChangedMeanwhileMessage =
    kChangedMeanwhile + QStringLiteral("Whether your changes were saved before that cannot be "
                                       "told. The record is shown as it is stored now.");
const QString kDeleteChangedMeanwhileMessage =
    kChangedMeanwhile +
    QStringLiteral("It was not deleted. The record is shown as it is stored now.");
const QString kDeleteUnderNumberMessage =
    QStringLiteral("Another user changed this record, or saved a new record under its number, "
                   "while the connection to the database was lost.") +
    QStringLiteral("\r\n") +
    QStringLiteral("Whether your record was deleted cannot be told. The record stored under that "
                   "number now is shown; it may be another user's.");
namespace {
const QString kDeletedMeanwhile =
    QStringLiteral("The database did not accept this record:") + QStringLiteral("\r\n") +
    QStringLiteral("Another user deleted this record while you were changing it, so your changes "
                   "cannot be saved to it.") +
    QStringLiteral("\r\n\r\n");
} // namespace
const QString kDeletedMeanwhileMessage =
    kDeletedMeanwhile + QStringLiteral("Do you want to save your entries as a new record? If you "
                                       "answer No, they stay on the screen until you Cancel the "
                                       "changes.");
const QString kDeletedMeanwhileNoAddMessage =
    kDeletedMeanwhile +
    QStringLiteral("Your entries stay on the screen until you Cancel the changes.");
QString goneReferenceSentence(const QString &what, const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("The %1 of this record was deleted too.").arg(what);
    return QStringLiteral("The %1 of this record, \"%2\", was deleted too.").arg(what, name);
}
QString deletedWithReferencesMessage(const QStringList &goneSentences)
{
    return kDeletedMeanwhile + goneSentences.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
           QStringLiteral("So your entries cannot be saved as a new record either. They stay on "
                          "the screen until you Cancel the changes.");
}
const QString kWrittenMeanwhileMessage =
    QStringLiteral("Another user saved a record under the number of your entry, or changed your "
                   "entry, while the connection to the database was lost.") +
    QStringLiteral("\r\n") +
    QStringLiteral("Whether your entry was saved cannot be told. The record stored under that "
                   "number now is shown; if it is not yours, add your entry again.");

namespace {
std::function<Form &()> &mainWindowProvider()
{
    static std::function<Form &()> f;
    return f;
}
std::function<Connection &()> &masterDatabaseProvider()
{
    static std::function<Connection &()> f;
    return f;
}
Connection &masterDatabase()
{
    return masterDatabaseProvider() ? masterDatabaseProvider()() : gcnnMaster;
}

bool isOpen(Recordset *rs)
{
    return rs && rs->State() == adStateOpen;
}

bool hasRows(Recordset *rs)
{
    return isOpen(rs) && rs->RecordCount() > 0;
}

bool onRecord(Recordset *rs)
{
    return isOpen(rs) && !rs->BOF() && !rs->EOF_();
}

bool isEditing(int mode)
{
    return mode == EditModifying || mode == EditAdding;
}

// A refusal the database gives for a row whose key is taken, on either engine.
bool isDuplicate(const VbError &e)
{
    return e.number == vberr::DuplicateKey ||
           e.description.contains(QLatin1String("duplicate"), Qt::CaseInsensitive) ||
           e.description.contains(QLatin1String("Violation of Primary Key"), Qt::CaseInsensitive);
}

// The record windows' turns, one at a time. A load, an activation or a handler lets events run
// while it works (the field rules, the status prompts, the toolbar), and the user may meanwhile
// bring another window to the front: that window's activation would act on the shared edit state
// while the running turn still fills it, so it waits until the turn is done.
int g_turns = 0;
QList<QPointer<RecordWindow>> &waitingTurns()
{
    static QList<QPointer<RecordWindow>> turns;
    return turns;
}
// The window whose edit state the shared slots hold now.
QPointer<RecordWindow> g_slotHolder;

bool isNullOrEmpty(const Variant &v)
{
    return v.isNull() || v.isEmpty();
}

// The value of the column in a row held by name; Empty where the row has no such column.
Variant valueNamed(const QList<QPair<QString, Variant>> &row, const QString &column)
{
    for (const auto &[name, value] : row)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return Variant();
}

// Runs one step whose failure is passed over, so the next step runs.
template <class F> void passOver(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

// A field that holds nothing: no text, or no item selected.
bool isBlankField(Control &c)
{
    switch (c.kind()) {
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
        return c.ListIndex() < 0;
    case ControlKind::TextBox:
        return c.Text().trimmed().isEmpty();
    default:
        return false;
    }
}

// The kind's own reading of a field's text.
bool readText(const FieldBinding &b, const QString &text, Variant &value)
{
    const bool blank = text.trimmed().isEmpty();
    switch (b.bind) {
    case Bind::Text:
        value = Variant(text);
        return true;
    case Bind::NullableText:
        value = text.isEmpty() ? Variant::null() : Variant(text);
        return true;
    case Bind::Date:
    case Bind::Time: {
        if (blank) {
            value = Variant::null();
            return true;
        }
        VbDate d;
        if (b.bind == Bind::Date) {
            // Every date field's one reading, with its range.
            if (!ParseEntryDate(text, d))
                return false;
            value = Variant(d);
            return true;
        }
        if (!parseVbDate(text, d))
            return false;
        value = Variant(TimeValue(Variant(d)));
        return true;
    }
    case Bind::Number: {
        if (blank) {
            value = Variant::null();
            return true;
        }
        double n = 0;
        if (!parseTypedNumber(text, n))
            return false;
        value = Variant(n);
        return true;
    }
    default:
        value = Variant(text);
        return true;
    }
}
} // namespace

void RecordWindow::setMainWindow(std::function<Form &()> mainWindow)
{
    mainWindowProvider() = std::move(mainWindow);
}

void RecordWindow::setMasterDatabase(std::function<Connection &()> database)
{
    masterDatabaseProvider() = std::move(database);
}

RecordWindow::RecordWindow(const QString &name, RecordWindowSpec spec)
    : Form(name), m_spec(std::move(spec))
{
    if (m_spec.fixedBorder)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (m_spec.currentTab)
        m_currentTab = m_spec.currentTab;
    m_recordsets.resize(std::size_t(std::max(m_spec.tabCount, 1)));

    QList<ControlDef> table = m_spec.controls;
    auto has = [&](const QString &name) {
        for (const auto &d : table)
            if (d.name == name)
                return true;
        return false;
    };
    if (!has(QStringLiteral("ImageList1")))
        table.prepend(ControlDef{QStringLiteral("ImageList1"), ControlKind::ImageList, QString()});
    if (!has(QStringLiteral("Toolbar1")))
        table.prepend(
            ControlDef{QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0, 0, 0, 630});
    if (!has(QStringLiteral("StatusBar1")))
        table.append(ControlDef{QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString(), 0,
                                0, 0, 375});
    buildControls(*this, table);
    if (!m_spec.menus.isEmpty())
        buildMenus(*this, m_spec.menus);
    if (m_spec.designWidth > 0)
        setWidth(m_spec.designWidth);
    if (m_spec.designHeight > 0)
        setHeight(m_spec.designHeight);
}

RecordWindow::~RecordWindow() = default;

std::unique_ptr<Recordset> &RecordWindow::recordsetSlot(int tab)
{
    if (tab >= 0 && tab < m_spec.tabs.size()) {
        const TabSpec &t = m_spec.tabs[tab];
        if (t.sharesRecordsetOf >= 0 && t.sharesRecordsetOf != tab)
            return recordsetSlot(t.sharesRecordsetOf);
        if (t.recordset)
            return *t.recordset;
    }
    if (tab < 0)
        raiseError(vberr::SubscriptOutOfRange);
    if (std::size_t(tab) >= m_recordsets.size())
        m_recordsets.resize(std::size_t(tab) + 1);
    return m_recordsets[std::size_t(tab)];
}

Recordset *RecordWindow::recordset(int tab) const
{
    if (tab < 0)
        return nullptr;
    return const_cast<RecordWindow *>(this)->recordsetSlot(tab).get();
}

void RecordWindow::setRecordset(int tab, std::unique_ptr<Recordset> rs)
{
    recordsetSlot(tab) = std::move(rs);
}

Control &RecordWindow::fieldControl(const FieldBinding &b) const
{
    QString name;
    int index;
    splitControlName(b.control, name, index);
    return index >= 0 ? control(name, index) : control(name);
}

void RecordWindow::refuse(const QString &message, Control *focus)
{
    gstrMsg = message;
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbExclamation, gstrMsgTitle);
    if (focus)
        passOver([&] { focus->SetFocus(); });
}

void RecordWindow::writtenMeanwhile(int tab, bool adding)
{
    WriteLog(Name() + QStringLiteral(": another user wrote the record while the connection was "
                                     "lost; nothing was written over it"));
    // A new record: the recordset stands on what is stored under its number, in its place.
    refuse(adding ? kWrittenMeanwhileMessage : kChangedMeanwhileMessage, nullptr);
    recordFound(tab);
}

bool RecordWindow::toldAnotherUsersWork(const VbError &e, int tab, bool adding)
{
    if (dataerr::isAnotherUsersWork(e.number)) {
        writtenMeanwhile(tab, adding);
        return true;
    }
    return e.number == vberr::WriteConflict && changedSinceRead(tab, adding);
}

bool RecordWindow::changedSinceRead(int tab, bool adding)
{
    Recordset *rs = recordset(tab);
    if (adding || !isOpen(rs))
        return false;
    // The record as the window holds it, for the entries to be kept whole should it be gone, and
    // for the window's checks of the record while its entries stay on the screen.
    QList<QPair<QString, Variant>> held;
    QList<QPair<QString, Variant>> row;
    try {
        held = rs->ValuesBesidesKey();
        for (const QString &name : rs->FieldNames())
            row.append({name, rs->value(name)});
    } catch (const VbError &) {
    }
    try {
        rs->Resync();
    } catch (const VbError &e) {
        if (e.number != vberr::WriteConflict)
            throw;
        // Gone: the recordset has dropped it; Save says what becomes of the entries.
        deletedUnderEdit(tab, std::move(held), std::move(row));
        return true;
    }
    WriteLog(Name() + QStringLiteral(": another user changed the record since it was read; "
                                     "nothing was written over it"));
    gstrMsg = kWriteConflictMessage;
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbCritical, gstrMsgTitle);
    recordFound(tab);
    return true;
}

void RecordWindow::deletedUnderEdit(int tab, QList<QPair<QString, Variant>> held,
                                    QList<QPair<QString, Variant>> row)
{
    WriteLog(Name() + QStringLiteral(": another user deleted the record while it was being "
                                     "changed; nothing was written"));
    Recordset *rs = recordset(tab);
    // Off the gone row at once, as after a delete, so that nothing the edit does meanwhile
    // reaches it; the edit itself goes on.
    const int mode = editModeSlot(tab);
    moveOffDeletedRow(*rs, tab);
    readStoredRowsAgain(tab);
    editModeSlot(tab) = mode;
    // The other user may have deleted more than this record (a project with its client): the
    // window's other rows are read again too, each tab showing them from its next display on.
    for (int other = 0; other < m_spec.tabCount; ++other) {
        Recordset *theirs = recordset(other);
        if (other != tab && theirs && theirs != rs && !isEditing(editModeSlot(other)))
            readStoredRowsAgain(other);
    }
    if (std::size_t(tab) >= m_goneRecords.size())
        m_goneRecords.resize(std::size_t(tab) + 1);
    m_goneRecords[std::size_t(tab)] = {true, false, std::move(held), std::move(row)};
    // Its entries can only be kept as a new record now: the fields only a new record writes (a
    // comment's project) open as after New, so that the user can choose what it is kept under.
    if (tab >= m_spec.tabs.size() || m_spec.tabs[tab].addsRecords)
        openFieldsAsNew(tab, mode);
}

void RecordWindow::openFieldsAsNew(int tab, int mode)
{
    editModeSlot(tab) = EditAdding;
    EnableDisableFormFields(*this, true, tab, false);
    followEditMode(tab);
    editModeSlot(tab) = mode;
    // The entries are still unsaved changes: Cancel asks before it drops them.
    SetToolbarState(*this, true, tab);
}

void RecordWindow::readStoredRowsAgain(int tab)
{
    // Other rows may have gone the same way since the window read them: from now on the tab
    // moves through the rows stored now, counted as stored, on the row it stands on if it is
    // still there, else at its place.
    Recordset *rs = recordset(tab);
    if (!isOpen(rs))
        return;
    QList<Variant> standsOn;
    try {
        if (onRecord(rs))
            standsOn = rs->RowKey();
    } catch (const VbError &) {
    }
    try {
        rs->Requery();
    } catch (const VbError &e) {
        // The rows as they were, without the gone one; the next read brings them up to date.
        WriteLog(Name() + QStringLiteral(": the records could not be read again: ") +
                 e.description);
        return;
    }
    const long count = std::max(rs->RecordCount(), 0L);
    long number = 0;
    Variant bookmark;
    if (count > 0) {
        if (standsOn.isEmpty() || !rs->MoveToRowKey(standsOn))
            rs->setAbsolutePosition(std::clamp(glngRecordNumber.at(std::size_t(tab)), 1L, count));
        number = rs->AbsolutePosition();
        bookmark = rs->Bookmark();
    }
    // The tab, and any tab that shows its rows, now move through these rows. A tab that had none
    // and now has some views them as a load would, so its next display shows the current row
    // and Modify starts; one whose rows are all gone shows it has none. An edit under way keeps
    // its mode: its entries are still on the screen.
    for (int other = 0; other < std::max(m_spec.tabCount, 1); ++other) {
        if (other != tab && recordset(other) != rs)
            continue;
        const std::size_t slot = std::size_t(other);
        glngRecordCount.at(slot) = count;
        glngRecordNumber.at(slot) = number;
        gvarBookmark.at(slot) = bookmark;
        int &mode = editModeSlot(other);
        if (!isEditing(mode))
            mode = count > 0 ? EditViewing : EditNoRecords;
    }
}

bool RecordWindow::isDeletedUnderEdit(int tab) const
{
    return tab >= 0 && std::size_t(tab) < m_goneRecords.size() &&
           m_goneRecords[std::size_t(tab)].gone;
}

bool RecordWindow::keepsDeletedRecord(int tab) const
{
    return tab >= 0 && std::size_t(tab) < m_goneRecords.size() &&
           m_goneRecords[std::size_t(tab)].keeping;
}

bool RecordWindow::editsDeletedRecord(int tab) const
{
    return isDeletedUnderEdit(tab) || keepsDeletedRecord(tab);
}

Variant RecordWindow::editedRecordValue(int tab, const QString &column) const
{
    if (editsDeletedRecord(tab))
        return valueNamed(m_goneRecords[std::size_t(tab)].row, column);
    Recordset *rs = recordset(tab);
    if (!onRecord(rs) || rs->fieldIndex(column) < 0)
        return Variant();
    return rs->value(column);
}

void RecordWindow::forgetDeletedUnderEdit(int tab)
{
    if (tab >= 0 && std::size_t(tab) < m_goneRecords.size())
        m_goneRecords[std::size_t(tab)] = {};
}

void RecordWindow::writeKeptColumns(int tab, Recordset &rs)
{
    if (!keepsDeletedRecord(tab))
        return;
    for (const auto &[column, value] : m_goneRecords[std::size_t(tab)].held)
        if (rs.fieldIndex(column) >= 0)
            rs.Fields(column).setValue(value);
}

QStringList RecordWindow::goneReferences(int tab,
                                         const std::function<Variant(const QString &)> &valueOf)
{
    QStringList gone;
    if (tab < 0 || tab >= m_spec.tabs.size())
        return gone;
    Connection &db = masterDatabase();
    for (const RecordReference &r : m_spec.tabs[tab].references) {
        const Variant value = valueOf(r.column);
        if (isNullOrEmpty(value) || (value.isNumeric() && value.toDouble() < 0))
            continue;
        // The names are the window's own, never the user's.
        auto found = db.OpenRecordset(
            QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = ?").arg(r.table, r.key),
            {value});
        if (!found->EOF_() && found->Fields(0).Value().toLong() > 0)
            continue;
        gone << goneReferenceSentence(r.what, shownName(tab, r, value));
    }
    return gone;
}

Control *RecordWindow::listBoundTo(int tab, const QString &column) const
{
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab || b.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        Control &c = fieldControl(b);
        if (c.kind() == ControlKind::ComboBox || c.kind() == ControlKind::ListBox)
            return &c;
    }
    return nullptr;
}

QString RecordWindow::nameOnScreen(int tab, const RecordReference &reference, const Variant &value)
{
    // The list bound to the column names the record by the item that stands for it.
    if (Control *list = listBoundTo(tab, reference.column))
        for (int i = 0; i < list->ListCount(); ++i)
            if (value.isNumeric() && list->ItemData(i) == value.toLong())
                return list->List(i);
    if (!reference.shownBy.isEmpty())
        if (Control *c = findControl(reference.shownBy); c && !c->Text().trimmed().isEmpty())
            return c->Text().trimmed();
    return QString();
}

QString RecordWindow::shownName(int tab, const RecordReference &reference, const Variant &value)
{
    if (const QString name = nameOnScreen(tab, reference, value); !name.isEmpty())
        return name;
    if (tab >= 0 && std::size_t(tab) < m_referenceNames.size())
        for (const ReferenceName &known : m_referenceNames[std::size_t(tab)])
            if (known.column.compare(reference.column, Qt::CaseInsensitive) == 0 &&
                known.value.str() == value.str() && !known.name.trimmed().isEmpty())
                return known.name.trimmed();
    return value.str();
}

void RecordWindow::readReferenceNames(int tab)
{
    if (tab < 0 || tab >= m_spec.tabs.size())
        return;
    if (std::size_t(tab) >= m_referenceNames.size())
        m_referenceNames.resize(std::size_t(tab) + 1);
    QList<ReferenceName> &names = m_referenceNames[std::size_t(tab)];
    names.clear();
    for (const RecordReference &r : m_spec.tabs[tab].references) {
        if (r.nameColumn.isEmpty())
            continue;
        const Variant value = editedRecordValue(tab, r.column);
        if (isNullOrEmpty(value))
            continue;
        // A list that offers the record, or a control that shows its name, names it already.
        if (!nameOnScreen(tab, r, value).isEmpty())
            continue;
        // Only a name to tell the user: a record that cannot be read now is named by its key.
        passOver([&] {
            auto found = masterDatabase().OpenRecordset(
                QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = ?")
                    .arg(r.nameColumn, r.table, r.key),
                {value});
            if (!found->EOF_())
                names.append({r.column, value, found->Fields(0).Value().str()});
        });
    }
}

Variant RecordWindow::keptValue(int tab, const QString &column)
{
    const auto heldValue = [&] { return valueNamed(m_goneRecords[std::size_t(tab)].held, column); };
    for (const FieldBinding &b : m_spec.fields) {
        // A list the window reads itself (shown only, for the binding) is read as the save reads
        // every list: the item chosen.
        if (b.tab != tab || b.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        Control &c = fieldControl(b);
        if ((b.options & field::KeepWhenBlank) && isBlankField(c))
            return heldValue();
        if (c.kind() == ControlKind::ComboBox || c.kind() == ControlKind::ListBox) {
            const Variant chosen = GetComboValue(c);
            return chosen.isEmpty() ? Variant::null() : chosen;
        }
        if (b.bind == Bind::Number || b.bind == Bind::Text || b.bind == Bind::NullableText) {
            Variant value;
            if (b.read ? b.read(c.Text(), value) : readText(b, c.Text(), value))
                return value;
        }
        break;
    }
    return heldValue();
}

bool RecordWindow::keptUnderGoneRecord(int tab, Recordset &rs)
{
    if (!keepsDeletedRecord(tab))
        return false;
    const QStringList gone = goneReferences(tab, [&rs](const QString &column) {
        return rs.fieldIndex(column) >= 0 ? rs.value(column) : Variant();
    });
    if (gone.isEmpty())
        return false;
    passOver([&] {
        if (rs.EditMode())
            rs.CancelUpdate();
    });
    WriteLog(Name() + QStringLiteral(": a record the entries refer to is gone; nothing was "
                                     "written"));
    refuse(deletedWithReferencesMessage(gone), nullptr);
    return true;
}

bool RecordWindow::keepsEntriesAsNew(int tab)
{
    const bool adds = tab >= m_spec.tabs.size() || m_spec.tabs[tab].addsRecords;
    if (!adds) {
        refuse(kDeletedMeanwhileNoAddMessage, nullptr);
        return false;
    }
    // A record the entries refer to that is gone as well: there is nothing to keep them under.
    // Asked of what the record would refer to once written, so that Yes is offered only where the
    // write takes it.
    const QStringList gone =
        goneReferences(tab, [&](const QString &column) { return keptValue(tab, column); });
    if (!gone.isEmpty()) {
        WriteLog(Name() + QStringLiteral(": a record the entries refer to is gone too"));
        refuse(deletedWithReferencesMessage(gone), nullptr);
        return false;
    }
    // Nothing is stored without the user's word: Enter keeps the entries on the screen.
    gstrMsg = kDeletedMeanwhileMessage;
    gintResponse = MsgBox(gstrMsg, vbYesNo + vbExclamation + vbDefaultButton2, gstrMsgTitle);
    if (gintResponse != vbYes)
        return false;
    // From here on the tab adds, as after New with the entries typed, the deleted record's
    // columns under them: a refusal of the new record leaves it adding, and Cancel shows the row
    // that is current now.
    GoneRecord &record = m_goneRecords[std::size_t(tab)];
    record.gone = false;
    record.keeping = true;
    Recordset *rs = recordset(tab);
    gvarBookmark.at(std::size_t(tab)) = onRecord(rs) ? rs->Bookmark() : Variant();
    openFieldsAsNew(tab, EditAdding);
    return true;
}

void RecordWindow::showKeptRecord(int tab)
{
    // The window's own showing after a save first (it may read its rows again), then the kept
    // record wherever that left the rows standing.
    QList<Variant> kept;
    try {
        if (Recordset *rs = recordset(tab); onRecord(rs)) {
            kept = rs->RowKey();
            gvarBookmark.at(std::size_t(tab)) = rs->Bookmark();
        }
    } catch (const VbError &) {
    }
    afterSave(tab);
    Recordset *rs = recordset(tab);
    bool moved = false;
    if (!kept.isEmpty() && isOpen(rs)) {
        try {
            const Variant shown = onRecord(rs) ? rs->Bookmark() : Variant();
            moved = rs->MoveToRowKey(kept) && !(rs->Bookmark() == shown);
        } catch (const VbError &) {
        }
    }
    recountPosition(tab);
    if (moved)
        DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

// --- Load and activation ---

void RecordWindow::loadOwnFieldRules()
{
    try {
        if (fieldRulesDatabase().State() == adStateOpen) {
            LoadFieldsDisabled(*this);
            return;
        }
    } catch (const VbError &) {
    }
    // No control database (a part of the program tried on its own): the window has no rules.
    clearFieldRules(*this);
}

void RecordWindow::Form_Load()
{
    // The records are loaded in the window's turn, on its own slots.
    Turn turn(*this);
    try {
        setMousePointer(vbHourglass);
        gstrMsgTitle = m_spec.title;
        wireCycle();
        loadOwnFieldRules();
        // The rules let pending events run; another window's activation among them sets its own
        // title, which the caption must not take.
        gstrMsgTitle = m_spec.title;
        setUpWindow();
        Form &pictures = mainWindowProvider() ? mainWindowProvider()() : static_cast<Form &>(*this);
        SetToolbars(pictures, *this, m_spec.buttonSet, Variant(short(32)));
        applyTabButtons();
        for (int tab = 0; tab < m_spec.tabCount; ++tab)
            fillLists(tab);
        if (m_spec.loadRecordsOnLoad)
            LoadFields();
        // A fixed border offers no resizing: the window keeps the size its layout gave it.
        if (m_spec.fixedBorder)
            setFixedSize(size());
        setMousePointer(vbDefault);
        if (m_spec.hidesMainWindow && mainWindowProvider()) {
            Form &main = mainWindowProvider()();
            if (&main != this)
                main.Hide();
        }
    } catch (const VbError &e) {
        UnexpectedError(Name() + QStringLiteral(".Form_Load"), e);
    }
    turn.end();
}

bool RecordWindow::waitsForTurn()
{
    if (g_turns == 0)
        return false;
    auto &turns = waitingTurns();
    if (!turns.contains(this))
        turns.append(this);
    return true;
}

void RecordWindow::runWaitingTurns()
{
    auto &turns = waitingTurns();
    while (!turns.isEmpty() && g_turns == 0) {
        RecordWindow *w = turns.takeFirst().data();
        // A window hidden or unloaded meanwhile is not activated late.
        if (!w || w->m_gone || !w->isVisible())
            continue;
        runEventHandler(w->Name() + QStringLiteral(":Form_Activate"), [w] { w->Form_Activate(); });
    }
}

void RecordWindow::takeSlots()
{
    RecordWindow *holder = g_slotHolder.data();
    if (holder == this)
        return;
    if (holder && !holder->m_gone) {
        holder->m_ownModes.clear();
        for (int tab = 0; tab < holder->m_spec.tabCount; ++tab) {
            OwnSlot own;
            own.mode = editModeSlot(tab);
            if (std::size_t(tab) < gvarBookmark.size()) {
                own.bookmark = gvarBookmark[std::size_t(tab)];
                own.count = glngRecordCount[std::size_t(tab)];
                own.number = glngRecordNumber[std::size_t(tab)];
            }
            holder->m_ownModes.push_back(own);
        }
    }
    for (std::size_t tab = 0; tab < m_ownModes.size(); ++tab) {
        const OwnSlot &own = m_ownModes[tab];
        editModeSlot(int(tab)) = own.mode;
        if (tab < gvarBookmark.size()) {
            gvarBookmark[tab] = own.bookmark;
            glngRecordCount[tab] = own.count;
            glngRecordNumber[tab] = own.number;
        }
    }
    m_ownModes.clear();
    if (!m_gone)
        g_slotHolder = this;
}

int *RecordWindow::ownMode(int tab)
{
    if (g_slotHolder == this)
        return &editModeSlot(tab);
    if (tab >= 0 && std::size_t(tab) < m_ownModes.size())
        return &m_ownModes[std::size_t(tab)].mode;
    return nullptr;
}

RecordWindow::Turn::Turn(RecordWindow &window) : m_before(g_slotHolder)
{
    ++g_turns;
    window.takeSlots();
}

RecordWindow::Turn::~Turn()
{
    if (m_running)
        finish();
}

void RecordWindow::Turn::finish()
{
    m_running = false;
    --g_turns;
    // The window that held the slots (the one in front) has them back, unless it has gone.
    if (m_before && !m_before->m_gone)
        m_before->takeSlots();
}

void RecordWindow::Turn::end()
{
    finish();
    runWaitingTurns();
}

void RecordWindow::inTurn(const std::function<void()> &step)
{
    Turn turn(*this);
    step();
    turn.end();
}

void RecordWindow::runHandler(const QString &handlerName, const std::function<void()> &handler)
{
    runEventHandler(handlerName, [&] { inTurn(handler); });
}

void RecordWindow::Form_Activate()
{
    if (waitsForTurn())
        return;
    {
        ++g_turns;
        struct Done
        {
            ~Done() { --g_turns; }
        } done;
        // The window in front keeps the slots: whatever the window beside it did to them
        // meanwhile, its own edit goes on.
        takeSlots();
        activateInTurn();
        activated();
    }
    runWaitingTurns();
}

void RecordWindow::activateInTurn()
{
    gstrMsgTitle = m_spec.title;
    if (m_spec.activationClearsDefaultStatus)
        gstrDefaultStatus.clear();

    // The rules in memory are those of the window that loaded them last.
    if (fieldRulesWindow() != this)
        loadOwnFieldRules();
    const int tab = CurrentTab();
    // A tab being added to or modified keeps what is on screen.
    if (isEditing(editModeSlot(tab)))
        return;
    if (m_spec.activationShowsFirstTab && !m_spec.tabControl.isEmpty())
        control(m_spec.tabControl).setTab(0);
    if (m_spec.activationReloads == Reload::Nothing) {
        rtnShowRecordPosition(*this, CurrentTab());
        return;
    }
    SetToolbarState(*this, false, CurrentTab());
    setMousePointer(vbHourglass);
    rtnStatusMessage(this, QStringLiteral("Loading ") + gstrMsgTitle + QStringLiteral(" Screen"));
    rtnStatusMessage(this, gstrDefaultStatus);
    reloadStarting();
    LoadFields();
    rtnShowRecordPosition(*this, CurrentTab());
    setMousePointer(vbDefault);
}

void RecordWindow::Form_Deactivate()
{
    // Brought to the front and left again before its turn came: nothing to do.
    waitingTurns().removeAll(this);
}

void RecordWindow::setUpWindow()
{
    rtnFormSetup(*this, m_spec.sizeCode);
}

// --- The events of the fields, the toolbar, the tabs and the menus ---

bool RecordWindow::canMark() const
{
    const int *mode = const_cast<RecordWindow *>(this)->ownMode(CurrentTab());
    return isVisible() && mode && isEditing(*mode);
}

void RecordWindow::markChanged()
{
    if (canMark())
        SetToolbarState(*this, true, CurrentTab());
}

void RecordWindow::wireCycle()
{
    QSet<QString> wired;
    for (const FieldBinding &b : m_spec.fields) {
        Control &c = fieldControl(b);
        if (wired.contains(c.Name()))
            continue;
        wired.insert(c.Name());
        const QString prompt = b.prompt;
        const bool prompts = !(b.options & field::NoPrompt);
        const bool marks = !(b.options & field::NoMark);
        const bool selectAll = !(b.options & field::NoSelectAll);
        switch (c.kind()) {
        case ControlKind::TextBox:
            if (marks)
                on(c.Name(), Event::Change, [this](EventArgs &) { markChanged(); });
            on(c.Name(), Event::GotFocus, [this, prompt, prompts, selectAll](EventArgs &a) {
                if (selectAll && isVisible()) {
                    a.control->setSelStart(0);
                    a.control->setSelLength(int(a.control->Text().size()));
                }
                if (prompts)
                    rtnStatusMessage(this, prompt);
            });
            break;
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            if (marks)
                on(c.Name(), Event::Click, [this](EventArgs &) { markChanged(); });
            if (prompts)
                on(c.Name(), Event::GotFocus,
                   [this, prompt](EventArgs &) { rtnStatusMessage(this, prompt); });
            break;
        default:
            if (prompts)
                on(c.Name(), Event::GotFocus,
                   [this, prompt](EventArgs &) { rtnStatusMessage(this, prompt); });
            break;
        }
        if (!(b.options & field::NoKeys)) {
            if (c.kind() == ControlKind::TextBox)
                on(c.Name(), Event::KeyPress,
                   [](EventArgs &a) { rtnTextKeyPress(a.keyAscii, *a.control); });
            else if (c.kind() == ControlKind::ComboBox)
                on(c.Name(), Event::KeyPress,
                   [](EventArgs &a) { rtnComboKeyPress(*a.control, a.keyAscii); });
        }
    }

    on(QStringLiteral("Toolbar1"), Event::ButtonClick, [this](EventArgs &a) {
        if (!isVisible())
            return;
        const QString &key = a.key;
        if (key == QLatin1String("new"))
            cmdNew();
        else if (key == QLatin1String("modify"))
            cmdModify();
        else if (key == QLatin1String("save"))
            cmdSave();
        else if (key == QLatin1String("cancel"))
            cmdCancel();
        else if (key == QLatin1String("delete"))
            cmdDelete();
        else if (key == QLatin1String("movefirst"))
            RecordData(daFirst);
        else if (key == QLatin1String("moveprior"))
            RecordData(daPrior);
        else if (key == QLatin1String("movenext"))
            RecordData(daNext);
        else if (key == QLatin1String("movelast"))
            RecordData(daLast);
        else if (key == QLatin1String("return"))
            cmdReturn();
        else if (key == QLatin1String("exit"))
            exitCommand();
        else
            toolbarCommand(key);
    });

    if (!m_spec.tabControl.isEmpty())
        on(m_spec.tabControl, Event::Click, [this](EventArgs &a) { tabSwitched(a.previousTab); });

    auto menu = [this](const char *name, std::function<void()> command) {
        if (hasControl(QLatin1String(name)))
            on(QLatin1String(name), Event::Click, [command](EventArgs &) { command(); });
    };
    menu("mnuNew", [this] { cmdNew(); });
    menu("mnuModify", [this] { cmdModify(); });
    menu("mnuSave", [this] { cmdSave(); });
    menu("mnuCancel", [this] { cmdCancel(); });
    menu("mnuDelete", [this] { cmdDelete(); });
    menu("mnuReturn", [this] { cmdReturn(); });
    menu("mnuExit", [this] { exitCommand(); });
    menu("mnuPrint", [this] { toolbarCommand(QStringLiteral("print")); });
    menu("mnuFind", [this] { toolbarCommand(QStringLiteral("search")); });
    menu("mnusearch", [this] { toolbarCommand(QStringLiteral("search")); });
    menu("mnuFindNext", [this] { toolbarCommand(QStringLiteral("findnext")); });
    menu("mnuContents", [this] { toolbarCommand(QStringLiteral("help")); });
    if (hasControl(QStringLiteral("mnuNavigateRecord")))
        on(QStringLiteral("mnuNavigateRecord"), Event::Click,
           [this](EventArgs &a) { RecordData(a.index); });
}

void RecordWindow::applyTabButtons()
{
    if (m_spec.tabs.isEmpty() || !toolbar())
        return;
    QStringList keys;
    for (const TabSpec &t : m_spec.tabs)
        for (const QString &k : t.hiddenButtons)
            if (!keys.contains(k))
                keys << k;
    if (keys.isEmpty())
        return;
    const int tab = CurrentTab();
    const QStringList hidden =
        tab < m_spec.tabs.size() ? m_spec.tabs[tab].hiddenButtons : QStringList();
    for (const QString &k : keys)
        ShowToolbarButton(*this, k, !hidden.contains(k));
}

void RecordWindow::tabSwitched(int previousTab)
{
    Control &tabs = control(m_spec.tabControl);
    const int selected = tabs.Tab();
    bool cancelEnabled = false;
    if (Control *c = findControl(QStringLiteral("mnuCancel")))
        cancelEnabled = c->Enabled();
    if (!rtnAllowTabSwitch(tabs, previousTab, m_spec.tabCount,
                           changesPendingFor(*this) || cancelEnabled,
                           [](int t) { return editModeSlot(t); }))
        return;
    setCurrentTab(selected);
    applyTabButtons();
    if (selected < m_spec.tabs.size() && m_spec.tabs[selected].sharesRecordsetOf >= 0)
        recountPosition(selected);
    DisplayFields(selected);
    SetToolbarState(*this, false, selected);
    rtnShowRecordPosition(*this, selected);
}

// --- Loading and showing records ---

std::unique_ptr<Recordset> RecordWindow::openTabRecordset(int tab)
{
    if (tab >= m_spec.tabs.size() || m_spec.tabs[tab].source.isEmpty())
        return nullptr;
    Connection &db = masterDatabase();
    auto rs = std::make_unique<Recordset>();
    rs->Open(m_spec.tabs[tab].source, db, adOpenKeyset, adLockOptimistic);
    return rs;
}

void RecordWindow::LoadFields()
{
    const int remembered = CurrentTab();
    try {
        for (int tab = 0; tab < m_spec.tabCount; ++tab) {
            if (tab < m_spec.tabs.size() && m_spec.tabs[tab].sharesRecordsetOf >= 0)
                continue;
            // While a tab's records are read, it is the current tab of the field handlers.
            setCurrentTab(tab);
            std::unique_ptr<Recordset> rs;
            bool closed = false;
            try {
                rs = openTabRecordset(tab);
            } catch (const VbError &e) {
                // The database is not open: the tab shows as empty.
                if (e.number != vberr::ObjectClosed)
                    throw;
                closed = true;
            }
            if (!rs && !closed)
                continue;
            setRecordset(tab, std::move(rs));
            Recordset *loaded = recordset(tab);
            if (!isOpen(loaded)) {
                editModeSlot(tab) = EditNoRecords;
                glngRecordCount.at(std::size_t(tab)) = 0;
                glngRecordNumber.at(std::size_t(tab)) = 0;
                continue;
            }
            if (!DataControl(daLoad, loaded, tab).isEmpty() && m_spec.openOnLastRow)
                DataControl(daLast, loaded, tab);
        }
        setCurrentTab(remembered);
        for (int tab = 0; tab < m_spec.tabCount && tab < m_spec.tabs.size(); ++tab) {
            const int shared = m_spec.tabs[tab].sharesRecordsetOf;
            if (shared < 0)
                continue;
            // The slot may hold another window's mode (the main window's logs use the same
            // slots): a tab over a loaded row set views it, or is empty with it.
            editModeSlot(tab) = editModeSlot(shared) == EditNoRecords ? EditNoRecords : EditViewing;
            recountPosition(tab);
        }
        DisplayFields(remembered);
    } catch (const VbError &e) {
        setCurrentTab(remembered);
        UnexpectedError(Name() + QStringLiteral(":LoadFields"), e);
    }
}

void RecordWindow::DisplayFields(int tab)
{
    // A display ends the edit: the entries of a record found gone go with it.
    forgetDeletedUnderEdit(tab);
    try {
        setMousePointer(vbHourglass);
        ClearFormFields(*this, tab);
        gvarBookmark.at(std::size_t(tab)) = Variant();
        int &mode = editModeSlot(tab);
        bool shown = false;
        if (mode == EditNoRecords) {
            if (m_spec.noRecordsBox)
                rtnNoRecordsMessage();
        } else {
            Recordset *rs = recordset(tab);
            if (!onRecord(rs)) {
                mode = EditNoRecords;
            } else {
                gvarBookmark.at(std::size_t(tab)) = rs->Bookmark();
                // Viewing before the copy: the fields' change handlers mark nothing.
                mode = EditViewing;
                copyRecordToFields(tab, *rs);
                shown = true;
            }
        }
        EnableDisableFormFields(*this, false, tab, false);
        followEditMode(tab);
        if (m_spec.positionOnDisplay)
            rtnShowRecordPosition(*this, tab);
        recordDisplayed(tab, shown);
        setMousePointer(vbDefault);
    } catch (const VbError &e) {
        UnexpectedError(Name() + QStringLiteral(":DisplayFields"), e);
    }
}

void RecordWindow::copyRecordToFields(int tab, Recordset &rs)
{
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab || b.column.isEmpty())
            continue;
        Control &c = fieldControl(b);
        Variant v;
        try {
            v = rs.value(b.column);
        } catch (const VbError &e) {
            // A column missing from the row leaves its field empty.
            if (e.number != vberr::ItemNotInCollection)
                throw;
            continue;
        }
        if (c.kind() == ControlKind::MonthView) {
            // A calendar shows its date; a Null leaves it on the date it had.
            if (!isNullOrEmpty(v))
                c.setValue(v);
            continue;
        }
        switch (b.bind) {
        case Bind::ItemData:
            gintResponse = SetComboElement(c, v, tab);
            continue;
        case Bind::Check:
            c.setValue(Variant(short(!isNullOrEmpty(v) && v.toBool() ? 1 : 0)));
            continue;
        case Bind::OptionIndex:
            if (!isNullOrEmpty(v))
                if (Control *member = findControl(c.Name(), v.toInt()))
                    member->setValue(Variant(true));
            continue;
        default:
            break;
        }
        // A Null leaves the field as it was cleared.
        if (isNullOrEmpty(v))
            continue;
        QString text;
        if (b.show)
            text = b.show(v);
        else if (!b.format.isEmpty())
            text = Format(v, b.format);
        else if (b.bind == Bind::Date)
            text = Format(v, QStringLiteral("MM/DD/YYYY"));
        else if (b.bind == Bind::Time)
            text = Format(v, QStringLiteral("HH:MM"));
        else
            text = v.str();
        c.setText(text);
    }
}

// --- Writing ---

bool RecordWindow::UpdateFields(int tab)
{
    const bool adding = editModeSlot(tab) == EditAdding;
    // The entries of a record another user deleted, kept as a new record, go over its columns as
    // it held them: a blank field whose binding keeps the stored value leaves the column as it
    // was. The fields only a new record writes are read as New reads them: the kept record is
    // added, and refers to what the window shows at the Save.
    const bool keeping = adding && keepsDeletedRecord(tab);
    const bool asChange = !adding || keeping;

    // Every value is converted before anything is written; one that does not convert is refused
    // with the field's own message.
    QList<QPair<QString, Variant>> values;
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab || b.column.isEmpty() || b.bind == Bind::DisplayOnly)
            continue;
        // A kept record is added: what the window shows is what it refers to.
        if (!adding && (b.options & field::AddOnly))
            continue;
        Control &c = fieldControl(b);
        if (asChange && (b.options & field::KeepWhenBlank) && isBlankField(c))
            continue;
        Variant value;
        bool ok = true;
        if (c.kind() == ControlKind::MonthView) {
            values.append({b.column, c.Value()});
            continue;
        }
        switch (b.bind) {
        case Bind::Check:
            value = c.kind() == ControlKind::OptionButton ? Variant(c.Value().toBool())
                                                          : Variant(c.Value().toInt() == 1);
            break;
        case Bind::ItemData:
            value = GetComboValue(c);
            if (value.isEmpty())
                value = Variant::null();
            break;
        case Bind::OptionIndex: {
            int selected = -1;
            for (Control *member : controlsNamed(c.Name()))
                if (member->Value().toBool())
                    selected = member->Index();
            if (selected < 0)
                continue;
            value = Variant(short(selected));
            break;
        }
        default: {
            const QString text = c.Text();
            ok = b.read ? b.read(text, value) : readText(b, text, value);
            break;
        }
        }
        if (!ok) {
            refuse(b.refusal.isEmpty() ? b.prompt : b.refusal, &c);
            return false;
        }
        values.append({b.column, value});
    }
    rowWriting(tab, adding);

    // A database file removed or made read-only meanwhile would take the row into nothing, or
    // refuse it without naming the file: the user is told which file, and the entry stays.
    if (QString problem; !MasterDatabaseWritable(problem)) {
        refuse(problem, firstField(tab));
        return false;
    }

    Recordset *rs = recordset(tab);
    try {
        if (!isOpen(rs))
            raiseError(vberr::ObjectClosed);
        if (adding) {
            rs->AddNew();
            if (tab < m_spec.tabs.size())
                for (const auto &[column, value] : m_spec.tabs[tab].newRowValues)
                    rs->Fields(column).setValue(value);
            writeKeptColumns(tab, *rs);
        }
        for (const auto &[column, value] : values)
            rs->Fields(column).setValue(value);
        if (keptUnderGoneRecord(tab, *rs))
            return false;
        writeRow(tab, *rs);
        return true;
    } catch (const VbError &e) {
        // Nothing of the refused row stays pending: the recordset would write it on its next move.
        passOver([&] {
            if (isOpen(rs) && rs->EditMode())
                rs->CancelUpdate();
        });
        if (toldAnotherUsersWork(e, tab, adding)) {
            // Told, and shown as stored; or gone, which Save takes up.
        } else if (isDuplicate(e)) {
            refuse(m_spec.duplicateMessage, firstField(tab));
        } else {
            WriteLog(Name() + QStringLiteral(":UpdateFields: ") + e.description);
            gstrMsg =
                QStringLiteral("The database did not accept this record:") +
                QStringLiteral("\r\n") + e.description + QStringLiteral("\r\n\r\n") +
                QStringLiteral(
                    "Your entries are still on the screen. Save again, or Cancel the changes.");
            gintResponse = MsgBox(gstrMsg, vbOKOnly + vbCritical, gstrMsgTitle);
            if (Control *first = firstField(tab))
                passOver([&] { first->SetFocus(); });
        }
        return false;
    } catch (...) {
        // A save given up on the way (the user's answer to a lost connection, the program's end)
        // leaves no row pending either.
        passOver([&] {
            if (isOpen(rs) && rs->EditMode())
                rs->CancelUpdate();
        });
        throw;
    }
}

void RecordWindow::writeRow(int tab, Recordset &rs)
{
    Q_UNUSED(tab);
    rs.Update();
}

void RecordWindow::recountPosition(int tab)
{
    Recordset *rs = recordset(tab);
    if (!isOpen(rs))
        return;
    try {
        const long count = std::max(rs->RecordCount(), 0L);
        long &number = glngRecordNumber.at(std::size_t(tab));
        glngRecordCount.at(std::size_t(tab)) = count;
        const long position = rs->AbsolutePosition();
        if (count == 0)
            number = 0;
        else if (position > 0)
            number = position;
        else
            number = std::clamp(number, 1L, count);
    } catch (const VbError &) {
    }
}

void RecordWindow::afterSave(int tab)
{
    // The stored row is current: count again, so the position is not stale and a new row is
    // reachable by the moves.
    recountPosition(tab);
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

void RecordWindow::recordFound(int tab)
{
    recountPosition(tab);
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

void RecordWindow::runModalDialog(const std::function<void()> &showDialog)
{
    {
        SavedEditState saved;
        // The dialog comes up over whatever runs beneath it, this window's turn included: its own
        // activation and its handlers do not wait for that, and what waits for the turn beneath
        // goes after it.
        struct Resume
        {
            int turns = std::exchange(g_turns, 0);
            QList<QPointer<RecordWindow>> waiting = std::exchange(waitingTurns(), {});
            ~Resume()
            {
                g_turns = turns;
                waitingTurns() = waiting + waitingTurns();
            }
        } resume;
        showDialog();
    }
    // The slots are back as the dialog found them: this window's own, as they were.
    m_ownModes.clear();
    g_slotHolder = this;
    // The dialog's rules replaced this window's in memory.
    if (fieldRulesWindow() != this)
        loadOwnFieldRules();
    const int tab = CurrentTab();
    recountPosition(tab);
    passOver([&] { SetToolbarMode(*this, editModeSlot(tab), tab); });
}

void RecordWindow::followEditMode(int tab)
{
    // A calendar has no lock of its own, and no field rule decides it: it takes input only while
    // its column can be written, so a day clicked or a key pressed in it beside a record on display
    // never shows another date than the record's.
    const int mode = editModeSlot(tab);
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab || b.column.isEmpty())
            continue;
        Control &c = fieldControl(b);
        if (c.kind() != ControlKind::MonthView)
            continue;
        const bool writable =
            mode == EditAdding || (mode == EditModifying && !(b.options & field::AddOnly));
        c.setEnabled(writable);
        // What it takes is stored: only the dates a date field takes, whatever year is typed into
        // its year box. On display it shows the row's date as stored.
        if (auto *cal = c.as<QCalendarWidget>()) {
            const QDate first = writable ? kFirstEntryDate : vbFirstDate();
            const QDate last = writable ? kLastEntryDate : vbLastDate();
            if (cal->minimumDate() != first || cal->maximumDate() != last)
                cal->setDateRange(first, last);
        }
    }
}

// --- The commands ---

Control *RecordWindow::firstField(int tab)
{
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab || b.bind == Bind::DisplayOnly)
            continue;
        Control &c = fieldControl(b);
        try {
            const bool editable = rtnCtlUsesEnabled(c) ? c.Enabled() : !c.Locked();
            if (editable && c.Visible())
                return &c;
        } catch (const VbError &) {
        }
    }
    return nullptr;
}

void RecordWindow::startEdit(int mode, bool adding)
{
    const int tab = CurrentTab();
    if (!rtnAbandonChanges(*this, tab, QString()))
        return;
    // The entries of a record found gone are dropped: the row current now is what the new edit
    // starts from.
    if (isDeletedUnderEdit(tab))
        DisplayFields(tab);
    if (!adding && editModeSlot(tab) == EditNoRecords && !m_spec.modifyWhenEmpty)
        return;
    // Should another user delete what the record refers to while it is changed, the user is told
    // its name, which can only be read now.
    if (!adding)
        readReferenceNames(tab);
    const bool defaultsWhileAdding = m_spec.newDefaults == NewDefaults::WhileAdding;
    if (adding) {
        if (m_spec.newClearsFields)
            ClearFormFields(*this, tab);
        fillLists(tab);
        if (!defaultsWhileAdding)
            newRecordDefaults(tab);
    }
    try {
        Recordset *rs = recordset(tab);
        gvarBookmark.at(std::size_t(tab)) = onRecord(rs) ? rs->Bookmark() : Variant();
    } catch (const VbError &) {
        gvarBookmark.at(std::size_t(tab)) = Variant();
    }
    editModeSlot(tab) = mode;
    EnableDisableFormFields(*this, true, tab, false);
    followEditMode(tab);
    if (adding && defaultsWhileAdding)
        newRecordDefaults(tab);
    if (Control *first = firstField(tab))
        passOver([&] { first->SetFocus(); });
}

void RecordWindow::cmdNew()
{
    startEdit(EditAdding, true);
}

void RecordWindow::cmdModify()
{
    startEdit(EditModifying, false);
}

bool RecordWindow::saveInSteps(int tab)
{
    if (m_spec.ownChecksFirst && !windowChecks(tab))
        return false;
    if (!ValidFields(*this, tab))
        return false;
    if (!m_spec.ownChecksFirst && !windowChecks(tab))
        return false;
    return UpdateFields(tab);
}

bool RecordWindow::cmdSave()
{
    const int tab = CurrentTab();
    if (!isEditing(editModeSlot(tab)))
        return false;
    if (!isDeletedUnderEdit(tab)) {
        const bool keeping = keepsDeletedRecord(tab);
        if (saveInSteps(tab)) {
            keeping ? showKeptRecord(tab) : afterSave(tab);
            return true;
        }
        if (!isDeletedUnderEdit(tab))
            return false;
    }
    // The record being changed is gone, found by this save or an earlier one: nothing is ever
    // written to it, and the entries are saved only as a new record, on the user's word.
    if (!keepsEntriesAsNew(tab) || !saveInSteps(tab))
        return false;
    showKeptRecord(tab);
    return true;
}

void RecordWindow::cmdCancel()
{
    const int tab = CurrentTab();
    if (!rtnAbandonChanges(*this, tab, QString()))
        return;
    Recordset *rs = recordset(tab);
    int &mode = editModeSlot(tab);
    if (mode == EditAdding && !gvarBookmark.at(std::size_t(tab)).isEmpty() && isOpen(rs))
        passOver([&] { rs->setBookmark(gvarBookmark.at(std::size_t(tab))); });
    if (!hasRows(rs))
        mode = EditNoRecords;
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

void RecordWindow::cmdDelete()
{
    const int tab = CurrentTab();
    if (editModeSlot(tab) == EditNoRecords)
        return;
    try {
        rtnDeleteRecord(recordset(tab), tab, QString());
    } catch (const VbError &e) {
        // Kept: another user changed the row while the delete's answer was lost, or, under a
        // number the program chose, may have saved a new one under it. Shown below as it is
        // stored.
        if (!dataerr::isAnotherUsersWork(e.number))
            throw;
        WriteLog(Name() + QStringLiteral(": another user wrote the record while the connection "
                                         "was lost; nothing was written over it"));
        refuse(e.number == dataerr::AnotherUsersWork ? kDeleteChangedMeanwhileMessage
                                                     : kDeleteUnderNumberMessage,
               nullptr);
    }
    recountPosition(tab);
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

void RecordWindow::RecordData(int action)
{
    try {
        setMousePointer(vbDefault);
        const int tab = CurrentTab();
        if (!rtnAbandonChanges(*this, tab, QString()))
            return;
        const QString text = DataControl(action, recordset(tab), tab);
        if (!text.isEmpty())
            DisplayFields(tab);
        rtnStatusMessage(this, text);
    } catch (const VbError &e) {
        UnexpectedError(Name() + QStringLiteral(": RecordData"), e);
    }
}

void RecordWindow::leaveEditModes()
{
    for (int tab = 0; tab < m_spec.tabCount; ++tab) {
        // Closed while another window holds the slots (the program's end unloading it beside the
        // window in front), the window leaves its own modes, not those of the window the slots
        // belong to.
        int *mode = ownMode(tab);
        if (mode && isEditing(*mode))
            *mode = hasRows(recordset(tab)) ? EditViewing : EditNoRecords;
        forgetDeletedUnderEdit(tab);
    }
}

bool RecordWindow::cmdReturn()
{
    if (!rtnAbandonChanges(*this, CurrentTab(), QString()))
        return false;
    // The user agreed to drop the edit: no slot of this window stays adding or modifying, so the
    // window shown next does not take it for an edit of its own.
    passOver([&] { leaveEditModes(); });
    passOver([&] { SetToolbarState(*this, false, 0); });
    passOver([&] { returning(); });
    if (m_spec.returnShowsMainWindow && mainWindowProvider()) {
        passOver([&] {
            Form &main = mainWindowProvider()();
            if (&main != this)
                main.Show();
        });
    }
    setMousePointer(vbDefault);
    passOver([&] { Unload(); });
    return true;
}

// --- The close box and the unload ---

void RecordWindow::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    if (mode == vbFormCode)
        return;
    switch (m_spec.closeAction) {
    case CloseAction::RunReturn:
        if (isVisible())
            cancel = !cmdReturn();
        break;
    case CloseAction::RunExit:
        cancel = !exitCommand();
        break;
    case CloseAction::AskThenClose:
        // Nothing typed is dropped without the question Return asks; the rest of Return (the
        // main window brought forward) is no part of closing.
        if (isVisible())
            cancel = !rtnAbandonChanges(*this, CurrentTab(), QString());
        break;
    }
}

void RecordWindow::Form_Unload(bool &cancel)
{
    if (cancel)
        return;
    passOver([&] { leaveEditModes(); });
    // Changes of a window that is gone are pending no more; another window's stay.
    passOver([&] { forgetChangesPending(*this); });
    m_gone = true;
    waitingTurns().removeAll(this);
    if (g_slotHolder == this)
        g_slotHolder = nullptr;
}

void RecordWindow::toolbarCommand(const QString &key)
{
    if (key == QLatin1String("print"))
        cmdPrint();
    else if (key == QLatin1String("search"))
        cmdSearch();
    else if (key == QLatin1String("findnext"))
        cmdFindNext();
    else if (key == QLatin1String("help"))
        rtnHelpContents(QString());
}

void RecordWindow::cmdPrint()
{
    // The report chooser's failures are its own.
    if (m_spec.print)
        passOver(m_spec.print);
}

RecordSearchTarget RecordWindow::searchTarget(int tab)
{
    std::function<void()> display;
    if (m_spec.search.showsPosition)
        display = [this, tab] { recordFound(tab); };
    else
        display = [this, tab] { DisplayFields(tab); };
    return {*this, tab, recordset(tab), std::move(display)};
}

void RecordWindow::cmdSearch()
{
    const RecordSearchSpec &search = m_spec.search;
    if (!search.captions || !search.criterion)
        return;
    const int tab = CurrentTab();
    SearchRecords(
        searchTarget(tab), search.captions(tab),
        [&search, tab](int option, const QString &text) {
            return search.criterion(tab, option, text);
        },
        Name() + QStringLiteral(":FindRecords"));
}

void RecordWindow::cmdFindNext()
{
    if (!m_spec.search.captions || gstrFindCriteria.isEmpty())
        return;
    const int tab = CurrentTab();
    if (tab >= 0 && tab < m_spec.tabs.size() && m_spec.tabs.at(tab).findNextBeeps) {
        Beep();
        return;
    }
    FindNextRecord(searchTarget(tab), m_spec.search.findNext,
                   Name() + QLatin1Char(':') + m_spec.search.findNextProcedure);
}

bool abandonChangesOfAnyWindow(Form &window, int tab)
{
    Form *pending = windowWithChangesPending(window);
    if (!pending || pending == &window)
        return rtnAbandonChanges(window, tab, QString());
    auto *other = dynamic_cast<RecordWindow *>(pending);
    if (!other)
        return rtnAbandonChanges(*pending, 0, QString());
    // Asked on the other window's own edit state, so its toolbar follows its own mode.
    bool agreed = false;
    other->inTurn([&] { agreed = rtnAbandonChanges(*other, other->CurrentTab(), QString()); });
    return agreed;
}

QList<MenuDef> printingRecordFileMenu()
{
    const QString file = QStringLiteral("mnuFile");
    return {
        {file, QStringLiteral("&File")},
        {QStringLiteral("mnuNew"), QStringLiteral("&New"), file, true, QStringLiteral("Ctrl+N")},
        {QStringLiteral("mnuModify"), QStringLiteral("&Modify"), file},
        {QStringLiteral("mnuSave"), QStringLiteral("&Save"), file, true, QStringLiteral("Ctrl+S")},
        {QStringLiteral("mnuCancel"), QStringLiteral("&Cancel"), file},
        {QStringLiteral("mnuD1"), QStringLiteral("-"), file},
        {QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), file, true,
         QStringLiteral("Ctrl+P")},
        {QStringLiteral("mnuPrintSetup"), QStringLiteral("Print Set&up..."), file},
        {QStringLiteral("mnuD2"), QStringLiteral("-"), file},
        {QStringLiteral("mnuReturn"), QStringLiteral("&Return to Main Menu"), file},
    };
}

QList<MenuDef> shortHelpMenu()
{
    const QString help = QStringLiteral("mnuHelp");
    return {
        {help, QStringLiteral("&Help")},
        {QStringLiteral("mnuContents"), QStringLiteral("Help &Topics"), help},
        {QStringLiteral("mnuWeb1"), QStringLiteral("Web1"), help, false},
        {QStringLiteral("mnuWeb2"), QStringLiteral("Web2"), help, false},
        {QStringLiteral("mnuD31"), QStringLiteral("-"), help},
        {QStringLiteral("mnuAbout"), QStringLiteral("&About Program"), help},
    };
}

} // namespace zentrak
