#pragma once

// The client and project picker shown before the project summary: the user narrows the report to
// one client or one project. Its Print button leaves the choice in gintResponse (minus a project's
// ID, a client's ID, or 0 for all) and closes the window; closing it otherwise leaves gintResponse
// as the report builder set it.

#include "platform/forms/Form.h"

namespace zentrak {

class frmSelectClientProject : public FormInstance<frmSelectClientProject>
{
    Q_OBJECT
public:
    frmSelectClientProject();

    // Fills the project list for the selected client; `clear` empties it first.
    void LoadProjectCombo(bool clear);

    void cboClients_Click();
    void cmdPrint_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
};

} // namespace zentrak
