// A transaction of the program's own (Connection::RunTransaction): whatever leaves it rolls it
// back and puts back the recordset's pending row, on the database file and on the server; and on
// the server, a connection that goes on the way is asked about as at a single write, and the
// transaction is then stored once: made again where it went before the commit, looked up on the
// new connection where it went while the commit was under way. The server tests run a server of
// their own and reach it through a relay that cuts the connection once the server has answered a
// chosen statement.

#include "DataTestSupport.h"

#include "PrivateServerTest.h"
#include "platform/data/DataErrors.h"
#include "support/ServerRelay.h"

#include <stdexcept>

using namespace zentrak;
using zentrak::test::errorOf;
using zentrak::test::PrivateServerTest;
using zentrak::test::ServerRelay;

namespace {

long countOf(Connection &cn, const QString &sql, const QList<Variant> &params = {})
{
    return cn.OpenRecordset(sql, params)->Fields(0).Value().toLong();
}

// A body that adds a client through `rs` and moves client 1 to another city, then gives up with
// each kind of exception: nothing of it is stored, the client to be added is pending again as it
// was, and the connection is out of the transaction (what it writes next is stored at once, as
// `other` sees). An undo that fails hides nothing of what left the transaction.
void givingUpRollsBack(Connection &cn, Connection &other)
{
    cn.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName, City) VALUES (1, 'First', "
                              "'Springfield')"));
    const std::pair<const char *, std::function<void()>> exits[] = {
        {"a data error", [] { throw VbError(dataerr::ProviderError, QStringLiteral("refused")); }},
        {"another exception", [] { throw std::runtime_error("given up"); }},
        {"something not an exception", [] { throw 42; }},
    };
    for (const auto &[what, exit] : exits) {
        SCOPED_TRACE(what);
        auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients ORDER BY ID"), {},
                                   adOpenKeyset, adLockOptimistic);
        rs->AddNew();
        rs->Fields(QStringLiteral("ID")) = Variant(2);
        rs->Fields(QStringLiteral("ClientName")) = QStringLiteral("Second");
        const PendingRow pending = rs->KeepPending();
        int undone = 0;
        bool left = false;
        try {
            cn.RunTransaction(
                [&] {
                    cn.Execute(QStringLiteral("UPDATE Clients SET City = 'Shelbyville' WHERE ID "
                                              "= 1"));
                    rs->Update();
                    exit();
                },
                [] { return std::optional<WriteOutcome>(WriteOutcome::Stored); },
                [&] {
                    ++undone;
                    rs->PutBackPending(pending);
                });
        } catch (...) {
            left = true;
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(undone, 1);
        EXPECT_EQ(countOf(other, QStringLiteral("SELECT COUNT(*) FROM Clients")), 1);
        EXPECT_EQ(countOf(other, QStringLiteral("SELECT COUNT(*) FROM Clients WHERE City = "
                                                "'Shelbyville'")),
                  0);
        // The row is pending as it was: the recordset holds one stored row, and the new one
        // is written by its own Update.
        EXPECT_TRUE(rs->EditMode());
        EXPECT_EQ(rs->value(QStringLiteral("ClientName")).toString(), QStringLiteral("Second"));
        rs->CancelUpdate();
        EXPECT_EQ(rs->RecordCount(), 1);
        cn.Execute(QStringLiteral("UPDATE Clients SET City = 'Capital City' WHERE ID = 1"));
        EXPECT_EQ(countOf(other, QStringLiteral("SELECT COUNT(*) FROM Clients WHERE City = "
                                                "'Capital City'")),
                  1);
        cn.Execute(QStringLiteral("UPDATE Clients SET City = 'Springfield' WHERE ID = 1"));
    }

    // Where nothing can be put back any more (the program ended meanwhile, closing its
    // recordsets), what left the transaction goes on as it was, and nothing of it is stored.
    struct Ended
    {
    };
    bool ended = false;
    try {
        cn.RunTransaction(
            [&] {
                cn.Execute(QStringLiteral("UPDATE Clients SET City = 'Shelbyville' WHERE ID = 1"));
                throw Ended{};
            },
            {}, [] { throw VbError(vberr::ObjectClosed, QStringLiteral("closed")); });
    } catch (const Ended &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(countOf(other, QStringLiteral("SELECT COUNT(*) FROM Clients WHERE City = "
                                            "'Shelbyville'")),
              0);
}

} // namespace

class ProgramTransactionOnFile : public zentrak::test::DatabaseFileTest
{
};

TEST_F(ProgramTransactionOnFile, WhateverLeavesItRollsItBack)
{
    Connection cn;
    createClients(cn);
    Connection other;
    other.Open(jetString(path(QStringLiteral("clients.mdb"))));
    givingUpRollsBack(cn, other);
}

class ProgramTransactionOnServer : public PrivateServerTest
{
};

TEST_F(ProgramTransactionOnServer, WhateverLeavesItRollsItBack)
{
    cn.Execute(QStringLiteral("DELETE FROM Clients"));
    Connection other;
    other.Open(connectionString());
    givingUpRollsBack(cn, other);
}

