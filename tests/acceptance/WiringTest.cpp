// The main window reaches the windows and checks above its layer only through the links the
// program's wiring sets: each command gets there, and none is left unwired.
#include "MainWindowFixture.h"

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace zentrak::test {
namespace {

class WiringTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
    }
    void trigger(const char *menu) { ctl(QLatin1String(menu)).as<QAction>()->trigger(); }
};

TEST_F(WiringTest, PrintAndSetUpOpenTheirWindows)
{
    MainMenu &w = showMainWindow();
    const struct
    {
        void (MainMenu::*command)();
        const char *window;
    } cases[] = {{&MainMenu::mnuPrint_Click, "frmReports"},
                 {&MainMenu::mnuSetup_Click, "frmSetup"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        // The report chooser is modal: it is looked at, then closed, from inside its own loop.
        bool shown = false;
        QElapsedTimer waited;
        waited.start();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            Form *opened = Form::findLoaded(QLatin1String(c.window));
            shown = opened && opened->isVisible();
            if (shown || waited.elapsed() > 10000) {
                watch.stop();
                if (opened)
                    opened->Unload();
            }
        });
        watch.start(10);
        (w.*c.command)();
        while (watch.isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(shown);
        EXPECT_EQ(Form::findLoaded(QLatin1String(c.window)), nullptr);
    }
}

TEST_F(WiringTest, UpdateCommandsAndTheTimerAreWired)
{
    MainMenu &w = showMainWindow();
    MainMenuLinks &links = mainMenuLinks();
    const MainMenuLinks wired = links;
    // An empty link would leave its command silently dead.
    EXPECT_TRUE(MainMenu::Timer1Hook);
    EXPECT_TRUE(wired.checkAutoUpdates);
    EXPECT_TRUE(wired.checkForUpdates);
    EXPECT_TRUE(wired.setAutoUpdates);

    // The commands reach them, the automatic-update item with the window's own item.
    int checks = 0;
    QList<QAction *> items;
    links.checkForUpdates = [&checks] { ++checks; };
    links.setAutoUpdates = [&items](QAction *item) { items << item; };
    trigger("mnuUpdateCheck");
    trigger("mnuAutoUpdate");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(items, QList<QAction *>{w.mnuAutoUpdate});
    links = wired;
}

} // namespace
} // namespace zentrak::test
