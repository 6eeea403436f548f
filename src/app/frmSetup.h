#pragma once

// The sender details window: the user's name, address, company, phone, cell-phone and fax numbers,
// e-mail and web addresses, kept in the one row of the master database's table UserInfo that the
// time sheets, cover letters and envelopes print. It runs on the record-window framework with the
// single tab 0 and hides the main window while it is open.
//
// The main window's Setup command opens it without blocking:   frmSetup::instance().Show();
// (the load step hides the main window; Return shows it again and unloads this window).

#include "framework/RecordWindow.h"
#include "platform/forms/Form.h"

#include <QString>
#include <functional>

namespace zentrak {

class frmSetup : public FormInstance<frmSetup, RecordWindow>
{
public:
    frmSetup();

    // The query the window edits; its first row is the one shown.
    static const QString kUserInfoSQL;

    // --- The window's own menu commands (the record commands are the framework's) ---
    void mnuAbout_Click();
    void mnuContents_Click();
    void mnuWeb1_Click();
    void mnuWeb2_Click();
    void mnuSupport_Click();

    // Shows the About box modally. Set where the About box is wired in; empty, About does nothing.
    static inline std::function<void()> showAboutBox;

    // The window offers no delete: the row is the sender's details.
    void cmdDelete() override {}

protected:
    void Form_Load() override;
    // A stored row shows the first row again: the one the time sheets and letters print.
    void afterSave(int tab) override;
    // An open report chooser goes with the window.
    void returning() override;
    void toolbarCommand(const QString &key) override;
};

} // namespace zentrak
