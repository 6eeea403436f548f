#pragma once

// The one edit cycle of every record window: viewing, modifying, adding, no records, per tab.
//
// A record window states what is its own, as data in a RecordWindowSpec: its layout and menus, its
// button set, the recordset of each tab, the fields of each tab with the column each one shows and
// how it is shown and read back, and the options below. The cycle itself lives here: the toolbar
// and menu dispatch, the change mark, the tab guard, New, Modify, Save, Cancel, Delete, the moves,
// Return and the close box, activation, and the shared edit state of the tabs (gintEditMode and
// its companions, the program-wide pending flag).
//
// A window adds behaviour of its own by overriding the hooks in the protected part (its lists, the
// defaults of a new record, its own Save checks, what a display adds, what its activation reloads
// besides the records, its commands beyond the cycle). It never writes a cycle of its own. The
// routines of the cycle keep the names the program has always used: LoadFields, DisplayFields,
// UpdateFields, RecordData.
//
// What the defaults guarantee:
//  - A write the database refuses never ends the program: a duplicate (3022, or "duplicate" or
//    "Violation of Primary Key" in the database's text) shows the window's duplicate box, any
//    other refusal a box with the database's text; the pending row is cancelled, and the edit
//    mode, the typed values and the pending flag stay. A recordset that is not open refuses too.
//    A change whose record another user changed since the window read it writes nothing: the
//    user gets the write-conflict box and the record is shown as stored, in viewing. A change
//    whose record another user deleted writes nothing either: the rows of the window's tabs are
//    read again as stored (counts and positions follow, no move reaches the deleted record nor
//    any other gone meanwhile, and each tab is left as a load leaves it, showing the rows found
//    or that there are none), the entries stay on the screen in the edit, and the user is asked
//    whether to save them as a new record (a tab that does not add says they stay until the changes
//    are cancelled; where a record the tab's record refers to is gone too, TabSpec::references, the
//    box says which, by the name the user knows it by, and nothing is asked). Yes saves them
//    through New's road, over the columns the deleted record held as the window held them, the
//    fields read as a change reads them but for those only a new record writes, so that it refers
//    to what the window shows (Yes is offered only where what it refers to is there), and shows
//    the kept record with its position; No, and every later Save, ask again; Cancel, or whatever
//    else ends the edit, shows the stored rows. While the entries stay on the screen, the
//    window's checks of the record read it as it was held (editedRecordValue). The kept record
//    is changed and saved again like any other.
//    Where another user wrote the record while the answer to the write was lost, the user is told
//    what is known, nothing is written over it, and the record is shown as stored (for a new
//    record under a number the program chose, the record stored under that number).
//    Values that do not convert to their column are refused before anything is written, with the
//    field's own message and the focus on it.
//  - After Save, Delete, a find that lands (recordFound) and a modal dialog (runModalDialog) the
//    tab's record count and number are read from its own recordset.
//  - Every activation makes the field rules in memory this window's own again.
//  - Unsaved changes are the window's own: no other window's commands clear them or are asked
//    about them, and Return and the close box leave no tab of the window adding or modifying once
//    the user agreed to abandon.
//  - The edit state of a window's tabs is its own too: the edit modes, bookmarks, record counts and
//    numbers are those of the window that last acted on them, and are its own again whenever it
//    acts (comes to the front, loads, or runs a handler of its controls or its close box), whatever
//    the windows beside it (the comments beside the main window or the client window) did to the
//    slots they share meanwhile. A handler of a window that is not in front hands them back to the
//    window that held them. A modal record dialog shares them on purpose (runModalDialog).
//  - A window's load, activation and handlers run one at a time: a window brought to the front
//    while another window still loads its records, or runs a command, is activated once that is
//    done, so neither acts on the shared edit state while the other fills it.

#include "framework/RecordSearch.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/vb/Variant.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zentrak {

class Connection;
class Recordset;

// How a bound control shows its column and how the column is stored back. A Null column always
// shows as an empty field.
enum class Bind {
    Text,         // text as typed; an empty field stores empty text
    NullableText, // text as typed; an empty field stores Null
    Date,         // shown "MM/DD/YYYY" unless a format is given; read as a date field reads
                  // (ParseEntryDate; empty: Null)
    Time,         // shown "HH:MM"; read as a time of day (empty: Null)
    Number,       // shown as stored or through the format; read as a number (empty: Null)
    Check,        // a Yes/No column in a check box (ticked = Yes)
    ItemData,     // a list selected by the item data equal to the column (IDs); none selected: Null
    OptionIndex,  // an array of option buttons (bound by member 0): the column holds the index of
                  // the member selected; none selected leaves the column as it is
    DisplayOnly,  // shown, never stored
};

