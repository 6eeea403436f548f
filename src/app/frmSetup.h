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

    // --- Menu commands ---
    void mnuNew_Click();
    void mnuModify_Click();
    void mnuSave_Click();
    void mnuCancel_Click();
    // False when the user kept unsaved changes and the window stays.
    bool mnuReturn_Click();
    void mnuAbout_Click();
    void mnuContents_Click();
    void mnuWeb1_Click();
    void mnuWeb2_Click();
    void mnuSupport_Click();

    // --- Records ---
    void LoadFields() override;
    void DisplayFields(int tab) override;

    // Shows the About box modally. Set where the About box is wired in; empty, About does nothing.
    static inline std::function<void()> showAboutBox;

    // The framework's commands run the window's own.
    void cmdNew() override { mnuNew_Click(); }
    void cmdModify() override { mnuModify_Click(); }
    bool cmdSave() override;
    void cmdCancel() override { mnuCancel_Click(); }
    // The window offers no delete.
    void cmdDelete() override {}
    bool cmdReturn() override { return mnuReturn_Click(); }

protected:
    void Form_Load() override;
    void setUpWindow() override;
    // Writes the fields into the current row (modifying) or a new row (adding) and shows the row
    // again. False when the database refused the row: the window stays in its mode with the typed
    // values, and the user has been told.
    bool UpdateFields(int tab) override;
    void toolbarCommand(const QString &key) override;
    void fieldKeyPress(Control &field, int &keyAscii) override;
};

} // namespace zentrak
