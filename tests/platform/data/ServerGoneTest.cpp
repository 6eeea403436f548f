// The server engine when its server goes away and comes back: the loss is told apart from other
// errors, the program's handler connects again and the step goes on, the work of a transaction
// that went with the server is never written on a new connection, and a write whose answer was
// lost is stored once. Each test runs a server of its own beside the shared test server (which
// gives the driver's registration), stops it by its process id and starts it again, or reaches it
// through a relay that cuts the connection once the server has done a statement.

#include "DataTestSupport.h"

#include "PrivateServerTest.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Provider.h"
#include "support/ServerRelay.h"

#include <QHash>

#include <stdexcept>

using namespace zentrak;
using zentrak::test::errorOf;
using zentrak::test::PrivateServerTest;
using zentrak::test::ServerRelay;

class ServerGone : public PrivateServerTest
{
protected:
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

// The connection goes after the server has done a write and before its answer arrives, before
// or after the write was final: the database holds the write once, and the recordset shows the
// row as stored. A new row's key is read within the write, so a loss at that read is the same.
TEST_F(ServerGone, AWriteWhoseAnswerWasLostIsStoredOnce)
{
    using Cut = ServerRelay::Cut;
    const auto purposes = [this](const QString &purpose) {
        return cn
            .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE MealPurpose = ?"),
                           {Variant(purpose)})
            ->Fields(0)
            .Value()
            .toLong();
    };
    struct Case
    {
        const char *what;
        QString statement; // where the connection is cut
        Cut when;
        std::function<void(Recordset &)> write; // on the log's first row
        std::function<void(Recordset &)> after;
    };
    const auto addRow = [](Recordset &rs) {
        rs.AddNew();
        rs.Fields(QStringLiteral("MealPurpose")) = QStringLiteral("New");
        rs.Fields(QStringLiteral("Lunch$")) = Variant(12.5);
        rs.Update();
    };
    const auto rowAdded = [&](Recordset &rs) {
        EXPECT_EQ(purposes(QStringLiteral("New")), 1);
        auto stored = cn.OpenRecordset(
            QStringLiteral("SELECT RowKey FROM LunchLog WHERE MealPurpose = 'New'"));
        ASSERT_FALSE(stored->EOF_());
        EXPECT_EQ(rs.value(QStringLiteral("RowKey")).toLong(), stored->Fields(0).Value().toLong());
        EXPECT_EQ(rs.value(QStringLiteral("Lunch$")).toDouble(), 12.5);
        EXPECT_EQ(rs.RecordCount(), 3);
    };
    const auto changeRow = [](Recordset &rs) {
        rs.Fields(QStringLiteral("MealPurpose")) = QStringLiteral("Changed");
        rs.Update();
    };
    const auto rowChanged = [&](Recordset &rs) {
        EXPECT_EQ(purposes(QStringLiteral("Changed")), 1);
        EXPECT_EQ(purposes(QStringLiteral("First")), 0);
        EXPECT_EQ(rs.value(QStringLiteral("MealPurpose")).toString(), QStringLiteral("Changed"));
    };
    const auto deleteRow = [](Recordset &rs) { rs.Delete(); };
    const auto rowDeleted = [&](Recordset &rs) {
        EXPECT_EQ(purposes(QStringLiteral("First")), 0);
        EXPECT_EQ(purposes(QStringLiteral("Second")), 1);
        EXPECT_EQ(rs.RecordCount(), 1);
    };
    const QString insert = QStringLiteral("^INSERT INTO `LunchLog`");
    const QString update = QStringLiteral("^UPDATE `LunchLog`");
    const QString remove = QStringLiteral("^DELETE FROM `LunchLog`");
    const Case cases[] = {
        {"a new row, cut at its own answer", insert, Cut::AtItsAnswer, addRow, rowAdded},
        {"a new row, cut at the read of its key", QStringLiteral("LAST_INSERT_ID"),
         Cut::AtItsAnswer, addRow, rowAdded},
        {"a new row, cut once the server committed it", insert, Cut::WhenCommitted, addRow,
         rowAdded},
        {"a changed row, cut at its own answer", update, Cut::AtItsAnswer, changeRow, rowChanged},
        {"a changed row, cut once the server committed it", update, Cut::WhenCommitted, changeRow,
         rowChanged},
        {"a deleted row, cut at its own answer", remove, Cut::AtItsAnswer, deleteRow, rowDeleted},
        {"a deleted row, cut once the server committed it", remove, Cut::WhenCommitted, deleteRow,
         rowDeleted},
    };
    ServerRelay relay(server.port.toUShort());
    ASSERT_TRUE(relay.listening());
    Connection through;
    through.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
    int told = 0;
    Connection::setLostConnectionHandler(
        [&](const VbError &lost, const std::function<void()> &reconnect) {
            ++told;
            EXPECT_EQ(lost.number, dataerr::ConnectionLost);
            reconnect();
        });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cn.Execute(QStringLiteral("DELETE FROM LunchLog"));
        for (const char *purpose : {"First", "Second"})
            cn.Execute(QStringLiteral("INSERT INTO LunchLog (MealPurpose) VALUES (?)"),
                       {Variant(QLatin1String(purpose))});
        auto rs = through.OpenRecordset(QStringLiteral("SELECT * FROM LunchLog ORDER BY RowKey"),
                                        {}, adOpenKeyset, adLockOptimistic);
        told = 0;
        const int cuts = relay.cuts();
        relay.cutAt(c.statement, c.when);
        try {
            c.write(*rs);
        } catch (const VbError &e) {
            ADD_FAILURE() << e.number << " " << e.description.toStdString();
        }
        EXPECT_EQ(relay.cuts(), cuts + 1);
        EXPECT_EQ(told, 1);
        c.after(*rs);
    }
}

