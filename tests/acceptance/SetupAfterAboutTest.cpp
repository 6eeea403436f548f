// The sender details window opened from the main window is the sender details window whatever was
// open before it: after the About box it has its own caption and field rules, its fields unlock,
// and Save writes.

#include "MainWindowFixture.h"

#include "app/frmSetup.h"
#include "core/Globals.h"
#include "framework/frmAbout.h"
#include "platform/forms/Toolbar.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace zentrak::test {
namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

class SetupAfterAboutTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
    }
};

TEST_F(SetupAfterAboutTest, TheSenderDetailsWindowKeepsItsOwnStateAfterTheAboutBox)
{
    const struct
    {
        const char *what;
        int aboutBoxes;
    } cases[] = {{"directly", 0}, {"after the About box", 1}, {"after two About boxes", 2}};
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MainMenu &w = showMainWindow();
        for (int i = 0; i < c.aboutBoxes; ++i) {
            w.mnuAbout_Click();
            settle();
            ASSERT_TRUE(frmAbout::loaded());
            QTest::mouseClick(frmAbout::instance().control(QStringLiteral("cmdOkay")).widget(),
                              Qt::LeftButton);
            settle();
            ASSERT_FALSE(frmAbout::loaded());
        }
        // The user goes back to the main window and picks Setup: the window system's activation
        // of the main window is still on its way while the command runs.
        w.activateWindow();
        w.mnuSetup_Click();
        settle();
        ASSERT_TRUE(frmSetup::loaded());
        frmSetup &s = frmSetup::instance();
        EXPECT_EQ(s.Caption(), QStringLiteral("Zentrak - Setup Company Information"));
        EXPECT_EQ(gstrMsgTitle, QStringLiteral("Setup Company Information"));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(s.control(QStringLiteral("txtUserAddress")).Locked());

        s.toolbar()->click(QStringLiteral("modify"));
        settle();
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_FALSE(s.control(QStringLiteral("txtUserAddress")).Locked());
        auto *address = s.control(QStringLiteral("txtUserAddress")).as<QLineEdit>();
        address->setFocus();
        address->selectAll();
        const QString typed = QStringLiteral("%1 Elm Street").arg(++saved);
        QTest::keyClicks(address, typed);
        EXPECT_TRUE(s.toolbar()->buttonEnabled(QStringLiteral("save")));
        s.toolbar()->click(QStringLiteral("save"));
        settle();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).prompt.toStdString();
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserInfo WHERE UserAddress = ?"),
                        {Variant(typed)}),
                  1);

        s.toolbar()->click(QStringLiteral("return"));
        settle();
        EXPECT_FALSE(frmSetup::loaded());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Caption(), QStringLiteral("Zentrak - Main Menu"));
        boxes.shown.clear();
    }
}

} // namespace
} // namespace zentrak::test
