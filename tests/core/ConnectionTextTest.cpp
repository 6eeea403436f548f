// Connection strings, their values, the database kinds and the SQL rewriting: the routines that
// need no database.

#include "ControlDbSupport.h"

#include "core/modOpenDatabases.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace zentrak;
using zentrak::test::endsProgram;

namespace {

// A program folder of its own, so that an ending reports into its log and its scripted boxes.
class ConnectionText : public test::ProgramFolderTest
{
protected:
    // Each test gets fresh database globals. Ending the program throws, so endsProgram can see it.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        test::resetDatabaseGlobals();
        test::endProgramByThrowing();
    }
};

// Passed as the driver for provider 5; it appears inside DRIVER= in the built string.
const QString kMariaDriver = QStringLiteral("{MariaDB ODBC MySQL Driver}");

} // namespace

// Provider 2 adds the database password key only when a password is given. Provider 3 always
// writes UID and PWD, even empty. Provider 4 leaves out the database name. Ids 0 and 6 give an
// empty string.
TEST_F(ConnectionText, EachProviderBuildsItsString)
{
    struct Case
    {
        long id;
        QString database, password, server, user, expected;
    };
    const Case cases[] = {
        {1, "/data/ZentrakDB.mdb", "", "", "",
         "Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data "
         "Source=/data/ZentrakDB.mdb;Mode=ReadWrite"},
        {2, "/data/ZentrakDB.mdb", "", "", "",
         "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data "
         "Source=/data/ZentrakDB.mdb;Mode=ReadWrite"},
        {2, "/data/ZentrakDB.mdb", "pw", "", "",
         "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data "
         "Source=/data/ZentrakDB.mdb;"
         "JET OLEDB:Database Password=pw;Mode=ReadWrite"},
        {3, "Zentrak", "", "sqlhost", "",
         "UID=;PWD=;DRIVER={SQL Server};SERVER=sqlhost;DATABASE=Zentrak;"},
        {3, "Zentrak", "pw", "sqlhost", "sa",
         "UID=sa;PWD=pw;DRIVER={SQL Server};SERVER=sqlhost;DATABASE=Zentrak;"},
        {4, "ignored", "pw", "orahost", "scott",
         "Provider=MSDAORA.1;Password=pw;User ID=scott;Data Source=orahost;Persist Security "
         "Info=True"},
        {5, "zentrak", "", "127.0.0.1", "",
         "DRIVER={MariaDB ODBC MySQL "
         "Driver};SERVER=127.0.0.1;DATABASE=zentrak;UID=;PWD=;OPTION=165932"},
        {5, "zentrak", "pw", "127.0.0.1", "me",
         "DRIVER={MariaDB ODBC MySQL "
         "Driver};SERVER=127.0.0.1;DATABASE=zentrak;UID=me;PWD=pw;OPTION=165932"},
        {0, "x", "y", "z", "w", ""},
        {6, "x", "y", "z", "w", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConnectStringFor(c.id, c.database, c.password, c.server, c.user, kMariaDriver),
                  c.expected)
            << "provider " << c.id;
}

// Values holding semicolons, braces or quotes must read back exactly through ParseDBConnect.
// DATABASE= must still give "zentrak", so the DATABASE= inside the server value is not taken as a
// key.
TEST_F(ConnectionText, TypedValuesCannotAddOrChangeKeys)
{
    const QString password = QStringLiteral("a;Server=evil;b}{");
    const QString server = QStringLiteral("host;DATABASE=other");
    const QString odbc = ConnectStringFor(5, QStringLiteral("zentrak"), password, server,
                                          QStringLiteral("me"), kMariaDriver);
    EXPECT_EQ(ParseDBConnect(odbc, QStringLiteral("SERVER=")), server);
    EXPECT_EQ(ParseDBConnect(odbc, QStringLiteral("DATABASE=")), QStringLiteral("zentrak"));
    EXPECT_EQ(ParseDBConnect(odbc, QStringLiteral("PWD=")), password);

    const QString path = QStringLiteral("/data/a;Mode=Read/ZentrakDB.mdb");
    const QString jet = ConnectStringFor(2, path, QStringLiteral("p;w\"x"), {}, {}, {});
    EXPECT_EQ(ParseDBConnect(jet, QStringLiteral("Data Source=")), path);
    EXPECT_EQ(ParseDBConnect(jet, QStringLiteral("JET OLEDB:Database Password=")),
              QStringLiteral("p;w\"x"));
}

// Keys match in any letter case. A missing key, an empty connection string and an empty value such
// as "UID=;" all give an empty result.
TEST_F(ConnectionText, ParseDBConnectFindsKeysInAnyLetterCase)
{
    const QString s = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;"
                                     "Data Source=/home/u/Zentrak/ZentrakDB.mdb;Mode=ReadWrite");
    EXPECT_EQ(ParseDBConnect(s, QStringLiteral("data source=")),
              QStringLiteral("/home/u/Zentrak/ZentrakDB.mdb"));
    EXPECT_EQ(ParseDBConnect(s, QStringLiteral("DATA SOURCE=")),
              QStringLiteral("/home/u/Zentrak/ZentrakDB.mdb"));
    EXPECT_EQ(ParseDBConnect(s, QStringLiteral("provider=")),
              QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(ParseDBConnect(s, QStringLiteral("Server=")), QString());
    EXPECT_EQ(ParseDBConnect(QString(), QStringLiteral("Server=")), QString());
    const QString server = QStringLiteral(
        "DRIVER={MariaDB ODBC MySQL Driver};SERVER=db.example;DATABASE=zentrak;UID=;PWD=;");
    EXPECT_EQ(ParseDBConnect(server, QStringLiteral("Server=")), QStringLiteral("db.example"));
    EXPECT_EQ(ParseDBConnect(server, QStringLiteral("database=")), QStringLiteral("zentrak"));
    EXPECT_EQ(ParseDBConnect(server, QStringLiteral("uid=")), QString());
}

// A value running to the end of the text without a semicolon ends the program; a key that is
// absent does not.
TEST_F(ConnectionText, ParseDBConnectEndsTheProgramWhenNoSemicolonFollowsTheValue)
{
    EXPECT_TRUE(endsProgram(
        [] { ParseDBConnect(QStringLiteral("Provider=MSDAORA.1"), QStringLiteral("provider=")); }));
    EXPECT_FALSE(endsProgram(
        [] { ParseDBConnect(QStringLiteral("Provider=MSDAORA.1"), QStringLiteral("driver=")); }));
}

// Both Jet providers give kind 2 and MSDAORA.1 gives 4. Both driver rows, the lower-case one
// included, give 5. SQL Server, a DSN and the empty string fall to 1. The wildcard is cleared
// before each row, so "%" must be set anew each time.
TEST_F(ConnectionText, SetSQLGlobalsDerivesTheKindFromTheConnection)
{
    struct Case
    {
        QString connect;
        short kind;
    };
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data "
         "Source=/x/db.mdb;Mode=ReadWrite",
         2},
        {"Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data "
         "Source=/x/db.mdb;Mode=ReadWrite",
         2},
        {"Provider=MSDAORA.1;Password=;User ID=;Data Source=ora;Persist Security Info=True", 4},
        {"DRIVER={MariaDB ODBC MySQL Driver};SERVER=h;DATABASE=d;UID=;PWD=;OPTION=165932", 5},
        {"driver={mysql odbc 8.0 driver};server=h;", 5},
        {"UID=;PWD=;DRIVER={SQL Server};SERVER=h;DATABASE=d;", 1},
        {"DSN=zentrak;", 1},
        {"", 1},
    };
    for (const Case &c : cases) {
        gvarWildCard = Variant();
        gstrConnectString = c.connect;
        SetSQLGlobals();
        EXPECT_EQ(gintDBType, c.kind) << c.connect.toStdString();
        EXPECT_EQ(gvarWildCard.str(), QStringLiteral("%")) << c.connect.toStdString();
    }
}

