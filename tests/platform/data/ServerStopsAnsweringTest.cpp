// The server engine when its server stops answering while the connection stays open: the server
// paused (as a server that hangs) with a statement in its hands, or the network to it gone quiet.
// Every step is given up within the connection's time-out and told as a lost connection; the
// program's handler connects again (bounded the same way while the server is still paused), and
// the step goes on: a read is made again, a write is stored exactly once. What the given-up
// connection had sent is never done by the server after the new connection has looked for it:
// its session is ended first. A transaction given up, whatever the user answers or where the
// program ends with it, is ended by the server itself within the time-out, and a connection idle
// outside a transaction never is. Each test runs a server of its own, reached through a relay,
// with a short time-out so that the give-ups stay quick.

#include "DataTestSupport.h"

#include "PrivateServerTest.h"
#include "platform/data/DataErrors.h"
#include "support/ServerRelay.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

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

namespace {

// The transactions open on the server, of any session but the asking one's. The server refreshes
// the table it tells them from at most every 100 ms: what was done just before is waited for.
long openTransactions(Connection &asking, const QString &where = QStringLiteral("1 = 1"))
{
    QThread::msleep(150);
    return asking
        .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE "
                                      "trx_mysql_thread_id <> CONNECTION_ID() AND ") +
                       where)
        ->Fields(0)
        .Value()
        .toLong();
}

// What `run` raises as the user's Cancel, or as the program ending.
struct ProgramGone
{
};

} // namespace

// A transaction of the program's own whose connection is lost: its last statement reached the
// server and its answer was lost, or the statement was held on the way, and the user answers the
// retry box with Cancel; or the program ends with the transaction open while the network is gone,
// so that its end never reaches the server either. The server's session of it, unaware, would
// keep the transaction and its rows' locks until its idle time-out of hours, and every later save
// of those rows would wait for them. It ends within the connection's time-out: the rows are free
// for another connection at once, and hold what they held, none of the transaction's work.
TEST_F(ServerStopsAnswering, AGivenUpTransactionNeverStaysOpenOnTheServer)
{
    const QString second = QStringLiteral("^UPDATE LunchLog SET MealPurpose = 'Other changed'");
    struct Case
    {
        const char *what;
        std::function<void()> networkGoes;
        bool programEnds = false; // the body ends the program; else the user answers Cancel
    };
    const Case cases[] = {
        {"its last statement reached the server, the answer lost; Cancel",
         [&] { relay->quietAfter(second); }},
        {"its last statement held on the way; Cancel", [&] { relay->quietAt(second); }},
        {"the program ends with it open, its rollback never reaching the server",
         [&] { relay->quietAt(QStringLiteral("^ROLLBACK")); }, true},
    };
    QElapsedTimer clock;
    int told = 0;
    qint64 toldAfterMs = 0;
    Connection::setLostConnectionHandler([&](const VbError &lost, const std::function<void()> &) {
        ++told;
        toldAfterMs = clock.elapsed();
        EXPECT_EQ(lost.number, dataerr::ConnectionLost);
        // Cancel: the program closes its databases and ends.
        through.Close();
        throw ProgramGone{};
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (through.State() != adStateOpen)
            through.Open(given, kTimeout);
        seed();
        told = 0;
        c.networkGoes();
        clock.start();
        bool ended = false;
        try {
            through.RunTransaction(
                [&] {
                    through.Execute(QStringLiteral(
                        "UPDATE LunchLog SET MealPurpose = 'Kept changed' WHERE MealPurpose = "
                        "'Kept'"));
                    through.Execute(QStringLiteral(
                        "UPDATE LunchLog SET MealPurpose = 'Other changed' WHERE MealPurpose = "
                        "'Other'"));
                    if (c.programEnds)
                        throw ProgramGone{};
                },
                [] { return std::optional<WriteOutcome>(); });
        } catch (const ProgramGone &) {
            ended = true;
        }
        if (c.programEnds)
            through.Close();
        EXPECT_TRUE(ended);
        EXPECT_EQ(told, c.programEnds ? 0 : 1);
        if (!c.programEnds) {
            EXPECT_GE(toldAfterMs, kTimeout * 1000 - kEarlyMs);
            EXPECT_LE(toldAfterMs, kTimeout * 1000 + kMarginMs);
        }

        // No transaction stays open on the server beyond the time-out.
        while (openTransactions(cn) > 0 && clock.elapsed() < kTimeout * 1000 + 3 * kMarginMs)
            QThread::msleep(50);
        EXPECT_EQ(openTransactions(cn), 0);
        EXPECT_LE(clock.elapsed(), kTimeout * 1000 + kMarginMs);
        // The rows are free: another connection changes them without waiting.
        cn.Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        QElapsedTimer writing;
        writing.start();
        try {
            EXPECT_EQ(cn.Execute(QStringLiteral("UPDATE LunchLog SET MealPurpose = MealPurpose")),
                      2);
        } catch (const VbError &e) {
            ADD_FAILURE() << e.number << " " << e.description.toStdString();
        }
        EXPECT_LT(writing.elapsed(), 500);
        // And they hold none of the transaction's work.
        EXPECT_EQ(log(), "Kept|Other");
    }
}

// The server ends a session that stays idle inside a transaction, never one that is idle outside
// one: whatever the connection did last (a read, a transaction committed or rolled back, a new
// row whose key the server makes, which is a transaction of its own), it is left outside any
// transaction, and stays the same session on the server after idling beyond the time-out.
TEST_F(ServerStopsAnswering, AConnectionIdleOutsideATransactionIsNeverEnded)
{
    seed();
    int told = 0;
    Connection::setLostConnectionHandler(
        [&](const VbError &, const std::function<void()> &reconnect) {
            ++told;
            reconnect();
        });
    const auto sessionOf = [](Connection &c) {
        return c.OpenRecordset(QStringLiteral("SELECT CONNECTION_ID()"))
            ->Fields(0)
            .Value()
            .toLong();
    };
    const long session = sessionOf(through);
    const QString ofThrough = QStringLiteral("trx_mysql_thread_id = %1").arg(session);
    const auto changeOther = [&] {
        through.Execute(QStringLiteral("UPDATE LunchLog SET Lunch$ = Lunch$ + 1 WHERE "
                                       "MealPurpose = 'Other'"));
    };
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"a read",
         [&] {
             EXPECT_EQ(
                 through.OpenRecordset(QStringLiteral("SELECT * FROM LunchLog"))->RecordCount(), 2);
         }},
        {"a transaction committed", [&] { through.RunTransaction(changeOther, {}); }},
        {"a transaction given up",
         [&] {
             const auto givenUp = [&] {
                 changeOther();
                 throw std::runtime_error("given up");
             };
             EXPECT_THROW(through.RunTransaction(givenUp, {}), std::runtime_error);
         }},
        {"a transaction rolled back",
         [&] {
             through.BeginTrans();
             changeOther();
             through.RollbackTrans();
         }},
        {"a new row whose key the server makes", [&] { addNew(); }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        // A plain read after it leaves no transaction open either.
        EXPECT_EQ(openTransactions(cn, ofThrough), 0);
        const QString meals = QStringLiteral("SELECT COUNT(*) FROM LunchLog");
        EXPECT_EQ(through.OpenRecordset(meals)->Fields(0).Value().toLong(),
                  cn.OpenRecordset(meals)->Fields(0).Value().toLong());
        EXPECT_EQ(openTransactions(cn, ofThrough), 0);
    }
    QThread::msleep(kTimeout * 1000 + 1000);
    EXPECT_EQ(sessionOf(through), session);
    EXPECT_EQ(told, 0);
}

