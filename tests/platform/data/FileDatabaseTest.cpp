// The database-file engine: opening and keys, types, recordsets and the error numbers.

#include "DataTestSupport.h"

#include "platform/data/DataErrors.h"
#include "platform/data/Provider.h"
#include "support/ReadOnlyFile.h"

#include <QFile>

#include <unistd.h>

using namespace zentrak;
using zentrak::test::DatabaseFileTest;
using zentrak::test::errorOf;
using zentrak::test::ReadOnlyFile;

// Adds nothing of its own; each test uses DatabaseFileTest's temporary folder and helpers.
class FileDatabase : public DatabaseFileTest
{
};

// A keyed file must be unreadable on disk and must open only with the exact password, letter case
// included.
TEST_F(FileDatabase, KeyedFileOpensOnlyWithItsPassword)
{
    const QString file = path(QStringLiteral("Zentrak.CFG"));
    {
        Connection cn;
        Connection::CreateDatabase(file, QStringLiteral("QordaFim"));
        cn.Open(jetString(file, QStringLiteral("QordaFim")));
        cn.Execute(QStringLiteral("CREATE TABLE SecretRows (Word TEXT(20))"));
        cn.Execute(QStringLiteral("INSERT INTO SecretRows VALUES ('plaintextmarker')"));
        // The engine reports itself as SQLCipher built on SQLite 3.
        EXPECT_TRUE(cn.EngineVersion().startsWith(QStringLiteral("SQLCipher ")));
        EXPECT_TRUE(cn.EngineVersion().contains(QStringLiteral("(SQLite 3.")));
        cn.Close();
    }
    // The raw bytes must not contain the SQLite header text, the table's name or the stored
    // marker, so the whole file is encrypted.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("plaintextmarker"));
    EXPECT_FALSE(bytes.contains("SecretRows"));

    // No password, the right password in lower case, and a different one: each is refused with the
    // same number and text, and the connection stays closed.
    for (const QString &wrong : {QString(), QStringLiteral("qordafim"), QStringLiteral("nope")}) {
        Connection cn;
        const VbError e = errorOf([&] { cn.Open(jetString(file, wrong)); });
        EXPECT_EQ(e.number, vberr::NotValidPassword) << wrong.toStdString();
        EXPECT_EQ(e.description, QStringLiteral("Not a valid password."));
        EXPECT_EQ(cn.State(), adStateClosed);
    }
    // The right password still opens the file after the failures, and the marker reads back.
    Connection cn;
    cn.Open(jetString(file, QStringLiteral("QordaFim")));
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT Word FROM SecretRows"));
    EXPECT_EQ(rs->value(QStringLiteral("Word")).str(), QStringLiteral("plaintextmarker"));
}

// Every failure to open must carry its own number and name the file in its description.
TEST_F(FileDatabase, OpeningFailuresNameTheFile)
{
    const QString missing = path(QStringLiteral("missing.mdb"));
    const QString noFolder = path(QStringLiteral("nofolder/x.mdb"));
    const QString text = path(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are not database pages");
    f.close();
    struct Case
    {
        QString file;
        QString password;
        long number;
        QString description;
    };
    const Case cases[] = {
        {missing,
         {},
         dataerr::CouldNotFindFile,
         QStringLiteral("Could not find file '%1'.").arg(missing)},
        {noFolder, {}, dataerr::NotAValidPath, {}},
        {text,
         {},
         vberr::UnrecognizedFormat,
         QStringLiteral("Unrecognized database format '%1'.").arg(text)},
    };
    for (const auto &c : cases) {
        Connection cn;
        const VbError e = errorOf([&] { cn.Open(jetString(c.file, c.password)); });
        EXPECT_EQ(e.number, c.number) << c.file.toStdString();
        // For a missing folder the wording is not fixed, so only the number and the file name are
        // checked.
        if (!c.description.isEmpty()) {
            EXPECT_EQ(e.description, c.description);
        }
        EXPECT_TRUE(e.description.contains(c.file)) << e.description.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing)); // opening never creates a database
    Connection cn;
    // A provider the program does not know gives ProviderNotFound.
    EXPECT_EQ(errorOf([&] { cn.Open(QStringLiteral("Provider=Nobody.1;Data Source=x")); }).number,
              dataerr::ProviderNotFound);
    // CreateDatabase refuses any file that already exists, whether it is a database or not.
    EXPECT_EQ(errorOf([&] { Connection::CreateDatabase(text); }).number, dataerr::DatabaseExists);
}

