#pragma once

// The base every record window follows (the main window, clients, comments, job applications,
// purchase orders, sender details). A record window is declared as tables: its layout, its menus,
// its button set, the field bindings of each tab (which control shows which column), plus its own
// commands; the edit cycle itself lives here.
//
// The contract, step by step (the window's own routines are LoadFields, DisplayFields, UpdateFields
// and RecordData; each step below names the member that carries it):
//  1. Load (Form_Load): hourglass; gstrMsgTitle := the window's title; the layout and menus built;
//     the field rules read (LoadFieldsDisabled); the window set up (setUpWindow); the toolbar built
//     (SetToolbars with the main window's pictures, the button set, size 32); the lists filled
//     (fillLists); the records loaded here or on activation (loadRecordsOnLoad), the first record
//     shown with its fields locked; pointer back to normal.
//  2. Field change: each bound text field's Change and each bound list, combo, check box or option
//     button's Click mark the record changed (SetToolbarState with True) only while the window is
//     visible and the current tab is neither viewing (0) nor empty (4). Fields filled by the
//     program with the mode held at 0 mark nothing.
//  3. New (cmdNew): rtnAbandonChanges, stop on False; the tab's fields cleared and its lists
//  filled,
//     the window's defaults set (newRecordDefaults), the current bookmark saved in the tab's slot,
//     mode 2, fields unlocked (EnableDisableFormFields with True), focus on the first field.
//  4. Modify (cmdModify): as New without clearing, mode 1.
//  5. Save (cmdSave): ValidFields, then the window's own checks (windowChecks); stop at the first
//     failure. UpdateFields adds (mode 2) or updates (mode 1) the row; then the record is shown
//     again (afterSave), which returns the tab to mode 0. A refused write leaves the record in its
//     edit mode with the typed values on screen.
//  6. Cancel (cmdCancel): rtnAbandonChanges, stop on False; while adding, the saved bookmark
//  becomes
//     current again; no rows puts the tab in mode 4; DisplayFields and rtnShowRecordPosition.
//  7. Delete (cmdDelete): rtnDeleteRecord on the tab's recordset, DisplayFields, the position
//  shown.
//  8. Moves (RecordData 1-4 for movefirst, moveprior, movenext, movelast): pointer normal;
//     rtnAbandonChanges, stop on False; DataControl; DisplayFields when its text is not empty; the
//     text to the status bar.
//  9. Display (DisplayFields): clears the tab's fields and bookmark slot; unless the tab is in mode
//  4
//     the current record is copied into the fields (copyRecordToFields), its bookmark saved, mode
//     0; with no current record the tab goes to mode 4, and when it already was in mode 4 the
//     no-records message shows. Last, EnableDisableFormFields with False locks the fields.
// 10. Return (cmdReturn): rtnAbandonChanges, stop on False; SetToolbarState False for tab 0; the
//     main window shown; pointer normal; the window unloaded. Failures of these steps pass.
// 11. Close box (Form_QueryUnload): unless code unloads the window, closing it runs its Return
//     (or Exit on the main window) and is cancelled when that command stops; some windows simply
//     close (closeAction).
// 12. Field focus and keys: a bound text field selects its whole text on focus; every bound field
//     shows its prompt in the status bar; key presses go to fieldKeyPress.
// 13. Toolbar click: ignored while the window is hidden; the key selects the command
// (toolbarCommand).

#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/vb/Variant.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace zentrak {

class Connection;
class Recordset;

// How a bound control shows a column and how the column is stored back.
enum class Bind {
    Text,         // text as stored; an empty field stores ""
    NullableText, // an empty field stores Null
    Date,         // "MM/DD/YYYY"
    Time,         // "HH:MM"
    Number,       // shown as the runtime shows numbers; an empty field stores Null
    Check,        // a Yes/No column in a check box (ticked = Yes)
    ItemData,     // a combo box or list box selected by the item data equal to the column (IDs)
    DisplayOnly,  // shown, never stored
};

