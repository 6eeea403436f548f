/*
 * Shared helpers for the data-layer tests. errorOf turns a raised VbError into a value that can be
 * compared. DatabaseFileTest gives each test its own temporary folder, with helpers that build a
 * connection string for a file there and that create and fill a Clients table. The folder and its
 * files go away with the fixture, so nothing one test writes reaches the next.
 */
#pragma once

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace zentrak::test {

// The error a call raises; a failure when it raises none.
inline VbError errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const VbError &e) {
        return e;
    }
    // Reached only when the call returned normally. The failure is recorded, and error number 0 is
    // returned so that the caller's comparison with an expected number fails too.
    ADD_FAILURE() << "no error was raised";
    return VbError(0, QString());
}

// A temporary folder with one database file whose connection string the tests use.
class DatabaseFileTest : public ::testing::Test
{
protected:
    // Stops the test at once if the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // File and password are quoted, so a path or password holding ; or braces stays one value.
    // When no password is given, the password key is left out.
    static QString jetString(const QString &file, const QString &password = {})
    {
        QString s =
            QStringLiteral(
                "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=") +
            quoteConnectionValue(file);
        if (!password.isEmpty())
            s += QStringLiteral(";JET OLEDB:Database Password=") + quoteConnectionValue(password);
        return s + QStringLiteral(";Mode=ReadWrite");
    }
    // A new database with the Clients table of these tests, open on `cn`.
    void createClients(Connection &cn, const QString &password = {})
    {
        // ClientName compares without case and has a unique index, so names that differ only in
        // case collide. IsActive defaults to -1 and City to Springfield; tests read these defaults
        // back after inserts that leave the columns out. Each other column carries one of the
        // declared types the tests exercise.
        const QString file = path(QStringLiteral("clients.mdb"));
        Connection::CreateDatabase(file, password);
        cn.Open(jetString(file, password));
        cn.Execute(QStringLiteral("CREATE TABLE Clients (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "ClientName TEXT(50) COLLATE NOCASE "
                                  "NOT NULL, IsActive YESNO DEFAULT -1, Since DATE, Rate CURRENCY, "
                                  "Visits SHORT, Score DOUBLE, "
                                  "Notes LONGTEXT, LastCall DATETIME, StartTime TIME, City "
                                  "TEXT(30) DEFAULT 'Springfield')"));
        cn.Execute(QStringLiteral("CREATE UNIQUE INDEX ClientsName ON Clients (ClientName)"));
    }
    void addClient(Connection &cn, const QString &name, const QDate &since,
                   const QString &city = QStringLiteral("Springfield"))
    {
        // Values are bound as parameters, never spliced into the SQL.
        cn.Execute(
            QStringLiteral(
                "INSERT INTO Clients (ClientName, Since, City, IsActive) VALUES (?, ?, ?, True)"),
            {Variant(name), Variant(since), Variant(city)});
    }

    // Removed, files and all, when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace zentrak::test