// Reads a field's text for its column; false refuses it (the binding's refusal is then shown).
using FieldReader = std::function<bool(const QString &text, Variant &value)>;
// Shows a column's value (never Null) in its field.
using FieldShower = std::function<QString(const Variant &value)>;

// What a bound control does besides showing its column.
namespace field {
constexpr int NoMark = 1;      // its Change or Click does not mark the record changed
constexpr int NoSelectAll = 2; // a text field keeps the caret where it is on focus
constexpr int NoKeys = 4;      // Enter does not move on, a list does not search as the user types
// An ID or a number the record is about (a purchase order's client and number): shown with its
// prompt, nothing more.
constexpr int Passive = NoMark | NoSelectAll | NoKeys;
// Stored when the record is added, never when it is modified (what a record is about, such as a
// comment's week and project).
constexpr int AddOnly = 8;
// While modifying, an empty field (no text, no item selected) leaves its column as stored: a list
// whose stored ID is no longer offered, a date the user emptied.
constexpr int KeepWhenBlank = 16;
// The focus leaves the status text as it is (no prompt of its own).
constexpr int NoPrompt = 32;
// A date the window shows and reads itself (bound otherwise than Bind::Date): like a date-bound
// field, it takes every date form typed whole, whatever the size of its field rule.
constexpr int HoldsDate = 64;
} // namespace field

struct FieldBinding
{
    QString control; // control name ("txtDay(1)" for an array member)
    int tab;
    QString column; // column of the tab's recordset; "" for a field that is not stored
    Bind bind = Bind::Text;
    QString prompt = {};   // status prompt on focus ("Please enter the ...", "Please select a ...")
    QString format = {};   // Format pattern the column is shown with; "" for the kind's own
    FieldReader read = {}; // the window's own reading of the text; empty for the kind's own
    QString refusal = {};  // message when the text is refused; the prompt when empty
    int options = 0;       // the field:: options above
    FieldShower show = {}; // the window's own showing of the value; empty for the format's
};

// A record that a tab's record refers to by one of its columns (a project's client, a time
// entry's project): the column holds the `key` of a row of `table`. A Null, or a number below 0
// (a list's "none"), refers to nothing. `what` names the record for the user ("client"), and the
// window shows its name in the list bound to the column, else in the control `shownBy` names,
// else by the key itself.
struct RecordReference
{
    QString column;
    QString table;
    QString key;
    QString what;
    QString shownBy = {};
    // The column of `table` that names the record, where the window may show neither a list
    // that offers it (a client no longer active) nor a control with its name (a dialog that
    // shows the client's number): the name is then read when a change starts, while the record
    // is still there to be read.
    QString nameColumn = {};
};

// A tab of a record window.
struct TabSpec
{
    // SQL of the tab's recordset (opened keyset, optimistic on the master database); "" for a tab
    // without records of its own.
    QString source = {};
    // Where the recordset lives when the program shares it (the main window's logs); null: the
    // window keeps it.
    std::unique_ptr<Recordset> *recordset = nullptr;
    // A tab that shows the current row of another tab's recordset (two tabs over one row set).
    int sharesRecordsetOf = -1;
    // Toolbar buttons hidden while this tab is current, by key; the menu commands of their groups
    // stay disabled meanwhile.
    QStringList hiddenButtons = {};
    // Columns a new row of the tab starts with besides its fields (those another tab shows).
    QList<QPair<QString, Variant>> newRowValues = {};
    // Find Next only beeps on this tab: it does not move through the rows (a tab that shows
    // another tab's row).
    bool findNextBeeps = false;
    // New adds records on this tab. False for a tab that only changes the rows another tab adds:
    // the entries of a record another user deleted under its edit cannot be kept as a new record.
    bool addsRecords = true;
    // The records the tab's record refers to: entries of a record another user deleted are
    // never saved as a new record under one of them that is gone too.
    QList<RecordReference> references = {};
};