struct FieldBinding
{
    QString control; // control name ("txtDay(1)" for an array member)
    int tab;
    QString column; // column of the tab's recordset
    Bind bind = Bind::Text;
    QString prompt = {}; // status prompt on focus ("Please enter the ...", "Please select a ...")
};

// What the main window does when its close box is used, and what the others do.
enum class CloseAction { RunReturn, RunExit, JustClose };

struct RecordWindowSpec
{
    QString title;       // gstrMsgTitle while the window is active
    long buttonSet = 0;  // toolbar button set
    int designWidth = 0; // twips, frame included
    int designHeight = 0;
    QList<ControlDef>
        controls; // Toolbar1, ImageList1 and StatusBar1 are added when the table has none
    QList<MenuDef> menus;
    QString
        tabControl; // the tab control whose tab is the current tab; "" for a window without tabs
    int tabCount = 1;
    QList<FieldBinding> fields;
    // SQL of each tab's recordset (opened keyset, optimistic), when the window uses the default
    // LoadFields; empty for a tab without one.
    QStringList tabSources;
    bool loadRecordsOnLoad = true;
    CloseAction closeAction = CloseAction::RunReturn;
    // Displaying a tab that already has no records says so in a message box.
    bool noRecordsBox = true;
    // The main window is hidden at the end of the load, until Return shows it again.
    bool hidesMainWindow = false;
};

class RecordWindow : public Form
{
public:
    explicit RecordWindow(const QString &name, RecordWindowSpec spec);
    ~RecordWindow() override;

    const RecordWindowSpec &spec() const { return m_spec; }
    // The tab number passed to every framework call; 0 for windows without tabs.
    int CurrentTab() const { return m_currentTab; }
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

    // The main window: the source of every toolbar's pictures, and the window Return shows again.
    static void setMainWindow(std::function<Form &()> mainWindow);
    // The master database that the default recordsets are opened on.
    static void setMasterDatabase(std::function<Connection &()> database);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;

    // --- What a window adds to the cycle ---
    // The common set-up of a loading window: caption, size, five-panel status bar.
    virtual void setUpWindow();
    virtual void fillLists(int tab) { Q_UNUSED(tab); }
    // Values a new record starts with; set while the tab's mode is still viewing or empty.
    virtual void newRecordDefaults(int tab) { Q_UNUSED(tab); }
    virtual std::unique_ptr<Recordset> openTabRecordset(int tab);
    virtual void copyRecordToFields(int tab, Recordset &rs);
    // Writes the tab's record; False leaves the record in its edit mode.
    virtual bool UpdateFields(int tab);
    // The window's own checks on Save, after the field rules.
    virtual bool windowChecks(int tab)
    {
        Q_UNUSED(tab);
        return true;
    }
    // Shows the record after a successful write.
    virtual void afterSave(int tab);
    // Toolbar keys and menu commands beyond the cycle: "print", "search", "findnext", "help",
    // "exit".
    virtual void toolbarCommand(const QString &key) { Q_UNUSED(key); }
    // The main window's Exit; False when it stopped.
    virtual bool exitCommand() { return true; }
    // Key presses of bound fields (Enter as Tab and the type-ahead lists hook in here).
    virtual void fieldKeyPress(Control &field, int &keyAscii)
    {
        Q_UNUSED(field);
        Q_UNUSED(keyAscii);
    }
    // The first field of a tab that New and Modify put the focus on.
    virtual Control *firstField(int tab);
    // Tab switch with the tab selected before; an entry being edited is never left.
    virtual void tabSwitched(int previousTab);

    void setCurrentTab(int tab) { m_currentTab = tab; }
    Control &fieldControl(const FieldBinding &b) const;
    void setRecordset(int tab, std::unique_ptr<Recordset> rs);
    // The field-change rule of step 2.
    void markChanged();

private:
    void wireCycle();
    void startEdit(int mode, bool clear);

    RecordWindowSpec m_spec;
    int m_currentTab = 0;
    std::array<std::unique_ptr<Recordset>, 4> m_recordsets;
};

} // namespace zentrak
