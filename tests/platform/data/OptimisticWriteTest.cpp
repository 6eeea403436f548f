// Optimistic locking, on the database file and on the server: a recordset's change is written,
// in its one statement, only where the row still holds in each column written what the recordset
// read. A second user's change of any of them since, a change of the case of a text, or a delete
// makes the change a conflict (3197) that writes nothing, and Resync shows the row as stored. What
// the row holds is compared to the letter and to the bit, whatever the column's kind, so that a
// row the user alone writes, read or written by the program, is never taken for another user's:
// every kind of value written back as it was read, and written again as it was written, is no
// conflict. A second user's change of a column the change does not write, and a row put back to
// exactly what was read, are none either. A change refused because a second user deleted the row
// leaves the recordset without it once Resync finds it gone, as a delete would.

#include "DataTestSupport.h"

#include "platform/data/Provider.h"
#include "support/ServerDatabase.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>

using namespace zentrak;
using zentrak::test::errorOf;

namespace {

// The columns of the table, each with a value the second user first stores and the value it
// changes to: values that do not survive a careless round trip (a double's last bit, a float, a
// currency's fourth place, a time's seconds, blanks and case of a text).
struct Column
{
    const char *name;
    Variant stored;
    Variant changed;
};

QList<Column> columns()
{
    const auto day = [](int y, int m, int d) { return Variant(toVbDate(QDate(y, m, d))); };
    const auto time = [](int h, int m, int s) {
        return Variant(toVbDate(QDate(1899, 12, 30), QTime(h, m, s)));
    };
    return {
        {"ClientName", Variant(QStringLiteral("Acme Widgets ")),
         Variant(QStringLiteral("Acme Widgets"))},
        {"City", Variant(QStringLiteral("boston")), Variant(QStringLiteral("Boston"))},
        {"Since", day(2024, 1, 5), day(2024, 1, 6)},
        {"Rate", Variant(VbCurrency{12345678}), Variant(VbCurrency{12345679})},
        {"Score", Variant(0.1 + 0.2), Variant(0.3)},
        {"Ratio", Variant(0.1f), Variant(0.2f)},
        {"Visits", Variant(short(-3)), Variant(short(3))},
        {"IsActive", Variant(true), Variant(false)},
        {"Notes", Variant(QStringLiteral("Line one\r\nLine two \u00e9\U0001F600")),
         Variant(QStringLiteral("Line one\r\nLine two \u00e9"))},
        {"LastCall", Variant(toVbDate(QDate(2024, 1, 5), QTime(10, 11, 12))),
         Variant(toVbDate(QDate(2024, 1, 5), QTime(10, 11, 13)))},
        {"StartTime", time(10, 0, 30), time(10, 0, 0)},
        {"Empty", Variant::null(), Variant(QStringLiteral("Filled"))},
    };
}

// `user` edits the row of ID 1 of `table` as a record window does, every column written, the
// second user writing on `other` in between.
void optimisticWrites(Connection &user, Connection &other, const QString &table)
{
    const QList<Column> all = columns();
    const auto reset = [&] {
        other.Execute(QStringLiteral("DELETE FROM %1").arg(table));
        QStringList names, marks;
        QList<Variant> values;
        for (const Column &c : all) {
            names << QLatin1String(c.name);
            marks << QStringLiteral("?");
            values << c.stored;
        }
        other.Execute(
            QStringLiteral("INSERT INTO %1 (ID, Other, %2) VALUES (1, 'x', %3)")
                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    };
    const auto open = [&] {
        return user.OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(table), {}, adOpenKeyset,
                                  adLockOptimistic);
    };
    // Every column written with what the recordset shows, one of them with `value` where given.
    const auto writeEvery = [&](Recordset &rs, const char *changing = nullptr,
                                const Variant &value = Variant()) {
        for (const Column &c : all) {
            const QString name = QLatin1String(c.name);
            rs.Fields(name) = changing && qstrcmp(changing, c.name) == 0 ? value : rs.value(name);
        }
        rs.Update();
    };
    const auto storedName = [&] {
        return other.OpenRecordset(QStringLiteral("SELECT ClientName FROM %1").arg(table))
            ->Fields(0)
            .Value()
            .toString();
    };

    {
        SCOPED_TRACE("written back as read, then as written, then read again");
        reset();
        auto rs = open();
        writeEvery(*rs);
        writeEvery(*rs);
        // Values the column keeps otherwise than they are given: the row holds them as kept.
        const std::pair<const char *, Variant> given[] = {
            {"Ratio", Variant(0.1)},
            {"Score", Variant(1.0 / 3.0)},
            {"Rate", Variant(12.345678)},
            {"LastCall", Variant(toVbDate(QDate(2024, 1, 5), QTime(10, 11, 12, 600)))},
            {"StartTime", Variant(toVbDate(QDate(1899, 12, 30), QTime(9, 59, 59, 999)))},
            {"Visits", Variant(7.5)},
            {"IsActive", Variant(short(1))},
        };
        for (const auto &[column, value] : given) {
            SCOPED_TRACE(column);
            writeEvery(*rs, column, value);
            writeEvery(*rs);
        }
        writeEvery(*rs, "ClientName", Variant(QStringLiteral("Renamed")));
        writeEvery(*rs);
        EXPECT_EQ(storedName(), QStringLiteral("Renamed"));
        auto again = open();
        writeEvery(*again, "ClientName", Variant(QStringLiteral("Renamed again")));
        EXPECT_EQ(storedName(), QStringLiteral("Renamed again"));
    }

    for (const Column &c : all) {
        SCOPED_TRACE(c.name);
        reset();
        auto rs = open();
        other.Execute(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = 1").arg(table, QLatin1String(c.name)),
            {c.changed});
        const VbError e = errorOf([&] {
            writeEvery(*rs, qstrcmp(c.name, "ClientName") == 0 ? "City" : "ClientName",
                       Variant(QStringLiteral("Mine")));
        });
        EXPECT_EQ(e.number, vberr::WriteConflict);
        EXPECT_EQ(e.description, dataErrorText(vberr::WriteConflict));
        EXPECT_EQ(other
                      .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ClientName = "
                                                    "'Mine' OR City = 'Mine'")
                                         .arg(table))
                      ->Fields(0)
                      .Value()
                      .toLong(),
                  0);
        // Shown as stored: the second user's value, and nothing pending.
        rs->Resync();
        EXPECT_FALSE(rs->EditMode());
        const Variant shown = rs->value(QLatin1String(c.name));
        if (c.changed.type() == Variant::Type::String)
            EXPECT_EQ(shown.toString(), c.changed.toString());
        else
            EXPECT_DOUBLE_EQ(shown.toDouble(), c.changed.toDouble());
        // Written now, over what the user has seen.
        writeEvery(*rs, "ClientName", Variant(QStringLiteral("Mine")));
        EXPECT_EQ(storedName(), QStringLiteral("Mine"));
    }

    {
        SCOPED_TRACE("a column the change does not write");
        reset();
        auto rs = open();
        other.Execute(QStringLiteral("UPDATE %1 SET Other = 'theirs' WHERE ID = 1").arg(table));
        writeEvery(*rs, "ClientName", Variant(QStringLiteral("Mine")));
        EXPECT_EQ(
            other.OpenRecordset(QStringLiteral("SELECT ClientName, Other FROM %1").arg(table))
                ->Fields(1)
                .Value()
                .toString(),
            QStringLiteral("theirs"));
        EXPECT_EQ(storedName(), QStringLiteral("Mine"));
    }
    {
        SCOPED_TRACE("put back to what was read");
        reset();
        auto rs = open();
        other.Execute(QStringLiteral("UPDATE %1 SET City = 'Elsewhere' WHERE ID = 1").arg(table));
        other.Execute(QStringLiteral("UPDATE %1 SET City = 'boston' WHERE ID = 1").arg(table));
        writeEvery(*rs, "ClientName", Variant(QStringLiteral("Mine")));
        EXPECT_EQ(storedName(), QStringLiteral("Mine"));
    }
    {
        SCOPED_TRACE("deleted");
        reset();
        auto rs = open();
        other.Execute(QStringLiteral("DELETE FROM %1").arg(table));
        EXPECT_EQ(
            errorOf([&] { writeEvery(*rs, "ClientName", Variant(QStringLiteral("Mine"))); }).number,
            vberr::WriteConflict);
        EXPECT_EQ(errorOf([&] { rs->Resync(); }).number, vberr::WriteConflict);
    }
}

