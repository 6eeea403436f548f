#include "support/ServerDatabase.h"

#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace zentrak::test {

QString mariaDbTestSetting(const char *name)
{
    return QProcessEnvironment::systemEnvironment().value(QLatin1String(name));
}

void requireMariaDbTestServer()
{
    for (const char *name :
         {"ZENTRAK_TEST_MARIADB_SERVER", "ZENTRAK_TEST_MARIADB_PORT", "ZENTRAK_TEST_MARIADB_USER",
          "ZENTRAK_TEST_MARIADB_PASSWORD", "ODBCSYSINI"})
        ASSERT_FALSE(mariaDbTestSetting(name).isEmpty())
            << name
            << " is not set: run the tests through tools/test, which starts the "
               "MariaDB test server";
}

void openMariaDbTestDatabase()
{
    QString database = QStringLiteral("zentrak");
    ASSERT_EQ(BuildConnectString(5, database, mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD"),
                                 mariaDbTestSetting("ZENTRAK_TEST_MARIADB_SERVER") +
                                     QLatin1Char(':') +
                                     mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PORT"),
                                 mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER")),
              0);
    if (gcnnMaster.State() == adStateOpen)
        gcnnMaster.Close();
    gcnnMaster.Open(gstrConnectString);
    SetSQLGlobals();
}

} // namespace zentrak::test
