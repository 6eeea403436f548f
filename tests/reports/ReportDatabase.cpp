/*
 * Opens the program folder's master database and its password-protected control database for each
 * report test, and closes whichever is still open afterwards. The add helpers insert rows into the
 * master database with bound parameters.
 */
#include "ReportDatabase.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Recordset.h"

namespace zentrak::test {

void ReportDatabaseTest::SetUp()
{
    ReportsTest::SetUp();
    openMasterFile();
    // The control database's password is read from the installation settings.
    gdbControlDB.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                      path("Zentrak.CFG") + QStringLiteral(";JET OLEDB:Database Password=") +
                      InstallationSetting(QStringLiteral("ControlDatabasePassword")));
}

void ReportDatabaseTest::TearDown()
{
    // Only an open connection is closed, so a connection a test already closed, or one whose open
    // failed, is left alone.
    for (Connection *c : {&gcnnMaster, &gdbControlDB}) {
        if (c->State() == adStateOpen)
            c->Close();
    }
    ReportsTest::TearDown();
}

void ReportDatabaseTest::addClient(long id, const QString &name, const QString &accountManager)
{
    // An empty account manager is stored as null, not as an empty string.
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager) "
                       "VALUES (?, -1, ?, ?)"),
        {Variant(id), Variant(name),
         accountManager.isEmpty() ? Variant::null() : Variant(accountManager)});
}

void ReportDatabaseTest::addProject(long id, long client, const QString &description,
                                    double contractHours, const QString &po)
{
    // An empty PO number is stored as null, and every project added here gets rate code 0.
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, "
                       "PONumber, ProjectHours, RateCode) VALUES (?, ?, -1, ?, ?, ?, 0)"),
        {Variant(id), Variant(client), Variant(description),
         po.isEmpty() ? Variant::null() : Variant(po), Variant(contractHours)});
}

void ReportDatabaseTest::addEntry(const QDate &date, const QString &start, const QString &end,
                                  long client, long project, const QString &activity)
{
    // Times are given as hh:mm and stored with seconds added, so 09:00 becomes 09:00:00; credit
    // hours are always 0.
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO TimeLog ([Date], StartTime, EndTime, ClientID, "
                       "ProjectID, Activity, CreditHours) VALUES (?, ?, ?, ?, ?, ?, 0)"),
        {Variant(date), Variant(start + ":00"), Variant(end + ":00"), Variant(client),
         Variant(project), Variant(activity)});
}

void ReportDatabaseTest::controlSql(const QString &sql)
{
    gdbControlDB.Execute(sql);
}

} // namespace zentrak::test