// `user` changes a row of `table` that `other` deleted since the recordset read it: the change
// is refused, Resync finds the row gone and the recordset goes on without it, as after a delete.
// It stands on no row until it moves; the next move lands beside it; the count is one less; no
// move, first, last, next or previous, reaches it again; it stays gone; the rows beside it are
// written as ever.
void goneRowsLeaveTheRecordset(Connection &user, Connection &other, const QString &table)
{
    const QStringList names{QStringLiteral("First"), QStringLiteral("Middle"),
                            QStringLiteral("Last")};
    const struct
    {
        long gone;        // ID, and place in the recordset
        const char *next; // where MoveNext from the gone row lands; "" past the end
    } cases[] = {{1, "Middle"}, {2, "Last"}, {3, ""}};
    const auto rowsFrom = [](Recordset &rs, bool forward) {
        QStringList reached;
        if (forward)
            for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
                reached << rs.value(QStringLiteral("ClientName")).str();
        else
            for (rs.MoveLast(); !rs.BOF(); rs.MovePrevious())
                reached.prepend(rs.value(QStringLiteral("ClientName")).str());
        return reached;
    };
    for (const auto &k : cases) {
        const QString goneName = names[int(k.gone) - 1];
        SCOPED_TRACE(goneName.toStdString());
        other.Execute(QStringLiteral("DELETE FROM %1").arg(table));
        for (int id = 1; id <= 3; ++id)
            other.Execute(
                QStringLiteral("INSERT INTO %1 (ID, ClientName, Other) VALUES (?, ?, 'x')")
                    .arg(table),
                {Variant(long(id)), Variant(names[id - 1])});
        auto rs = user.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table), {},
                                     adOpenKeyset, adLockOptimistic);
        rs->Move(k.gone - 1);
        ASSERT_EQ(rs->value(QStringLiteral("ClientName")).str(), goneName);
        other.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {Variant(k.gone)});
        rs->Fields(QStringLiteral("City")) = Variant(QStringLiteral("Mine"));
        EXPECT_EQ(errorOf([&] { rs->Update(); }).number, vberr::WriteConflict);
        EXPECT_EQ(rs->RecordCount(), 3);
        EXPECT_EQ(errorOf([&] { rs->Resync(); }).number, vberr::WriteConflict);
        EXPECT_FALSE(rs->EditMode());
        EXPECT_EQ(rs->RecordCount(), 2);
        // Found gone, it stays gone.
        EXPECT_EQ(errorOf([&] { rs->Resync(); }).number, vberr::WriteConflict);
        EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("ClientName")); }).number,
                  vberr::NoCurrentRecord);
        rs->MoveNext();
        EXPECT_EQ(rs->EOF_() ? QString() : rs->value(QStringLiteral("ClientName")).str(),
                  QLatin1String(k.next));
        QStringList others = names;
        others.removeAll(goneName);
        EXPECT_EQ(rowsFrom(*rs, true), others);
        EXPECT_EQ(rowsFrom(*rs, false), others);
        rs->MoveLast();
        EXPECT_EQ(rs->AbsolutePosition(), 2);
        rs->Fields(QStringLiteral("City")) = Variant(QStringLiteral("Here"));
        rs->Update();
        EXPECT_EQ(other
                      .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE City = "
                                                    "'Here' AND ClientName = ?")
                                         .arg(table),
                                     {Variant(others.last())})
                      ->Fields(0)
                      .Value()
                      .toLong(),
                  1);
        EXPECT_EQ(other
                      .OpenRecordset(
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE City = 'Mine'").arg(table))
                      ->Fields(0)
                      .Value()
                      .toLong(),
                  0);
    }
}