// Opening ahead moves the work, never the outcome: each string opens, or fails with the same
// error, whether it was opened ahead or not.
TEST_F(FileDatabase, AFileOpenedAheadOpensOrFailsAsItWouldHaveDone)
{
    const QString keyed = path(QStringLiteral("Zentrak.CFG"));
    {
        Connection::CreateDatabase(keyed, QStringLiteral("QordaFim"));
        Connection cn;
        cn.Open(jetString(keyed, QStringLiteral("QordaFim")));
        cn.Execute(QStringLiteral("CREATE TABLE INI (Version TEXT(10))"));
        cn.Execute(QStringLiteral("INSERT INTO INI VALUES ('4.1')"));
    }
    const QString text = path(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are not database pages");
    f.close();
    const QString missing = path(QStringLiteral("missing.CFG"));
    // The cases are the right password, the right one in the wrong case, none, a missing file, and
    // a file that is no database: one success and four kinds of failure.
    const QString cases[] = {
        jetString(keyed, QStringLiteral("QordaFim")),
        jetString(keyed, QStringLiteral("qordafim")),
        jetString(keyed, QString()),
        jetString(missing, QStringLiteral("QordaFim")),
        jetString(text, QString()),
    };
    // Opens the string on a new connection and reduces the result to text: either the version read
    // from INI, or the error number and description. Two outcomes can then be compared with one
    // equality.
    const auto outcome = [](const QString &string) {
        Connection cn;
        try {
            cn.Open(string);
            return QStringLiteral("version ") +
                   cn.OpenRecordset(QStringLiteral("SELECT * FROM INI"))
                       ->value(QStringLiteral("Version"))
                       .str();
        } catch (const VbError &e) {
            return QString::number(e.number) + QLatin1Char(' ') + e.description;
        }
    };
    // The plain outcome is taken first, before the string is opened ahead, so it is the reference
    // the later outcome must match.
    for (const QString &string : cases) {
        const QString plain = outcome(string);
        Connection::OpenAhead(string);
        EXPECT_EQ(outcome(string), plain) << string.toStdString();
    }
    // Guards against every case ending in the same failure, which the loop alone would accept.
    EXPECT_EQ(outcome(cases[0]), QStringLiteral("version 4.1"));
    EXPECT_FALSE(QFile::exists(missing)); // opening ahead never creates a database either
}

// The engine opened ahead goes to the next Open of its own string and to no other; one that
// nobody took is dropped, never kept for a later start.
TEST_F(FileDatabase, AnEngineOpenedAheadGoesToItsOwnStringOnce)
{
    const QString first = path(QStringLiteral("first.mdb"));
    const QString second = path(QStringLiteral("second.mdb"));
    Connection::CreateDatabase(first);
    Connection::CreateDatabase(second);
    // Lists a file's tables through a connection of its own.
    const auto tables = [](const QString &file) {
        Connection cn;
        cn.Open(jetString(file));
        return cn.TableNames();
    };
    {
        // The second file gets a table, so a listing shows which file was actually opened.
        Connection cn;
        cn.Open(jetString(second));
        cn.Execute(QStringLiteral("CREATE TABLE Second (x INTEGER)"));
    }

    // Taken: the file is gone by the time its connection opens, and the connection still opens
    // (asked twice, the file is opened ahead once).
    Connection::OpenAhead(jetString(first));
    Connection::OpenAhead(jetString(first));
    // WaitAhead comes before the rename, so the file is moved only after it has been opened ahead.
    Connection::WaitAhead();
    const QString moved = path(QStringLiteral("moved.mdb"));
    ASSERT_TRUE(QFile::rename(first, moved));
    Connection taken;
    // With the file renamed away, this Open can succeed only through the engine opened ahead.
    taken.Open(jetString(first));
    EXPECT_EQ(taken.State(), adStateOpen);
    taken.Close();
    // The file goes back under its name for the next part.
    ASSERT_TRUE(QFile::rename(moved, first));

    // Another string opens its own file, and the engine opened ahead is not taken later.
    Connection::OpenAhead(jetString(first));
    Connection::WaitAhead();
    // An Open of another string comes in between; after it, the first file has no engine opened
    // ahead left to take.
    EXPECT_EQ(tables(second), QStringList{QStringLiteral("Second")});
    ASSERT_TRUE(QFile::rename(first, moved));
    Connection later;
    // The file is moved away, so CouldNotFindFile shows that no engine opened ahead was waiting
    // for this string.
    EXPECT_EQ(errorOf([&] { later.Open(jetString(first)); }).number, dataerr::CouldNotFindFile);
    ASSERT_TRUE(QFile::rename(moved, first));

    // Dropped, or replaced by another file opened ahead: the same.
    for (const QString &instead : {QString(), jetString(second)}) {
        Connection::OpenAhead(jetString(first));
        Connection::WaitAhead();
        if (instead.isEmpty())
            Connection::DropAhead();
        else
            Connection::OpenAhead(instead);
        ASSERT_TRUE(QFile::rename(first, moved));
        EXPECT_EQ(errorOf([&] { later.Open(jetString(first)); }).number, dataerr::CouldNotFindFile);
        ASSERT_TRUE(QFile::rename(moved, first));
    }
    // The last pass left the second file opened ahead and never taken; dropping it keeps it out of
    // any later test.
    Connection::DropAhead();
}

// A file made without a key opens whatever password the string carries.
TEST_F(FileDatabase, AFileWithoutPasswordOpensWhateverPasswordIsGiven)
{
    const QString file = path(QStringLiteral("ZentrakDB.mdb"));
    Connection::CreateDatabase(file);
    Connection cn;
    cn.Open(jetString(file, QStringLiteral("typed anyway")));
    EXPECT_EQ(cn.State(), adStateOpen);
}

// Two connections opened with the same string share one engine connection, so what one does inside
// a transaction is seen from the other.
TEST_F(FileDatabase, OneEngineConnectionPerConnectionString)
{
    Connection a;
    createClients(a);
    Connection b;
    b.Open(a.ConnectionString());
    EXPECT_EQ(a.provider(), b.provider());
    a.BeginTrans();
    addClient(a, QStringLiteral("Acme"), QDate(2024, 1, 5));
    // The count below is read through the connection sharing the engine, so it would show the row
    // if closing had kept it.
    a.Close();
    // The connection that began the transaction rolled it back when it closed.
    EXPECT_EQ(b.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Clients"))
                  ->value(QStringLiteral("N"))
                  .toLong(),
              0);
    // Once closed, the connection refuses work with ObjectClosed, and a second Close gets the same
    // error.
    EXPECT_EQ(errorOf([&] { a.Execute(QStringLiteral("DELETE FROM Clients")); }).number,
              vberr::ObjectClosed);
    EXPECT_EQ(errorOf([&] { a.Close(); }).number, vberr::ObjectClosed);
    b.Close();
    // A connection opened after both are closed still finds the table, so the schema outlived the
    // rolled-back transaction.
    Connection c;
    c.Open(jetString(path(QStringLiteral("clients.mdb"))));
    EXPECT_EQ(c.TableNames(), QStringList{QStringLiteral("Clients")});
}

// changeStamp gives a mark that changes with every write through the engine and stays the same
// across reads. Only inequality is checked, never order.
TEST_F(FileDatabase, TheChangeMarkMovesWithEveryWriteAndOnlyThen)
{
    Connection a;
    createClients(a);
    addClient(a, QStringLiteral("Acme"), QDate(2024, 1, 5));
    const auto mark = [&] { return a.provider()->changeStamp(); };
    const auto first = mark();
    // The engine must have a mark at all; otherwise the comparisons below could pass on two empty
    // values.
    ASSERT_TRUE(first.has_value());
    // Reading changes nothing.
    a.OpenRecordset(QStringLiteral("SELECT * FROM Clients"))->Close();
    EXPECT_EQ(mark(), first);
    // A write on this engine connection, one that changes no row's value, and a rolled-back one.
    a.Execute(QStringLiteral("UPDATE Clients SET City = 'Shelbyville'"));
    const auto written = mark();
    EXPECT_NE(written, first);
    // A write that leaves every value as it was still moves the mark.
    a.Execute(QStringLiteral("UPDATE Clients SET City = City"));
    EXPECT_NE(mark(), written);
    const auto beforeRollback = mark();
    a.BeginTrans();
    a.Execute(QStringLiteral("DELETE FROM Clients"));
    a.RollbackTrans();
    // A rolled-back delete moves the mark too, so the mark cannot tell a rolled-back change from a
    // kept one.
    EXPECT_NE(mark(), beforeRollback);
    // A write through another engine connection to the same file (another password gives one).
    Connection other;
    // The file has no key, so another password still opens it. A different string gives a
    // different engine connection.
    other.Open(jetString(path(QStringLiteral("clients.mdb")), QStringLiteral("another")));
    ASSERT_NE(other.provider(), a.provider());
    const auto beforeOther = mark();
    EXPECT_NE(other.provider()->changeStamp(), beforeOther); // two engines never share a mark
    addClient(other, QStringLiteral("Bolt"), QDate(2024, 2, 1));
    // A write through the other engine must move this engine's mark as well.
    EXPECT_NE(mark(), beforeOther);
}

// CommitTrans keeps the first row and RollbackTrans drops the second. Committing with no
// transaction open gives NoTransaction.
TEST_F(FileDatabase, TransactionsCommitAndRollBack)
{
    Connection cn;
    createClients(cn);
    cn.BeginTrans();
    addClient(cn, QStringLiteral("Kept"), QDate(2024, 1, 1));
    cn.CommitTrans();
    cn.BeginTrans();
    addClient(cn, QStringLiteral("Dropped"), QDate(2024, 1, 2));
    cn.RollbackTrans();
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT ClientName FROM Clients"));
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Kept"));
    EXPECT_EQ(errorOf([&] { cn.CommitTrans(); }).number, dataerr::NoTransaction);
}

// An I/O error or a full disk can make the engine end a transaction on its own (here a ROLLBACK
// statement does it): rolling it back afterwards is no error, and the next transaction is a whole
// one again, not a savepoint inside one that no longer exists.
TEST_F(FileDatabase, ATransactionTheEngineEndedItselfRollsBackAndTheNextIsWhole)
{
    Connection cn;
    createClients(cn);
    cn.BeginTrans();
    addClient(cn, QStringLiteral("Lost"), QDate(2024, 1, 1));
    cn.Execute(QStringLiteral("ROLLBACK"));
    cn.RollbackTrans();
    // A second RollbackTrans finds no transaction, so the first one ended the transaction the
    // connection still held.
    EXPECT_EQ(errorOf([&] { cn.RollbackTrans(); }).number, dataerr::NoTransaction);
    cn.BeginTrans();
    addClient(cn, QStringLiteral("Kept"), QDate(2024, 1, 2));
    cn.CommitTrans();
    // Committing again fails, so the commit ended a whole transaction and not a savepoint inside
    // an older one.
    EXPECT_EQ(errorOf([&] { cn.CommitTrans(); }).number, dataerr::NoTransaction);
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT ClientName FROM Clients"));
    // Only Kept remains; Lost went with the engine's own rollback.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Kept"));
}

// Values written through a recordset are converted by each column's declared type, stored in the
// engine's form, and read back as the Variant type that declaration maps to.
TEST_F(FileDatabase, DeclaredTypesDriveStorageAndTheTypesReadBack)
{
    Connection cn;
    createClients(cn);
    Recordset rs;
    // Opening a bare table name gives an editable recordset over all its columns.
    rs.Open(QStringLiteral("Clients"), cn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    rs[QStringLiteral("ClientName")] = QStringLiteral("Acme");
    // Text written to a YESNO column becomes a boolean, so False is stored as 0.
    rs[QStringLiteral("IsActive")] = QStringLiteral("False");
    rs[QStringLiteral("Since")] =
        QStringLiteral("1/5/2024 10:30:00 AM"); // a Date column keeps the day
    // A Currency column keeps four decimals, so 12.34567 is stored as 12.3457.
    rs[QStringLiteral("Rate")] = 12.34567;
    rs[QStringLiteral("Visits")] = QStringLiteral("42");
    rs[QStringLiteral("Score")] = 2.5;
    rs[QStringLiteral("Notes")] = 123;
    rs[QStringLiteral("LastCall")] = Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)));
    rs[QStringLiteral("StartTime")] = QStringLiteral("8:15 PM");
    rs.Update();

    // Prefixing 'x' reads the stored form as text, because a computed column in date form would
    // otherwise come back as a date. Adding 0 and multiplying by 1 read the boolean and the
    // currency as plain numbers. The Date column kept only the day.
    auto raw =
        cn.OpenRecordset(QStringLiteral("SELECT 'x' || Since AS S, IsActive + 0 AS Y, Rate * 1 AS "
                                        "R, 'x' || LastCall AS L, 'x' || StartTime AS T, "
                                        "typeof(Notes) AS N FROM Clients"));
    EXPECT_EQ(raw->value(QStringLiteral("S")).str(), QStringLiteral("x2024-01-05"));
    EXPECT_EQ(raw->value(QStringLiteral("Y")).toLong(), 0);
    EXPECT_DOUBLE_EQ(raw->value(QStringLiteral("R")).toDouble(), 12.3457);
    EXPECT_EQ(raw->value(QStringLiteral("L")).str(), QStringLiteral("x2024-02-29 23:05:09"));
    EXPECT_EQ(raw->value(QStringLiteral("T")).str(), QStringLiteral("x20:15:00"));
    // The number 123 given to a LONGTEXT column is stored as text.
    EXPECT_EQ(raw->value(QStringLiteral("N")).str(), QStringLiteral("text"));

    // Read through SELECT *, each column comes back as the Variant type its declaration maps to.
    auto back = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"));
    struct Expect
    {
        const char *column;
        Variant::Type type;
        Variant value;
    };
    // Currency counts ten-thousandths, so 12.3457 reads as 123457. A TIME column reads as a date
    // on the zero day of the serial, the autoincrement ID starts at 1, and City gets its default.
    const Expect expects[] = {
        {"ID", Variant::Type::Long, Variant(1)},
        {"ClientName", Variant::Type::String, Variant(QStringLiteral("Acme"))},
        {"IsActive", Variant::Type::Boolean, Variant(false)},
        {"Since", Variant::Type::Date, Variant(QDate(2024, 1, 5))},
        {"Rate", Variant::Type::Currency, Variant(VbCurrency{123457})},
        {"Visits", Variant::Type::Integer, Variant(short(42))},
        {"Score", Variant::Type::Double, Variant(2.5)},
        {"Notes", Variant::Type::String, Variant(QStringLiteral("123"))},
        {"LastCall", Variant::Type::Date, Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)))},
        {"StartTime", Variant::Type::Date, Variant(toVbDate(QDate(1899, 12, 30), QTime(20, 15)))},
        {"City", Variant::Type::String, Variant(QStringLiteral("Springfield"))},
    };
    for (const auto &x : expects) {
        const Variant v = back->value(QString::fromUtf8(x.column));
        EXPECT_EQ(v.type(), x.type) << x.column;
        EXPECT_TRUE(v == x.value) << x.column << " read " << v.str().toStdString();
    }
    // DefinedSize and DeclaredType come from the declaration: TEXT(50) gives 50.
    EXPECT_EQ(back->Fields(QStringLiteral("ClientName")).DefinedSize(), 50);
    EXPECT_EQ(back->Fields(QStringLiteral("Since")).DeclaredType(), QStringLiteral("DATE"));

    // A computed column in the date form reads back as a date.
    auto latest = cn.OpenRecordset(
        QStringLiteral("SELECT MAX(Since) AS Latest, MIN(StartTime) AS Earliest FROM Clients"));
    EXPECT_TRUE(latest->value(QStringLiteral("Latest")) == Variant(QDate(2024, 1, 5)));
    EXPECT_TRUE(latest->value(QStringLiteral("Latest")).isDate());
    EXPECT_TRUE(latest->value(QStringLiteral("Earliest")).isDate());
}