// The Search and Find Next of a record window (toolbar and menus), on the program's one search:
// the window says what is its own, per tab; the framework runs the steps on the tab's recordset.
struct RecordSearchSpec
{
    // The search dialog's option captions on a tab (an empty caption hides its option, three
    // empty ones show no dialog). Empty: the window does not search; Search and Find Next do
    // nothing.
    std::function<std::array<QString, 3>(int tab)> captions = {};
    // The criterion an option of a tab builds from the typed text (see CriterionBuilder).
    std::function<std::optional<QString>(int tab, int option, const QString &text)> criterion = {};
    FindNextOptions findNext = {};
    // The routine, after the window's name, under which an error of Find Next is reported.
    QString findNextProcedure = QStringLiteral("mnuFindNext_Click");
    // A find that lands is shown through recordFound (the tab's count read again, the position in
    // the status bar); otherwise through DisplayFields alone.
    bool showsPosition = false;
};

// What the close box does: the window's Return, the main window's Exit, or (a window beside
// another, a dialog) Return's abandon-changes question alone, the window closing on Yes.
enum class CloseAction { RunReturn, RunExit, AskThenClose };
// When the values of a new record are set: while the tab still views (they mark nothing), or once
// it is adding (they count as a change, so Save is offered at once).
enum class NewDefaults { BeforeAdding, WhileAdding };
// What an activation reloads besides the field rules.
enum class Reload { Nothing, Records };

extern const QString kDuplicateRecordMessage;
// The box of a change whose record another user changed since the window read it; the record is
// then shown as stored.
extern const QString kWriteConflictMessage;
// The boxes of a write whose answer a lost connection took where another user wrote the record
// meanwhile, the record then shown as stored: a change; a delete under a number the engine made,
// which was not deleted; a delete or a new record under a number the program chose, where another
// user's new record may stand under that number.
extern const QString kChangedMeanwhileMessage;
extern const QString kDeleteChangedMeanwhileMessage;
extern const QString kDeleteUnderNumberMessage;
extern const QString kWrittenMeanwhileMessage;
// The boxes of a change whose record another user deleted since the window read it: on a tab that
// adds records the question whether to save the entries as a new record (Yes/No); on one that
// does not, that they stay on the screen until the changes are cancelled.
extern const QString kDeletedMeanwhileMessage;
extern const QString kDeletedMeanwhileNoAddMessage;
// The box of a change whose record another user deleted where a record it refers to is gone as
// well, so that nothing can be saved as a new record either: one sentence per record gone
// (goneReferenceSentence).
QString deletedWithReferencesMessage(const QStringList &goneSentences);
// 'The client of this record, "Acme", was deleted too.'; without the name where the window shows
// none.
QString goneReferenceSentence(const QString &what, const QString &name);

struct RecordWindowSpec
{
    QString title;      // gstrMsgTitle while the window is active
    long buttonSet = 0; // toolbar button set
    int sizeCode = 0;   // window size of the set-up (0 keeps the design size)
    // A fixed border: a title with the system menu and the close box, no minimise, maximise or
    // resizing.
    bool fixedBorder = false;
    int designWidth = 0; // twips, frame included
    int designHeight = 0;
    // Toolbar1, ImageList1 and StatusBar1 are added when the table has none.
    QList<ControlDef> controls;
    QList<MenuDef> menus;
    // The tab control whose tab is the current tab; "" for a window without tabs.
    QString tabControl;
    int tabCount = 1;
    // The program-wide variable that holds the current tab (gintCurrentTab); null: the window's
    // own.
    int *currentTab = nullptr;
    QList<FieldBinding> fields;
    QList<TabSpec> tabs;
    bool loadRecordsOnLoad = true;
    CloseAction closeAction = CloseAction::RunReturn;

    // --- Options of the cycle ---
    bool openOnLastRow = false;     // a load stands on the last row instead of the first
    bool noRecordsBox = true;       // displaying a tab that already has no records says so
    bool positionOnDisplay = false; // every display shows "Record n of m" in the status bar
    bool newClearsFields = true;    // New empties the tab's fields (else it keeps what is shown)
    NewDefaults newDefaults = NewDefaults::BeforeAdding;
    bool modifyWhenEmpty = false; // Modify may start on a tab that has no records
    bool ownChecksFirst = false;  // the window's own Save checks come before the field rules
    // The box of a write refused as a duplicate.
    QString duplicateMessage = kDuplicateRecordMessage;
    // Return shows the main window again (a dialog opened over another window does not).
    bool returnShowsMainWindow = true;
    // The main window is hidden at the end of the load, until Return shows it again.
    bool hidesMainWindow = false;
    // An activation whose current tab is not editing reloads the records too (the logs).
    Reload activationReloads = Reload::Nothing;
    // An activation empties the default status text first.
    bool activationClearsDefaultStatus = false;
    // An activation brings the first tab to the front.
    bool activationShowsFirstTab = false;
    // What Print opens (the report chooser over the window's reports); whatever fails there is
    // the chooser's own and is passed over. Empty: Print does nothing.
    std::function<void()> print = {};
    // Search and Find Next; see RecordSearchSpec.
    RecordSearchSpec search = {};
};