// A row's key finds it again once the rows are read again, other rows gone or come meanwhile, and
// a row gone finds nothing; the columns a copy of a row takes are its own, none of them its key;
// a read again that fails leaves the rows as they were.
void rowsReadAgain(Connection &user, Connection &other, const QString &table)
{
    other.Execute(QStringLiteral("DELETE FROM %1").arg(table));
    for (const auto &[id, name] : {std::pair{1, "First"}, {2, "Middle"}, {3, "Last"}})
        other.Execute(QStringLiteral("INSERT INTO %1 (ID, ClientName, City, Other) VALUES (?, ?, "
                                     "'Boston', 'x')")
                          .arg(table),
                      {Variant(long(id)), Variant(QLatin1String(name))});
    auto rs = user.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table), {},
                                 adOpenKeyset, adLockOptimistic);
    const QList<Variant> first = rs->RowKey();
    rs->MoveNext();
    const QList<Variant> middle = rs->RowKey();
    ASSERT_FALSE(middle.isEmpty());

    const QList<QPair<QString, Variant>> held = rs->ValuesBesidesKey();
    QStringList names;
    for (const auto &[name, value] : held) {
        names << name;
        EXPECT_TRUE(value == rs->value(name) || (value.isNull() && rs->value(name).isNull()))
            << name.toStdString();
    }
    for (const char *column : {"ClientName", "City", "Other", "Notes"})
        EXPECT_TRUE(names.contains(QLatin1String(column))) << column;
    // A copy under another key is a new row holding the same.
    rs->AddNew();
    for (const auto &[name, value] : held)
        rs->Fields(name) = value;
    rs->Fields(QStringLiteral("ID")) = Variant(4L);
    rs->Update();
    EXPECT_EQ(other
                  .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = 4 AND "
                                                "ClientName = 'Middle' AND City = 'Boston'")
                                     .arg(table))
                  ->Fields(0)
                  .Value()
                  .toLong(),
              1);

    other.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(table));
    other.Execute(QStringLiteral("INSERT INTO %1 (ID, ClientName) VALUES (0, 'Zero')").arg(table));
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 4);
    ASSERT_TRUE(rs->MoveToRowKey(middle));
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Middle"));
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_FALSE(rs->MoveToRowKey(first));
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Middle"));

    other.Execute(QStringLiteral("DROP TABLE %1").arg(table));
    EXPECT_NE(errorOf([&] { rs->Requery(); }).number, 0);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Middle"));
}

