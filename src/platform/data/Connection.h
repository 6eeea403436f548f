#pragma once

#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"
#include "platform/vb/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zentrak {

class Recordset;
class Provider;
struct Session;

enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
// DAO recordset kinds for the control database.
enum DaoRecordsetType { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };

// What the database holds of a write whose answer a lost connection took, as the new connection
// finds the row, as far as values tell it:
//  - Stored: the row holds what the write wrote (a deleted row is gone; a new row whose key the
//    engine made on the user's own connection is there, whatever it holds: it is the user's own);
//  - NotStored: the row holds what it held before the write (a new row is absent, a deleted row
//    whole), or the write wrote what the row held already, which tells nothing: the write is made
//    again;
//  - AnotherUsersWork: the row holds anything else: another user wrote it meanwhile, before or
//    after the write, which cannot be told; nothing is written over it;
//  - AnotherUsersWorkUnderKey: a new or deleted row under a key the program chose (the largest
//    plus one), and a row with other values under that key: the user's row changed by another
//    user, or another user's new row under the same key; nothing is written over it.
enum class WriteOutcome { Stored, NotStored, AnotherUsersWork, AnotherUsersWorkUnderKey };

// The one check after a lost answer: asked on the new connection; none where what the database
// holds cannot be told (then OutcomeUnknown is raised).
using AfterLossCheck = std::function<std::optional<WriteOutcome>()>;