// Values another writer stored, not in the form the column's type asks: each reads back as the
// nearest the column allows, and text that is no date or number stays text.
TEST_F(FileDatabase, ValuesStoredInAnotherFormReadBackAsTheColumnAllows)
{
    Connection cn;
    createClients(cn);
    // Rows go in through Execute with bound values; the checks show what each column's type makes
    // of them.
    const QString insert = QStringLiteral(
        "INSERT INTO Clients (ClientName, IsActive, Since, Rate, Visits, Score, Notes, LastCall, "
        "StartTime, City) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Row A has values of the wrong kind for almost every column, and City given as Null so its
    // default does not apply.
    cn.Execute(insert, {Variant(QStringLiteral("A")), Variant(QStringLiteral("maybe")),
                        Variant(QStringLiteral("soon")), Variant(QStringLiteral("n/a")),
                        Variant(2.6), Variant(QStringLiteral("lots")), Variant(123),
                        Variant(45000.25), Variant::null(), Variant::null()});
    // Row B has values that do convert, written in forms other than the declared one.
    cn.Execute(insert,
               {Variant(QStringLiteral("B")), Variant(QStringLiteral("True")), Variant(45000.0),
                Variant(2.5), Variant(QStringLiteral("many")), Variant::null(), Variant::null(),
                Variant(QStringLiteral("2024-02-29T23:05:09")), Variant(QStringLiteral("8:15 PM")),
                Variant(QStringLiteral("X"))});
    // Row C has zero, empty text, a count too big for SHORT, and text that looks like a date or
    // time but is neither.
    cn.Execute(insert, {Variant(QStringLiteral("C")), Variant(0), Variant(QStringLiteral("")),
                        Variant::null(), Variant(70000), Variant(7), Variant::null(),
                        Variant(QStringLiteral("2024-02-30")), Variant(QStringLiteral("25:00")),
                        Variant::null()});

    struct Expect
    {
        const char *client;
        const char *column;
        Variant value;
    };
    // In a SHORT column, 2.6 reads as 3 and 70000 reads as Long because it does not fit Integer.
    // "True" and 0 read as booleans, and 2.5 in Currency reads as 25000 ten-thousandths. 45000.25
    // and the ISO form with T read as dates. Text that is no boolean, date or number stays text,
    // and so do the 30th of February, 25:00, and "8:15 PM" written straight into TIME.
    const Expect expects[] = {
        {"A", "IsActive", Variant(QStringLiteral("maybe"))},
        {"A", "Since", Variant(QStringLiteral("soon"))},
        {"A", "Rate", Variant(QStringLiteral("n/a"))},
        {"A", "Visits", Variant(short(3))},
        {"A", "Score", Variant(QStringLiteral("lots"))},
        {"A", "Notes", Variant(QStringLiteral("123"))},
        {"A", "LastCall", Variant(VbDate{45000.25})},
        {"A", "StartTime", Variant::null()},
        {"A", "City", Variant::null()},
        {"B", "IsActive", Variant(true)},
        {"B", "Since", Variant(VbDate{45000.0})},
        {"B", "Rate", Variant(VbCurrency{25000})},
        {"B", "Visits", Variant(QStringLiteral("many"))},
        {"B", "Score", Variant::null()},
        {"B", "LastCall", Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)))},
        {"B", "StartTime", Variant(QStringLiteral("8:15 PM"))},
        {"C", "IsActive", Variant(false)},
        {"C", "Since", Variant(QStringLiteral(""))},
        {"C", "Visits", Variant(70000L)},
        {"C", "Score", Variant(7.0)},
        {"C", "LastCall", Variant(QStringLiteral("2024-02-30"))},
        {"C", "StartTime", Variant(QStringLiteral("25:00"))},
    };
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients ORDER BY ClientName"));
    // Each expectation rewinds and walks to its client's row; the names are unique, so the walk
    // stops on the right row.
    for (const auto &x : expects) {
        rs->MoveFirst();
        while (rs->value(QStringLiteral("ClientName")).str() != QLatin1String(x.client))
            rs->MoveNext();
        const Variant v = rs->value(QString::fromUtf8(x.column));
        // The type is compared as well as the value, so a value of the right size but the wrong
        // type still fails.
        EXPECT_EQ(v.type(), x.value.type()) << x.client << " " << x.column;
        EXPECT_TRUE(v == x.value) << x.client << " " << x.column << " read "
                                  << v.str().toStdString();
    }

    // Computed values carry no declared type: each reads back by what the engine holds.
    auto computed = cn.OpenRecordset(
        QStringLiteral("SELECT 1 + 1 AS I, 2.5 * 1 AS F, 'ab' AS T, '2024-01-05' AS D, "
                       "'09:30' AS H, x'41' AS B, NULL AS N"));
    // With no declared type, integers read as Long, reals as Double, text in date or time form as
    // a date (a time lands on the zero day), a blob as text, and NULL as Null.
    const struct
    {
        const char *column;
        Variant value;
    } computedExpects[] = {
        {"I", Variant(2L)},
        {"F", Variant(2.5)},
        {"T", Variant(QStringLiteral("ab"))},
        {"D", Variant(QDate(2024, 1, 5))},
        {"H", Variant(toVbDate(QDate(1899, 12, 30), QTime(9, 30)))},
        {"B", Variant(QStringLiteral("A"))},
        {"N", Variant::null()},
    };
    for (const auto &x : computedExpects) {
        const Variant v = computed->value(QString::fromUtf8(x.column));
        EXPECT_EQ(v.type(), x.value.type()) << x.column;
        EXPECT_TRUE(v == x.value) << x.column << " read " << v.str().toStdString();
    }
}