class RecordWindow : public Form
{
public:
    explicit RecordWindow(const QString &name, RecordWindowSpec spec);
    ~RecordWindow() override;

    const RecordWindowSpec &spec() const { return m_spec; }
    // The tab number passed to every framework call; 0 for windows without tabs.
    int CurrentTab() const { return *m_currentTab; }
    Recordset *recordset(int tab) const;

    // --- The commands of the cycle (menus and toolbar buttons run these) ---
    virtual void cmdNew();
    virtual void cmdModify();
    // True when the record was stored.
    virtual bool cmdSave();
    virtual void cmdCancel();
    virtual void cmdDelete();
    // False when the user kept unsaved changes.
    virtual bool cmdReturn();
    virtual void RecordData(int action);
    virtual void LoadFields();
    virtual void DisplayFields(int tab);
    // Print, Search and Find Next as the window's spec states them (print, search).
    void cmdPrint();
    void cmdSearch();
    void cmdFindNext();

    // A search that found a row: the tab's position is counted again and the row shown.
    void recordFound(int tab);
    // Reads the tab's record count and number from its own recordset.
    void recountPosition(int tab);
    // Shows a modal record dialog that works on the program's shared edit state: the pending flag,
    // the edit modes, counts, numbers and bookmarks are kept around it, and afterwards the current
    // tab's position is counted again.
    void runModalDialog(const std::function<void()> &showDialog);

    // The main window: the source of every toolbar's pictures, and the window Return shows again.
    static void setMainWindow(std::function<Form &()> mainWindow);
    // The master database that the default recordsets are opened on; unset, gcnnMaster.
    static void setMasterDatabase(std::function<Connection &()> database);

protected:
    void Form_Load() override;
    // A window adds to its activation through activated().
    void Form_Activate() final;
    void Form_Deactivate() final;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;
    void Form_Unload(bool &cancel) override;
    // Every handler of the window's controls and its close box acts on the window's own edit state,
    // in its turn.
    void runHandler(const QString &handlerName, const std::function<void()> &handler) override;

    // --- What a window adds to the cycle ---
    // The common set-up of a loading window (rtnFormSetup with the size code).
    virtual void setUpWindow();
    // Fills the tab's lists; on load and before New.
    virtual void fillLists(int tab) { Q_UNUSED(tab); }
    // Values a new record starts with (see NewDefaults).
    virtual void newRecordDefaults(int tab) { Q_UNUSED(tab); }
    virtual std::unique_ptr<Recordset> openTabRecordset(int tab);
    virtual void copyRecordToFields(int tab, Recordset &rs);
    // After a display: `shown` when a row was copied into the fields.
    virtual void recordDisplayed(int tab, bool shown)
    {
        Q_UNUSED(tab);
        Q_UNUSED(shown);
    }
    // Writes the tab's record; False leaves the record in its edit mode.
    virtual bool UpdateFields(int tab);
    // Every value converted, just before the row is written (adding or modifying).
    virtual void rowWriting(int tab, bool adding)
    {
        Q_UNUSED(tab);
        Q_UNUSED(adding);
    }
    // Writes the converted row, the recordset's pending AddNew or change. A window whose record
    // brings rows of other tables in step writes them here with it, in one transaction; whatever
    // it raises refuses the save as the database's refusal of the row does.
    virtual void writeRow(int tab, Recordset &rs);
    // The window's own checks on Save (after the field rules, or before with ownChecksFirst).
    virtual bool windowChecks(int tab)
    {
        Q_UNUSED(tab);
        return true;
    }
    // Shows the record after a successful write.
    virtual void afterSave(int tab);
    // What an activation that reloads the records refreshes first (lists, proposed values).
    virtual void reloadStarting() {}
    // What the window does of its own at every activation, once the framework's steps are done
    // (the focus on a field, a dialog's first records).
    virtual void activated() {}
    // What Return does of the window's own once the user agreed to leave, before the main window
    // is shown.
    virtual void returning() {}
    // Toolbar keys and menu commands beyond the cycle: "print", "search", "findnext", "help". By
    // default they run cmdPrint, cmdSearch and cmdFindNext, and Help opens the help file's
    // contents; a window overrides this only for a key that does something else.
    virtual void toolbarCommand(const QString &key);
    // The main window's Exit; False when it stopped.
    virtual bool exitCommand() { return true; }
    // The first field of a tab that New, Modify and a refused write put the focus on.
    virtual Control *firstField(int tab);
    // Tab switch with the tab selected before; an entry being edited is never left.
    virtual void tabSwitched(int previousTab);

