#pragma once

#include "vb/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zentrak {

class Recordset;
class Provider;

enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
// DAO recordset kinds for the control database.
enum DaoRecordsetType { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };

// A connection to a database, opened from an ADO-style connection string:
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/path/file.mdb;Jet OLEDB:Database Password=...
//     -> a database file through SQLCipher (keyed when the password is not empty)
//   DRIVER={MariaDB ...};SERVER=...;DATABASE=...;UID=...;PWD=...
//     -> a server through Qt's ODBC driver
// One open engine connection is shared per connection string in the process.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Raises VbError (the provider's own text; 3031/3343 for a wrong password or no database).
    void Open(const QString &connectionString, int timeoutSeconds = 30);
    void Close();
    int State() const;
    QString ConnectionString() const { return m_connectionString; }
    bool isServer() const; // ODBC rather than a database file

    // Runs a statement that returns no rows; returns the number of rows affected.
    // `params` are bound to "?" placeholders in order.
    long Execute(const QString &sql, const QList<Variant> &params = {});
    // Runs a query and returns its rows in a static, read-only recordset.
    std::unique_ptr<Recordset> OpenRecordset(const QString &sql, const QList<Variant> &params = {},
                                             CursorType cursor = adOpenStatic, LockType lock = adLockReadOnly);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // The engine's or driver's name and version ("SQLCipher 4.5.x", "MariaDB ODBC 3.1.x").
    QString EngineVersion() const;
    // The tables and the columns of one table, as the database reports them.
    QStringList TableNames() const;
    QStringList ColumnNames(const QString &table) const;

    Provider *provider() const { return m_provider.get(); }

private:
    std::shared_ptr<Provider> m_provider;
    QString m_connectionString;
};

} // namespace zentrak
