/*
 * Builds the program's connection to the MariaDB test server from that server's environment, and
 * opens the master connection on it.
 */
#include "support/ServerDatabase.h"

#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"

namespace zentrak::test {

void storeMariaDbTestConnection(QString &database, const QString &name)
{
    database = name;
    // A nonzero result fails the test fatally, and openMariaDbTestDatabase then stops through
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(BuildConnectString(5, database, mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD"),
                                 mariaDbTestServer(),
                                 mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER")),
              0);
}

void openMariaDbTestDatabase()
{
    QString database;
    ASSERT_NO_FATAL_FAILURE(storeMariaDbTestConnection(database));
    // An already open master connection is closed first, so Open starts afresh on the new string.
    if (gcnnMaster.State() == adStateOpen)
        gcnnMaster.Close();
    gcnnMaster.Open(gstrConnectString);
    SetSQLGlobals();
}

} // namespace zentrak::test