// A failed assignment raises and leaves the recordset out of edit mode, so nothing is left pending
// to be written later.
TEST_F(FileDatabase, AValueThatDoesNotConvertWritesNothing)
{
    Connection cn;
    createClients(cn);
    addClient(cn, QStringLiteral("Acme"), QDate(2024, 1, 5));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Clients"), cn, adOpenKeyset, adLockOptimistic);
    struct Case
    {
        const char *column;
        Variant value;
        long number;
    };
    // Empty text is no currency, 40000 is more than a SHORT column holds, and 51 characters
    // overflow TEXT(50).
    const Case cases[] = {
        {"Visits", Variant(QStringLiteral("abc")), vberr::TypeMismatch},
        {"Visits", Variant(40000), vberr::Overflow},
        {"Since", Variant(QStringLiteral("not a date")), vberr::TypeMismatch},
        {"Rate", Variant(QStringLiteral("")), vberr::TypeMismatch},
        {"IsActive", Variant(QStringLiteral("maybe")), vberr::TypeMismatch},
        {"ClientName", Variant(QString(51, QLatin1Char('x'))), dataerr::FieldTooSmall},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(errorOf([&] { rs[QString::fromUtf8(c.column)] = c.value; }).number, c.number)
            << c.column;
        EXPECT_FALSE(rs.EditMode()) << c.column;
    }
    // The row still holds what addClient wrote: Visits never set, Since unchanged.
    auto check = cn.OpenRecordset(QStringLiteral("SELECT Visits, Since FROM Clients"));
    EXPECT_TRUE(check->value(QStringLiteral("Visits")).isNull());
    EXPECT_TRUE(check->value(QStringLiteral("Since")) == Variant(QDate(2024, 1, 5)));
}

// Moving past either end sets BOF or EOF; reading there, or moving further the same way, raises
// NoCurrentRecord.
TEST_F(FileDatabase, MovesBofEofAndBookmarksAcrossDeletes)
{
    Connection cn;
    createClients(cn);
    for (int i = 1; i <= 5; ++i)
        addClient(cn, QStringLiteral("C%1").arg(i), QDate(2024, 1, i));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Clients ORDER BY ClientName"), cn, adOpenKeyset,
            adLockOptimistic);
    // Reads ClientName of the current row, and raises where there is none.
    auto name = [&] { return rs.value(QStringLiteral("ClientName")).str(); };
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(name(), QStringLiteral("C1"));
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    // AbsolutePosition counts rows from 1 and is -1 when the recordset is off the rows.
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { name(); }).number, vberr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.MovePrevious(); }).number, vberr::NoCurrentRecord);
    rs.MoveNext();
    // MoveNext returns to C1, and Move(2) then goes two rows on, to C3.
    rs.Move(2);
    EXPECT_EQ(name(), QStringLiteral("C3"));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    // Bookmarks taken here must still find their rows after a row is deleted.
    const Variant third = rs.Bookmark();
    rs.MoveLast();
    const Variant fifth = rs.Bookmark();
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }).number, vberr::NoCurrentRecord);

    // Delete the second row: bookmarks of the others still find them, the count drops.
    rs.setAbsolutePosition(2);
    EXPECT_EQ(name(), QStringLiteral("C2"));
    // After Delete the recordset stays on the deleted row: reading raises, yet it is not at EOF,
    // and MoveNext goes to the row after.
    rs.Delete();
    EXPECT_EQ(errorOf([&] { name(); }).number, vberr::NoCurrentRecord);
    EXPECT_FALSE(rs.EOF_());
    rs.MoveNext();
    EXPECT_EQ(name(), QStringLiteral("C3"));
    // C3 is now second, because the deleted row no longer counts in positions or in RecordCount.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(rs.RecordCount(), 4);
    rs.setBookmark(fifth);
    EXPECT_EQ(name(), QStringLiteral("C5"));
    rs.setBookmark(third);
    EXPECT_EQ(name(), QStringLiteral("C3"));
    rs.MoveFirst();
    rs.MoveNext();
    EXPECT_EQ(name(), QStringLiteral("C3")); // the deleted row is skipped
    // A value that did not come from this recordset's Bookmark raises BadArguments.
    EXPECT_EQ(errorOf([&] { rs.setBookmark(Variant(QStringLiteral("junk"))); }).number,
              dataerr::BadArguments);

    // Deleting every row leaves an empty set: BOF and EOF once moved, 3021 for MoveFirst.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        rs.Delete();
    // Deleting every row empties the table too; the empty set reports BOF and EOF together.
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.BOF());
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }).number, vberr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.Bookmark(); }).number, vberr::NoCurrentRecord);
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Clients"))
                  ->value(QStringLiteral("N"))
                  .toLong(),
              0);
}

