#pragma once

// The program on a MariaDB server of the test's own, reached through a relay that can cut or
// silence the program's connection, and another user beside it, straight to the server past the
// relay.

#include "ClientWindowFixture.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "support/PrivateServer.h"
#include "support/ServerRelay.h"

#include <QThread>

#include <functional>
#include <memory>

namespace zentrak::test {

class RelayedProgramFixture : public ClientWindowFixture
{
protected:
    // How the retry box of a lost connection ends, and a busy machine's share beyond the
    // connection's time-out.
    static inline const QString kRetry =
        QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");
    static constexpr qint64 kMarginMs = 2000;

    // A test may shorten the master connection's time-out; the next test has it as it was.
    void TearDown() override
    {
        ClientWindowFixture::TearDown();
        gintMasterTimeout = m_masterTimeout;
    }

    // Starts the program through the relay, has the other user connect, and shows the main
    // window once `seed` has written the rows the test needs.
    void startThroughRelay(const std::function<void()> &seed)
    {
        const QByteArray sharedPort = qgetenv("ZENTRAK_TEST_MARIADB_PORT");
        const QByteArray sharedPassword = qgetenv("ZENTRAK_TEST_MARIADB_PASSWORD");
        ASSERT_FALSE(sharedPort.isEmpty()) << "run the tests through tools/test";
        ASSERT_TRUE(server.start());
        relay = std::make_unique<ServerRelay>(server.port.toUShort());
        ASSERT_TRUE(relay->listening());
        qputenv("ZENTRAK_TEST_MARIADB_PORT", QByteArray::number(relay->port));
        qputenv("ZENTRAK_TEST_MARIADB_PASSWORD", server.password.toUtf8());
        startProgram(Engine::Server);
        qputenv("ZENTRAK_TEST_MARIADB_PORT", sharedPort);
        qputenv("ZENTRAK_TEST_MARIADB_PASSWORD", sharedPassword);
        ASSERT_FALSE(HasFatalFailure());
        QString direct = gstrConnectString;
        direct.replace(relay->server(), server.server());
        ASSERT_NE(direct, gstrConnectString);
        other.Open(direct);
        seed();
        showMainWindow();
    }

    // The transactions open on the server but the asking one's. The server refreshes the table it
    // tells them from at most every 100 ms: what was done just before is waited for.
    long openTransactions()
    {
        QThread::msleep(150);
        return other
            .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                          "WHERE trx_mysql_thread_id <> CONNECTION_ID()"))
            ->Fields(0)
            .Value()
            .toLong();
    }

    PrivateServer server;
    std::unique_ptr<ServerRelay> relay;
    Connection other;

private:
    const int m_masterTimeout = gintMasterTimeout;
};

} // namespace zentrak::test