TEST_F(ConnectionText, SetSQLGlobalsRefusesAnUnknownProvider)
{
    // The provider names are compared in their exact letter case.
    for (const char *connect :
         {"Provider=msdaora.1;Data Source=ora;", "Provider=SQLOLEDB;Data Source=h;"}) {
        // Each of these providers, one a known name in the wrong letter case and one not handled
        // at all, must end the program.
        gstrConnectString = QString::fromLatin1(connect);
        EXPECT_TRUE(endsProgram([] { SetSQLGlobals(); })) << connect;
    }
}

TEST_F(ConnectionText, CleanSQLRewritesForEachKind)
{
    struct Case
    {
        short kind;
        QString in, out;
    };
    // Kind 4 drops brackets and the final semicolon. Kind 5 drops brackets but keeps the
    // semicolon, turns & and + joins into concat(...) or commas, and writes True and False in any
    // case as -1 and 0. Kinds 1 and 2 pass text unchanged, and kind 0 gives the empty string.
    const Case cases[] = {
        {4, "SELECT DISTINCT [City] FROM Clients WHERE [City] >= '!' ORDER BY [City];",
         "SELECT DISTINCT City FROM Clients WHERE City >= '!' ORDER BY City"},
        {5, "SELECT DISTINCT [City] FROM Clients WHERE [City] >= '!' ORDER BY [City];",
         "SELECT DISTINCT City FROM Clients WHERE City >= '!' ORDER BY City;"},
        {5,
         "SELECT ID, Trim(FirstName + ' ' + LastName) AS FullName FROM Contacts WHERE IsActive = "
         "True",
         "SELECT ID, trim(concat(FirstName , ' ' , LastName)) AS FullName FROM Contacts WHERE "
         "IsActive = -1"},
        {5, "SELECT ID, ClientName & ' - ' & City AS Label FROM Clients",
         "SELECT ID, concat(ClientName , ' - ' , City) AS Label FROM Clients"},
        {5, "SELECT ID, City + ' ' + State FROM Clients", "SELECT ID, City , State FROM Clients"},
        {5, "SELECT ID, Name + City FROM T WHERE X = 'abc'",
         "SELECT ID, Name , City FROM T WHERE X = 'abc'"},
        {5, "SELECT ID, A & B AS X, C + D FROM T", "SELECT ID, concat(A , B) AS X, C , D FROM T"},
        {5, "SELECT * FROM RateCodes WHERE IsActive = TRUE OR IsActive = false",
         "SELECT * FROM RateCodes WHERE IsActive = -1 OR IsActive = 0"},
        // The first select item carries arithmetic: the largest ID plus one stays a sum.
        {5, "SELECT MAX([ID]) + 1 AS MaxID FROM Clients;",
         "SELECT MAX(ID) + 1 AS MaxID FROM Clients;"},
        {1, "SELECT [ID] FROM T WHERE A = True;", "SELECT [ID] FROM T WHERE A = True;"},
        {2, "SELECT [ID] FROM T WHERE A = True;", "SELECT [ID] FROM T WHERE A = True;"},
        {0, "SELECT 1", ""},
    };
    for (const Case &c : cases) {
        gintDBType = c.kind;
        EXPECT_EQ(CleanSQL(c.in), c.out) << "kind " << c.kind << ": " << c.in.toStdString();
    }
}

