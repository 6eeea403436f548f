// The server engine when its server goes away and comes back: the loss is told apart from other
// errors, the program's handler connects again and the step goes on, and the work of a
// transaction that went with the server is never written on a new connection. Each test runs a
// server of its own beside the shared test server (which gives the driver's registration), stops
// it by its process id and starts it again.

#include "DataTestSupport.h"

#include "platform/data/DataErrors.h"
#include "support/PrivateServer.h"
#include "support/ServerDatabase.h"

using namespace zentrak;
using zentrak::test::errorOf;
using zentrak::test::PrivateServer;
using zentrak::test::requireMariaDbTestServer;

class ServerGone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        ASSERT_TRUE(server.start());
        cn.Open(connectionString());
    }
    void TearDown() override { Connection::setLostConnectionHandler({}); }

    QString connectionString(const QString &database = QStringLiteral("zentrak")) const
    {
        return QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=") + server.server() +
               QStringLiteral(";DATABASE=") + database + QStringLiteral(";UID=zentrak;PWD=") +
               quoteConnectionValue(server.password) + QStringLiteral(";OPTION=165932");
    }
    long clients(const QString &name)
    {
        return cn
            .OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Clients WHERE "
                                          "ClientName = ?"),
                           {Variant(name)})
            ->value(QStringLiteral("N"))
            .toLong();
    }
    void insert(const QString &name)
    {
        cn.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName) VALUES (?, ?)"),
                   {Variant(++m_id), Variant(name)});
    }

    PrivateServer server;
    Connection cn;
    long m_id = 0;
};

TEST_F(ServerGone, TheLossIsToldApartAndReconnectGoesOnWhereItWas)
{
    insert(QStringLiteral("Before"));
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"), {}, adOpenKeyset,
                               adLockOptimistic);
    server.stop();

    // Without a handler every step says so, with the driver's words; so does a connection that
    // cannot be made, and a reconnection while the server is down.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"a read", [&] { cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients")); }},
        {"another read", [&] { cn.OpenRecordset(QStringLiteral("SELECT 1")); }},
        {"a write", [&] { insert(QStringLiteral("Lost")); }},
        {"a transaction", [&] { cn.BeginTrans(); }},
        {"a new connection",
         [&] {
             Connection other;
             other.Open(connectionString(QStringLiteral("zentrak_scratch")));
         }},
        {"connecting again", [&] { cn.Reconnect(); }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        const VbError e = errorOf(step);
        EXPECT_EQ(e.number, dataerr::ConnectionLost);
        EXPECT_FALSE(e.description.isEmpty());
    }

    ASSERT_TRUE(server.restart());
    cn.Reconnect();
    // The recordset opened before the loss writes through the new connection.
    rs->Fields(QStringLiteral("ClientName")) = QStringLiteral("Renamed");
    rs->Update();
    EXPECT_EQ(clients(QStringLiteral("Renamed")), 1);
    // Other errors are what they were.
    EXPECT_EQ(
        errorOf([&] { cn.OpenRecordset(QStringLiteral("SELECT * FROM NoSuchTable")); }).number,
        vberr::TableNotFound);
}

TEST_F(ServerGone, TheHandlerConnectsAgainAndTheStepGoesOn)
{
    insert(QStringLiteral("Before"));
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"), {}, adOpenKeyset,
                               adLockOptimistic);
    Connection lookup; // a look-up's own connection shares the engine
    lookup.Open(connectionString());
    QStringList told;
    Connection::setLostConnectionHandler(
        [&](const VbError &lost, const std::function<void()> &reconnect) {
            told << lost.description;
            // Asked while the server is still down, the reconnection fails.
            EXPECT_EQ(errorOf(reconnect).number, dataerr::ConnectionLost);
            ASSERT_TRUE(server.restart());
            reconnect();
        });

    // A new row through the recordset opened before the loss.
    server.stop();
    rs->AddNew();
    rs->Fields(QStringLiteral("ID")) = Variant(++m_id);
    rs->Fields(QStringLiteral("ClientName")) = QStringLiteral("Added after the loss");
    rs->Update();
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(clients(QStringLiteral("Added after the loss")), 1);
    EXPECT_EQ(lookup.OpenRecordset(QStringLiteral("SELECT * FROM Clients"))->RecordCount(), 2);
    EXPECT_EQ(told.size(), 1);

    // A transaction begun before the loss, none of its work done yet: begun again.
    cn.BeginTrans();
    server.stop();
    insert(QStringLiteral("In the transaction"));
    cn.CommitTrans();
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(clients(QStringLiteral("In the transaction")), 1);
}

TEST_F(ServerGone, WorkOfATransactionThatWentWithTheServerIsNotWrittenAgain)
{
    int told = 0;
    Connection::setLostConnectionHandler([&](const VbError &, const std::function<void()> &) {
        ++told;
        ADD_FAILURE() << "the handler was asked";
    });
    cn.BeginTrans();
    insert(QStringLiteral("First of two"));
    server.stop();
    EXPECT_EQ(errorOf([&] { insert(QStringLiteral("Second of two")); }).number,
              dataerr::ConnectionLost);
    EXPECT_EQ(errorOf([&] { cn.CommitTrans(); }).number, dataerr::ConnectionLost);
    // Ended: a rollback has nothing left to undo.
    EXPECT_EQ(errorOf([&] { cn.RollbackTrans(); }).number, dataerr::NoTransaction);
    EXPECT_EQ(told, 0);

    Connection::setLostConnectionHandler({});
    ASSERT_TRUE(server.restart());
    cn.Reconnect();
    EXPECT_EQ(clients(QStringLiteral("First of two")), 0);
    EXPECT_EQ(clients(QStringLiteral("Second of two")), 0);

    // The same with the rollback the program's handlers run.
    cn.BeginTrans();
    insert(QStringLiteral("First of two"));
    server.stop();
    EXPECT_EQ(errorOf([&] { insert(QStringLiteral("Second of two")); }).number,
              dataerr::ConnectionLost);
    cn.RollbackTrans();
    ASSERT_TRUE(server.restart());
    cn.Reconnect();
    EXPECT_EQ(clients(QStringLiteral("First of two")), 0);
}