// The transaction of an order save: the client's city stands for the figures of its projects, the
// order is added or changed through a recordset, whose own check tells what the database holds
// after a loss at the commit. The connection is cut where each case says; the handler connects
// again, once another user has done what the case says; the order and the figures are then stored
// once, and the recordset shows the order stored. Where another user's order of the same number
// stands in the database at the check, it is not taken for the user's; where another user changed
// the user's order meanwhile, nothing is written over it, also by the save made again. A new order
// (its key made by the server on the user's connection) found stored is the user's own, whatever
// another user made of it since (a); an order written with the values it held already tells
// nothing of its projects' figures, and the save is made again (e).
TEST_F(ProgramTransactionOnServer, ALostConnectionIsAskedAboutAndTheTransactionStoredOnce)
{
    using Cut = ServerRelay::Cut;
    struct Case
    {
        const char *what;
        bool changes;      // the order is changed (from 10000), not added
        QString statement; // where the connection is cut
        Cut when;
        QStringList meanwhile;  // what another user does before the connection is made again
        int runs;               // of the body
        int checks;             // of whether the database holds the transaction
        long refused;           // the error the save ends with, or 0
        double amount;          // the order's amount as the database holds it at the end
        double written = 20000; // the order's amount as the save writes it
    };
    const QString added = QStringLiteral("^INSERT INTO `POs`");
    const QString changed = QStringLiteral("^UPDATE `POs`");
    const QString figures = QStringLiteral("^UPDATE Clients");
    const QString undo = QStringLiteral("DELETE FROM POs");
    const QString undoFigures = QStringLiteral("UPDATE Clients SET City = 'Springfield'");
    const QString othersOrder = QStringLiteral(
        "INSERT INTO POs (ClientID, PONumber, DollarAmount) VALUES (1, 'PO-D10K', 15000)");
    const QString othersChange = QStringLiteral("UPDATE POs SET DollarAmount = 15000");
    const long others = dataerr::AnotherUsersWork;
    const Case cases[] = {
        {"the commit's answer lost", false, added, Cut::WhenCommitted, {}, 1, 1, 0, 20000},
        {"the commit's answer lost, and the server found without the work",
         false,
         added,
         Cut::WhenCommitted,
         {undo, undoFigures},
         2,
         1,
         0,
         20000},
        {"the commit's answer lost, and another user's order of the number found",
         false,
         added,
         Cut::WhenCommitted,
         {undo, undoFigures, othersOrder},
         2,
         1,
         vberr::DuplicateKey,
         15000},
        {"a: the commit's answer lost, and another user changed the new order",
         false,
         added,
         Cut::WhenCommitted,
         {othersChange},
         1,
         1,
         0,
         15000},
        {"cut at the order's answer, before the commit",
         false,
         added,
         Cut::AtItsAnswer,
         {},
         2,
         0,
         0,
         20000},
        // Lost before any work was done: the handler is asked, and the transaction begun again
        // goes on.
        {"cut at the figures' answer, before any work",
         false,
         figures,
         Cut::AtItsAnswer,
         {},
         1,
         0,
         0,
         20000},
        {"cut at a read after the first write",
         false,
         QStringLiteral("^SELECT COUNT"),
         Cut::AtItsAnswer,
         {},
         2,
         0,
         0,
         20000},
        {"a change, the commit's answer lost",
         true,
         changed,
         Cut::WhenCommitted,
         {},
         1,
         1,
         0,
         20000},
        {"a change, the commit's answer lost, and the server found without the work",
         true,
         changed,
         Cut::WhenCommitted,
         {QStringLiteral("UPDATE POs SET DollarAmount = 10000"), undoFigures},
         2,
         1,
         0,
         20000},
        {"a change, the commit's answer lost, and another user changed the order",
         true,
         changed,
         Cut::WhenCommitted,
         {othersChange},
         1,
         1,
         others,
         15000},
        {"a change, cut at a read before the commit, and another user changed the order",
         true,
         QStringLiteral("^SELECT COUNT"),
         Cut::AtItsAnswer,
         {othersChange},
         2,
         0,
         vberr::WriteConflict,
         15000},
        {"e: the order written as it was, cut before the commit",
         true,
         changed,
         Cut::BeforeFinal,
         {},
         2,
         1,
         0,
         10000,
         10000},
    };
    ServerRelay relay(server.port.toUShort());
    ASSERT_TRUE(relay.listening());
    Connection through;
    through.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
    QStringList meanwhile;
    int told = 0;
    Connection::setLostConnectionHandler(
        [&](const VbError &lost, const std::function<void()> &reconnect) {
            ++told;
            EXPECT_EQ(lost.number, dataerr::ConnectionLost);
            for (const QString &sql : std::as_const(meanwhile))
                cn.Execute(sql);
            meanwhile.clear();
            reconnect();
        });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cn.Execute(QStringLiteral("DELETE FROM POs"));
        cn.Execute(QStringLiteral("DELETE FROM Clients"));
        cn.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName, City) VALUES (1, "
                                  "'First', 'Springfield')"));
        if (c.changes)
            cn.Execute(QStringLiteral("INSERT INTO POs (ClientID, PONumber, DollarAmount) VALUES "
                                      "(1, 'PO-D10K', 10000)"));
        auto rs = through.OpenRecordset(QStringLiteral("SELECT * FROM POs"), {}, adOpenKeyset,
                                        adLockOptimistic);
        if (!c.changes) {
            rs->AddNew();
            rs->Fields(QStringLiteral("ClientID")) = Variant(1);
            rs->Fields(QStringLiteral("PONumber")) = QStringLiteral("PO-D10K");
        }
        rs->Fields(QStringLiteral("DollarAmount")) = Variant(c.written);
        const PendingRow pending = rs->KeepPending();
        told = 0;
        meanwhile = c.meanwhile;
        int runs = 0, checks = 0, undone = 0;
        long refused = 0;
        const int cuts = relay.cuts();
        relay.cutAt(c.statement, c.when);
        try {
            through.RunTransaction(
                [&] {
                    ++runs;
                    through.Execute(QStringLiteral("UPDATE Clients SET City = 'Shelbyville' "
                                                   "WHERE ID = 1"));
                    countOf(through, QStringLiteral("SELECT COUNT(*) FROM Clients"));
                    rs->Update();
                },
                [&] {
                    ++checks;
                    // The order, written last, stands for the whole transaction.
                    return rs->OutcomeAfterLoss(pending);
                },
                [&] {
                    ++undone;
                    rs->PutBackPending(pending);
                });
        } catch (const VbError &e) {
            refused = e.number;
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(relay.cuts(), cuts + 1);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(countOf(cn, QStringLiteral("SELECT COUNT(*) FROM POs")), 1);
        EXPECT_EQ(countOf(cn,
                          QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = 1 AND "
                                         "PONumber = 'PO-D10K' AND DollarAmount = ?"),
                          {Variant(c.amount)}),
                  1);
        if (refused) {
            // Nothing of the last run stays in the recordset: the order is pending as it was.
            EXPECT_EQ(undone, c.runs);
            EXPECT_TRUE(rs->EditMode());
            EXPECT_EQ(rs->RecordCount(), c.changes ? 1 : 0);
            continue;
        }
        EXPECT_EQ(undone, c.runs - 1);
        EXPECT_EQ(
            countOf(cn, QStringLiteral("SELECT COUNT(*) FROM Clients WHERE City = 'Shelbyville'")),
            1);
        // The recordset shows the order once, with the key the server gave it.
        EXPECT_FALSE(rs->EditMode());
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->value(QStringLiteral("DollarAmount")).toDouble(), c.amount);
        EXPECT_EQ(rs->value(QStringLiteral("RowKey")).toLong(),
                  countOf(cn, QStringLiteral("SELECT RowKey FROM POs")));
    }
}