// A new row whose key the recordset does not read is found again by the key the table gave it,
// so that it is changed at once, as any row read: a key the engine numbers, and a key the table's
// default fills (a row of its own on a server, beside one under another key). The number of the
// user's last numbered row is no key of such a row: the row beside it stays as it was.
void newRowsAreChangedAtOnce(Connection &user, Connection &other, const QString &table)
{
    const bool server = user.provider()->isServer();
    const QString numbered = table + QStringLiteral("_Numbered");
    const QString defaulted = table + QStringLiteral("_Defaulted");
    const QString text = server ? QStringLiteral("VARCHAR(50)") : QStringLiteral("TEXT(50)");
    for (const QString &t : {numbered, defaulted})
        user.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    user.Execute(QStringLiteral("CREATE TABLE %1 (K %2, Name %3)")
                     .arg(numbered,
                          server ? QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY")
                                 : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                          text));
    user.Execute(
        QStringLiteral("CREATE TABLE %1 (K %2 NOT NULL DEFAULT 2 PRIMARY KEY, Name %3)")
            .arg(defaulted, server ? QStringLiteral("INT") : QStringLiteral("SHORT"), text));
    other.Execute(QStringLiteral("INSERT INTO %1 (K, Name) VALUES (1, 'Theirs')").arg(defaulted));

    const auto stored = [&](const QString &t) {
        QStringList rows;
        auto rs = other.OpenRecordset(QStringLiteral("SELECT K, Name FROM %1 ORDER BY K").arg(t));
        for (; !rs->EOF_(); rs->MoveNext())
            rows << QStringLiteral("%1 %2").arg(rs->Fields(0).Value().str(),
                                                rs->Fields(1).Value().str());
        return rows.join(QLatin1Char('|')).toStdString();
    };
    const auto name = [](Recordset &rs) {
        return rs.value(QStringLiteral("Name")).str().toStdString();
    };
    const struct
    {
        const QString &table;
        const char *storedAfter; // what the table holds once the new row is changed twice
    } cases[] = {
        // First: the user's connection numbers a row 1, which names no row of the next table.
        {numbered, "1 Changed again"},
        {defaulted, "1 Theirs|2 Changed again"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.table.toStdString());
        auto rs = user.OpenRecordset(QStringLiteral("SELECT Name FROM %1 ORDER BY K").arg(k.table),
                                     {}, adOpenKeyset, adLockOptimistic);
        rs->AddNew();
        rs->Fields(QStringLiteral("Name")) = Variant(QStringLiteral("New"));
        rs->Update();
        EXPECT_FALSE(rs->RowKey().isEmpty());
        EXPECT_EQ(name(*rs), "New");
        for (const char *changed : {"Changed", "Changed again"}) {
            rs->Fields(QStringLiteral("Name")) = Variant(QLatin1String(changed));
            try {
                rs->Update();
            } catch (const VbError &e) {
                ADD_FAILURE() << changed << ": " << e.description.toStdString();
                break;
            }
            EXPECT_EQ(name(*rs), changed);
        }
        EXPECT_EQ(stored(k.table), k.storedAfter);
    }
    for (const QString &t : {numbered, defaulted})
        user.Execute(QStringLiteral("DROP TABLE %1").arg(t));
}

