// The server engine against the private MariaDB server that tools/test starts
// (tools/mariadb-test-server). Without that server these tests fail: none is skipped.

#include "DataTestSupport.h"

#include "platform/data/DataErrors.h"
#include "platform/data/Provider.h"
#include "support/ServerDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace zentrak;
using zentrak::test::errorOf;
using zentrak::test::mariaDbTestServer;
using zentrak::test::mariaDbTestSetting;
using zentrak::test::requireMariaDbTestServer;

// Fixture for the server engine tests. Each test gets a connection opened with the program's own
// string to the scratch database, and a fresh table named after the process id, which SetUp drops
// and creates again and TearDown drops.
class ServerDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing or unreachable server ends SetUp here with a fatal failure, so the test fails
        // rather than being skipped.
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        // Tables of their own per test process: tests run side by side on one server.
        m_table = QStringLiteral("Clients_%1").arg(QCoreApplication::applicationPid());
        cn.Open(programString());
        // The drop comes first because a table of the same name may be left from an earlier run;
        // without the drop, CREATE TABLE would fail.
        cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        // The tests below rely on this layout. It has 11 columns with ID first, and the unique key
        // on ClientName is what produces the duplicate error. ID counts from 1, and IsActive and
        // City have defaults that Update reads back.
        cn.Execute(QStringLiteral("CREATE TABLE %1 (ID INT AUTO_INCREMENT PRIMARY KEY, ClientName "
                                  "VARCHAR(50) NOT NULL, "
                                  "IsActive TINYINT DEFAULT -1, Since DATE, Rate DECIMAL(19,4), "
                                  "Visits SMALLINT, Score DOUBLE, "
                                  "Notes TEXT, LastCall DATETIME, StartTime TIME, City VARCHAR(30) "
                                  "DEFAULT 'Springfield', "
                                  "UNIQUE KEY ClientsName (ClientName))")
                       .arg(m_table));
    }
    void TearDown() override
    {
        // The drop is skipped when the connection is not open, as when the server was missing or
        // the login was refused.
        if (cn.State() == adStateOpen)
            cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    }

    // The string the program builds for provider 5, with the test server's port after its name.
    static QString programString(const QString &database = QStringLiteral("zentrak_scratch"))
    {
        // Every value a user could set is quoted. OPTION is the program's own value, so the tests
        // connect just as the program does.
        return QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=") +
               quoteConnectionValue(mariaDbTestServer()) + QStringLiteral(";DATABASE=") + database +
               QStringLiteral(";UID=") +
               quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER")) +
               QStringLiteral(";PWD=") +
               quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD")) +
               QStringLiteral(";OPTION=165932");
    }
    // Puts the per-process table name where the text has %1. A `%` not followed by a digit, as in
    // the LIKE pattern below, is left as it is.
    QString sql(const char *text) const { return QString::fromUtf8(text).arg(m_table); }
    void addClient(const QString &name, const QDate &since)
    {
        // Name and date go as parameters. The `True` literal is written the file engine's way and
        // must be translated for the server.
        cn.Execute(sql("INSERT INTO %1 (ClientName, Since, IsActive) VALUES (?, ?, True)"),
                   {Variant(name), Variant(since)});
    }

    Connection cn;
    QString m_table;
};

