#pragma once

#include "forms/Form.h"

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

namespace zentrak {

// The main window: the program's hub. It also hosts the database labels and the timer of the
// periodic database check.
class MainMenu : public FormInstance<MainMenu>
{
    Q_OBJECT
public:
    MainMenu();

    // At the foot of the window: the kind of database location, and the location.
    std::array<QLabel *, 2> lblDatabase{};
    // Fires every 65,535 ms, also while the window is hidden.
    QTimer *Timer1;

    QMenuBar *menuBar;
    QMenu *mnuHelp;
    QAction *mnuContents;
    QAction *mnuIndex;
    QAction *mnuSearchHelp;
    QAction *mnuD30;
    QAction *mnuUpdateCheck;
    QAction *mnuAutoUpdate;
    QAction *mnuSupport;
    QAction *mnuWeb1;
    QAction *mnuWeb2;
    QAction *mnuD31;
    QAction *mnuAbout;

    // What a tick of Timer1 runs while no record has unsaved changes.
    static inline std::function<void()> Timer1Hook;

    void mnuExit_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;

private:
    void Timer1_Timer();
};

} // namespace zentrak
