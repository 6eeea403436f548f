#pragma once

#include <QString>

namespace zentrak {

class Recordset;

// Actions of DataControl.
enum DataAction { daLoad = 0, daFirst = 1, daPrior = 2, daNext = 3, daLast = 4 };

// Moves the tab's recordset and keeps the tab's record number, record count and bookmark. Returns
// "Record n of m" (numbers grouped as "#,##0"), or "" when the recordset has no rows, in which case
// the tab's count and number are 0 and its edit mode is 4. Moving past either end beeps and stays
// on the first or last record. Actions 5 to 9 and negative ones move nothing; 10 and above are a
// fault of the caller and go to the central error handler.
QString DataControl(int action, Recordset *rs, int tab);

// "1,234": whole numbers as the pattern "#,##0;-#,##0" shows them.
QString formatRecordNumber(long n);

} // namespace zentrak