// Find evaluates its criteria against the rows the recordset already holds. Text compares without
// case in every column, * and % are wildcards only at either end of a LIKE pattern, and dates may
// be given between # signs or in quotes.
TEST_F(FileDatabase, FindEvaluatesCriteriaOnTheBufferedRows)
{
    Connection cn;
    createClients(cn);
    addClient(cn, QStringLiteral("Acme Tools"), QDate(2024, 1, 5), QStringLiteral("Boston"));
    addClient(cn, QStringLiteral("O'Brien & Sons"), QDate(2024, 2, 10), QStringLiteral("Chicago"));
    addClient(cn, QStringLiteral("Zeta 100%"), QDate(2024, 3, 15), QStringLiteral("boston"));
    // Visits becomes 10, 20, 30 and Rate 1.5, 3, 4.5 by ID, so each number criterion has a
    // distinct target.
    cn.Execute(QStringLiteral("UPDATE Clients SET Visits = ID * 10, Rate = ID * 1.5"));
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients ORDER BY ID"));
    struct Case
    {
        const char *criteria;
        const char *found; // "" when nothing matches
    };
    // City = 'BOSTON' finds Boston even though City has no NOCASE collation. LIKE without a
    // wildcard needs the whole text, so 'acme' finds nothing. Rate = 3 picks the second row, and
    // where several rows match, the first in ID order wins.
    const Case cases[] = {
        {"ClientName = 'acme tools'", "Acme Tools"},
        {"ClientName LIKE 'acme*'", "Acme Tools"},
        {"ClientName LIKE '*SONS'", "O'Brien & Sons"},
        {"ClientName LIKE '%brien%'", "O'Brien & Sons"},
        {"ClientName LIKE 'O''Brien & Sons'", "O'Brien & Sons"},
        {"ClientName LIKE 'acme'", ""},
        {"[ClientName] > 'N'", "O'Brien & Sons"},
        {"Since >= #02/01/2024#", "O'Brien & Sons"},
        {"Since > #3/15/2024#", ""},
        {"Since = '3/15/2024'", "Zeta 100%"},
        {"Visits >= 25", "Zeta 100%"},
        {"Visits <> 10", "O'Brien & Sons"},
        {"Rate = 3", "O'Brien & Sons"},
        {"City = 'BOSTON'", "Acme Tools"},
        {"Clients.City < 'c'", "Acme Tools"},
    };
    for (const auto &c : cases) {
        // adBookmarkFirst starts each search at the first row, whatever row the previous search
        // ended on.
        rs->Find(QString::fromUtf8(c.criteria), 0, adSearchForward, Variant(adBookmarkFirst));
        // An empty expected name means no match, which leaves the recordset at EOF.
        if (*c.found) {
            ASSERT_FALSE(rs->EOF_()) << c.criteria;
            EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QString::fromUtf8(c.found))
                << c.criteria;
        } else {
            EXPECT_TRUE(rs->EOF_()) << c.criteria;
        }
    }
    // From the current row, that row included; skipping; backward; from a bookmark.
    rs->MoveFirst();
    // With no skip the current row is the first candidate, so Acme Tools finds itself.
    rs->Find(QStringLiteral("City LIKE 'b*'"));
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Acme Tools"));
    // Skip 1 starts one row on, so the next match is Zeta in lower-case boston.
    rs->Find(QStringLiteral("City LIKE 'b*'"), 1);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Zeta 100%"));
    // Backward from Zeta, its 30 visits fail and O'Brien's 20 is the first below 25.
    rs->Find(QStringLiteral("Visits < 25"), 0, adSearchBackward);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("O'Brien & Sons"));
    const Variant second = rs->Bookmark();
    rs->MoveLast();
    // A start bookmark overrides the current row, and the bookmarked row is itself the first
    // candidate.
    rs->Find(QStringLiteral("Visits > 0"), 0, adSearchForward, second);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("O'Brien & Sons"));
    rs->Find(QStringLiteral("Visits > 100"), 0, adSearchBackward);
    // A backward search that matches nothing ends at BOF.
    EXPECT_TRUE(rs->BOF());

    // Criteria that cannot be evaluated, and unknown columns; never sent to the database.
    rs->MoveFirst();
    // A wildcard in the middle, a bad date, an unquoted value, a bare column, OR, a second
    // statement and an unclosed quote each raise CriteriaSyntax.
    for (const char *bad :
         {"ClientName LIKE 'a*b'", "Since >= #not a date#", "ClientName = acme", "ClientName",
          "Visits = 1 OR 1=1", "ClientName = 'x'; DROP TABLE Clients", "ClientName = 'open"}) {
        EXPECT_EQ(errorOf([&] { rs->Find(QString::fromUtf8(bad)); }).number,
                  dataerr::CriteriaSyntax)
            << bad;
    }
    EXPECT_EQ(errorOf([&] { rs->Find(QStringLiteral("Nope = 1")); }).number,
              vberr::ItemNotInCollection);
    // The table list is unchanged, so the DROP inside a criterion never ran.
    EXPECT_EQ(cn.TableNames(), QStringList{QStringLiteral("Clients")});
}

// Rows added, changed and deleted through a keyset recordset are written to the table by each
// row's identity.
TEST_F(FileDatabase, AddNewUpdateCancelAndDeleteWriteByRowIdentity)
{
    Connection cn;
    createClients(cn);
    addClient(cn, QStringLiteral("First"), QDate(2024, 1, 1));
    Recordset rs;
    rs.Open(
        QStringLiteral("SELECT ID, ClientName, City, IsActive FROM Clients ORDER BY ClientName"),
        cn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    EXPECT_TRUE(rs.EditMode());
    EXPECT_FALSE(rs.EOF_());
    rs[QStringLiteral("ClientName")] = QStringLiteral("Added");
    rs.Update();
    // Appended at the end with the engine's number and the column defaults read back.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toLong(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("City")).str(), QStringLiteral("Springfield"));
    EXPECT_TRUE(rs.value(QStringLiteral("IsActive")) == Variant(true));

    // A change keeps the row's place; ADO saves it on the move.
    rs.MoveFirst();
    // Assigning a field starts an edit on the current row, and moving to another row saves it
    // without an Update.
    rs[QStringLiteral("City")] = QStringLiteral("Shelbyville");
    EXPECT_TRUE(rs.EditMode());
    rs.MoveLast();
    EXPECT_FALSE(rs.EditMode());
    rs.MoveFirst();
    EXPECT_EQ(rs.value(QStringLiteral("City")).str(), QStringLiteral("Shelbyville"));

    rs.AddNew();
    rs[QStringLiteral("ClientName")] = QStringLiteral("Never");
    // Cancelling an AddNew returns to the row that was current before it, First.
    rs.CancelUpdate();
    EXPECT_EQ(rs.value(QStringLiteral("ClientName")).str(), QStringLiteral("First"));
    rs[QStringLiteral("City")] = QStringLiteral("Ogdenville");
    // Cancelling an edit restores the last saved value.
    rs.CancelUpdate();
    EXPECT_EQ(rs.value(QStringLiteral("City")).str(), QStringLiteral("Shelbyville"));

    rs.MoveLast();
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 1);

    // A fresh query shows what actually reached the table.
    auto check =
        cn.OpenRecordset(QStringLiteral("SELECT ClientName, City FROM Clients ORDER BY ID"));
    EXPECT_EQ(check->RecordCount(), 1);
    EXPECT_EQ(check->value(QStringLiteral("ClientName")).str(), QStringLiteral("First"));
    EXPECT_EQ(check->value(QStringLiteral("City")).str(), QStringLiteral("Shelbyville"));

    // Read-only and computed columns refuse changes.
    auto ro = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"));
    // OpenRecordset without cursor or lock arguments gives a read-only recordset, so AddNew raises
    // NotUpdatable.
    EXPECT_EQ(errorOf([&] { ro->AddNew(); }).number, dataerr::NotUpdatable);
    Recordset computed;
    computed.Open(QStringLiteral("SELECT ClientName, Visits + 1 AS More FROM Clients"), cn,
                  adOpenKeyset, adLockOptimistic);
    // A computed column refuses a value even in an editable recordset.
    EXPECT_EQ(errorOf([&] { computed[QStringLiteral("More")] = 3; }).number,
              dataerr::FieldNotUpdatable);
}

