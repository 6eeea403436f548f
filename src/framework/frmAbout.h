#pragma once

// The About box: the program's name, version and build date, the master database's release,
// update date and location, the legal notice and company lines, and a legal warning; its buttons
// show the licence text, start the system-information program and close the box. Callers only
// show it: without blocking from the main, client and job windows, modally from the sender-details
// window, the report chooser and the database set-up window.

#include "platform/forms/Form.h"

#include <QIcon>
#include <QString>

namespace zentrak {

class frmAbout : public FormInstance<frmAbout>
{
    Q_OBJECT
public:
    frmAbout();

    void cmdOkay_Click();
    void cmdEULA_Click();
    void cmdSystem_Click();

    // Starts the system-information program named by the installation setting
    // "SystemInfoProgram" (a program name found on the search path, or a full path); when there is
    // none or it cannot be started, says "System Information Is Unavailable At This Time".
    static void StartSysInfo();

protected:
    void Form_Load() override;
};

// The program's icon: the application window icon when one is set, else the program's own drawn
// icon. Reading it never loads a window.
QIcon ProgramIcon();

// The licence text of the program folder ("License.txt" in any letter case), or "" when there is
// none.
QString LicenseFile();

// The legal notice of the program's version information ("; " separates its lines).
QString LegalCopyright();

} // namespace zentrak