// A connection to a database, opened from an ADO-style connection string:
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/path/file.mdb;Jet OLEDB:Database Password=...
//     -> a database file through SQLCipher (keyed when the password is not empty)
//   DRIVER={MariaDB ...};SERVER=...;DATABASE=...;UID=...;PWD=...
//     -> a server through ODBC ("SERVER=host:port" gives the MariaDB/MySQL driver a port)
//   Provider=MSDAORA.1;Data Source=...;User ID=...;Password=...
//     -> ODBC with an installed Oracle driver
// Values may be quoted (see ConnectionString.h). One engine connection is shared per connection
// string in the process; it closes when the last Connection using it closes. Transactions belong
// to that shared engine connection.
//
// Errors are VbError with the original numbers: 3024/3044 missing file or folder, 3031 wrong
// password, 3343 not a database, 3051 file cannot be opened, 3706 no provider, 3151 a server that
// cannot be reached, its connection gone or not to be made (dataerr::ConnectionLost, with the
// driver's text), 3152 a write whose connection went while it was being made final where the
// server cannot tell whether it holds it (dataerr::OutcomeUnknown, raised once connected again),
// 3153 a write whose answer was lost where another user wrote the row meanwhile
// (dataerr::AnotherUsersWork, raised once connected again, nothing written over it), 3154 the
// same where what stands under a key the program chose may as well be another user's new row
// (dataerr::AnotherUsersWorkUnderKey), and the provider's own text (dataerr::ProviderError) where
// no number applies.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // ADO style. Raises 3705 when already open. On a server, `timeoutSeconds` bounds every wait
    // for the server, not only the log-in: connecting, each statement and fetch, and connecting
    // again with what follows it (0: no bound). A server that has not answered within it counts
    // as gone (ConnectionLost), as when the connection breaks. A string already open shares its
    // engine and that engine's time-out.
    void Open(const QString &connectionString, int timeoutSeconds = 30);
    // DAO style (OpenDatabase): a database file; `connect` is ";PWD=...;" (other keys ignored).
    // Errors of this connection and its recordsets take DAO's numbers and texts (3061 for an
    // unknown name in SQL, 3027 read-only, 3420 closed, "No current record.").
    void OpenDatabase(const QString &path, bool exclusive = false, bool readOnly = false,
                      const QString &connect = {});
    // Starts opening the database file of `connectionString` on a worker thread, so that its key
    // derivation runs while this thread does other work; the next Open of the same string takes
    // that engine. Anything that fails there is left for that Open to meet and report; a server's
    // string is not opened ahead. A string being opened ahead already is left to go on; one
    // file is opened ahead at a time. DropAhead discards an engine opened ahead and not yet taken.
    static void OpenAhead(const QString &connectionString);
    static void DropAhead();
    // Until the worker has opened the file or failed (an Open waits by itself).
    static void WaitAhead();
    // Creates a new, empty database file, encrypted when `password` is not empty; 3204 when the
    // file exists.
    static void CreateDatabase(const QString &path, const QString &password = {});

    // What the program does when a server's connection is found gone in the middle of a step
    // (the server stopped, the network failed, or it has not answered within the time-out): the
    // handler is told the error and given `reconnect`, which connects the engine again in place
    // and raises when it cannot. On a MariaDB or MySQL server `reconnect` first ends the old
    // session there and waits until the server has let it go, so that nothing sent on the old
    // connection is done after the step has looked for it. Once the
    // handler returns the step goes on, so every connection and recordset sharing the engine
    // goes on where it was; to give the step up the handler raises (or ends the program). A read
    // runs again. A write outside the program's transactions (Execute, a recordset's Update or
    // Delete, with the new row's key read) is made once: one that may have reached the server is
    // looked up there first, a recordset's row by its key and its values (WriteOutcome): stored
    // where it holds what was written (a deleted row: where none is left; a new row whose key the
    // engine made: where it is there), made again where it holds what it held before (a new row:
    // where none is there) or where the write wrote what the row held already, and where it holds
    // anything else another user wrote it meanwhile: AnotherUsersWork (AnotherUsersWorkUnderKey
    // for a new or deleted row under a key the program chose) is raised, the recordset showing
    // the row as stored (for a new row, the row found under its key, in its place). Execute and a
    // new row with a key the
    // engine makes are a transaction of their own, made again where the loss came before the
    // commit; where what the server holds cannot be told the step raises OutcomeUnknown. Without a
    // handler, while the handler is already at work for the engine, and where the step cannot
    // run again (a transaction of the program whose work the server dropped with the
    // connection: RollbackTrans then only ends it, while RunTransaction makes its whole body
    // again) the step raises ConnectionLost.
    static void setLostConnectionHandler(
        std::function<void(const VbError &lost, const std::function<void()> &reconnect)> handler);
    // Connects this connection's engine again in place, for everything that shares it: a server
    // after its connection went away (its old session ended there, as for the handler's
    // `reconnect`), a database file opened anew. Raises when it cannot.
    void Reconnect();

    // Closes this connection and the recordsets opened on it. Raises 3704 (3420 for DAO) when it
    // is not open.
    void Close();
    int State() const;
    QString ConnectionString() const { return m_connectionString; }
    bool isServer() const; // ODBC rather than a database file
    bool isDao() const { return m_dao; }

    // Runs a statement that returns no rows; returns the number of rows affected.
    // `params` are bound to "?" placeholders in order. The SQL is the program's dialect
    // (#MM/DD/YYYY#, [names], True/False), translated for the engine.
    long Execute(const QString &sql, const QList<Variant> &params = {});
    // Runs a query and returns its rows in a recordset (static and read-only unless asked).
    std::unique_ptr<Recordset> OpenRecordset(const QString &sql, const QList<Variant> &params = {},
                                             CursorType cursor = adOpenStatic,
                                             LockType lock = adLockReadOnly);
    // DAO's OpenRecordset: a table name or SQL text; table and dynaset recordsets can be edited
    // (Edit, then Update), snapshots cannot. `options` (deny read/write) are accepted and ignored.
    std::unique_ptr<Recordset>
    OpenDaoRecordset(const QString &source, DaoRecordsetType type = dbOpenDynaset, int options = 0);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // Runs `body` as one transaction of the program's own and commits it, so that its work is
    // stored whole or not at all, also when a server's connection goes on the way. Whatever
    // leaves the body or the commit, an exception of any type, rolls the transaction back, and
    // `undo` then puts back what the body left in memory (a recordset's pending row), before the
    // exception goes on. A connection found gone goes to the lost-connection handler; once it has
    // connected again the whole body runs again, except where the connection went while the
    // commit was under way: then `afterLoss`, asked on the new connection, tells what the
    // database holds of the transaction's work (by the values written, as a second user may have
    // written rows meanwhile): stored, it is left so; not stored, the body runs again; another
    // user's work, AnotherUsersWork (or AnotherUsersWorkUnderKey) is raised after `undo`.
    // Where that cannot be told (no
    // `afterLoss`, or it gives none) OutcomeUnknown is raised. Without a handler the loss is
    // raised, after the rollback and `undo`. A loss that a step of the body met where it could
    // not run again reaches RunTransaction as the loss itself (RunsTransaction tells the
    // program's handlers so).
    void RunTransaction(const std::function<void()> &body, const AfterLossCheck &afterLoss,
                        const std::function<void()> &undo = {});
    // True while RunTransaction's body runs on this connection's engine: a loss found there is
    // to go up to it untouched, as it makes the whole body again.
    bool RunsTransaction() const;

    // "SQLCipher 3.4.1 (SQLite 3.15.2)" or the ODBC driver and server with their versions.
    QString EngineVersion() const;
    // The tables and the columns of one table, as the database reports them (3078 for a table
    // that does not exist).
    QStringList TableNames() const;
    QStringList ColumnNames(const QString &table) const;

    Provider *provider() const;
    std::shared_ptr<Session> session() const { return m_session; }

private:
    Session &open() const;

    std::shared_ptr<Session> m_session;
    QString m_connectionString;
    bool m_dao = false;
};

} // namespace zentrak
