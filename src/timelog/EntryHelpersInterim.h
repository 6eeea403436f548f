#pragma once

// Entry helpers and window set-up that the main window needs before the framework's own versions
// exist. Each routine keeps the name and the contract the framework gives it, so the main window
// switches over by dropping the namespace.

#include "vb/Variant.h"

#include <QList>
#include <QString>

namespace zentrak {

class Control;
class Form;

namespace interim {

// Enter moves on to the next field (the key is swallowed); other keys pass.
void rtnTextKeyPress(int &keyAscii, Control &field);
// Selects the whole text of the active control when its window is shown.
void rtnSelectAllText();
// Enter moves on; printable keys search the list's items by prefix (a pause of a second or another
// list starts a new search); the key never reaches the list.
void rtnComboKeyPress(Control &combo, int &keyAscii);
// Completes the text field from the first hidden-list entry that begins with its text, selecting
// the completed tail.
void rtnTypeOMatic(Control &field, Control &list);
// Fills the hidden list with the distinct non-empty values of the column, in order, trimmed. A
// query without rows leaves the list as it was.
void LoadDistinctList(const QString &table, const QString &column, Control &list);
// Fills the drop-down list from the query (values bound to its "?" placeholders): the first item
// when given (item data -1 when it begins with "<"), then one item per row with text. Returns 0, or
// -1 when the query fails or returns no rows.
int FillComboBox(Control &combo, const QString &sql, const QList<Variant> &params,
                 const QString &idColumn, const QString &textColumn,
                 const QString &firstItem = QString());
// Selects the item whose item data is the value, with the tab's edit mode held at 0. Null clears
// the selection (0); no match or no number clears it too (-1).
int SetComboElement(Control &combo, const Variant &value, int tab);
// The selected item's item data, or Empty when nothing is selected.
Variant GetComboValue(Control &combo);
// The common load step: caption, size (1: 9630 by 7260 twips), centring, five status panels,
// bookmarks emptied, the load logged, the Help menu for the help file and web links.
void rtnFormSetup(Form &window, int size);
// Shows mnuDocuments when the program's documentation file exists.
bool rtnShowDocumentsMenu(Form &window);

} // namespace interim
} // namespace zentrak
