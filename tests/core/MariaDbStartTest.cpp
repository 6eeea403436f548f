// The start against the MariaDB test server with a stored provider-5 connection. The server comes
// from tools/mariadb-test-server; without it these tests fail rather than pass unseen.

#include "StartupFixture.h"

#include "core/modOpenDatabases.h"
#include "support/PrivateServer.h"
#include "support/ServerDatabase.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

class MariaDbStart : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        // The server as a user types it in the set-up window, with the test server's port.
        server = mariaDbTestServer();
        user = mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER");
        serverPassword = mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD");
    }

    // The connection a user would have made in the database set-up window, stored as the
    // program stores it.
    void storeServerConnection()
    {
        ASSERT_EQ(OpenControlDatabase(), 0);
        gtypINIFile.ProviderIndex = 5;
        gtypINIFile.dbConnect = ConnectStringFor(5, QStringLiteral("zentrak"), serverPassword,
                                                 server, user, GetProviderName(5).str());
        rtnSaveINIData(1, 0);
        restart();
    }

    QString server, user, serverPassword;
};

} // namespace

TEST_F(MariaDbStart, TheStoredServerConnectionOpensAtStartUp)
{
    storeServerConnection();
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(glngProviderType, 5);
    EXPECT_EQ(gstrDataSource, QStringLiteral("zentrak"));
    EXPECT_EQ(gintDBType, 5);
    EXPECT_EQ(gvarWildCard.str(), QStringLiteral("%"));

    ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty())
        << (boxes.shown.isEmpty() ? "" : boxes.shown[0].prompt.toStdString());
    EXPECT_EQ(gcnnMaster.State(), int(adStateOpen));
    EXPECT_TRUE(gcnnMaster.isServer());
    EXPECT_EQ(gstrDBVersion, QStringLiteral("3.07.0042"));
    EXPECT_EQ(gstrDBUpdated, QStringLiteral("06/01/25"));
    EXPECT_EQ(gstrNDir, server);
    EXPECT_EQ(label(0), QStringLiteral("Using Network Database"));
    EXPECT_EQ(label(1), server.toUpper());
    EXPECT_EQ(statusChecks, 1);
    EXPECT_EQ(storedRegistryValue(QStringLiteral("NDIR")), server);
    EXPECT_EQ(storedRegistryValue(QStringLiteral("ADIR")), QStringLiteral("zentrak"));

    // The server holds the same tables and columns as the shipped database file.
    Connection file;
    file.Open(ConnectStringFor(2, masterFile(), {}, {}, {}, {}));
    const QStringList fileTables = file.TableNames();
    const QStringList serverTables = gcnnMaster.TableNames();
    for (const QString &table : fileTables) {
        ASSERT_TRUE(serverTables.contains(table, Qt::CaseInsensitive)) << table.toStdString();
        QStringList fileColumns = file.ColumnNames(table);
        QStringList serverColumns = gcnnMaster.ColumnNames(table);
        for (QStringList *list : {&fileColumns, &serverColumns}) {
            for (QString &c : *list)
                c = c.toLower();
            list->sort();
        }
        EXPECT_EQ(serverColumns, fileColumns) << table.toStdString();
    }
}

TEST_F(MariaDbStart, AWrongServerPasswordAsksToTryAgain)
{
    serverPassword = QStringLiteral("not-the-password");
    storeServerConnection();
    ASSERT_EQ(OpenControlDatabase(), 0);
    boxes.answer(vbCancel);
    EXPECT_TRUE(endsProgram([] { rtnOpenNetworkDatabase(); }));
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith(
        QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program")));
    EXPECT_FALSE(boxes.shown[0].prompt.contains(QLatin1String("not-the-password")));
    EXPECT_EQ(boxes.shown[1].prompt, QStringLiteral("Program terminated by user"));
}

// The stored server is down when the program starts: "try again" tries the stored connection
// again, and the program goes on once the server is back, without the set-up window, which would
// ask for the whole connection anew, its password too. When that try fails as well the set-up
// window comes, without a second retry box first, so that a server that has moved can still be
// changed; left as it is, the stored connection is tried once more.
TEST_F(MariaDbStart, AServerDownAtTheStartIsTriedAgainThenTheSetUpWindowComes)
{
    const QString retry = QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");
    const QString notAvailable = QStringLiteral("Network Database is not available");
    struct Case
    {
        const char *name;
        int downAnswers; // the retry boxes answered while the server stays down
        QStringList endings; // how each box shown ends, in order
        int setupShown;
    };
    const Case cases[] = {
        {"back at the first try again", 0, {retry}, 0},
        {"still down at the first try again", 1, {retry, notAvailable, retry}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateServer own;
        ASSERT_TRUE(own.start());
        server = own.server();
        serverPassword = own.password;
        storeServerConnection();
        ASSERT_EQ(OpenControlDatabase(), 0);
        own.stop();
        boxes.shown.clear();
        setupShown = 0;

        for (int i = 0; i < c.downAnswers; ++i)
            boxes.answer(vbOK);
        if (c.downAnswers > 0)
            boxes.answer(vbOK); // "Network Database is not available"
        boxes.answer(vbOK, [&own] { EXPECT_TRUE(own.restart()); });
        ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
        EXPECT_EQ(setupShown, c.setupShown);
        ASSERT_EQ(boxes.shown.size(), c.endings.size())
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < c.endings.size(); ++i) {
            const RecordedBox &b = boxes.shown[i];
            EXPECT_TRUE(b.prompt.startsWith(c.endings[i]) || b.prompt.endsWith(c.endings[i]))
                << i << ": " << b.prompt.toStdString();
            EXPECT_FALSE(b.prompt.contains(serverPassword));
        }
        EXPECT_EQ(gcnnMaster.State(), int(adStateOpen));
        EXPECT_EQ(gstrDBVersion, QStringLiteral("3.07.0042"));
        EXPECT_EQ(statusChecks, 1);
        own.stop();
        restart();
    }
}
