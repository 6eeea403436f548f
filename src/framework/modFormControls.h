#pragma once

// Field rules, field validation and the prompts of the edit cycle, shared by every record window.
//
// The rules of a window live in the control database's table FormFieldsDisabled, one row per entry
// control: its tab, its switching code (DisableOn), its maximum length, the order and name that
// validation uses, its help context and tool tip. LoadFieldsDisabled reads a window's rows into the
// field table below; EnableDisableFormFields locks, unlocks and colours a tab's controls from it
// for the tab's edit mode; ClearFormFields empties a tab's controls; ValidFields reads the table
// again on Save and checks every field that the mode requires.

#include <QString>
#include <array>
#include <functional>

namespace zentrak {

class Connection;
class Control;
class Form;
class Recordset;
class Variant;

// --- The field table: the rows of the window that loaded its rules last, at positions 1 to
// gintFieldCount, in the order they were entered into the control database (the first row that
// names a control is the one that counts). A row without a tab number applies to every tab, as a
// negative one does.
constexpr int kMaxFieldRows = 500;
extern std::array<QString, kMaxFieldRows + 1> gstrFieldName;
extern std::array<int, kMaxFieldRows + 1> gintDisableOn;
extern std::array<int, kMaxFieldRows + 1> gintFieldTab;
extern int gintFieldCount;

// The control database the rules are read from (the program's open control database).
void setFieldRulesDatabase(Connection *db);
Connection &fieldRulesDatabase();

// --- Record prompts ---
// "Record n of m" for the tab in the window's status bar, or "Dataset is Empty".
void rtnShowRecordPosition(Form &window, int tab);
QString recordPositionText(int tab);
// Asks before unsaved changes are dropped; True lets the command go on (and clears the flag).
bool rtnAbandonChanges(Form &window, int tab, const QString &prompt);
// Asks, deletes the current row and moves to the next one (the previous one at the end). The tab's
// record count and number are read again, so the position shown afterwards is right. A delete that
// another user's work stopped after a lost answer raises AnotherUsersWork
// (AnotherUsersWorkUnderKey), the row kept and showing what is stored.
bool rtnDeleteRecord(Recordset *rs, int tab, const QString &prompt);
// After the current row of the tab's recordset left it (the user's delete, or a row found gone):
// the row after it becomes current, or the one before it where it was the last; the tab's
// bookmark, record count and number follow, and a recordset left without rows puts the tab in
// mode 4 (no records).
void moveOffDeletedRow(Recordset &rs, int tab);
void rtnNoRecordsMessage();

// --- Field rules ---
// Reads the window's rules into the field table; they are then the rules of fieldRulesWindow().
void LoadFieldsDisabled(Form &window);
// The window whose rules the field table holds (null before any load, or once it is gone).
const Form *fieldRulesWindow();
// Empties the field table for a window that has no rules to read.
void clearFieldRules(Form &window);
void EnableDisableFormFields(Form &window, bool enable, int tab, bool tabStop);
void ClearFormFields(Form &window, int tab);
void SetToolTipText(Form &window, const QString &controlName, const QString &toolTip);
void SetHelpContextID(Form &window, const QString &controlName, int helpContextID);
// A text box's size from its rule; a date field takes none (see isDateField).
void SetMaxLength(Form &window, const QString &controlName, const Variant &size);
// A field of the window that holds a date (bound as a date, or marked as holding one): its rule's
// size neither cuts what is typed nor refuses it, since every date form the program reads ("Dec 12,
// 2024", "Wednesday, September 30, 2026") is longer than the date it stands for, and a cut one
// reads as another date ("Dec 12, 20"); the date reading alone decides.
bool isDateField(const Form &window, const QString &controlName);
bool rtnCtlIsField(const Control &control);
bool rtnCtlUsesEnabled(const Control &control);
bool rtnCtlBackColor(const Control &control);
// The first row of the field table that names the control, or 0.
int firstFieldRow(const QString &controlName);

// --- Field validation ---
bool ValidFields(Form &window, int tab);
bool ErrorField(Control &control, bool required, const QString &description, int size);

// A window's tab change while an entry may be in edit: an entry being modified or added is never
// left (a beep, and its tab comes back). `modeOf` gives a tab's edit mode. Returns true when the
// newly selected tab is to be shown.
bool rtnAllowTabSwitch(Control &tabs, int previousTab, int tabCount, bool editPending,
                       const std::function<int(int)> &modeOf);

} // namespace zentrak
