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
#include "jobsearch/frmCover.h"
#include "reports/modReports.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include "core/Globals.h"
#include "platform/data/ConnectionString.h"

#include <QLabel>

namespace zentrak {

namespace {

// A path or server name as the connection names it: the location line may come upper-cased, and
// capitals name another file on a file system that tells them apart.
QString asItIs(const QString &caption)
{
    QStringList known{gstrDataSource, gstrNDir};
    try {
        const QList<ConnectionPair> pairs = parseConnectionString(gstrConnectString);
        known << connectionValue(pairs, QStringLiteral("Server"))
              << connectionValue(pairs, QStringLiteral("Data Source"));
    } catch (const VbError &) {
    }
    for (const QString &k : std::as_const(known))
        if (!k.isEmpty() && k.compare(caption, Qt::CaseInsensitive) == 0)
            return k;
    return caption;
}

// On one line, elided in the middle where it is too long, the whole text in the tooltip.
void showWhole(QLabel *label, const QString &text)
{
    label->setWordWrap(false);
    label->setToolTip(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
}

} // namespace

void WireProgram()
{
    startupSteps().OpenControlDatabase = [] { return OpenControlDatabase(); };
    startupSteps().rtnOpenNetworkDatabase = [] { return rtnOpenNetworkDatabase(); };
    startupHooks().showDatabaseSetup = [] { ShowDatabaseSetup(); };
    startupHooks().testDatabaseStatus = [] { TestDatabaseStatus(); };
    startupHooks().activatePrevInstance = [] { ActivatePrevInstance(); };
    startupHooks().showDatabaseLabel = [](int index, const QString &caption) {
        showWhole(MainMenu::instance().lblDatabase.at(index), asItIs(caption));
    };
    // The master connection must be closed before the process ends: the ODBC driver cannot be
    // torn down with a connection still open.
    addDatabaseCloser([] { CloseMasterDatabase(); });
    setFieldRulesDatabase(&gdbControlDB);
    RegisterJobSearchReports();
    RecordWindow::setMainWindow([]() -> Form & { return MainMenu::instance(); });
    MainMenu::Timer1Hook = [] {
        // While the retry box of a lost connection waits for its answer, the check would only
        // find the same loss again.
        if (!RestoringMasterConnection())
            TestDatabaseStatus();
    };
    MainMenuLinks &links = mainMenuLinks();
    links.showClients = [] { frmClients::instance().Show(); };
    links.showReports = [] { ShowReportMenu(QStringLiteral("MainMenu")); };
    links.showSetup = [] { frmSetup::instance().Show(); };
    // The main window stays hidden while the job-application window is open.
    links.showCover = [] {
        frmCover::instance().Show();
        MainMenu::instance().Hide();
    };
    links.showComments = [] { frmComments::instance().Show(); };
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