// Runs `writes` with the two users on a table of the optimistic tests on the server.
void onServer(const std::function<void(Connection &, Connection &, const QString &)> &writes)
{
    using zentrak::test::mariaDbTestSetting;
    const QString login = QStringLiteral(";DATABASE=zentrak_scratch;UID=") +
                          quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER")) +
                          QStringLiteral(";PWD=") +
                          quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD"));
    // The program's string, with the server's port after its name.
    Connection user;
    user.Open(QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=") +
              quoteConnectionValue(zentrak::test::mariaDbTestServer()) + login +
              QStringLiteral(";OPTION=165932"));
    // A second user: a connection of its own, the port given the ODBC way.
    Connection other;
    other.Open(QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=%1;PORT=%2")
                   .arg(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_SERVER"),
                        mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PORT")) +
               login);
    ASSERT_NE(other.provider(), user.provider());
    const QString table = QStringLiteral("Optimistic_%1").arg(QCoreApplication::applicationPid());
    user.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    user.Execute(
        QStringLiteral("CREATE TABLE %1 (ID INT NOT NULL PRIMARY KEY, ClientName VARCHAR(50), "
                       "City VARCHAR(30), Since DATE, Rate DECIMAL(19,4), Score DOUBLE, Ratio "
                       "FLOAT, Visits SMALLINT, IsActive SMALLINT, Notes LONGTEXT, LastCall "
                       "DATETIME, StartTime TIME, Empty VARCHAR(10), Other VARCHAR(10)) "
                       "CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci")
            .arg(table));
    writes(user, other, table);
    user.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
}

} // namespace

class OptimisticWriteOnFile : public zentrak::test::DatabaseFileTest
{
protected:
    // Runs `writes` with the two users on a table of the optimistic tests in a database file.
    void onFile(const std::function<void(Connection &, Connection &, const QString &)> &writes)
    {
        const QString file = path(QStringLiteral("optimistic.mdb"));
        Connection::CreateDatabase(file);
        Connection user;
        user.Open(jetString(file));
        user.Execute(QStringLiteral(
            "CREATE TABLE Clients (ID LONG NOT NULL PRIMARY KEY, ClientName TEXT(50) COLLATE "
            "NOCASE, City TEXT(30) COLLATE NOCASE, Since DATE, Rate CURRENCY, Score DOUBLE, Ratio "
            "SINGLE, Visits SHORT, IsActive YESNO, Notes MEMO COLLATE NOCASE, LastCall DATETIME, "
            "StartTime TIME, Empty TEXT(10), Other TEXT(10))"));
        // The second user's statements reach the same file.
        Connection other;
        other.Open(jetString(file));
        writes(user, other, QStringLiteral("Clients"));
    }
};

TEST_F(OptimisticWriteOnFile, AChangeWritesOnlyOverWhatItRead)
{
    onFile(optimisticWrites);
}

TEST_F(OptimisticWriteOnFile, ARowFoundGoneLeavesTheRecordset)
{
    onFile(goneRowsLeaveTheRecordset);
}

