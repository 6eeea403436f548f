#include "support/framework/SearchDialog.h"

#include "framework/SearchScreen.h"
#include "support/WhenReady.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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
        if (offered)
            for (int i = 0; i < 3; ++i)
                *offered << (d.control(QStringLiteral("cmdOption"), i).Visible()
                                 ? d.SearchLabel(i).Caption()
                                 : QString());
        typeSearchText(d, typed);
        if (option < 0)
            d.cmdReturn_Click();
        else
            QTest::mouseClick(d.control(QStringLiteral("cmdOption"), option).widget(),
                              Qt::LeftButton);
    });
}

} // namespace zentrak::test
