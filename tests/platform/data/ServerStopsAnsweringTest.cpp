// The server engine when its server stops answering while the connection stays open: the server
// paused (as a server that hangs) with a statement in its hands, or the network to it gone quiet.
// Every step is given up within the connection's time-out and told as a lost connection; the
// program's handler connects again (bounded the same way while the server is still paused), and
// the step goes on: a read is made again, a write is stored exactly once. What the given-up
// connection had sent is never done by the server after the new connection has looked for it:
// its session is ended first. Each test runs a server of its own, reached through a relay, with a
// short time-out so that the give-ups stay quick.

#include "DataTestSupport.h"

#include "PrivateServerTest.h"
#include "platform/data/DataErrors.h"
#include "support/ServerRelay.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace zentrak;
using zentrak::test::errorOf;
using zentrak::test::PrivateServerTest;
using zentrak::test::ServerRelay;

namespace {

constexpr int kTimeout = 2;        // seconds: the connection's one bound, short for the tests
constexpr qint64 kMarginMs = 1500; // what a give-up may take beyond it on a busy machine
constexpr qint64 kEarlyMs = 100;   // the clock's grain: never given up before the time-out

} // namespace

class ServerStopsAnswering : public PrivateServerTest
{
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        if (HasFatalFailure())
            return;
        relay = std::make_unique<ServerRelay>(server.port.toUShort());
        ASSERT_TRUE(relay->listening());
        // Time-outs of the string's own give way to the connection's, and the string stays as
        // it was made.
        given = connectionString(QStringLiteral("zentrak"), relay->server()) +
                QStringLiteral(";CONN_TIMEOUT=600;READ_TIMEOUT=600;WRITE_TIMEOUT=600");
        through.Open(given, kTimeout);
        ASSERT_EQ(through.ConnectionString(), given);
    }
    void TearDown() override
    {
        server.resume();
        PrivateServerTest::TearDown();
    }

    // Two meals, "Kept" and "Other", and nothing else in the log.
    void seed()
    {
        cn.Execute(QStringLiteral("DELETE FROM LunchLog"));
        for (const char *purpose : {"Kept", "Other"})
            cn.Execute(QStringLiteral("INSERT INTO LunchLog (MealPurpose) VALUES (?)"),
                       {Variant(QLatin1String(purpose))});
    }
    // The log's rows as the server holds them, their purposes in the order of their keys.
    std::string log()
    {
        QStringList rows;
        for (auto rs = cn.OpenRecordset(
                 QStringLiteral("SELECT MealPurpose FROM LunchLog ORDER BY RowKey"));
             !rs->EOF_(); rs->MoveNext())
            rows << rs->Fields(0).Value().toString();
        return rows.join(QLatin1Char('|')).toStdString();
    }

    // The writes of the tables below, on `through`.
    void changeKept()
    {
        auto rs = through.OpenRecordset(
            QStringLiteral("SELECT * FROM LunchLog WHERE MealPurpose = 'Kept'"), {}, adOpenKeyset,
            adLockOptimistic);
        rs->Fields(QStringLiteral("MealPurpose")) = QStringLiteral("Changed");
        rs->Update();
        EXPECT_EQ(rs->value(QStringLiteral("MealPurpose")).toString(), QStringLiteral("Changed"));
    }
    void addNew()
    {
        auto rs = through.OpenRecordset(QStringLiteral("SELECT * FROM LunchLog ORDER BY RowKey"),
                                        {}, adOpenKeyset, adLockOptimistic);
        rs->AddNew();
        rs->Fields(QStringLiteral("MealPurpose")) = QStringLiteral("New");
        rs->Update();
        // Shown under the key the server gave the one row stored.
        EXPECT_EQ(rs->value(QStringLiteral("RowKey")).toLong(),
                  cn.OpenRecordset(QStringLiteral("SELECT MAX(RowKey) FROM LunchLog"))
                      ->Fields(0)
                      .Value()
                      .toLong());
    }
    // Two new meals in one transaction of the program's own, found by their purposes after a
    // loss at the commit.
    void addTwoInATransaction()
    {
        through.RunTransaction(
            [&] {
                for (const char *purpose : {"Pair 1", "Pair 2"})
                    through.Execute(QStringLiteral("INSERT INTO LunchLog (MealPurpose) VALUES (?)"),
                                    {Variant(QLatin1String(purpose))});
            },
            [&]() -> std::optional<WriteOutcome> {
                const long n =
                    through
                        .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE "
                                                      "MealPurpose LIKE 'Pair %'"))
                        ->Fields(0)
                        .Value()
                        .toLong();
                if (n == 2)
                    return WriteOutcome::Stored;
                if (n == 0)
                    return WriteOutcome::NotStored;
                return std::nullopt;
            });
    }

    std::unique_ptr<ServerRelay> relay;
    QString given;
    Connection through; // the connection with the short time-out, through the relay
};