TEST_F(FileDatabase, DuplicateKeyIs3022AndTheEditStaysPending)
{
    Connection cn;
    createClients(cn);
    addClient(cn, QStringLiteral("Acme"), QDate(2024, 1, 1));
    Recordset rs;
    rs.Open(QStringLiteral("Clients"), cn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    // ACME collides with Acme because ClientName compares without case under its unique index.
    rs[QStringLiteral("ClientName")] = QStringLiteral("ACME");
    const VbError e = errorOf([&] { rs.Update(); });
    EXPECT_EQ(e.number, vberr::DuplicateKey);
    EXPECT_TRUE(e.description.contains(QStringLiteral("duplicate")));
    // The failed Update leaves the new row pending, so changing the name and updating again saves
    // it.
    EXPECT_TRUE(rs.EditMode());
    rs[QStringLiteral("ClientName")] = QStringLiteral("Acme 2");
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 2);
    // Execute runs into the same index: acme 2 duplicates Acme 2.
    EXPECT_EQ(errorOf([&] { addClient(cn, QStringLiteral("acme 2"), QDate(2024, 1, 1)); }).number,
              vberr::DuplicateKey);
}

TEST_F(FileDatabase, ChangingARowDeletedBehindTheRecordsetIsAConflict)
{
    Connection cn;
    createClients(cn);
    addClient(cn, QStringLiteral("Acme"), QDate(2024, 1, 1));
    addClient(cn, QStringLiteral("Beta"), QDate(2024, 1, 2));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Clients ORDER BY ID"), cn, adOpenKeyset,
            adLockOptimistic);
    // Acme is deleted through the connection after the recordset has read it and while the
    // recordset still stands on it.
    cn.Execute(QStringLiteral("DELETE FROM Clients WHERE ClientName = ?"),
               {Variant(QStringLiteral("Acme"))});
    rs[QStringLiteral("City")] = QStringLiteral("Gone");
    // Update and Delete of the vanished row both raise WriteConflict; CancelUpdate clears the
    // failed edit before Delete is tried.
    EXPECT_EQ(errorOf([&] { rs.Update(); }).number, vberr::WriteConflict);
    rs.CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs.Delete(); }).number, vberr::WriteConflict);
    // The next row is untouched and saves normally; it is the only row left.
    rs.MoveNext();
    rs[QStringLiteral("City")] = QStringLiteral("Here");
    rs.Update();
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("SELECT City FROM Clients"))
                  ->value(QStringLiteral("City"))
                  .str(),
              QStringLiteral("Here"));
}

TEST_F(FileDatabase, ErrorNumbersOfMissingThings)
{
    Connection cn;
    createClients(cn);
    // The description names the missing table inside the engine's fixed wording.
    const VbError table = errorOf([&] { cn.OpenRecordset(QStringLiteral("SELECT * FROM INI")); });
    EXPECT_EQ(table.number, vberr::TableNotFound);
    EXPECT_EQ(table.description,
              QStringLiteral("The Microsoft Jet database engine cannot find the input table or "
                             "query 'INI'.  Make sure "
                             "it exists and that its name is spelled correctly."));
    EXPECT_EQ(errorOf([&] { cn.ColumnNames(QStringLiteral("Nope")); }).number,
              vberr::TableNotFound);
    // An unknown column in the SQL gives NoValueGiven, not TableNotFound or ItemNotInCollection.
    EXPECT_EQ(errorOf([&] { cn.OpenRecordset(QStringLiteral("SELECT Nope FROM Clients")); }).number,
              dataerr::NoValueGiven);
    // Two statements in one string are refused rather than run one after the other.
    EXPECT_EQ(errorOf([&] {
                  cn.Execute(QStringLiteral("DELETE FROM Clients; DELETE FROM Clients"));
              }).number,
              dataerr::CharactersAfterEnd);
    // A ? placeholder with no value bound also gives NoValueGiven.
    EXPECT_EQ(
        errorOf([&] { cn.Execute(QStringLiteral("DELETE FROM Clients WHERE ID = ?")); }).number,
        dataerr::NoValueGiven);

    // Clients is empty here, so this recordset has no current row.
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"));
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Nope")); }).number,
              vberr::ItemNotInCollection);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Nope")); }).description,
              QStringLiteral("Item not found in this collection."));
    // A column is found by its name in any letter case, bracketed, quoted, with blanks around it
    // or after its table's name; the first of two names that differ only in case wins.
    const struct
    {
        // Indexes count from 0 over the SELECT * columns, so ID is 0, ClientName 1 and City 10. A
        // name must match whole, so Client and ClientNames give -1.
        const char *name;
        int index;
    } names[] = {{"ClientName", 1},      {"clientname", 1},
                 {"[ClientName]", 1},    {" CITY ", 10},
                 {"`City`", 10},         {"Clients.ClientName", 1},
                 {"Clients.[City]", 10}, {"[Clients].City", 10},
                 {"nope", -1},           {"", -1},
                 {"Client", -1},         {"ClientNames", -1}};
    for (const auto &n : names)
        EXPECT_EQ(rs->fieldIndex(QString::fromUtf8(n.name)), n.index) << n.name;
    // Two columns are named city and CITY; the first one wins.
    auto twice =
        cn.OpenRecordset(QStringLiteral("SELECT City AS city, ClientName AS CITY FROM Clients"));
    EXPECT_EQ(twice->fieldIndex(QStringLiteral("CITY")), 0);
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("ClientName")); }).number,
              vberr::NoCurrentRecord);
    EXPECT_TRUE(rs->BOF() && rs->EOF_());
    // After Close, moving or closing again raises ObjectClosed.
    rs->Close();
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }).number, vberr::ObjectClosed);
    EXPECT_EQ(errorOf([&] { rs->Close(); }).number, vberr::ObjectClosed);

    // Closing the connection closes its recordsets.
    auto open = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"));
    // Closing the connection also closes a recordset still open on it.
    cn.Close();
    EXPECT_EQ(open->State(), adStateClosed);
    EXPECT_EQ(errorOf([&] { open->RecordCount(); }).number, vberr::ObjectClosed);
}

TEST_F(FileDatabase, ParametersAreBoundNeverSpliced)
{
    Connection cn;
    createClients(cn);
    // The quote, semicolon and comment marks would end the statement if this text were pasted into
    // the SQL.
    const QString hostile = QStringLiteral("x'); DROP TABLE Clients; --");
    addClient(cn, hostile, QDate(2024, 1, 1));
    // Bound as a parameter, the name must match the stored row exactly once, and the table must
    // survive.
    auto rs = cn.OpenRecordset(
        QStringLiteral("SELECT ClientName FROM Clients WHERE ClientName = ?"), {Variant(hostile)});
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), hostile);
    // Execute returns the number of rows changed. A #...# date literal in the SQL text picks out
    // the single row dated the 1st.
    EXPECT_EQ(cn.Execute(QStringLiteral("UPDATE Clients SET Visits = ? WHERE Since = #01/01/2024#"),
                         {Variant(3)}),
              1);
}

