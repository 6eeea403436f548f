#pragma once

// The user at the framework's search dialog, as a test plays it: the dialog is shown modally by the
// code under test, so the answer is queued first and given from inside the dialog's own loop.

#include <QString>
#include <QStringList>
#include <functional>

namespace zentrak {
class SearchScreen;
}

namespace zentrak::test {

// Runs `user` once the search dialog is up modally, with the dialog made the active window (focus
// moves only inside the active window, and on a loaded machine the platform may not have activated
// it yet); fails the test when the dialog never comes.
void whenSearchDialogUp(const std::function<void(SearchScreen &)> &user);

// Replaces the dialog's search text by typing `text`.
void typeSearchText(SearchScreen &dialog, const QString &text);

// How the user leaves the search dialog, besides clicking an option's button (0 to 2).
inline constexpr int kCancelSearch = -1; // the Return button, which cancels the search
inline constexpr int kEnterKey = -2;     // the Return key, in the search text

// Answers the next search dialog: the user types `typed`, then clicks the button of option
// `option` (or cancels, or presses the Return key), at once, as the window system hands it over:
// the button's release comes while the dialog still handles the focus moving to it.
// `offered`, when given, receives what the dialog offered: the caption of each option shown, "" for
// one it hides. `first` runs as soon as the dialog is up, before anything is read or typed.
void answerSearchDialog(const QString &typed, int option, QStringList *offered = nullptr,
                        const std::function<void()> &first = {});

} // namespace zentrak::test
