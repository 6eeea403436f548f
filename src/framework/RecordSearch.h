#pragma once

// The one Search and Find Next of every record window that searches (the main window's logs, the
// client window's pages, the job applications). A window says what is its own: the captions of the
// search dialog's options for the tab, how an option turns the typed text into a criterion, and a
// few options below; the steps themselves live here.
//
// Both work on the tab's open recordset with its own Find; a criterion is never turned into SQL.
// Whatever the outcome, the recordset stands either on the row found or on the row that was on
// display: a find that lands nowhere, or a criterion the recordset cannot use (one left by another
// window names columns this one lacks), puts the recordset back on the saved row before returning,
// so a later Modify and Save write the row on screen and no other.
//
//   RecordSearchTarget t{*this, tab, recordset(tab), [this, tab] { DisplayFields(tab); }};
//   SearchRecords(t, {"Search for Date", "", ""}, [](int option, const QString &text) {
//       return DateOnOrAfter(QStringLiteral("Date"), text);
//   }, QStringLiteral("MainMenu:FindRecords"));
//   FindNextRecord(t, {.redisplayOnMiss = true}, QStringLiteral("MainMenu:FindNext"));

#include "framework/SearchScreen.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace zentrak {

class Form;
class Recordset;

// What a search works on: the window (its status bar and message title), the tab's slot of the
// shared edit state, the tab's open recordset and the window's display of the tab's current row.
struct RecordSearchTarget
{
    Form &window;
    int tab;
    Recordset *recordset;
    std::function<void()> display;
};

// How a search or a Find Next ended.
enum class FindOutcome {
    Found,       // the recordset stands on the row found
    NotFound,    // nothing matched; the recordset is back on the row on display
    Unusable,    // the criterion names a column the recordset lacks, or cannot be evaluated
    NoCriterion, // no search yet, or the user cancelled the dialog or typed nothing
    Stopped,     // the user kept unsaved changes
};

// Builds the criterion of an option from the typed text (as the dialog leaves it: apostrophes
// doubled, "*" turned into the wildcard); no value when the text does not make one (a date option
// given no date), which ends the search as a criterion the recordset cannot evaluate does.
using CriterionBuilder = std::function<std::optional<QString>(int option, const QString &text)>;

// Search: the abandon-changes question; the dialog with the tab's captions (an empty caption
// hides its option; all three empty shows no dialog and just shows the row again); "Searching..."
// with the hourglass; the criterion of the option pressed into gstrFindCriteria; the first match
// from the first row. No match: "No information found for '" the text "'" and the hint, after a
// beep. Then the row (found, or the one on display) is shown and the status prompt emptied. A
// criterion the recordset cannot use ends at once: no message, no display. Any other error goes to
// the central handler under `procedure`.
FindOutcome SearchRecords(const RecordSearchTarget &target, const std::array<QString, 3> &captions,
                          const CriterionBuilder &criterion, const QString &procedure);

// What differs between the windows' Find Next.
struct FindNextOptions
{
    // The row on display is shown again when nothing later matches.
    bool redisplayOnMiss = false;
    // A criterion the recordset cannot use beeps (else it changes nothing, silently).
    bool beepOnUnusable = false;
    // A recordset standing past its last row starts again at its first.
    bool wrapFromEnd = false;
};

// Find Next: nothing without a criterion; otherwise the first match after the row on display,
// shown. No later match (also on the last row) beeps and keeps the row on display.
FindOutcome FindNextRecord(const RecordSearchTarget &target, const FindNextOptions &options,
                           const QString &procedure);

// --- Criteria the windows build from the typed text ---
// "column >= #MM/DD/YYYY#"; no value when the text is no date.
std::optional<QString> DateOnOrAfter(const QString &column, const QString &text);
// "column >= n" with the text read as the runtime reads numbers ("12,345" is 12345); no value when
// the text is no number.
std::optional<QString> NumberAtLeast(const QString &column, const QString &text);
// "column LIKE '*text*'": the text anywhere in the column.
QString Contains(const QString &column, const QString &text);

// The search text as the user typed it, for a message: the doubled apostrophes single again.
QString SearchTextAsTyped(const QString &searchText);

} // namespace zentrak
