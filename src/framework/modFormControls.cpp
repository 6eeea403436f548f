/*
 * Loads a window's field rules from the FormFieldsDisabled table of a separate control database,
 * then uses them to lock, colour and tab-order fields by edit mode, to empty them and to validate
 * them before a save; it also holds the record prompts for position, abandoning changes and
 * deleting. LoadFieldsDisabled fills the shared 1-based arrays and gintFieldCount, which
 * firstFieldRow, EnableDisableFormFields and ClearFormFields then read, while ValidFields queries
 * the table again itself. setFieldRulesDatabase must be called before loading or validating, or
 * those calls fail with error 91 through UnexpectedError. rtnDeleteRecord confirms and deletes,
 * then moveOffDeletedRow repositions the recordset and updates the tab's bookmark, record count,
 * record number and edit mode.
 */
#include "framework/modFormControls.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/RecordWindow.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "platform/data/Connection.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Pause.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QPointer>
#include <limits>

namespace zentrak {

// Rule rows of the loaded window, at indexes 1 to gintFieldCount; index 0 is never written. A
// control's rule is the first row that names it.
std::array<QString, kMaxFieldRows + 1> gstrFieldName;
// The DisableOn code of each row, one of the cases in EnableDisableFormFields' switch.
std::array<int, kMaxFieldRows + 1> gintDisableOn{};
// The tab of each row; -1 stands for a row with no TabNumber, which applies on every tab.
std::array<int, kMaxFieldRows + 1> gintFieldTab{};
int gintFieldCount = 0;

namespace {
// Set only through setFieldRulesDatabase; fieldRulesDatabase raises error 91 while it is null.
Connection *g_rulesDb = nullptr;
// A QPointer, so it reads null once the window whose rules the arrays hold is destroyed.
QPointer<Form> g_rulesWindow;

// Runs one property step; a property the control's kind lacks (438) is passed over.
template <class F> void step(F &&f)
{
    try {
        f();
    } catch (const VbError &e) {
        // Any other error reaches the caller's handler, and the remaining steps do not run.
        if (e.number != vberr::PropertyNotSupported)
            throw;
    }
}

// Trim as the runtime's Trim does: blanks only.
QString trimBlanks(const QString &s)
{
    // Only the space character is removed; tabs and other white space stay, unlike
    // QString::trimmed.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool isNullOrEmpty(const Variant &v)
{
    return v.isNull() || v.isEmpty();
}

// A window name as quoted text in SQL.
QString quotedText(const QString &s)
{
    // Each quote is doubled so the name stays one literal: Bob's becomes 'Bob''s'.
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A 16-bit column value; a value beyond the range is a damaged row (overflow).
int int16Of(const Variant &v)
{
    return v.toInt();
}
} // namespace

void setFieldRulesDatabase(Connection *db)
{
    g_rulesDb = db;
}

Connection &fieldRulesDatabase()
{
    // Raised as error 91 so callers' UnexpectedError handlers report it as an unset object.
    if (!g_rulesDb)
        throw VbError(91, QStringLiteral("Object variable or With block variable not set"),
                      QStringLiteral("gdbControlDB"));
    return *g_rulesDb;
}

// --- Record prompts ---

QString recordPositionText(int tab)
{
    // Example: a count of 12 with record number 3 gives "Record 3 of 12", each number in
    // formatRecordNumber's form.
    long count = glngRecordCount.at(std::size_t(tab));
    if (count < 1)
        return QStringLiteral("Dataset is Empty");
    return QStringLiteral("Record ") + formatRecordNumber(glngRecordNumber.at(std::size_t(tab))) +
           QStringLiteral(" of ") + formatRecordNumber(count);
}

void rtnShowRecordPosition(Form &window, int tab)
{
    try {
        // Pending events run before the status text changes; any failure leaves the status line as
        // it was.
        DoEvents();
        rtnStatusMessage(&window, recordPositionText(tab));
    } catch (const std::exception &) {
    }
}

bool rtnAbandonChanges(Form &window, int tab, const QString &prompt)
{
    bool result = true;
    // With nothing pending there is no prompt and the result stays true.
    if (changesPendingFor(window)) {
        gstrMsg =
            !prompt.isEmpty()
                ? prompt
                : QStringLiteral(
                      "The changes that you are currently working on have not been saved") +
                      QStringLiteral("\r\n") +
                      QStringLiteral("Do you want to abandon the changes that you have made?");
        Beep();
        // vbDefaultButton2 makes No the default, so pressing Enter keeps the changes.
        gintResponse = MsgBox(gstrMsg, vbYesNo + vbExclamation + vbDefaultButton2, gstrMsgTitle);
        result = gintResponse == vbYes;
    }
    // Abandoning, or having nothing to abandon, calls SetToolbarState with false; answering No
    // leaves the toolbar as it is.
    if (result)
        SetToolbarState(window, false, tab);
    return result;
}

namespace {
// Runs one step of a move off a deleted row; "no current record" leaves the tab with no records,
// and the next step runs.
template <class F> void passingNoCurrentRecord(int tab, F &&f)
{
    try {
        f();
    } catch (const VbError &e) {
        if (e.number != vberr::NoCurrentRecord)
            throw;
        // The error is swallowed once the tab is marked EditNoRecords, so the caller's next step
        // still runs.
        editModeSlot(tab) = EditNoRecords;
    }
}
} // namespace

void moveOffDeletedRow(Recordset &rs, int tab)
{
    // Kept for the fallback position used when the recordset gives no usable AbsolutePosition.
    const long numberBefore = glngRecordNumber.at(std::size_t(tab));
    bool wasLast = false;
    // Step one leaves the deleted row: MoveNext goes to the row after it, and reaching EOF shows
    // that the deleted row was the last.
    passingNoCurrentRecord(tab, [&] {
        if (rs.EOF_()) {
            rs.MovePrevious();
        } else {
            rs.MoveNext();
            wasLast = rs.EOF_();
        }
    });
    // Step two: when the last row was deleted, this moves back onto the new last row.
    passingNoCurrentRecord(tab, [&] {
        if (rs.EOF_())
            rs.MovePrevious();
    });
    // Step three stores the new row's bookmark; having no row at all is raised as no current
    // record, which marks the tab as empty.
    passingNoCurrentRecord(tab, [&] {
        if (rs.BOF() || rs.EOF_())
            throw VbError(vberr::NoCurrentRecord, errorText(vberr::NoCurrentRecord));
        gvarBookmark.at(std::size_t(tab)) = rs.Bookmark();
    });
    // The row is gone: count again, so the position shown next is not "Record 5 of 5" with four
    // rows left.
    long count = rs.RecordCount();
    glngRecordCount.at(std::size_t(tab)) = count < 0 ? 0 : count;
    if (count <= 0) {
        glngRecordNumber.at(std::size_t(tab)) = 0;
        editModeSlot(tab) = EditNoRecords;
        return;
    }
    // AbsolutePosition may fail or be below 1. The fallback then gives row 4 after deleting row 5
    // of 5, and keeps number 3 after deleting row 3 of 5, which is now the former fourth row.
    long pos = -1;
    try {
        pos = rs.AbsolutePosition();
    } catch (const VbError &) {
    }
    if (pos < 1)
        pos = wasLast ? numberBefore - 1 : numberBefore;
    // Clamped into 1..count because the recount may have shrunk below the fallback number.
    glngRecordNumber.at(std::size_t(tab)) = qBound(1L, pos, count);
}

bool rtnDeleteRecord(Recordset *rs, int tab, const QString &prompt)
{
    // This confirmation defaults to Yes (vbDefaultButton1).
    gstrMsg =
        !prompt.isEmpty() ? prompt : QStringLiteral("Are you sure you want to delete this record?");
    gintResponse = MsgBox(gstrMsg, vbYesNo + vbQuestion + vbDefaultButton1, gstrMsgTitle);
    if (gintResponse != vbYes)
        return false;
    try {
        // A null recordset raises error 91 after the user has confirmed; UnexpectedError reports
        // it.
        if (!rs)
            throw VbError(91, QStringLiteral("Object variable or With block variable not set"));
        // Each step goes on after "no current record"; that leaves the tab with no records.
        passingNoCurrentRecord(tab, [&] {
            try {
                rs->Delete();
            } catch (const VbError &e) {
                // Another user deleted the row first: it is gone, as the user asked, and the
                // window moves on as after its own delete.
                if (e.number != vberr::WriteConflict)
                    throw;
                WriteLog(QStringLiteral("rtnDeleteRecord: the record had been deleted by another "
                                        "user"));
            }
        });
        // Runs even when Delete reported no current record, so the bookmark, count and record
        // number are still refreshed.
        moveOffDeletedRow(*rs, tab);
    } catch (const VbError &e) {
        // Errors that isAnotherUsersWork recognises go to the caller; all others are reported
        // here.
        if (dataerr::isAnotherUsersWork(e.number))
            throw;
        UnexpectedError(QStringLiteral("rtnDeleteRecord"), e);
    }
    // The pause and DoEvents come only after a confirmed delete path; true means the user answered
    // Yes.
    Sleep(800);
    DoEvents();
    return true;
}

void rtnNoRecordsMessage()
{
    gstrMsg = QStringLiteral("There are no matching records in the Database") +
              QStringLiteral("\r") + QStringLiteral("Begin by adding new records");
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbInformation, gstrMsgTitle);
}

// --- Control kinds ---

bool rtnCtlIsField(const Control &control)
{
    // Only these kinds get a rule applied in EnableDisableFormFields; every other kind still goes
    // through its initial Locked step.
    switch (control.kind()) {
    case ControlKind::TextBox:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::DataGrid:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
    case ControlKind::Frame:
        return true;
    default:
        return false;
    }
}

bool rtnCtlUsesEnabled(const Control &control)
{
    // These kinds are made editable through Enabled rather than Locked.
    switch (control.kind()) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
    case ControlKind::Frame:
        return true;
    default:
        return false;
    }
}

bool rtnCtlBackColor(const Control &control)
{
    // Only these kinds take the normal, optional and locked background colours.
    switch (control.kind()) {
    case ControlKind::TextBox:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::DataGrid:
        return true;
    default:
        return false;
    }
}

int firstFieldRow(const QString &controlName)
{
    // Searches rows 1..gintFieldCount in order, so the first row that names the control wins; 0
    // means the control has no rule.
    for (int i = 1; i <= gintFieldCount; ++i)
        if (gstrFieldName[std::size_t(i)] == controlName)
            return i;
    return 0;
}

// --- Field rules ---

namespace {
// Whether the control database knows a column: a query naming an unknown one is refused.
bool hasRulesColumn(Connection &db, const QString &column)
{
    try {
        db.OpenDaoRecordset(
            QStringLiteral("SELECT COUNT(%1) as cnt FROM FormFieldsDisabled").arg(column),
            dbOpenSnapshot);
        return true;
    } catch (const VbError &e) {
        // These two errors mean an unknown column; any other error goes to the caller.
        if (e.number == vberr::TooFewParameters || e.number == vberr::ItemNotInCollection)
            return false;
        throw;
    }
}

// Visits the controls of a name as the original did: a single control, or every member of an
// array once a member with an index above 0 has been met.
template <class F> void forNamedControls(Form &window, const QString &name, F &&f)
{
    // Once a member with an index above 0 is met, every later control of that name is visited; a
    // first match with index 0, or with no index, is the only one visited.
    bool array = false;
    for (Control *c : window.Controls()) {
        if (c->Name() != name)
            continue;
        int index = 0;
        try {
            // A control outside any array raises NotAControlArray and counts as index 0.
            index = c->Index();
        } catch (const VbError &e) {
            if (e.number != vberr::NotAControlArray)
                throw;
        }
        if (index > 0)
            array = true;
        f(*c);
        if (!array)
            break;
    }
}
} // namespace

const Form *fieldRulesWindow()
{
    // Null before any load and after that window is destroyed.
    return g_rulesWindow.data();
}

void clearFieldRules(Form &window)
{
    // Only the count is reset; the arrays keep their old entries beyond it, and nothing reads
    // them.
    gintFieldCount = 0;
    g_rulesWindow = &window;
}

void LoadFieldsDisabled(Form &window)
{
    // Whatever the load finds, the table no longer holds another window's rules.
    g_rulesWindow = &window;
    try {
        // Both optional columns are probed first, so a control database that lacks them still
        // loads without them.
        Connection &db = fieldRulesDatabase();
        const bool hasHelp = hasRulesColumn(db, QStringLiteral("HelpContextID"));
        const bool hasTip = hasRulesColumn(db, QStringLiteral("ToolTipText"));
        QString sql = QStringLiteral("SELECT ");
        if (hasHelp)
            sql += QStringLiteral("HelpContextID, ");
        if (hasTip)
            sql += QStringLiteral("ToolTipText, ");
        sql += QStringLiteral("TabNumber, FieldName, DisableOn,  FieldSize ");
        sql += QStringLiteral("FROM FormFieldsDisabled ");
        // Rows in the order they were entered, so "the first row that names a control" is one row.
        sql += QStringLiteral("WHERE FormName = ") + quotedText(window.Name()) +
               QStringLiteral(" ORDER BY rowid");
        // A dynaset over this window's rows; the window name goes in quoted, with its quotes
        // doubled.
        auto rs = db.OpenDaoRecordset(sql, dbOpenDynaset);
        if (rs->EOF_()) {
            gintFieldCount = 0;
            return;
        }
        // i is the 1-based array row. Having more than kMaxFieldRows rows raises
        // SubscriptOutOfRange, which leaves the rows read so far loaded.
        int i = 0;
        gintFieldCount = 0;
        while (!rs->EOF_()) {
            ++i;
            if (i > kMaxFieldRows)
                raiseError(vberr::SubscriptOutOfRange);
            const Variant name = rs->value(QStringLiteral("FieldName"));
            const Variant code = rs->value(QStringLiteral("DisableOn"));
            const Variant tabNumber = rs->value(QStringLiteral("TabNumber"));
            // A row with no name or no DisableOn stops the load with InvalidUseOfNull; earlier
            // rows stay loaded and counted.
            if (isNullOrEmpty(name) || isNullOrEmpty(code))
                raiseError(vberr::InvalidUseOfNull);
            gstrFieldName[std::size_t(i)] = name.toString();
            gintDisableOn[std::size_t(i)] = int16Of(code);
            // A null TabNumber becomes -1, meaning the rule applies on every tab.
            gintFieldTab[std::size_t(i)] = isNullOrEmpty(tabNumber) ? -1 : int16Of(tabNumber);
            // The count is updated after each row, so an error part way through still leaves a
            // count that matches the filled rows.
            gintFieldCount = i;
            if (hasHelp) {
                const Variant help = rs->value(QStringLiteral("HelpContextID"));
                if (!isNullOrEmpty(help))
                    SetHelpContextID(window, name.toString(), int16Of(help));
            }
            if (hasTip) {
                const Variant tip = rs->value(QStringLiteral("ToolTipText"));
                if (!isNullOrEmpty(tip) && !tip.toString().isEmpty())
                    SetToolTipText(window, name.toString(), tip.toString());
            }
            // FieldSize is passed on as read; SetMaxLength ignores it when it is null, empty or
            // below 1.
            SetMaxLength(window, name.toString(), rs->value(QStringLiteral("FieldSize")));
            rs->MoveNext();
        }
        rs->Close();
        // Reached only after a successful load; gintResponse then holds the number of open forms.
        Sleep(500);
        DoEvents();
        gintResponse = int(Form::forms().size());
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("LoadFieldsDisabled"), e);
    }
}

