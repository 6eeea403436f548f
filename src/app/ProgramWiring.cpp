#include "app/ProgramWiring.h"

#include "app/Module1.h"
#include "app/frmDatabase.h"
#include "app/frmSetup.h"
#include "app/modUpdates.h"
#include "clients/frmClients.h"
#include "core/CommonRoutines.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "framework/modFormControls.h"
#include "jobsearch/JobSearchReports.h"
#include "reports/modReports.h"
#include "timelog/MainMenu.h"

#include <QLabel>

namespace zentrak {

void WireProgram()
{
    startupSteps().OpenControlDatabase = [] { return OpenControlDatabase(); };
    startupSteps().rtnOpenNetworkDatabase = [] { return rtnOpenNetworkDatabase(); };
    startupHooks().showDatabaseSetup = [] { ShowDatabaseSetup(); };
    startupHooks().testDatabaseStatus = [] { TestDatabaseStatus(); };
    startupHooks().activatePrevInstance = [] { ActivatePrevInstance(); };
    startupHooks().showDatabaseLabel = [](int index, const QString &caption) {
        MainMenu::instance().lblDatabase.at(index)->setText(caption);
    };
    // The master connection must be closed before the process ends: the ODBC driver cannot be
    // torn down with a connection still open.
    addDatabaseCloser([] { CloseMasterDatabase(); });
    setFieldRulesDatabase(&gdbControlDB);
    RegisterJobSearchReports();
    RecordWindow::setMainWindow([]() -> Form & { return MainMenu::instance(); });
    MainMenu::Timer1Hook = [] { TestDatabaseStatus(); };
    MainMenuLinks &links = mainMenuLinks();
    links.showClients = [] { frmClients::instance().Show(); };
    links.showReports = [] { ShowReportMenu(QStringLiteral("MainMenu")); };
    links.showSetup = [] { frmSetup::instance().Show(); };
    links.checkForUpdates = [] { mnuUpdateCheck_Click(false); };
    links.checkAutoUpdates = [](QAction *item) { rtnCheckAutoUpdates(item); };
    links.setAutoUpdates = [](QAction *item) { rtnSetAutoUpdates(item); };
    RecordWindow::setMasterDatabase([]() -> Connection & { return gcnnMaster; });
    setEventErrorHook([](const QString &handler, const std::exception &error) {
        if (auto *vb = dynamic_cast<const VbError *>(&error))
            UnexpectedError(handler, *vb);
        UnexpectedError(handler, error);
    });
}

} // namespace zentrak
