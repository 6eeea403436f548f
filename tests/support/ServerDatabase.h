#pragma once

// The MariaDB test server that tools/test starts, reached through the environment it exports.

#include <QString>

namespace zentrak::test {

// A value of the test server's environment (ZENTRAK_TEST_MARIADB_SERVER, ..._PORT, ..._USER,
// ..._PASSWORD, ODBCSYSINI); empty when it is not set.
QString mariaDbTestSetting(const char *name);
// Fails the test, fatally, when the server's environment is not set, saying how to run the tests.
void requireMariaDbTestServer();
// With the control database open: stores the connection to the server's database `zentrak` as the
// database set-up window does, and opens the master connection on it afresh for the test. Fails
// the test, fatally, when the server cannot be reached.
void openMariaDbTestDatabase();

} // namespace zentrak::test