void SetHelpContextID(Form &window, const QString &controlName, int helpContextID)
{
    try {
        // The name <FORM>, in any letter case, sets the window's own help context, even when the
        // value is 0 or less.
        if (controlName.toUpper() == QLatin1String("<FORM>")) {
            window.setHelpContextID(helpContextID);
            return;
        }
        // For controls, a value of 0 or less leaves their help context unchanged.
        if (helpContextID <= 0)
            return;
        forNamedControls(window, controlName,
                         [&](Control &c) { c.setHelpContextID(helpContextID); });
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("SetHelpContextID"), e);
    }
}

void SetToolTipText(Form &window, const QString &controlName, const QString &toolTip)
{
    try {
        // A tool tip given in the window's design stays.
        forNamedControls(window, controlName, [&](Control &c) {
            if (c.ToolTipText().isEmpty())
                c.setToolTipText(toolTip);
        });
    } catch (const VbError &e) {
        // A kind without ToolTipText ends the visit silently, so array members after it are not
        // reached.
        if (e.number == vberr::PropertyNotSupported)
            return;
        UnexpectedError(QStringLiteral("SetToolTipText"), e);
    }
}

bool isDateField(const Form &window, const QString &controlName)
{
    // Only a RecordWindow has field bindings; any other window has no date fields.
    const auto *record = dynamic_cast<const RecordWindow *>(&window);
    if (!record)
        return false;
    for (const FieldBinding &b : record->spec().fields) {
        QString name;
        int index = -1;
        // Bindings are compared by the name part that splitControlName returns.
        splitControlName(b.control, name, index);
        if (name == controlName && (b.bind == Bind::Date || (b.options & field::HoldsDate)))
            return true;
    }
    return false;
}