TEST_F(ServerDatabase, ConnectsWithTheProgramsStringAndReportsTheEngine)
{
    EXPECT_TRUE(cn.isServer());
    EXPECT_TRUE(cn.EngineVersion().contains(QStringLiteral("MariaDB")))
        << cn.EngineVersion().toStdString();
    EXPECT_TRUE(cn.TableNames().contains(m_table, Qt::CaseInsensitive));
    EXPECT_EQ(cn.ColumnNames(m_table).size(), 11);
    EXPECT_EQ(cn.ColumnNames(m_table).first(), QStringLiteral("ID"));
    // The same string shares the engine connection.
    Connection again;
    // The string is identical to the fixture's, so the connection gets the same provider object.
    again.Open(programString());
    EXPECT_EQ(again.provider(), cn.provider());
    // Others write to a server unseen: it gives no change mark, so nothing read is kept.
    EXPECT_FALSE(cn.provider()->changeStamp().has_value());

    // PORT given the ODBC way reaches the same server.
    Connection withPort;
    withPort.Open(
        QStringLiteral("DRIVER={MariaDB ODBC MySQL "
                       "Driver};SERVER=%1;PORT=%2;DATABASE=zentrak_scratch;UID=%3;PWD=%4")
            .arg(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_SERVER"),
                 mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PORT"),
                 mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER"),
                 quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD"))));
    // The port is written as its own key, so the string differs and the connection gets its own
    // provider, even though it reaches the same server.
    EXPECT_NE(withPort.provider(), cn.provider());
    EXPECT_TRUE(withPort.TableNames().contains(m_table, Qt::CaseInsensitive));
}

TEST_F(ServerDatabase, TheDriversTraceFileStaysOff)
{
    // OPTION=165932 holds the bit that makes the MariaDB driver trace every call and value into
    // maodbc.log in the home folder.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points to an empty temporary folder, so a trace file from the driver would land where
    // the test can see it. HOME is restored before the check.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    {
        Connection traced;
        // Opening a different database makes the string differ from the fixture's. A new engine
        // connection is therefore made while HOME is swapped, and 562 confirms it. The block ends,
        // closing the connection, before the folder is looked at.
        traced.Open(programString(QStringLiteral("zentrak")));
        EXPECT_NE(traced.provider(), cn.provider());
        EXPECT_EQ(traced.OpenRecordset(QStringLiteral("SELECT 7 AS N"))
                      ->value(QStringLiteral("N"))
                      .toLong(),
                  7);
    }
    qputenv("HOME", oldHome);
    // Hidden is included because a trace file may start with a dot. On failure, the message lists
    // what was found.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(home.path())
               .entryList(QDir::Files | QDir::Hidden)
               .join(QLatin1Char(' '))
               .toStdString();
}

TEST_F(ServerDatabase, RefusedLoginsAndUnsafeValues)
{
    Connection bad;
    // Only the quoted password is swapped, so the login fails at the server itself.
    const QString wrong = programString().replace(
        quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD")),
        QStringLiteral("wrong-password"));
    const VbError e = errorOf([&] { bad.Open(wrong); });
    EXPECT_EQ(e.number, dataerr::ProviderError);
    EXPECT_TRUE(e.description.contains(QStringLiteral("Access denied")))
        << e.description.toStdString();
    // The refusal must not echo the password that was given.
    EXPECT_FALSE(e.description.contains(QStringLiteral("wrong-password")));
    // The MariaDB driver would read keys from inside a braced value: such a value is refused.
    const QString injected = programString().replace(
        quoteConnectionValue(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD")),
        quoteConnectionValue(QStringLiteral("x;DATABASE=mysql")));
    EXPECT_EQ(errorOf([&] { bad.Open(injected); }).number, dataerr::BadConnectionString);
    EXPECT_EQ(bad.State(), adStateClosed);
    // The Oracle provider needs an Oracle ODBC driver, which the test set-up does not register.
    const VbError oracle = errorOf([&] {
        bad.Open(QStringLiteral("Provider=MSDAORA.1;Password=pw;User ID=me;Data "
                                "Source=orcl;Persist Security Info=True"));
    });
    EXPECT_EQ(oracle.number, dataerr::ProviderNotFound);
    EXPECT_TRUE(oracle.description.contains(QStringLiteral("Oracle")));
}

TEST_F(ServerDatabase, TranslatedSqlAndTypesRoundTrip)
{
    Recordset rs;
    // Opening by table name alone reads every column of the table.
    rs.Open(m_table, cn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    rs[QStringLiteral("ClientName")] = QStringLiteral("Ærø & Co's");
    rs[QStringLiteral("IsActive")] = false;
    // Strings are converted to each column's type. This date reads back as 5 January 2024, the
    // text "42" reads back as 42, and "8:15 PM" reads back as 20:15 on the zero date 1899-12-30.
    rs[QStringLiteral("Since")] = QStringLiteral("1/5/2024");
    // Currency keeps four decimals, stored scaled by 10000. So 12.34567 is kept as 12.3457, which
    // is 123457, as expected below.
    rs[QStringLiteral("Rate")] = 12.34567;
    rs[QStringLiteral("Visits")] = QStringLiteral("42");
    rs[QStringLiteral("Score")] = 2.5;
    rs[QStringLiteral("Notes")] = QStringLiteral("long text");
    rs[QStringLiteral("LastCall")] = Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)));
    rs[QStringLiteral("StartTime")] = QStringLiteral("8:15 PM");
    rs.Update();
    // The first row of a new table gets ID 1. City was never set, and Update reads back the
    // server's default.
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toLong(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("City")).str(), QStringLiteral("Springfield"));

    // Brackets, `#date#` literals, False and the doubled quote are file-engine syntax that must be
    // translated for the server. CHAR_LENGTH counts the 10 characters of the name.
    auto back = cn.OpenRecordset(sql("SELECT *, CHAR_LENGTH(ClientName) AS NameLength FROM %1 "
                                     "WHERE [Since] = #01/05/2024# AND IsActive = False "
                                     "AND [ClientName] LIKE '%Co''s'"));
    ASSERT_EQ(back->RecordCount(), 1);
    struct Expect
    {
        const char *column;
        Variant::Type type;
        Variant value;
    };
    const Expect expects[] = {
        {"ClientName", Variant::Type::String, Variant(QStringLiteral("Ærø & Co's"))},
        {"NameLength", Variant::Type::Long, Variant(10)}, // stored without anything after the text
        {"IsActive", Variant::Type::Integer, Variant(short(0))},
        {"Since", Variant::Type::Date, Variant(QDate(2024, 1, 5))},
        {"Rate", Variant::Type::Currency, Variant(VbCurrency{123457})},
        {"Visits", Variant::Type::Integer, Variant(short(42))},
        {"Score", Variant::Type::Double, Variant(2.5)},
        {"Notes", Variant::Type::String, Variant(QStringLiteral("long text"))},
        {"LastCall", Variant::Type::Date, Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)))},
        {"StartTime", Variant::Type::Date, Variant(toVbDate(QDate(1899, 12, 30), QTime(20, 15)))},
    };
    for (const auto &x : expects) {
        const Variant v = back->value(QString::fromUtf8(x.column));
        EXPECT_EQ(v.type(), x.type) << x.column;
        EXPECT_TRUE(v == x.value) << x.column << " read " << v.str().toStdString();
    }
    // DefinedSize comes from the VARCHAR(50) column.
    EXPECT_EQ(back->Fields(QStringLiteral("ClientName")).DefinedSize(), 50);
    auto latest = cn.OpenRecordset(sql("SELECT MAX(Since) AS Latest FROM %1"));
    EXPECT_TRUE(latest->value(QStringLiteral("Latest")) == Variant(QDate(2024, 1, 5)));
    // A date column refuses text that is not a date. The failed assignment leaves the recordset
    // out of edit mode.
    EXPECT_EQ(errorOf([&] { rs[QStringLiteral("Since")] = QStringLiteral("never"); }).number,
              vberr::TypeMismatch);
    EXPECT_FALSE(rs.EditMode());
}

