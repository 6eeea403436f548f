#pragma once

// The database set-up window: the user chooses the database driver and the location of the master
// database and makes the connection. Start-up shows it modally when no database location is known
// and each time the master database fails to open. What it leaves behind is read by its caller:
// gstrDataSource (empty when no location was chosen), glngProviderType, gstrConnectString and the
// stored connection in the settings row.

#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"

#include <QString>

namespace zentrak {

// How the window is laid out for a driver, by its provider ID.
struct DriverLayout
{
    bool supported = false;  // false: the driver is refused ("not currently supported")
    long loginBackColor = 0; // back colour of the login ID field
    bool dataSource = false; // data source field and its label shown
    bool server = false;     // server field and its label shown
    bool browse = false;     // BROWSE shown
};
// 1 and 2 database files, 3 SQL Server, 4 Oracle, 5 ODBC driver; any other ID is not supported.
DriverLayout DriverLayoutFor(long providerID);

class frmDatabase : public FormInstance<frmDatabase>
{
    Q_OBJECT
public:
    frmDatabase();

    // The file-open dialog of BROWSE.
    CommonDialog CommonDialog1;

    // Window state, kept for the whole run so a later showing starts where the last one left off:
    // the provider ID last chosen (0 before the first choice), and the connection string in force
    // before the last attempt to connect (not empty only after an attempt that failed).
    static inline short mintProviderType = 0;
    static inline QString mstrOldConnect;

    void LoadFields();
    // The database file chosen in the file-open dialog, or "" when the user cancelled.
    QString GetDirectory();

    void cboDataProvider_Click();
    void cmdBrowse_Click();
    void cmdBuildConnection_Click();
    void cmdReturn_Click();
    // Return: after a failed attempt the connection in force before is opened again, and the
    // window closes only when that works (or when no attempt failed). True when it closed.
    bool mnuReturn_Click();
    void mnuAbout_Click();
    void mnuWeb1_Click();
    void mnuWeb2_Click();
    void mnuSupport_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;

private:
    void applyLayout(const DriverLayout &layout);
    // The focus after a refused or failed connection: the driver list when it is shown, else the
    // data source field.
    void focusDriverOrDataSource();
};

// Shows the set-up window modally and returns when it has closed (start-up's hook).
void ShowDatabaseSetup();

} // namespace zentrak