    void setCurrentTab(int tab) { *m_currentTab = tab; }
    Control &fieldControl(const FieldBinding &b) const;
    void setRecordset(int tab, std::unique_ptr<Recordset> rs);
    // The field-change rule: marks the record changed while the window is shown and the current tab
    // is modifying or adding.
    void markChanged();
    bool canMark() const;
    // A message box with the exclamation icon; the focus then goes to the field, when given.
    void refuse(const QString &message, Control *focus);
    // Whether the tab's save refused with `e` met another user's work, and was dealt with:
    // another user wrote the record while the save's answer was lost (AnotherUsersWork,
    // AnotherUsersWorkUnderKey: what is known is said), or changed it since the window read it
    // (WriteConflict: the write-conflict box); the record as stored is then shown, in viewing
    // (for a new record, what stands under its number). Or another user deleted it
    // (WriteConflict): it leaves the tab's rows, the entries stay in the edit, and Save asks
    // what becomes of them. False, with nothing said, for any other refusal, and for a conflict
    // where the save added the record.
    bool toldAnotherUsersWork(const VbError &e, int tab, bool adding);
    // For a window that writes its rows itself: whether the tab's save stores the entries of a
    // record another user deleted as a new record (the user answered Yes). Its fields are then
    // read as a change of that record reads them (a blank KeepWhenBlank field leaves the column
    // as the record held it), those a new record alone writes (AddOnly) as New reads them, so
    // that the record refers to what the window shows; the new row takes the record's columns as
    // the window held them (writeKeptColumns, right after AddNew, before the fields and the key);
    // and before it is written, keptUnderGoneRecord refuses it where a record it refers to is
    // gone too (the user told, the pending row cancelled: the save stops there).
    bool keepsDeletedRecord(int tab) const;
    void writeKeptColumns(int tab, Recordset &rs);
    bool keptUnderGoneRecord(int tab, Recordset &rs);
    // Whether the entries on the tab are those of a record another user deleted under the edit:
    // found gone, or being kept as a new record.
    bool editsDeletedRecord(int tab) const;
    // A column of the record the tab's edit is about, as the window holds it: for a record found
    // deleted under the edit, as the window held it then (its key included), since the tab's rows
    // have moved on to another record; else the current row's. Every check and figure of a
    // window about the record being changed reads it here, never the recordset's current row.
    Variant editedRecordValue(int tab, const QString &column) const;

private:
    void writtenMeanwhile(int tab, bool adding);
    bool changedSinceRead(int tab, bool adding);
    // The checks and the write of Save; false where one refused.
    bool saveInSteps(int tab);
    // The tab's record was found gone under the edit (`held`: its columns as the window held
    // them): the recordset goes on to the row after it, or the one before, as after a delete, the
    // rows are read again as stored, and the edit goes on.
    void deletedUnderEdit(int tab, QList<QPair<QString, Variant>> held,
                          QList<QPair<QString, Variant>> row);
    // The tab's fields open as after New, its mode `mode` afterwards, the entries on the screen
    // still unsaved changes: the entries of a record found gone can only be kept as a new record.
    void openFieldsAsNew(int tab, int mode);
    // Reads the tab's rows again as stored now, standing on the row it stood on where it is still
    // there, else at its place, with the tab's count and number read again. Every tab over those
    // rows that is not editing is left as a load leaves it: viewing where rows were found (shown
    // at its next display), no records where none were.
    void readStoredRowsAgain(int tab);
    bool isDeletedUnderEdit(int tab) const;
    void forgetDeletedUnderEdit(int tab);
    // Asks what becomes of the entries of a record found gone; true where the user chose to save
    // them as a new record, the tab then adding. Where a record they refer to is gone too, the
    // user is told so instead, and nothing is asked.
    bool keepsEntriesAsNew(int tab);
    // The sentences of the records the tab's record refers to that are gone, by the value each
    // referring column has (`valueOf`).
    QStringList goneReferences(int tab, const std::function<Variant(const QString &)> &valueOf);
    // The value a kept record's column will be written with, as far as the window's fields tell
    // before the write: the field bound to it read as the save reads it, else (or blank where its
    // binding keeps the stored value) what the deleted record held.
    Variant keptValue(int tab, const QString &column);
    // The names of the records the tab's record refers to (RecordReference::nameColumn), read as
    // a change starts.
    void readReferenceNames(int tab);
    // The list or combo box of the tab bound to the column; null where none is.
    Control *listBoundTo(int tab, const QString &column) const;
    // How the window names the record a column of the tab refers to: as the screen names it (the
    // list item that stands for it, else the control RecordReference::shownBy names), else by the
    // name read as the change started, else by its key.
    QString shownName(int tab, const RecordReference &reference, const Variant &value);
    // The name the screen gives it; empty where it gives none.
    QString nameOnScreen(int tab, const RecordReference &reference, const Variant &value);
    // After a save that kept the entries of a deleted record: the window's own showing after a
    // save, then the kept record shown, with its position.
    void showKeptRecord(int tab);
    friend bool abandonChangesOfAnyWindow(Form &window, int tab);