// A server that does not know the setting that ends a session idle inside a transaction (an older
// MariaDB, or MySQL) refuses it: the connection is made all the same, and works, and nothing else
// is told or changed; so is the new connection after a loss.
TEST_F(ServerStopsAnswering, AServerWithoutTheIdleTransactionSettingStillConnects)
{
    seed();
    through.Close();
    relay->refuseSetting(QStringLiteral("idle_transaction_timeout"));
    ASSERT_NO_THROW(through.Open(given, kTimeout));
    EXPECT_EQ(relay->settingsRefused(), 1);
    const auto setting = [&] {
        return through.OpenRecordset(QStringLiteral("SELECT @@SESSION.idle_transaction_timeout"))
            ->Fields(0)
            .Value()
            .toLong();
    };
    EXPECT_EQ(setting(), 0);
    changeKept();
    EXPECT_EQ(log(), "Changed|Other");

    relay->refuseSetting(QStringLiteral("idle_transaction_timeout"));
    ASSERT_NO_THROW(through.Reconnect());
    EXPECT_EQ(relay->settingsRefused(), 2);
    EXPECT_EQ(setting(), 0);
    EXPECT_EQ(through.OpenRecordset(QStringLiteral("SELECT * FROM LunchLog"))->RecordCount(), 2);

    // A server that knows it takes the connection's time-out.
    through.Reconnect();
    EXPECT_EQ(relay->settingsRefused(), 2);
    EXPECT_EQ(setting(), kTimeout);
}
