#pragma once

#include "platform/forms/Form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zentrak {

// The forced log-off: tells the user why, counts 30 seconds down and then closes every file and
// database and unloads every window. The caller puts the message into gstrMsg and shows the window
// modally; the modal show returns once the log-off is done.
class frmLogoff : public FormInstance<frmLogoff>
{
    Q_OBJECT
public:
    frmLogoff();

    QLabel *lblMessage = nullptr;
    QPushButton *cmdLogoff = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    Control *Timer1 = nullptr;

    void Timer1_Timer();
    void cmdLogoff_Click();

    // True once a log-off has closed everything (it holds for the rest of the run).
    static bool loggedOff();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;
    void Form_Unload(bool &cancel) override;

private:
    void requestLogOff();
    void LogOff();

    bool m_logOffQueued = false;
};

} // namespace zentrak