// A statement is kept for the next run of the same text, also when a run ended in a value that
// cannot be read (a rate beyond the range of Currency): the next run reads the rows as they are.
TEST_F(ServerDatabase, AStatementRunsAgainAfterAValueThatCannotBeRead)
{
    addClient(QStringLiteral("Acme"), QDate(2024, 1, 1));
    // This value is beyond the range of Currency, so reading it raises Overflow.
    cn.Execute(sql("UPDATE %1 SET Rate = 999999999999999.9999"));
    const QString rates = sql("SELECT ClientName, Rate FROM %1");
    EXPECT_EQ(errorOf([&] { cn.OpenRecordset(rates); }).number, vberr::Overflow);
    cn.Execute(sql("UPDATE %1 SET Rate = 12.5"));
    // Two runs show that the statement, kept from the failed read, still works each time the text
    // is run again.
    for (int run = 0; run < 2; ++run) {
        auto rs = cn.OpenRecordset(rates);
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_TRUE(rs->value(QStringLiteral("Rate")) == Variant(VbCurrency{125000}));
    }
}

TEST_F(ServerDatabase, RecordsetWritesByKeyAndFindsOnTheClient)
{
    addClient(QStringLiteral("Acme"), QDate(2024, 1, 1));
    addClient(QStringLiteral("Beta"), QDate(2024, 2, 1));
    addClient(QStringLiteral("Gamma"), QDate(2024, 3, 1));
    Recordset rs;
    rs.Open(sql("SELECT ID, ClientName, City, Since FROM %1 ORDER BY ClientName"), cn, adOpenKeyset,
            adLockOptimistic);
    EXPECT_EQ(rs.RecordCount(), 3);
    // The rows are in name order: Acme (1 Jan), Beta (1 Feb), Gamma (1 Mar). The first row on or
    // after 15 February is therefore Gamma.
    rs.Find(QStringLiteral("Since >= #02/15/2024#"));
    EXPECT_EQ(rs.value(QStringLiteral("ClientName")).str(), QStringLiteral("Gamma"));
    const Variant gamma = rs.Bookmark();

    // Saving values that equal the stored ones is no conflict, though the server counts no change.
    rs.MoveFirst();
    // Acme's City is already the default Springfield. The server reports no row changed, yet this
    // must not count as a conflict.
    rs[QStringLiteral("City")] = QStringLiteral("Springfield");
    rs.Update();
    rs[QStringLiteral("City")] = QStringLiteral("Boston");
    rs.Update();

    // Moves from Acme to Beta, which is then deleted.
    rs.MoveNext();
    rs.Delete();
    rs.setBookmark(gamma);
    EXPECT_EQ(rs.value(QStringLiteral("ClientName")).str(), QStringLiteral("Gamma"));
    rs.AddNew();
    rs[QStringLiteral("ClientName")] = QStringLiteral("Delta");
    rs.Update();
    // Three rows were added before, so the server gives Delta ID 4. Beta's deleted ID 2 is not
    // used again.
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toLong(), 4);
    EXPECT_EQ(rs.value(QStringLiteral("City")).str(), QStringLiteral("Springfield"));
    EXPECT_EQ(rs.AbsolutePosition(), 3);

    auto check = cn.OpenRecordset(sql("SELECT ClientName, City FROM %1 ORDER BY ID"));
    QStringList rows;
    for (; !check->EOF_(); check->MoveNext())
        rows << check->value(QStringLiteral("ClientName")).str() + QLatin1Char('/') +
                    check->value(QStringLiteral("City")).str();
    // In ID order the rows are Acme (1), Gamma (3) and Delta (4). Acme's second update is the one
    // stored.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Acme/Boston"), QStringLiteral("Gamma/Springfield"),
                                 QStringLiteral("Delta/Springfield")}));

    // A row deleted behind the recordset: update and delete are conflicts.
    cn.Execute(sql("DELETE FROM %1 WHERE ClientName = ?"), {Variant(QStringLiteral("Gamma"))});
    rs.setBookmark(gamma);
    rs[QStringLiteral("City")] = QStringLiteral("Gone");
    // The row is gone, so no row is changed, as at 686. Here, though, the missing row makes it a
    // conflict.
    EXPECT_EQ(errorOf([&] { rs.Update(); }).number, vberr::WriteConflict);
    rs.CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs.Delete(); }).number, vberr::WriteConflict);
}