// A statement the program runs on its own, outside its transactions: made again where the server
// dropped it with the connection; where it may have been stored, the program is told that this
// cannot be known, once connected again, and nothing is made twice.
TEST_F(ServerGone, AStatementOfItsOwnIsMadeAgainOnlyWhereTheServerDroppedIt)
{
    using Cut = ServerRelay::Cut;
    ServerRelay relay(server.port.toUShort());
    ASSERT_TRUE(relay.listening());
    Connection through;
    through.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
    int told = 0;
    Connection::setLostConnectionHandler(
        [&](const VbError &, const std::function<void()> &reconnect) {
            ++told;
            reconnect();
        });
    const QString statement = QStringLiteral("^INSERT INTO Clients");

    relay.cutAt(statement, Cut::AtItsAnswer);
    EXPECT_EQ(through.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName) VALUES (?, ?)"),
                              {Variant(1), Variant(QStringLiteral("Dropped, made again"))}),
              1);
    EXPECT_EQ(relay.cuts(), 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(clients(QStringLiteral("Dropped, made again")), 1);

    relay.cutAt(statement, Cut::WhenCommitted);
    const VbError e = errorOf([&] {
        through.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName) VALUES (?, ?)"),
                        {Variant(2), Variant(QStringLiteral("Committed, answer lost"))});
    });
    EXPECT_EQ(e.number, dataerr::OutcomeUnknown);
    EXPECT_TRUE(e.description.contains(QStringLiteral("cannot be told")))
        << e.description.toStdString();
    EXPECT_EQ(relay.cuts(), 2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(clients(QStringLiteral("Committed, answer lost")), 1);
    // Connected again: the next statement goes through.
    EXPECT_EQ(through.OpenRecordset(QStringLiteral("SELECT * FROM Clients"))->RecordCount(), 2);
}