// The server is paused just as the step's statement reaches it, so that the statement waits there
// unread: the step is given up within the time-out, never sooner, and the handler is told once.
// The server goes on while the handler's box would show, or after the user's OK tried to connect
// while it was still paused (given up within the time-out too). The read then gives what the
// server holds; each write is stored exactly once, the log holding exactly the rows one write
// leaves; and the connection is whole for the next step.
TEST_F(ServerStopsAnswering, EachStepIsGivenUpWithinTheTimeOutAndStoredOnceWhenTheServerGoesOn)
{
    const QString update = QStringLiteral("^UPDATE `LunchLog`");
    const QString insert = QStringLiteral("^INSERT INTO `?LunchLog`? ");
    const QString ownCommit = QStringLiteral("^SET\\s+autocommit\\s*=\\s*(1|ON)\\b");
    const QStringList kept{QStringLiteral("Kept"), QStringLiteral("Other")};
    const QStringList changed{QStringLiteral("Changed"), QStringLiteral("Other")};
    const QStringList added = kept + QStringList{QStringLiteral("New")};
    const QStringList pair = kept + QStringList{QStringLiteral("Pair 1"), QStringLiteral("Pair 2")};
    struct Case
    {
        const char *what;
        QString pausedAt; // the statement the server is paused with
        std::function<void()> step;
        QStringList logAfter;
        bool okWhilePaused = false; // the user's OK connects again while the server is paused
    };
    const Case cases[] = {
        {"a read", QStringLiteral("^SELECT COUNT"),
         [&] {
             EXPECT_EQ(through
                           .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE "
                                                         "MealPurpose = 'Kept'"))
                           ->Fields(0)
                           .Value()
                           .toLong(),
                       1);
         },
         kept},
        {"a change", update, [&] { changeKept(); }, changed},
        {"a change, OK while the server is paused", update, [&] { changeKept(); }, changed, true},
        {"a new row, paused at its insert", insert, [&] { addNew(); }, added},
        {"a new row, paused at its commit", ownCommit, [&] { addNew(); }, added},
        {"a transaction, paused at its commit", QStringLiteral("^COMMIT"),
         [&] { addTwoInATransaction(); }, pair},
        {"a transaction, paused at its commit, OK while the server is paused",
         QStringLiteral("^COMMIT"), [&] { addTwoInATransaction(); }, pair, true},
    };

    QElapsedTimer clock;
    int told = 0;
    qint64 toldAfterMs = 0;
    bool okWhilePaused = false;
    Connection::setLostConnectionHandler(
        [&](const VbError &lost, const std::function<void()> &reconnect) {
            ++told;
            toldAfterMs = clock.elapsed();
            EXPECT_EQ(lost.number, dataerr::ConnectionLost);
            EXPECT_TRUE(server.paused);
            if (okWhilePaused) {
                QElapsedTimer connecting;
                connecting.start();
                EXPECT_EQ(errorOf(reconnect).number, dataerr::ConnectionLost);
                EXPECT_GE(connecting.elapsed(), kTimeout * 1000 - kEarlyMs);
                EXPECT_LE(connecting.elapsed(), kTimeout * 1000 + kMarginMs);
            }
            server.resume();
            reconnect();
        });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        told = 0;
        okWhilePaused = c.okWhilePaused;
        relay->whenSent(c.pausedAt, [this] { server.pause(); });
        clock.start();
        try {
            c.step();
        } catch (const VbError &e) {
            ADD_FAILURE() << e.number << " " << e.description.toStdString();
        }
        server.resume();
        EXPECT_EQ(told, 1);
        EXPECT_GE(toldAfterMs, kTimeout * 1000 - kEarlyMs);
        EXPECT_LE(toldAfterMs, kTimeout * 1000 + kMarginMs);
        EXPECT_EQ(log(), c.logAfter.join(QLatin1Char('|')).toStdString());
        // Whole again: the next read answers at once.
        EXPECT_EQ(through.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM LunchLog"))
                      ->Fields(0)
                      .Value()
                      .toLong(),
                  c.logAfter.size());
    }
}

