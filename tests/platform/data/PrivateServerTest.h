#pragma once

#include "platform/data/Connection.h"
#include "platform/data/ConnectionString.h"
#include "support/PrivateServer.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>

namespace zentrak::test {

// A MariaDB server of the test's own, which the test may stop and start again, and a connection
// to it with the program's options (compressed packets among them).
class PrivateServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        ASSERT_TRUE(server.start());
        cn.Open(connectionString());
    }
    void TearDown() override { Connection::setLostConnectionHandler({}); }

    // `host` reaches the server another way, as through a relay.
    QString connectionString(const QString &database = QStringLiteral("zentrak"),
                             const QString &host = {}) const
    {
        return QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=") +
               (host.isEmpty() ? server.server() : host) + QStringLiteral(";DATABASE=") + database +
               QStringLiteral(";UID=zentrak;PWD=") + quoteConnectionValue(server.password) +
               QStringLiteral(";OPTION=165932");
    }

    PrivateServer server;
    Connection cn;
};

} // namespace zentrak::test