// Two users on one server, each with a connection of their own: a write whose answer was lost
// is looked up by what it wrote and what the row held before, never by its key alone. Where the
// row holds what A wrote, it is stored; where it holds what it held before A's write (or no row,
// for a new one), A's write is made again; where the other user changed the row meanwhile, A's
// write raises AnotherUsersWork: nothing is written over B's row, and A's recordset shows it as
// stored. A key the engine made (a meal's) is never made again: a new meal found under the key
// its write was given is A's own, whatever B made of it (a), and a meal found under the key of
// A's delete was not deleted. A key the program chose (a client's or project's, the largest ID
// plus one) may be taken again by B's new row: a row found there with other values than A's is
// A's row changed by B or B's new one, which cannot be told (b, d): AnotherUsersWorkUnderKey,
// and A's recordset shows the row under the key as stored, in place of A's new row.
TEST_F(ServerGone, ALostWriteNeverTouchesAnotherUsersRow)
{
    using Cut = ServerRelay::Cut;
    ServerRelay relay(server.port.toUShort());
    ASSERT_TRUE(relay.listening());
    Connection userA;
    userA.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
    Connection &userB = cn;
    const auto addProject = [&](long id, const QString &description) {
        userB.Execute(QStringLiteral("INSERT INTO Projects (ID, ClientID, ProjectDescription, "
                                     "PONumber) VALUES (?, 1, ?, 'PO-1')"),
                      {Variant(id), Variant(description)});
    };
    const auto addClient = [&](long id, const QString &name) {
        userB.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName, City) VALUES (?, ?, ?)"),
                      {Variant(id), Variant(name), Variant(QStringLiteral("Boston"))});
    };
    // Of each table: its key and the two columns compared, "first second" as the server holds
    // them and as A's recordset shows them.
    struct Table
    {
        const char *key, *first, *second;
    };
    const QHash<QString, Table> tables{
        {QStringLiteral("Clients"), {"ID", "ClientName", "City"}},
        {QStringLiteral("Projects"), {"ID", "ProjectDescription", "PONumber"}},
        {QStringLiteral("LunchLog"), {"RowKey", "MealPurpose", "LunchPlace"}},
    };
    const auto stored = [&](const QString &table, long id) {
        const Table &t = tables[table];
        auto rs = userB.OpenRecordset(
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                .arg(QLatin1String(t.first), QLatin1String(t.second), table, QLatin1String(t.key)),
            {Variant(id)});
        return rs->EOF_() ? QStringLiteral("(none)")
                          : rs->Fields(0).Value().toString() + QLatin1Char(' ') +
                                rs->Fields(1).Value().toString();
    };
    const auto shown = [&](const QString &table, Recordset &rs) {
        const Table &t = tables[table];
        return rs.value(QLatin1String(t.first)).toString() + QLatin1Char(' ') +
               rs.value(QLatin1String(t.second)).toString();
    };

    // What user B does while user A's connection is gone, before A answers the retry box.
    std::function<void()> meanwhile;
    int told = 0;
    Connection::setLostConnectionHandler(
        [&](const VbError &, const std::function<void()> &reconnect) {
            ++told;
            if (meanwhile)
                std::exchange(meanwhile, {})();
            reconnect();
        });

    struct Case
    {
        const char *what;
        const char *table;
        Cut cut;                                // where A's write is cut
        std::function<void(Recordset &)> write; // A's write, on the table's last row
        std::function<void()> meanwhile;
        long error;          // what A's write raises, or 0
        QString storedAfter; // the row the write was for, as the server holds it
        QString shownAfter;  // what A's recordset shows of it, as its current row
        long rowsAfter;      // in A's recordset
        bool adds = false;   // A's write adds a row (a client under ID 9)
    };
    const auto deleteLast = [](Recordset &rs) {
        rs.MoveLast();
        rs.Delete();
    };
    const auto addClientNine = [](Recordset &rs) {
        rs.AddNew();
        rs.Fields(QStringLiteral("ID")) = Variant(9);
        rs.Fields(QStringLiteral("ClientName")) = QStringLiteral("A's client");
        rs.Fields(QStringLiteral("City")) = QStringLiteral("Albany");
        rs.Update();
    };
    const auto addMeal = [](Recordset &rs) {
        rs.AddNew();
        rs.Fields(QStringLiteral("MealPurpose")) = QStringLiteral("A's meal");
        rs.Fields(QStringLiteral("LunchPlace")) = QStringLiteral("Albany");
        rs.Update();
    };
    // As a record window writes every field of its page: the number too, unchanged.
    const auto renameLast = [](bool withNumber) {
        return [withNumber](Recordset &rs) {
            rs.MoveLast();
            rs.Fields(QStringLiteral("ProjectDescription")) = QStringLiteral("A's rename");
            if (withNumber)
                rs.Fields(QStringLiteral("PONumber")) = rs.value(QStringLiteral("PONumber"));
            rs.Update();
        };
    };
    const auto bRenumbers = [&] {
        userB.Execute(QStringLiteral("UPDATE Projects SET PONumber = 'PO-B' WHERE ID = 3"));
    };
    const auto bMovesClientNine = [&] {
        userB.Execute(QStringLiteral("UPDATE Clients SET City = 'Boston' WHERE ID = 9"));
    };
    const auto bMovesTheLastMeal = [&] {
        userB.Execute(QStringLiteral("UPDATE LunchLog SET LunchPlace = 'Boston' WHERE RowKey = "
                                     "(SELECT MAX(RowKey) FROM (SELECT RowKey FROM LunchLog) AS "
                                     "k)"));
    };
    const long other = dataerr::AnotherUsersWork;
    const long underKey = dataerr::AnotherUsersWorkUnderKey;
    const Case cases[] = {
        {"d: A deletes the project with the highest ID, the answer is lost, B's new project "
         "takes that ID",
         "Projects", Cut::WhenCommitted, deleteLast,
         [&] { addProject(3, QStringLiteral("B's project")); }, underKey,
         QStringLiteral("B's project PO-1"), QStringLiteral("B's project PO-1"), 3},
        {"A deletes the project with the highest ID, it never becomes final",
         "Projects",
         Cut::BeforeFinal,
         deleteLast,
         {},
         0,
         QStringLiteral("(none)"),
         QString(),
         2},
        {"d: A deletes the project with the highest ID, it never becomes final, B changes it",
         "Projects", Cut::BeforeFinal, deleteLast, bRenumbers, underKey,
         QStringLiteral("A's project PO-B"), QStringLiteral("A's project PO-B"), 3},
        {"A deletes the last meal, it never becomes final, B changes it", "LunchLog",
         Cut::BeforeFinal, deleteLast, bMovesTheLastMeal, other, QStringLiteral("A's meal Boston"),
         QStringLiteral("A's meal Boston"), 3},
        {"c: A renames a project writing its number too, it never becomes final, B renumbers it",
         "Projects", Cut::BeforeFinal, renameLast(true), bRenumbers, other,
         QStringLiteral("A's project PO-B"), QStringLiteral("A's project PO-B"), 3},
        {"c: A renames a project writing its number too, the answer is lost, B renumbers it",
         "Projects", Cut::WhenCommitted, renameLast(true), bRenumbers, other,
         QStringLiteral("A's rename PO-B"), QStringLiteral("A's rename PO-B"), 3},
        {"A renames a project, it never becomes final, B renumbers it", "Projects",
         Cut::BeforeFinal, renameLast(false), bRenumbers, 0, QStringLiteral("A's rename PO-B"),
         QStringLiteral("A's rename PO-1"), 3},
        {"b: A adds client 9, it never becomes final, B's new client takes ID 9", "Clients",
         Cut::BeforeFinal, addClientNine, [&] { addClient(9, QStringLiteral("B's client")); },
         underKey, QStringLiteral("B's client Boston"), QStringLiteral("B's client Boston"), 3,
         true},
        {"b: A adds client 9, the answer is lost, B moves it", "Clients", Cut::WhenCommitted,
         addClientNine, bMovesClientNine, underKey, QStringLiteral("A's client Boston"),
         QStringLiteral("A's client Boston"), 3, true},
        {"A adds client 9, the answer is lost, B writes nothing",
         "Clients",
         Cut::WhenCommitted,
         addClientNine,
         {},
         0,
         QStringLiteral("A's client Albany"),
         QStringLiteral("A's client Albany"),
         3,
         true},
        {"a: A adds a meal, the answer is lost, B moves it", "LunchLog", Cut::WhenCommitted,
         addMeal, bMovesTheLastMeal, 0, QStringLiteral("A's meal Boston"),
         QStringLiteral("A's meal Boston"), 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        userB.Execute(QStringLiteral("DELETE FROM Projects"));
        userB.Execute(QStringLiteral("DELETE FROM Clients"));
        userB.Execute(QStringLiteral("DELETE FROM LunchLog"));
        addClient(1, QStringLiteral("First"));
        addClient(8, QStringLiteral("Eighth"));
        addProject(1, QStringLiteral("First"));
        addProject(2, QStringLiteral("Second"));
        addProject(3, QStringLiteral("A's project"));
        for (const char *meal : {"First", "Second", "A's meal"})
            userB.Execute(QStringLiteral("INSERT INTO LunchLog (MealPurpose, LunchPlace) VALUES "
                                         "(?, 'Albany')"),
                          {Variant(QLatin1String(meal))});
        const QString table = QLatin1String(c.table);
        const QString key = QLatin1String(tables[table].key);
        auto rs =
            userA.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key), {},
                                adOpenKeyset, adLockOptimistic);
        // The row the write is for: the last one, or client 9 (a new meal's key is made by
        // the write).
        rs->MoveLast();
        long id = c.adds ? 9 : rs->value(key).toLong();
        told = 0;
        meanwhile = c.meanwhile;
        const int cuts = relay.cuts();
        relay.cutAt(QStringLiteral("^(DELETE FROM|INSERT INTO|UPDATE) `%1`").arg(table), c.cut);
        long error = 0;
        try {
            c.write(*rs);
        } catch (const VbError &raised) {
            error = raised.number;
        }
        EXPECT_EQ(relay.cuts(), cuts + 1);
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(meanwhile);
        EXPECT_EQ(error, c.error);
        if (c.adds && table == QLatin1String("LunchLog"))
            id = rs->value(key).toLong();
        EXPECT_EQ(stored(table, id), c.storedAfter);
        EXPECT_FALSE(rs->EditMode());
        if (!c.shownAfter.isEmpty()) {
            EXPECT_EQ(shown(table, *rs), c.shownAfter);
            EXPECT_EQ(rs->value(key).toLong(), id);
        }
        EXPECT_EQ(rs->RecordCount(), c.rowsAfter);
    }
}