// Opens the keyed control file the DAO way, with the password in a connect string, and checks
// DAO's rules: Edit before assigning, read-only snapshots, and its own error numbers.
TEST_F(FileDatabase, DaoStyleControlDatabase)
{
    const QString file = path(QStringLiteral("Zentrak.CFG"));
    Connection::CreateDatabase(file, QStringLiteral("QordaFim"));
    {
        Connection setup;
        setup.Open(jetString(file, QStringLiteral("QordaFim")));
        setup.Execute(QStringLiteral("CREATE TABLE INI (F0 TEXT(255), F1 TEXT(255))"));
        setup.Execute(QStringLiteral("INSERT INTO INI VALUES ('a', 'b')"));
        setup.Execute(QStringLiteral(
            "CREATE TABLE DataProviders (ID LONG, ProviderName TEXT(50), IsSupported YESNO)"));
        // DataProviders holds one supported row and one unsupported row for the snapshot's filter.
        setup.Execute(QStringLiteral(
            "INSERT INTO DataProviders VALUES (2, 'Jet', True), (5, '{MySQL}', False)"));
    }
    Connection db;
    // The connect string carries DATABASE and PWD keys rather than the provider string the other
    // tests use.
    db.OpenDatabase(file, false, false,
                    QStringLiteral(";DATABASE=") + file + QStringLiteral(";PWD=QordaFim;"));
    auto ini = db.OpenDaoRecordset(QStringLiteral("INI"), dbOpenDynaset, 3);
    ini->MoveFirst();
    // Assigning a field of a dynaset before Edit gives UpdateWithoutEdit.
    const VbError noEdit = errorOf([&] { ini->Fields(1) = QStringLiteral("changed"); });
    EXPECT_EQ(noEdit.number, dataerr::UpdateWithoutEdit);
    ini->Edit();
    ini->Fields(1) = QStringLiteral("changed");
    ini->Update();
    ini->Close();
    // Reopened as a table-type recordset, the file shows the change; Fields takes an index as well
    // as a name.
    ini = db.OpenDaoRecordset(QStringLiteral("INI"), dbOpenTable);
    EXPECT_EQ(ini->Fields(1).Value().str(), QStringLiteral("changed"));
    EXPECT_EQ(ini->Fields(0).Name(), QStringLiteral("F0"));

    auto snap = db.OpenDaoRecordset(
        QStringLiteral("SELECT ID FROM DataProviders WHERE IsSupported=True"), dbOpenSnapshot);
    snap->MoveLast();
    EXPECT_EQ(snap->RecordCount(), 1);
    // The filter leaves only ID 2; a snapshot refuses Edit with ReadOnly.
    EXPECT_EQ(snap->value(QStringLiteral("ID")).toLong(), 2);
    EXPECT_EQ(errorOf([&] { snap->Edit(); }).number, dataerr::ReadOnly);

    // COUNT over a column that INI does not have.
    const VbError missingColumn = errorOf([&] {
        db.OpenDaoRecordset(QStringLiteral("SELECT COUNT(HelpContextID) as cnt FROM INI"),
                            dbOpenSnapshot);
    });
    // A missing column gives TooFewParameters on this route, where OpenRecordset gives
    // NoValueGiven.
    EXPECT_EQ(missingColumn.number, vberr::TooFewParameters);
    const VbError missingTable = errorOf([&] { db.OpenDaoRecordset(QStringLiteral("INIFile")); });
    EXPECT_EQ(missingTable.number, vberr::TableNotFound);
    EXPECT_TRUE(missingTable.description.contains(QStringLiteral("'INIFile'")));
    // A filter that matches no row gives an empty snapshot.
    auto none = db.OpenDaoRecordset(QStringLiteral("SELECT * FROM DataProviders WHERE ID = 9"),
                                    dbOpenSnapshot);
    const VbError noRow = errorOf([&] { none->MoveFirst(); });
    EXPECT_EQ(noRow.number, vberr::NoCurrentRecord);
    EXPECT_EQ(noRow.description, QStringLiteral("No current record."));
    db.Close();
    // A second Close gives ObjectInvalid here, not the ObjectClosed the other connections raise.
    EXPECT_EQ(errorOf([&] { db.Close(); }).number, dataerr::ObjectInvalid);
}

TEST_F(FileDatabase, AFileLockedByAnotherWriterIs3261)
{
    Connection writer;
    createClients(writer);
    // A second name for the same file gives a second engine connection, as another program would.
    const QString other = path(QStringLiteral("other-name.mdb"));
    // ::link makes a hard link, a second name for the same file, and returns 0 on success.
    ASSERT_EQ(::link(path(QStringLiteral("clients.mdb")).toUtf8().constData(),
                     other.toUtf8().constData()),
              0);
    Connection second;
    second.Open(jetString(other));
    ASSERT_NE(second.provider(), writer.provider());
    // The open transaction holding a write keeps the file locked, so the other engine's insert
    // raises TableLocked.
    writer.BeginTrans();
    addClient(writer, QStringLiteral("Holding the lock"), QDate(2024, 1, 1));
    EXPECT_EQ(
        errorOf([&] { addClient(second, QStringLiteral("Blocked"), QDate(2024, 1, 1)); }).number,
        vberr::TableLocked);
    // Once the transaction commits, the other engine can write.
    writer.CommitTrans();
    addClient(second, QStringLiteral("Now free"), QDate(2024, 1, 1));
}

// Whether a table's rows can be written back is asked again once the schema has changed, through
// this connection or another: a view is not writable, a table put in its place is.
TEST_F(FileDatabase, WritableOrNotFollowsTheSchemaAsItChanges)
{
    Connection cn;
    createClients(cn);
    addClient(cn, QStringLiteral("First"), QDate(2024, 1, 1));
    // Other, with the view Shown over it, gives a source that cannot be written.
    cn.Execute(QStringLiteral("CREATE TABLE Other (Name TEXT(20))"));
    cn.Execute(QStringLiteral("CREATE VIEW Shown AS SELECT Name FROM Other"));
    // Opens the source as an editable recordset and adds one row with the given column set to
    // Added. A refusal from AddNew or Update comes out as a VbError.
    auto add = [&](const QString &source, const QString &column) {
        Recordset rs;
        rs.Open(source, cn, adOpenKeyset, adLockOptimistic);
        rs.AddNew();
        rs[column] = QStringLiteral("Added");
        rs.Update();
    };
    add(QStringLiteral("SELECT * FROM Clients"), QStringLiteral("ClientName"));
    // Without the key in the select list the rows still know their identity, every time.
    for (int run = 0; run < 2; ++run) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT City FROM Clients WHERE ClientName = 'First'"), cn,
                adOpenKeyset, adLockOptimistic);
        // The select list holds City alone, yet the Update lands on ID 1.
        EXPECT_EQ(rs.FieldNames(), QStringList{QStringLiteral("City")});
        rs[QStringLiteral("City")] = QStringLiteral("Town %1").arg(run);
        rs.Update();
        EXPECT_EQ(cn.OpenRecordset(QStringLiteral("SELECT City FROM Clients WHERE ID = 1"))
                      ->value(QStringLiteral("City"))
                      .str(),
                  QStringLiteral("Town %1").arg(run));
    }
    // A view is refused with NotUpdatable.
    EXPECT_EQ(errorOf([&] { add(QStringLiteral("Shown"), QStringLiteral("Name")); }).number,
              dataerr::NotUpdatable);

    const QString other = path(QStringLiteral("other-name.mdb"));
    ASSERT_EQ(::link(path(QStringLiteral("clients.mdb")).toUtf8().constData(),
                     other.toUtf8().constData()),
              0);
    Connection second;
    second.Open(jetString(other));
    ASSERT_NE(second.provider(), cn.provider());
    // The view is swapped for a table through the other engine; this connection must notice the
    // change and now accept the write.
    second.Execute(QStringLiteral("DROP VIEW Shown"));
    second.Execute(QStringLiteral("CREATE TABLE Shown (Name TEXT(20))"));
    add(QStringLiteral("Shown"), QStringLiteral("Name"));
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM Shown"))
                  ->value(QStringLiteral("N"))
                  .toLong(),
              1);

    // Swapped back through this connection, the view is refused again.
    cn.Execute(QStringLiteral("DROP TABLE Shown"));
    cn.Execute(QStringLiteral("CREATE VIEW Shown AS SELECT Name FROM Other"));
    EXPECT_EQ(errorOf([&] { add(QStringLiteral("Shown"), QStringLiteral("Name")); }).number,
              dataerr::NotUpdatable);
}

