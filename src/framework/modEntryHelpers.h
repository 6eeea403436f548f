#pragma once

// The entry behaviour every window shares: Enter moves to the next field, a text field selects its
// text on focus, drop-down lists find their item as the user types, free-text fields complete
// themselves from the values stored in their column, ID lists are filled, set and read by row ID,
// and new records get the largest stored ID plus one.

#include "platform/vb/Variant.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zentrak {

class Control;

// The type-ahead search of the drop-down lists: one for the whole program.
struct ComboSearch
{
    double dblLastKeyTime = 0; // Timer() at the last key handled, seconds since midnight
    QString strSearchText;     // the text typed so far
    quintptr lngHwnd = 0;      // the list being searched
};
extern ComboSearch gtypComboSearch;

// Key handler of text fields: Enter (13) becomes a move to the next field; Backspace (8) after the
// first character becomes Left arrow and Delete. The key code is then 0. `field` is the window's
// active control (null: the control that has the focus).
void rtnTextKeyPress(int &keyAscii, Control *field = nullptr);
void rtnTextKeyPress(int &keyAscii, Control &field);
// Selects the whole text of the active control once its window is shown.
void rtnSelectAllText();
// Key handler of drop-down lists: Enter moves to the next field; characters 32 to 127 search the
// list for the first item beginning with the text typed within the pause ("Key Press Time") and
// never reach the list (a locked list takes them as a locked field does: nothing changes); other
// keys pass.
void rtnComboKeyPress(Control &combo, int &keyAscii);
// The pause of the type-ahead search in seconds: with 0 the stored setting (written as 1 when
// missing), otherwise the new pause, which is stored. gintResponse: whether the value was found,
// then whether a write succeeded.
int rtnKeyPressTime(int newPause);
// The settings key that holds "Key Press Time": "SOFTWARE\<company>\<program>\<version>".
QString KeyPressTimeKey();
// Completes the text field from the hidden list: the first item beginning with the text replaces
// it, in the item's letter case, with the completed tail selected.
void rtnTypeOMatic(Control &textField, Control &hiddenList);
// Fills the list box with the distinct values of the column ("[...]" allowed) stored in the table,
// trimmed and in order, leaving out empty values and those that sort before "!". A column without
// values leaves the list as it was.
void LoadDistinctList(const QString &table, const QString &column, Control &listBox);
// Fills the drop-down list from the query: the first item when given (item data -1 when it begins
// with "<", else 0), then each row's trimmed text with its ID (when an ID column is given) in the
// item data. Values typed by the user go in as `params`, bound to the query's "?" placeholders.
// 0 when filled; -1 when the query failed or returned no rows (the items added so far stay).
int FillComboBox(Control &combo, const QString &sql, const Variant &idColumn,
                 const QString &textColumn, const Variant &firstItem,
                 const QList<Variant> &params = {});
// Selects the item whose item data is the ID, with the tab's edit mode held at 0 meanwhile.
// Null clears the selection (0); an ID that no item carries, or that is no number, clears it too
// (-1).
int SetComboElement(Control &combo, const Variant &id, int tab);
// The selected item's ID, or Empty when nothing is selected.
Variant GetComboValue(Control &combo);
// The largest ID stored in the table plus one; 1 for an empty table.
long GenerateID(const QString &table, const QString &idColumn);
// True when the check box is ticked (not when clear or greyed).
bool IsChecked(Control &checkBox);

// The one reading of an amount in an entry field (a money amount, a bill rate, an order's dollars
// or hours, a meal's cost), as typed or as the fields show amounts: an optional sign or
// parentheses for a negative amount, an optional "$", digits with commas only between groups of
// three, and at most one decimal point, blanks around ("$1,234.50", "($3.50)", "-$2", "12.5",
// ".5"). Empty text reads as 0. False for anything else: text that is no number ("5O.00",
// "12abc", "1.2.3", "1/2"), a comma that groups no thousands ("12,50", "1,2,3"), the runtime's
// other number forms ("&H10", "1d2", "2.5e3"), and a number no double holds; how large or how far
// below zero a field takes is the field's own rule.
bool ReadAmount(const QString &text, double &value);

// --- Dates ---
// The dates a date field takes, in every window: a log entry's week and month, a week and a month
// either side, must stay inside the calendar the date arithmetic covers, and every database the
// program keeps its rows on holds them (a server's dates begin in the year 1000).
extern const QDate kFirstEntryDate; // 01/01/1000
extern const QDate kLastEntryDate;  // 12/31/9998
bool DateWithinReach(VbDate date);
// The refusal of a date field whose text is no date or a date out of reach, naming the field as
// its field rule does: "Please enter a valid Date (MM/DD/YYYY) from 01/01/1000 to 12/31/9998".
QString EntryDateMessage(const QString &field = QStringLiteral("Date"));
// The one reading of a date field's text, as Save writes it: a calendar date within reach, in any
// form the runtime reads (a time of day typed with it is dropped); false for empty text, a time of
// day alone, text that is no date and a date out of reach.
bool ParseEntryDate(const QString &text, VbDate &date);

} // namespace zentrak