void SetMaxLength(Form &window, const QString &controlName, const Variant &size)
{
    try {
        // Date fields never get a maximum length, matching ValidFields, which checks no length on
        // them.
        if (isNullOrEmpty(size) || size.toDouble() < 1 || isDateField(window, controlName))
            return;
        for (Control *c : window.Controls()) {
            // Only the first text box of that name is set; later array members keep their own
            // length.
            if (c->kind() == ControlKind::TextBox && c->Name() == controlName) {
                c->setMaxLength(size.toInt());
                return;
            }
        }
    } catch (const std::exception &) {
    }
}

void EnableDisableFormFields(Form &window, bool enable, int tab, bool tabStop)
{
    try {
        // The mode is read once, before any control changes.
        const int mode = editModeSlot(tab);
        for (Control *cp : window.Controls()) {
            Control &c = *cp;
            // Every control starts locked, and step passes over kinds without Locked; a control
            // that no rule unlocks stays locked.
            step([&] { c.setLocked(true); });
            bool decided = false;
            bool tabStopValue = false;
            if (rtnCtlIsField(c)) {
                const bool usesEnabled = rtnCtlUsesEnabled(c);
                const bool takesColour = rtnCtlBackColor(c);
                const int row = firstFieldRow(c.Name());
                const int rowTab = row > 0 ? gintFieldTab[std::size_t(row)] : 0;
                // Another tab's rules are ignored. A -1 row applies here but never counts as own,
                // so codes 0, 2 and 6 leave its controls locked.
                if (row > 0 && (rowTab == tab || rowTab < 0)) {
                    const bool own = rowTab == tab;
                    auto setEditable = [&](bool editable) {
                        if (usesEnabled)
                            step([&] { c.setEnabled(editable); });
                        else
                            step([&] { c.setLocked(!editable); });
                    };
                    // editable sets the given colour, turns the tab stop on and allows editing.
                    auto editable = [&](long colour) {
                        if (takesColour)
                            step([&] { c.setBackColor(colour); });
                        tabStopValue = true;
                        decided = true;
                        setEditable(true);
                    };
                    // locked sets the locked colour, takes the caller's tabStop choice and refuses
                    // editing.
                    auto locked = [&] {
                        if (takesColour)
                            step([&] { c.setBackColor(glngColorLocked); });
                        tabStopValue = tabStop;
                        decided = true;
                        setEditable(false);
                    };
                    const bool editing = mode == EditModifying || mode == EditAdding;
                    // 0 is editable on its own tab while modifying or adding; 1 and 5 while
                    // modifying on any tab; 2 and 6 on its own tab while adding; 3 never; 8 and 12
                    // always. 5, 6 and 12 use the optional colour. 32 only takes a tab stop and
                    // stays locked from the first step. Any other code decides nothing.
                    switch (gintDisableOn[std::size_t(row)]) {
                    case 0:
                        own &&editing ? editable(glngColorNormal) : locked();
                        break;
                    case 1:
                        mode == EditModifying ? editable(glngColorNormal) : locked();
                        break;
                    case 5:
                        mode == EditModifying ? editable(glngColorOptional) : locked();
                        break;
                    case 2:
                        own &&mode == EditAdding ? editable(glngColorNormal) : locked();
                        break;
                    case 6:
                        own &&mode == EditAdding ? editable(glngColorOptional) : locked();
                        break;
                    case 3:
                        locked();
                        break;
                    case 4:
                        // Follows the caller's flag on its own tab, or anywhere while adding.
                        if (own || mode == EditAdding) {
                            if (takesColour)
                                step([&] {
                                    c.setBackColor(enable ? glngColorOptional : glngColorLocked);
                                });
                            // Example: enable false with tabStop false takes the control out of
                            // the tab order; if either flag is true it stays in.
                            tabStopValue = tabStop ? true : enable;
                            decided = true;
                            setEditable(enable);
                        } else {
                            locked();
                        }
                        break;
                    case 8:
                        editable(glngColorNormal);
                        break;
                    case 12:
                        editable(glngColorOptional);
                        break;
                    case 32:
                        tabStopValue = true;
                        decided = true;
                        break;
                    default:
                        break;
                    }
                }
            }
            // Controls that no rule of this tab decides keep their own tab stop.
            if (decided)
                step([&] { c.setTabStop(tabStopValue); });
            // Tab moves within the grid (TabAction 2) only while the grid is unlocked; a grid
            // whose Locked cannot be read counts as locked.
            if (c.kind() == ControlKind::DataGrid) {
                bool lockedNow = true;
                try {
                    lockedNow = c.Locked();
                } catch (const VbError &) {
                }
                step([&] { c.setTabAction(lockedNow ? 0 : 2); });
            }
        }
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("EnableDisableFormFields"), e);
    }
    // Runs after the loop whether or not the loop failed.
    try {
        // Each control schedules its own repaint when its state changes: a repaint of the whole
        // window here would only draw the same pixels again.
        SetToolbarState(window, false, tab);
    } catch (const std::exception &) {
    }
}