// Autocommit is on again however a write that is a transaction of its own is left (a new row
// whose key the server makes: autocommit off, the statement, the key read): the next write the
// server commits on its own, one statement, is stored, and what the left write did is not.
TEST_F(ServerGone, AutocommitIsOnAgainWhateverLeavesAWriteOfItsOwn)
{
    const std::pair<const char *, std::function<void()>> exits[] = {
        {"another exception", [] { throw std::runtime_error("given up"); }},
        {"something not an exception", [] { throw 42; }},
    };
    ServerRelay relay(server.port.toUShort()); // a connection of its own, apart from `cn`
    ASSERT_TRUE(relay.listening());
    cn.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName, City) VALUES (1, 'First', "
                              "'Springfield')"));
    for (const auto &[what, exit] : exits) {
        SCOPED_TRACE(what);
        Connection through;
        through.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
        auto clients = through.OpenRecordset(QStringLiteral("SELECT * FROM Clients"), {},
                                             adOpenKeyset, adLockOptimistic);
        RowWrite w;
        w.sql = QStringLiteral("INSERT INTO LunchLog (MealPurpose) VALUES ('Left')");
        w.afterStatement = exit;
        bool left = false;
        try {
            through.provider()->write(w);
        } catch (...) {
            left = true;
        }
        EXPECT_TRUE(left);
        clients->Fields(QStringLiteral("City")) = QString::fromLatin1(what);
        clients->Update();
        // A fresh connection: what was not committed went with the old one.
        through.Reconnect();
        const auto count = [&](const QString &sql) {
            return through.OpenRecordset(sql)->Fields(0).Value().toLong();
        };
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE City = '%1'")
                            .arg(QLatin1String(what))),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE MealPurpose = "
                                       "'Left'")),
                  0);
    }
}

