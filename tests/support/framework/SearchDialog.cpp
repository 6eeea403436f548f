/*
 * Plays the user at the search dialog. whenSearchDialogUp waits through whenReady for the dialog
 * to be shown modally. answerSearchDialog reads the offered options, types the text, queues the
 * leaving key or click, and pumps events until the program has taken it.
 */
#include "support/framework/SearchDialog.h"

#include "framework/SearchScreen.h"
#include "support/TypingAhead.h"
#include "support/WhenReady.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zentrak::test {

void whenSearchDialogUp(const std::function<void(SearchScreen &)> &user)
{
    whenReady([] { return SearchScreen::loaded() && SearchScreen::instance().isModalShown(); },
              [user] {
                  SearchScreen &d = SearchScreen::instance();
                  QApplication::setActiveWindow(&d);
                  user(d);
              });
}

void typeSearchText(SearchScreen &dialog, const QString &text)
{
    auto *edit = dialog.control(QStringLiteral("SearchText")).as<QLineEdit>();
    edit->clear();
    QTest::keyClicks(edit, text);
}

void answerSearchDialog(const QString &typed, int option, QStringList *offered,
                        const std::function<void()> &first)
{
    if (offered)
        offered->clear();
    whenSearchDialogUp([=](SearchScreen &d) {
        if (first)
            first();
        // There are three option buttons, 0 to 2. A hidden one adds an empty string, so list
        // positions match option numbers.
        if (offered)
            for (int i = 0; i < 3; ++i)
                *offered << (d.control(QStringLiteral("cmdOption"), i).Visible()
                                 ? d.SearchLabel(i).Caption()
                                 : QString());
        typeSearchText(d, typed);
        // Negative options pick the Return key or the cancel button; any other value is taken as
        // an option button's index.
        if (option == kEnterKey)
            typeAhead(QStringLiteral("\r"));
        else if (option == kCancelSearch)
            clickAhead(d.control(QStringLiteral("cmdReturn")).widget());
        else
            clickAhead(d.control(QStringLiteral("cmdOption"), option).widget());
        letTheProgramTakeIt();
        // Still visible after the answer: fail the test, and close the dialog through its own
        // cancel handler so the modal loop ends.
        if (SearchScreen::loaded() && SearchScreen::instance().isVisible()) {
            ADD_FAILURE() << "the search dialog is still up after the user answered it";
            SearchScreen::instance().cmdReturn_Click();
        }
    });
}

} // namespace zentrak::test
