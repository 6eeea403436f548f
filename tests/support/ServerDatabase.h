#pragma once

// The MariaDB test server that tools/test starts, reached through the environment it exports.
// What only reads the environment is inline here, so the tests of the data layer (which link no
// core) use it too; the rest needs the core's connection strings.

#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace zentrak::test {

// A value of the test server's environment (ZENTRAK_TEST_MARIADB_SERVER, ..._PORT, ..._USER,
// ..._PASSWORD, ODBCSYSINI); empty when it is not set.
inline QString mariaDbTestSetting(const char *name)
{
    return QProcessEnvironment::systemEnvironment().value(QLatin1String(name));
}

// Fails the test, fatally, when the server's environment is not set, saying how to run the tests.
inline void requireMariaDbTestServer()
{
    for (const char *name :
         {"ZENTRAK_TEST_MARIADB_SERVER", "ZENTRAK_TEST_MARIADB_PORT", "ZENTRAK_TEST_MARIADB_USER",
          "ZENTRAK_TEST_MARIADB_PASSWORD", "ODBCSYSINI"})
        ASSERT_FALSE(mariaDbTestSetting(name).isEmpty())
            << name
            << " is not set: run the tests through tools/test, which starts the "
               "MariaDB test server";
}

// The server as a user types it in the database set-up window: its name, a colon, the port.
inline QString mariaDbTestServer()
{
    return mariaDbTestSetting("ZENTRAK_TEST_MARIADB_SERVER") + QLatin1Char(':') +
           mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PORT");
}

// With the control database open: builds the program's connection to the server's database `name`
// (the shared `zentrak` unless told) as the database set-up window does, and gives the database's
// name as the program keeps it.
void storeMariaDbTestConnection(QString &database, const QString &name = QStringLiteral("zentrak"));
// The same, then opens the master connection on it afresh for the test. Fails the test, fatally,
// when the server cannot be reached.
void openMariaDbTestDatabase();

} // namespace zentrak::test