TEST_F(ServerDatabase, ErrorNumbersMatchTheFileEngine)
{
    addClient(QStringLiteral("Acme"), QDate(2024, 1, 1));
    Recordset rs;
    rs.Open(m_table, cn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    rs[QStringLiteral("ClientName")] = QStringLiteral("Acme");
    // The unique key on ClientName refuses a second Acme. The recordset stays in edit mode so the
    // row can be changed or cancelled.
    const VbError dup = errorOf([&] { rs.Update(); });
    EXPECT_EQ(dup.number, vberr::DuplicateKey);
    EXPECT_TRUE(dup.description.contains(QStringLiteral("duplicate")));
    EXPECT_TRUE(rs.EditMode());
    rs.CancelUpdate();

    const VbError table =
        errorOf([&] { cn.OpenRecordset(QStringLiteral("SELECT * FROM NoSuchTable")); });
    EXPECT_EQ(table.number, vberr::TableNotFound);
    // The server names the table in lower case, so the check ignores case.
    EXPECT_TRUE(table.description.contains(QStringLiteral("'nosuchtable'"), Qt::CaseInsensitive))
        << table.description.toStdString();
    // The fixture's table has no FYStartMonth column. The name is reported as a value not given,
    // with the same number the file engine uses.
    EXPECT_EQ(errorOf([&] { cn.OpenRecordset(sql("SELECT FYStartMonth FROM %1")); }).number,
              dataerr::NoValueGiven);
    EXPECT_EQ(errorOf([&] { rs.Fields(QStringLiteral("Nope")); }).number,
              vberr::ItemNotInCollection);
    // ClientName is NOT NULL, so a NULL is refused as a required value.
    EXPECT_EQ(errorOf([&] { cn.Execute(sql("INSERT INTO %1 (ClientName) VALUES (NULL)")); }).number,
              dataerr::RequiredValue);
}

TEST_F(ServerDatabase, TransactionsRollBack)
{
    // The first row is rolled back and only the second is committed. One row, Kept, remains.
    cn.BeginTrans();
    addClient(QStringLiteral("Dropped"), QDate(2024, 1, 1));
    cn.RollbackTrans();
    cn.BeginTrans();
    addClient(QStringLiteral("Kept"), QDate(2024, 1, 1));
    cn.CommitTrans();
    auto rs = cn.OpenRecordset(sql("SELECT ClientName FROM %1"));
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("ClientName")).str(), QStringLiteral("Kept"));
}