void ClearFormFields(Form &window, int tab)
{
    try {
        int &slot = editModeSlot(tab);
        const int saved = slot;
        // Held at viewing, the windows' change handlers mark nothing while the fields are emptied.
        slot = EditViewing;
        for (Control *c : window.Controls()) {
            const int row = firstFieldRow(c->Name());
            // Clears only controls whose first rule belongs to exactly this tab; rules for every
            // tab (-1) are not cleared.
            if (row == 0 || gintFieldTab[std::size_t(row)] != tab)
                continue;
            switch (c->kind()) {
            case ControlKind::TextBox:
            case ControlKind::ListBox:
                c->setText(QString());
                break;
            case ControlKind::ComboBox:
                c->setListIndex(-1);
                break;
            case ControlKind::CheckBox:
                // Check boxes are set to 0 (clear) and option buttons to false.
                c->setValue(Variant(short(0)));
                break;
            case ControlKind::OptionButton:
                c->setValue(Variant(false));
                break;
            default:
                break;
            }
        }
        // Puts back the mode that the caller had set.
        slot = saved;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("ClearFormFields"), e);
    }
}

// --- Field validation ---

bool ValidFields(Form &window, int tab)
{
    try {
        Connection &db = fieldRulesDatabase();
        // Rows of this tab and rows for every tab, in validation order (entry order among equals).
        // The tab with its sign position, as " 0".
        auto rs = db.OpenDaoRecordset(
            QStringLiteral("SELECT * FROM FormFieldsDisabled ") +
                QStringLiteral("WHERE FormName=") + quotedText(window.Name()) +
                QStringLiteral(" AND (TabNumber=") + (tab >= 0 ? QStringLiteral(" ") : QString()) +
                QString::number(tab) + QStringLiteral(" OR TabNumber IS NULL) ") +
                QStringLiteral("ORDER BY FieldSequence, rowid;"),
            dbOpenDynaset);
        const int mode = editModeSlot(tab);
        for (; !rs->EOF_(); rs->MoveNext()) {
            const Variant size = rs->value(QStringLiteral("FieldSize"));
            // Rows with no FieldSize are not validated at all, not even for being required.
            if (isNullOrEmpty(size))
                continue;
            const int code = rs->value(QStringLiteral("DisableOn")).toInt();
            bool required = false;
            // Nothing is required unless the tab is modifying or adding: codes 0 and 8 in both
            // modes, 1 only while modifying, 2 only while adding, and never the optional codes 5,
            // 6 and 12.
            if (mode == EditModifying)
                required = code == 0 || code == 1 || code == 8;
            else if (mode == EditAdding)
                required = code == 0 || code == 2 || code == 8;
            const QString description = rs->value(QStringLiteral("Description")).toString();
            const QString name = rs->value(QStringLiteral("FieldName")).toString();
            const int ruleSize = int16Of(size);
            // Date fields get INT_MAX as their limit, which no text length can exceed.
            const int maxSize =
                isDateField(window, name) ? std::numeric_limits<int>::max() : ruleSize;
            const bool forEveryTab = rs->value(QStringLiteral("TabNumber")).isNull();
            for (Control *c : window.Controls()) {
                if (c->Name() != name)
                    continue;
                // An invisible control is not required, but ErrorField still checks its length.
                bool visible = true;
                step([&] { visible = c->Visible(); });
                if (!visible)
                    required = false;
                if (forEveryTab) {
                    // A kind without a locked state counts as not locked.
                    bool locked = false;
                    step([&] { locked = c->Locked(); });
                    if (locked)
                        required = false;
                }
                if (required && visible) {
                    // The colour EnableDisableFormFields gave decides: the optional or locked
                    // colour clears required, while a colour outside the three keeps it.
                    step([&] {
                        const long colour = c->BackColor();
                        if (colour == glngColorNormal || colour == glngColorOptional ||
                            colour == glngColorLocked)
                            required = colour == glngColorNormal;
                    });
                }
                // The first field in error ends validation with false; by then ErrorField has
                // shown the message and tried to move the focus.
                if (ErrorField(*c, required, description, maxSize))
                    return false;
            }
        }
        return true;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("ValidFields"), e);
    }
}