    void wireCycle();
    // The steps of an activation, in the window's turn.
    void activateInTurn();
    // Whether the activation waits for the load, activation or handler running now.
    bool waitsForTurn();
    // The activations that waited, in the order they came.
    static void runWaitingTurns();
    // A step of the window's own on its own edit state, in its turn (a load, a handler): the
    // window that held the shared slots before has them back at its end, and the activations
    // that waited for it run once no turn is left.
    class Turn
    {
    public:
        explicit Turn(RecordWindow &window);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        void end();

    private:
        void finish();
        QPointer<RecordWindow> m_before;
        bool m_running = true;
    };
    void inTurn(const std::function<void()> &step);
    // The shared slots become this window's: the window that held them keeps what it left as its
    // own, and this window's own is put back.
    void takeSlots();
    // The edit mode the window has on the tab: in the shared slot while it holds the slots, else
    // as it left it; null when it has none yet.
    int *ownMode(int tab);
    void startEdit(int mode, bool adding);
    // The tab's bound calendars take input only while their column can be written, and then only
    // the dates a date field takes.
    void followEditMode(int tab);
    // No tab of the window stays adding or modifying.
    void leaveEditModes();
    void applyTabButtons();
    // The tab's recordset and the display a find that lands uses.
    RecordSearchTarget searchTarget(int tab);
    void loadOwnFieldRules();
    std::unique_ptr<Recordset> &recordsetSlot(int tab);

    RecordWindowSpec m_spec;
    int m_ownTab = 0;
    int *m_currentTab = &m_ownTab;
    std::vector<std::unique_ptr<Recordset>> m_recordsets;
    // The slots as the window left them when another window took them; empty while it holds them.
    struct OwnSlot
    {
        int mode = 0;
        Variant bookmark;
        long count = 0;
        long number = 0;
    };
    std::vector<OwnSlot> m_ownModes;
    // Unloaded: it holds no slots, and takes none back.
    bool m_gone = false;
    // Per tab, a record being changed that another user deleted, while its entries are still on
    // the screen in the edit: found gone (Save asks), or being kept as a new record (the user
    // answered Yes), with its columns as the window held them.
    struct GoneRecord
    {
        bool gone = false;
        bool keeping = false;
        // The columns a copy of it as a new record takes (none of its key).
        QList<QPair<QString, Variant>> held;
        // Every column of it, its key included.
        QList<QPair<QString, Variant>> row;
    };
    std::vector<GoneRecord> m_goneRecords;
    // Per tab, the names read as the change started (readReferenceNames): column, value, name.
    struct ReferenceName
    {
        QString column;
        Variant value;
        QString name;
    };
    std::vector<QList<ReferenceName>> m_referenceNames;
};

// The abandon-changes question before what may end the program (Exit, an update check): about the
// window's own changes on the tab, or, when it has none, about those of another window that still
// has unsaved changes (the comments window beside the main window). Asked once.
bool abandonChangesOfAnyWindow(Form &window, int tab);

// Menu rows several record windows share word for word.
// File: New, Modify, Save, Cancel, Print..., Print Setup..., Return to Main Menu.
QList<MenuDef> printingRecordFileMenu();
// Help: Help Topics, the two web links (shown once their addresses are set) and About Program.
QList<MenuDef> shortHelpMenu();

} // namespace zentrak