TEST_F(OptimisticWriteOnFile, ARowIsFoundAgainByItsKeyOnceTheRowsAreReadAgain)
{
    onFile(rowsReadAgain);
}

TEST(OptimisticWriteOnServer, ARowIsFoundAgainByItsKeyOnceTheRowsAreReadAgain)
{
    ASSERT_NO_FATAL_FAILURE(zentrak::test::requireMariaDbTestServer());
    onServer(rowsReadAgain);
}

TEST(OptimisticWriteOnServer, AChangeWritesOnlyOverWhatItRead)
{
    ASSERT_NO_FATAL_FAILURE(zentrak::test::requireMariaDbTestServer());
    onServer(optimisticWrites);
}

TEST(OptimisticWriteOnServer, ARowFoundGoneLeavesTheRecordset)
{
    ASSERT_NO_FATAL_FAILURE(zentrak::test::requireMariaDbTestServer());
    onServer(goneRowsLeaveTheRecordset);
}

TEST_F(OptimisticWriteOnFile, ANewRowIsChangedAtOnceByTheKeyTheTableGaveIt)
{
    onFile(newRowsAreChangedAtOnce);
}

TEST(OptimisticWriteOnServer, ANewRowIsChangedAtOnceByTheKeyTheTableGaveIt)
{
    ASSERT_NO_FATAL_FAILURE(zentrak::test::requireMariaDbTestServer());
    onServer(newRowsAreChangedAtOnce);
}

// Values another program stored in the file in forms of their own read as the program reads them
// and are no other user's change: the row is written as read, and never turns every save into a
// conflict. Changed by another user after it was read, it is a conflict all the same.
TEST_F(OptimisticWriteOnFile, ARowKeptInAFormOfItsOwnIsNoConflict)
{
    const QString file = path(QStringLiteral("forms.mdb"));
    Connection::CreateDatabase(file);
    Connection user;
    user.Open(jetString(file));
    user.Execute(QStringLiteral(
        "CREATE TABLE Clients (ID LONG NOT NULL PRIMARY KEY, ClientName TEXT(50) COLLATE NOCASE, "
        "Since DATE, Rate CURRENCY, StartTime TIME, Visits SHORT)"));
    Connection other;
    other.Open(jetString(file));
    const char *stored[] = {
        "Rate = 12.345678", "Rate = 0.30000000000000004", "Since = '2024-01-05 00:00:00'",
        "Since = 45000",    "StartTime = '10:00'",        "StartTime = '1899-12-30 10:00:00'",
        "Visits = 7.5"};
    const auto storedName = [&] {
        return other.OpenRecordset(QStringLiteral("SELECT ClientName FROM Clients"))
            ->value(QStringLiteral("ClientName"))
            .toString();
    };
    for (const char *form : stored) {
        for (const bool changedMeanwhile : {false, true}) {
            SCOPED_TRACE(std::string(form) + (changedMeanwhile ? ", then changed" : ""));
            other.Execute(QStringLiteral("DELETE FROM Clients"));
            other.Execute(QStringLiteral("INSERT INTO Clients (ID, ClientName) VALUES (1, 'a')"));
            // Written as literal SQL, as another program would, past the program's conversions.
            other.Execute(QStringLiteral("UPDATE Clients SET %1").arg(QLatin1String(form)));
            auto rs = user.OpenRecordset(QStringLiteral("SELECT * FROM Clients"), {}, adOpenKeyset,
                                         adLockOptimistic);
            if (changedMeanwhile)
                other.Execute(QStringLiteral(
                    "UPDATE Clients SET Rate = 99, Since = 1, StartTime = '11:00', Visits = 9"));
            // Every column written back as the window shows it, the name changed.
            for (const char *c : {"Since", "Rate", "StartTime", "Visits"})
                rs->Fields(QLatin1String(c)) = rs->value(QLatin1String(c));
            rs->Fields(QStringLiteral("ClientName")) = Variant(QStringLiteral("b"));
            if (changedMeanwhile) {
                EXPECT_EQ(errorOf([&] { rs->Update(); }).number, vberr::WriteConflict);
                EXPECT_EQ(storedName(), QStringLiteral("a"));
            } else {
                rs->Update();
                EXPECT_EQ(storedName(), QStringLiteral("b"));
            }
        }
    }
}