// The network to the server goes quiet as the step's last statement is sent: the server never
// gets it while the program waits, and keeps the connection, unaware that the program has given it
// up. The network comes back only after the new connection has looked for the write, as the write
// is made again: what the old connection held would then reach its session and be done there
// too, a second change or a second row. Its session was ended before the look, so nothing held is
// ever done, and the log holds exactly the rows one write leaves.
TEST_F(ServerStopsAnswering, WhatAGivenUpConnectionHeldIsNeverDoneAfterTheCheck)
{
    const QStringList changed{QStringLiteral("Changed"), QStringLiteral("Other")};
    const QStringList added{QStringLiteral("Kept"), QStringLiteral("Other"), QStringLiteral("New")};
    const QStringList pair{QStringLiteral("Kept"), QStringLiteral("Other"),
                           QStringLiteral("Pair 1"), QStringLiteral("Pair 2")};
    struct Case
    {
        const char *what;
        QString quietAt;    // the statement held by the network gone quiet
        QString backBefore; // the network comes back as the write is made again
        std::function<void()> step;
        QStringList logAfter;
    };
    const QString update = QStringLiteral("^UPDATE `LunchLog`");
    const QString insert = QStringLiteral("^INSERT INTO `?LunchLog`? ");
    const Case cases[] = {
        {"a change", update, update, [&] { changeKept(); }, changed},
        {"a new row, quiet at its commit", QStringLiteral("^SET\\s+autocommit\\s*=\\s*(1|ON)\\b"),
         insert, [&] { addNew(); }, added},
        {"a transaction, quiet at its commit", QStringLiteral("^COMMIT"), insert,
         [&] { addTwoInATransaction(); }, pair},
    };
    QElapsedTimer clock;
    int told = 0;
    qint64 toldAfterMs = 0;
    QString backBefore;
    Connection::setLostConnectionHandler(
        [&](const VbError &lost, const std::function<void()> &reconnect) {
            ++told;
            toldAfterMs = clock.elapsed();
            EXPECT_EQ(lost.number, dataerr::ConnectionLost);
            relay->backBefore(backBefore);
            reconnect();
        });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        told = 0;
        backBefore = c.backBefore;
        const int heldDone = relay->heldDone();
        relay->quietAt(c.quietAt);
        clock.start();
        try {
            c.step();
        } catch (const VbError &e) {
            ADD_FAILURE() << e.number << " " << e.description.toStdString();
        }
        EXPECT_EQ(told, 1);
        EXPECT_GE(toldAfterMs, kTimeout * 1000 - kEarlyMs);
        EXPECT_LE(toldAfterMs, kTimeout * 1000 + kMarginMs);
        EXPECT_EQ(relay->heldDone(), heldDone);
        EXPECT_EQ(log(), c.logAfter.join(QLatin1Char('|')).toStdString());
    }
}

// After the server started again, its numbers for sessions start again: the lost connection's
// number may be another session's now, another user's perhaps. Connecting again ends no session
// of another server run, whatever its number.
TEST_F(ServerStopsAnswering, ASessionUnderTheLostNumberAfterARestartIsLeftAlone)
{
    const auto sessionOf = [](Connection &c) {
        return c.OpenRecordset(QStringLiteral("SELECT CONNECTION_ID()"))
            ->Fields(0)
            .Value()
            .toLong();
    };
    const long lost = sessionOf(through);
    server.stop();
    ASSERT_TRUE(server.restart());

    // Sessions of the new run, one after the other, until one has the lost connection's number.
    QString other;
    for (int serial = 0; other.isEmpty() && serial < 200; ++serial) {
        const QString name = QStringLiteral("another-user-%1").arg(serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=127.0.0.1;"
                                          "PORT=%1;DATABASE=zentrak;UID=zentrak;PWD=%2")
                               .arg(server.port, quoteConnectionValue(server.password)));
        ASSERT_TRUE(db.open());
        QSqlQuery q(QStringLiteral("SELECT CONNECTION_ID()"), db);
        ASSERT_TRUE(q.next());
        const long id = q.value(0).toLongLong();
        ASSERT_LE(id, lost) << "the new run passed the lost connection's number";
        if (id == lost) {
            other = name;
        } else {
            q = QSqlQuery();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }
    ASSERT_FALSE(other.isEmpty());

    through.Reconnect();
    EXPECT_NE(sessionOf(through), lost);
    {
        QSqlDatabase db = QSqlDatabase::database(other, false);
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
            << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toLongLong(), lost);
        db.close();
    }
    QSqlDatabase::removeDatabase(other);
}