bool ErrorField(Control &control, bool required, const QString &description, int size)
{
    try {
        // The article depends on the first letter: "Employee" gives "Please select an Employee",
        // and an empty description gives "a ".
        const QString first = description.left(1).toUpper();
        const QString article = first.size() == 1 && QStringLiteral("AEIOU").contains(first)
                                    ? QStringLiteral("an ")
                                    : QStringLiteral("a ");
        QString message;
        switch (control.kind()) {
        case ControlKind::TextBox: {
            // Blanks are trimmed before both checks, and the length counts QString UTF-16 units.
            // Example: size 30 with 31 characters gives "Name must be 30 characters or less".
            const QString text = trimBlanks(control.Text());
            if (required && text.isEmpty())
                message = description + QStringLiteral(" is a required field");
            else if (text.size() > size)
                // The number carries its sign position, blank for a number of 0 or more.
                message = description + QStringLiteral(" must be") +
                          (size >= 0 ? QStringLiteral(" ") : QString()) + QString::number(size) +
                          QStringLiteral(" characters or less");
            break;
        }
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
            if (required && control.ListIndex() == -1)
                message = QStringLiteral("Please select ") + article + description;
            break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
        // These kinds always pass.
        case ControlKind::DataGrid:
            break;
        default:
            // An unhandled kind is reported but returns false, so validation goes on with the next
            // control.
            gstrMsg = QStringLiteral("Unable to Validate Data for ") + control.Name();
            gintResponse = MsgBox(gstrMsg, vbExclamation + vbOKOnly, gstrMsgTitle);
            return false;
        }
        if (message.isEmpty())
            return false;
        Beep();
        gintResponse = MsgBox(message, vbExclamation + vbOKOnly, gstrMsgTitle);
        try {
            control.SetFocus();
        } catch (const VbError &e) {
            // A control that cannot take the focus is still the field in error.
            if (e.number != vberr::InvalidProcedureCall)
                throw;
        }
        return true;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("ErrorField"), e);
    }
}

bool rtnAllowTabSwitch(Control &tabs, int previousTab, int tabCount, bool editPending,
                       const std::function<int(int)> &modeOf)
{
    // With no edit pending, any switch is allowed.
    if (!editPending)
        return true;
    const int selected = tabs.Tab();
    // Only the first tab found in modifying or adding mode is considered.
    for (int t = 0; t < tabCount; ++t) {
        const int mode = modeOf(t);
        if (mode != EditModifying && mode != EditAdding)
            continue;
        // Leaving the editing tab beeps and reselects previousTab; selecting the editing tab
        // itself still returns false, with no beep and no reselect.
        if (t != selected) {
            Beep();
            tabs.setTab(previousTab);
        }
        return false;
    }
    return true;
}

} // namespace zentrak
