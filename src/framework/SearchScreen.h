#pragma once

// The search dialog of the record windows: the user types a search argument and presses one of up
// to three options. The caller labels the options, shows the dialog modally and builds its own
// criterion from the two results; the dialog knows nothing of tables or fields.
//
//   SearchScreen::instance().SearchLabel(0).setCaption("Search for Company Name");
//   SearchScreen::instance().SearchLabel(1).setCaption("Search for Date");
//   SearchScreen::instance().SearchLabel(2).setCaption("");   // hides the third option
//   SearchScreen::instance().Show(true);
//   if (!gstrSearchText.isEmpty()) ... search by gintSearchOption ...

#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"

#include <QString>

namespace zentrak {

// The search argument, ready to stand between single quotes in SQL text or a Find criterion: each
// "'" doubled, each "*" replaced by the database's wildcard. Empty when the search was cancelled or
// nothing was typed.
extern QString gstrSearchText;
// The option pressed (0, 1 or 2); a cancelled search leaves the earlier value.
extern int gintSearchOption;
// The criterion of the last search in any window ("Date >= #01/15/2024#"), in the recordset's
// criterion syntax; every window's Find Next reads whichever search wrote it last. Empty until the
// first search of the run.
extern QString gstrFindCriteria;

// The search argument for the typed text: every apostrophe doubled (so a name such as O'Brien is
// found, and the text can never end the quoted value early), then every "*" replaced by the text of
// the wildcard (an empty wildcard removes the asterisks).
QString SearchArgument(const QString &typed, const Variant &wildcard);

class SearchScreen : public FormInstance<SearchScreen>
{
    Q_OBJECT
public:
    SearchScreen();

    // The caption of option i (0 to 2); an empty caption hides the option.
    Control &SearchLabel(int i) const { return control(QStringLiteral("SearchLabel"), i); }

    void cmdOption_Click(int index);
    void cmdReturn_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;
};

} // namespace zentrak