// A file that could not be written when it was opened (the engine then opens it read-only by
// itself) takes writes once it has been made writable, without being opened again by its user:
// the recordsets opened before write, a transaction begun before commits. A connection that asked
// to read only stays so.
TEST_F(FileDatabase, AFileMadeWritableAgainTakesTheNextWrite)
{
    const QString file = path(QStringLiteral("clients.mdb"));
    {
        Connection setup;
        createClients(setup);
    }
    // ReadOnlyFile marks the file read-only before either connection opens; the second connection
    // also asks for Mode=Read.
    ReadOnlyFile readOnly(file);
    ASSERT_TRUE(readOnly.set(true));
    Connection cn;
    cn.Open(jetString(file));
    Connection reading;
    reading.Open(QString(jetString(file))
                     .replace(QStringLiteral("Mode=ReadWrite"), QStringLiteral("Mode=Read")));
    // This recordset is opened while the file is read-only and must take writes once the file is
    // writable again.
    auto rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients"), {}, adOpenKeyset,
                               adLockOptimistic);
    const auto addRow = [&](const char *name) {
        rs->AddNew();
        rs->Fields(QStringLiteral("ClientName")) = QString::fromLatin1(name);
        rs->Update();
    };
    const auto insert = [](Connection &c, const char *name) {
        c.Execute(QStringLiteral("INSERT INTO Clients (ClientName) VALUES (?)"),
                  {Variant(QString::fromLatin1(name))});
    };
    // While the file cannot be written, the recordset's new row is refused with ReadOnly, and
    // CancelUpdate drops it.
    EXPECT_EQ(errorOf([&] { addRow("Refused"); }).number, dataerr::ReadOnly);
    rs->CancelUpdate();
    cn.BeginTrans();
    // A transaction can still begin, but a write inside it is refused.
    EXPECT_EQ(errorOf([&] { insert(cn, "Refused in the transaction"); }).number, dataerr::ReadOnly);

    // Once the file is writable again, the transaction begun earlier, the recordset opened earlier
    // and a new write all succeed without reopening.
    ASSERT_TRUE(readOnly.set(false));
    insert(cn, "In the transaction");
    cn.CommitTrans();
    addRow("Through the recordset");
    // The connection that asked for Mode=Read stays read-only.
    EXPECT_EQ(errorOf([&] { insert(reading, "Asked to read only"); }).number, dataerr::ReadOnly);

    QStringList names;
    for (auto all = cn.OpenRecordset(QStringLiteral("SELECT ClientName FROM Clients ORDER BY ID"));
         !all->EOF_(); all->MoveNext())
        names << all->value(QStringLiteral("ClientName")).str();
    // Only the two writes made after the file became writable reached it.
    EXPECT_EQ(names, (QStringList{QStringLiteral("In the transaction"),
                                  QStringLiteral("Through the recordset")}));
}

// Thousands of rows (a log of ten years): a read-only recordset and an editable one over the same
// SQL hold the same rows, a row added after them keeps its bookmark as the others keep theirs, and
// the same SQL run again after a write reads the rows as they now are. (How fast they read is
// measured by bench_data, not here.)
TEST_F(FileDatabase, ThousandsOfRowsReadWholeAndKeepTheirPlaces)
{
    Connection cn;
    createClients(cn);
    cn.BeginTrans();
    // Writes 25000 rows in one transaction. Since cycles over 1500 days, every seventh row (i % 7
    // == 0) has Null notes, and each column gets a value of its declared type.
    for (int i = 0; i < 25000; ++i) {
        cn.Execute(
            QStringLiteral(
                "INSERT INTO Clients (ClientName, Since, Rate, Visits, Score, Notes, StartTime) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Variant(QStringLiteral("Client %1").arg(i)),
             Variant(QDate(2020, 1, 1).addDays(i % 1500)), Variant(VbCurrency{i * 125}),
             Variant(short(i % 300)), Variant(i * 0.5),
             i % 7 ? Variant(QStringLiteral("Some notes about client %1").arg(i)) : Variant::null(),
             Variant(toVbDate(QDate(1899, 12, 30), QTime(8, i % 60)))});
    }
    cn.CommitTrans();
    // Since repeats across rows, so ID breaks the ties and both recordsets share one order.
    const QString sql = QStringLiteral("SELECT * FROM Clients ORDER BY Since, ID");
    Recordset ro;
    // Open without cursor or lock gives the read-only form; the keyset open gives the editable
    // one.
    ro.Open(sql, cn);
    Recordset rw;
    rw.Open(sql, cn, adOpenKeyset, adLockOptimistic);
    ASSERT_EQ(ro.RecordCount(), 25000);
    ASSERT_EQ(rw.RecordCount(), 25000);
    EXPECT_EQ(ro.FieldNames(), rw.FieldNames());
    long rows = 0;
    double score = 0;
    // Compares every field of every row, type and value, advancing both recordsets together.
    for (; !ro.EOF_(); ro.MoveNext(), rw.MoveNext(), ++rows) {
        for (int i = 0; i < ro.FieldCount(); ++i) {
            const Variant a = ro.Fields(i).Value();
            const Variant b = rw.Fields(i).Value();
            ASSERT_EQ(a.type(), b.type()) << rows << " " << i;
            ASSERT_TRUE(a == b) << rows << " " << i;
        }
        score += ro.value(QStringLiteral("Score")).toDouble();
    }
    EXPECT_EQ(rows, 25000);
    EXPECT_TRUE(rw.EOF_());
    // Score sums to 0.5 × (0 + … + 24999) = 0.5 × 24999 × 25000 / 2 = 156243750, so no row was
    // missed or read twice.
    EXPECT_DOUBLE_EQ(score, 0.5 * 24999.0 * 25000.0 / 2.0);

    // The read-only recordset refuses adding, deleting and assigning with NotUpdatable.
    ro.MoveFirst();
    EXPECT_EQ(errorOf([&] { ro.AddNew(); }).number, dataerr::NotUpdatable);
    EXPECT_EQ(errorOf([&] { ro.Delete(); }).number, dataerr::NotUpdatable);
    EXPECT_EQ(errorOf([&] { ro[QStringLiteral("City")] = QStringLiteral("Chatham"); }).number,
              dataerr::NotUpdatable);

    auto name = [](Recordset &rs) { return rs.value(QStringLiteral("ClientName")).str(); };
    rw.setAbsolutePosition(12345);
    const Variant middle = rw.Bookmark();
    const QString middleName = name(rw);
    // The new row is appended as row 25001 regardless of the ORDER BY, and the middle row's
    // bookmark still finds it at position 12345.
    rw.AddNew();
    rw[QStringLiteral("ClientName")] = QStringLiteral("Added last");
    rw.Update();
    const Variant added = rw.Bookmark();
    EXPECT_EQ(rw.RecordCount(), 25001);
    EXPECT_EQ(rw.AbsolutePosition(), 25001);
    rw.MoveFirst();
    rw.setBookmark(middle);
    EXPECT_EQ(name(rw), middleName);
    EXPECT_EQ(rw.AbsolutePosition(), 12345);
    rw.setBookmark(added);
    EXPECT_EQ(name(rw), QStringLiteral("Added last"));
    // The added row reads City's default, fetched back from the table.
    EXPECT_EQ(rw.value(QStringLiteral("City")).str(), QStringLiteral("Springfield"));
    // A row is found by its own key column: after its key changed, by the new key.
    rw[QStringLiteral("ID")] = 900001;
    // The next Update must find the row by its new ID.
    rw.Update();
    rw[QStringLiteral("City")] = QStringLiteral("Rochester");
    rw.Update();
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("SELECT City FROM Clients WHERE ID = 900001"))
                  ->value(QStringLiteral("City"))
                  .str(),
              QStringLiteral("Rochester"));

    // This change comes through the connection, behind both recordsets.
    cn.Execute(QStringLiteral("UPDATE Clients SET City = 'Chatham' WHERE ClientName = ?"),
               {Variant(middleName)});
    auto readsTheChange = [&](Recordset &r) {
        EXPECT_EQ(r.RecordCount(), 25001);
        r.Find(QStringLiteral("ClientName = '%1'").arg(middleName));
        ASSERT_FALSE(r.EOF_());
        EXPECT_EQ(r.value(QStringLiteral("City")).str(), QStringLiteral("Chatham"));
    };
    // Requery and a newly opened recordset must both read the changed City, and their counts
    // include the added row.
    ro.Requery();
    readsTheChange(ro);
    Recordset again;
    again.Open(sql, cn);
    readsTheChange(again);
}