TEST_F(ConnectionText, CleanSQLRefusesTextBeyondItsPositionRange)
{
    // "SELECT " plus 32761 x's is 32768 characters. Its first 32767, the largest signed 16-bit
    // value, pass for kind 5, while 32769 ends the program. Kind 2 accepts the longer text.
    const QString longText = QStringLiteral("SELECT ") + QString(32761, QLatin1Char('x'));
    gintDBType = 5;
    EXPECT_FALSE(endsProgram([&] { CleanSQL(longText.left(32767)); }));
    EXPECT_TRUE(endsProgram([&] { CleanSQL(longText + QLatin1Char('x')); }));
    gintDBType = 2;
    EXPECT_FALSE(endsProgram([&] { CleanSQL(longText + QLatin1Char('x')); }));
}

TEST_F(ConnectionText, DataSourceKindsAndFolders)
{
    struct Case
    {
        QString source;
        DataSourceKind kind;
        QString folder;
    };
    // A leading double slash or double backslash marks a network share. The folder runs up to and
    // including the last separator. A bare name is a server with no folder.
    const Case cases[] = {
        {"/home/u/Zentrak/ZentrakDB.mdb", DataSourceKind::LocalFile, "/home/u/Zentrak/"},
        {"//server/share/zentrak/ZentrakDB.mdb", DataSourceKind::NetworkShare,
         "//server/share/zentrak/"},
        {"\\\\server\\share\\ZentrakDB.mdb", DataSourceKind::NetworkShare, "\\\\server\\share\\"},
        {"orahost", DataSourceKind::Server, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dataSourceKind(c.source), c.kind) << c.source.toStdString();
        EXPECT_EQ(dataSourceFolder(c.source), c.folder) << c.source.toStdString();
    }
}

TEST_F(ConnectionText, SerialGivesTheUpdateDate)
{
    // The last four digits give month and day, and the two characters before the last hyphen give
    // the year: "0601" and "25" make 06/01/25. An empty serial gives only the two slashes.
    EXPECT_EQ(DBUpdatedFromSerial(QStringLiteral("ZTDB0105-0110")), QStringLiteral("01/10/05"));
    EXPECT_EQ(DBUpdatedFromSerial(QStringLiteral("ZT307-25-0601")), QStringLiteral("06/01/25"));
    EXPECT_EQ(DBUpdatedFromSerial(QString()), QStringLiteral("//"));
}