// A save sends what it needs and nothing more, and asks nothing after a write that lost
// nothing: a change and a delete are one statement each, which the server commits on its own; a
// new row with a key the program chose adds the read of what the engine made of the row; a new
// row whose key the engine makes is a transaction of its own (autocommit off, the statement, the
// key read with the row, autocommit on again, which commits); a statement of the program's own
// is such a transaction too, as nothing tells after a loss whether the server holds it.
TEST_F(ServerGone, AWriteSendsOnlyTheStatementsItNeeds)
{
    ServerRelay relay(server.port.toUShort());
    ASSERT_TRUE(relay.listening());
    Connection through;
    through.Open(connectionString(QStringLiteral("zentrak"), relay.server()));
    for (int id = 1; id <= 4; ++id)
        cn.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName) VALUES (?, ?)"),
                   {Variant(id), Variant(QStringLiteral("Client %1").arg(id))});
    for (int n = 1; n <= 4; ++n)
        cn.Execute(QStringLiteral("INSERT INTO LunchLog (MealPurpose) VALUES (?)"),
                   {Variant(QStringLiteral("Meal %1").arg(n))});
    auto meals = through.OpenRecordset(QStringLiteral("SELECT * FROM LunchLog ORDER BY RowKey"), {},
                                       adOpenKeyset, adLockOptimistic);
    auto clients = through.OpenRecordset(QStringLiteral("SELECT * FROM Clients ORDER BY ID"), {},
                                         adOpenKeyset, adLockOptimistic);
    struct Case
    {
        const char *what;
        std::function<void(int)> write; // the n-th of its kind
        int statements;
    };
    const Case cases[] = {
        {"a new meal",
         [&](int n) {
             meals->AddNew();
             meals->Fields(QStringLiteral("MealPurpose")) = QStringLiteral("New %1").arg(n);
             meals->Fields(QStringLiteral("Lunch$")) = Variant(12.5);
             meals->Update();
         },
         4},
        {"a changed meal",
         [&](int n) {
             meals->MoveFirst();
             meals->Fields(QStringLiteral("MealPurpose")) = QStringLiteral("Changed %1").arg(n);
             meals->Update();
         },
         1},
        {"a deleted meal",
         [&](int) {
             meals->MoveLast();
             meals->Delete();
         },
         1},
        {"a new client",
         [&](int n) {
             clients->AddNew();
             clients->Fields(QStringLiteral("ID")) = Variant(10 + n);
             clients->Fields(QStringLiteral("ClientName")) = QStringLiteral("New %1").arg(n);
             clients->Update();
         },
         2},
        {"a changed client",
         [&](int n) {
             clients->MoveFirst();
             clients->Fields(QStringLiteral("City")) = QStringLiteral("City %1").arg(n);
             clients->Update();
         },
         1},
        {"a deleted client",
         [&](int) {
             clients->MoveLast();
             clients->Delete();
         },
         1},
        {"a statement of the program's own",
         [&](int n) {
             through.Execute(QStringLiteral("UPDATE Clients SET City = ? WHERE ID = 2"),
                             {Variant(QStringLiteral("Town %1").arg(n))});
         },
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first of each kind prepares the statements the engine keeps for the next.
        c.write(1);
        const int before = relay.commands();
        c.write(2);
        EXPECT_EQ(relay.commands() - before, c.statements);
    }
    EXPECT_EQ(relay.cuts(), 0);
    EXPECT_EQ(
        cn.OpenRecordset(QStringLiteral("SELECT * FROM LunchLog WHERE MealPurpose = 'Changed 2'"))
            ->RecordCount(),
        1);
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients WHERE City = 'Town 2'"))
                  ->RecordCount(),
              1);
}