// Where whether the server holds the transaction cannot be told, the program is told so once
// connected again; without a handler the loss is raised. Either way the pending row is put back.
TEST_F(ProgramTransactionOnServer, AnOutcomeThatCannotBeToldIsRaised)
{
    using Cut = ServerRelay::Cut;
    ServerRelay relay(server.port.toUShort());
    ASSERT_TRUE(relay.listening());
    Connection through;
    through.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
    cn.Execute(QStringLiteral("DELETE FROM POs"));
    const auto run = [&](int &undone) {
        auto rs = through.OpenRecordset(QStringLiteral("SELECT * FROM POs"), {}, adOpenKeyset,
                                        adLockOptimistic);
        const long before = rs->RecordCount();
        rs->AddNew();
        rs->Fields(QStringLiteral("ClientID")) = Variant(1);
        rs->Fields(QStringLiteral("PONumber")) = QStringLiteral("PO-%1").arg(relay.cuts());
        const PendingRow pending = rs->KeepPending();
        const VbError e = errorOf([&] {
            through.RunTransaction([&] { rs->Update(); },
                                   [] { return std::optional<WriteOutcome>(); },
                                   [&] {
                                       ++undone;
                                       rs->PutBackPending(pending);
                                   });
        });
        EXPECT_TRUE(rs->EditMode());
        EXPECT_EQ(rs->RecordCount(), before);
        return e;
    };

    Connection::setLostConnectionHandler(
        [&](const VbError &, const std::function<void()> &reconnect) { reconnect(); });
    relay.cutAt(QStringLiteral("^INSERT INTO `POs`"), Cut::WhenCommitted);
    int undone = 0;
    EXPECT_EQ(run(undone).number, dataerr::OutcomeUnknown);
    EXPECT_EQ(undone, 1);

    Connection::setLostConnectionHandler({});
    relay.cutAt(QStringLiteral("^INSERT INTO `POs`"), Cut::AtItsAnswer);
    undone = 0;
    EXPECT_EQ(run(undone).number, dataerr::ConnectionLost);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(relay.cuts(), 2);
    // Only the first, committed before its answer was lost, is stored.
    through.Reconnect();
    EXPECT_EQ(countOf(through, QStringLiteral("SELECT COUNT(*) FROM POs")), 1);
}
