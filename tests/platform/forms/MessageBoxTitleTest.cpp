// A message box given the program's shared title carries the title of the window it belongs to,
// the active one, whatever another window or task left in the shared title.

#include "platform/forms/Form.h"
#include "platform/forms/MessageBox.h"
#include "support/Doubles.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace zentrak::test {
namespace {

class MessageBoxTitle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setMessageBoxService(&boxes);
        setSharedMessageTitle([this] { return shared; });
    }
    void TearDown() override
    {
        setSharedMessageTitle({});
        setMessageBoxService(nullptr);
    }
    QString titleOf(const QString &given)
    {
        MsgBox(QStringLiteral("text"), vbOKOnly, given);
        return boxes.shown.last().title;
    }

    ScriptedMessageBoxes boxes;
    QString shared;
};

TEST_F(MessageBoxTitle, BoxesTakeTheActiveWindowsTitle)
{
    // No window of the program active yet (start-up): the shared title as it stands.
    shared = QStringLiteral("Zentrak - Initialization");
    EXPECT_EQ(titleOf(shared), shared);

    Form main(QStringLiteral("MainMenu"));
    main.setMessageTitle(QStringLiteral("Main Menu"));
    main.Show();
    QApplication::processEvents();
    ASSERT_EQ(Form::activeForm(), &main);

    // A task left its own title behind: a box of the main window still says "Main Menu".
    shared = QStringLiteral("Zentrak - Checking for Updates");
    EXPECT_EQ(titleOf(shared), QStringLiteral("Main Menu"));
    // A title given apart from the shared one is the caller's choice.
    EXPECT_EQ(titleOf(QStringLiteral("Zentrak")), QStringLiteral("Zentrak"));

    // Another window active: its own title.
    Form other(QStringLiteral("frmOther"));
    other.setMessageTitle(QStringLiteral("Setup Company Information"));
    other.Show();
    QApplication::processEvents();
    ASSERT_EQ(Form::activeForm(), &other);
    EXPECT_EQ(titleOf(shared), QStringLiteral("Setup Company Information"));

    // A window with no message title of its own leaves the shared title.
    Form plain(QStringLiteral("frmPlain"));
    plain.Show();
    QApplication::processEvents();
    ASSERT_EQ(Form::activeForm(), &plain);
    EXPECT_EQ(titleOf(shared), shared);
}

} // namespace
} // namespace zentrak::test
