// The helpers that read the master database: ID lists, completion lists, new IDs, fiscal years.

#include "HelpersFixture.h"

#include "framework/modEntryHelpers.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"

namespace zentrak::test {

namespace {

// A test window with a combo box and a list box for the fill helpers; c looks a control up by
// name.
class frmLists : public FormInstance<frmLists>
{
public:
    frmLists() : FormInstance<frmLists>(QStringLiteral("frmLists")) {}
    Control &c(const char *name) { return control(QLatin1String(name)); }

protected:
    void Form_Load() override
    {
        // clang-format off
        buildControls(*this, {
                                 {"cboClient", ControlKind::ComboBox, "", 120, 120, 2400, 315, {}, 2},
                                 {"lstDestination", ControlKind::ListBox, "", 120, 600, 2400, 1200, {}, 0, false},
                             });
        // clang-format on
    }
};

// A master database file in the program folder with the few tables these helpers read.
class DatabaseHelpersTest : public HelpersTest
{
protected:
    // Each test gets a new, empty database file in the program folder. gstrConnectString points at
    // it with the path quoted, and gcnnMaster is opened on it. Text columns use NOCASE collation,
    // so name comparisons in these tables ignore case.
    void SetUp() override
    {
        HelpersTest::SetUp();
        const QString file = path(QStringLiteral("Master Data.mdb"));
        Connection::CreateDatabase(file);
        gstrConnectString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                            quoteConnectionValue(file) + QStringLiteral(";");
        gintDBType = 2; // a database file: SQL text goes as written
        gcnnMaster.Open(gstrConnectString);
        gcnnMaster.Execute(
            QStringLiteral("CREATE TABLE Clients (ID LONG PRIMARY KEY, IsActive YESNO, "
                           "ClientName TEXT(50) COLLATE NOCASE, City TEXT(30) COLLATE NOCASE)"));
        gcnnMaster.Execute(QStringLiteral(
            "CREATE TABLE MileageLog (Date DATE, Destination TEXT(50) COLLATE NOCASE)"));
    }
    // The window is unloaded first, and the connection is closed only when a test has left it
    // open.
    void TearDown() override
    {
        if (frmLists::loaded())
            frmLists::instance().Unload();
        if (gcnnMaster.State() == adStateOpen)
            gcnnMaster.Close();
        // The next test of this process must not open a file this one's folder took away.
        gstrConnectString.clear();
        HelpersTest::TearDown();
    }

    // The city defaults to Null, so rows can be added without one.
    void addClient(long id, const QString &name, bool active = true,
                   const Variant &city = Variant::null())
    {
        gcnnMaster.Execute(
            QStringLiteral(
                "INSERT INTO Clients (ID, IsActive, ClientName, City) VALUES (?, ?, ?, ?)"),
            {Variant(id), Variant(active), Variant(name), city});
    }

    // Turns each item into "text=ItemData", so a whole list can be compared with one expected
    // string list.
    static QStringList items(const Control &list)
    {
        QStringList out;
        for (int i = 0; i < list.ListCount(); ++i)
            out << QStringLiteral("%1=%2").arg(list.List(i)).arg(list.ItemData(i));
        return out;
    }

    // INIFile is dropped and built again with the given columns on every call. An empty values
    // string leaves the table without rows, which the missing-settings-row test uses.
    void setFiscalStart(const QString &columns, const QString &values)
    {
        gcnnMaster.Execute(QStringLiteral("DROP TABLE IF EXISTS INIFile"));
        gcnnMaster.Execute(QStringLiteral("CREATE TABLE INIFile (") + columns +
                           QStringLiteral(")"));
        if (!values.isEmpty())
            gcnnMaster.Execute(QStringLiteral("INSERT INTO INIFile VALUES (") + values +
                               QStringLiteral(")"));
    }
};

} // namespace

TEST_F(DatabaseHelpersTest, FillComboBoxListsTheRowsWithTheirIds)
{
    // The rows test trimming (the padded "  Acme  " lists as "Acme"), a quote and an ampersand, a
    // Null name that is left out, and an inactive client that the bound parameter filters away.
    addClient(7, QStringLiteral("  Acme  "));
    addClient(12, QStringLiteral("O'Brien & Sons"));
    addClient(15, QString());
    addClient(20, QStringLiteral("Dormant"), false);
    Control &combo = frmLists::instance().c("cboClient");
    // The item left over is gone afterwards, so the list is cleared before it is filled.
    combo.AddItem(QStringLiteral("left over"));

    const QString sql =
        QStringLiteral("SELECT ID, ClientName FROM Clients WHERE IsActive = ? ORDER BY ClientName");
    EXPECT_EQ(FillComboBox(combo, sql, Variant("ID"), QStringLiteral("ClientName"),
                           Variant("<all clients>"), {Variant(true)}),
              0);
    // The first item begins with "<" and so carries -1; the rows carry their IDs.
    EXPECT_EQ(items(combo), (QStringList{"<all clients>=-1", "Acme=7", "O'Brien & Sons=12"}));

    // Without an ID column every item carries 0; a first item without "<" carries 0 as well.
    EXPECT_EQ(FillComboBox(combo, sql, Variant::null(), QStringLiteral("ClientName"),
                           Variant("Any"), {Variant(true)}),
              0);
    EXPECT_EQ(items(combo), (QStringList{"Any=0", "Acme=0", "O'Brien & Sons=0"}));

    // A value typed by the user is a bound parameter, quotes and all.
    EXPECT_EQ(FillComboBox(
                  combo, QStringLiteral("SELECT ID, ClientName FROM Clients WHERE ClientName = ?"),
                  Variant("ID"), QStringLiteral("ClientName"), Variant::null(),
                  {Variant("o'brien & sons")}),
              0);
    // The match is made by the NOCASE column collation, which is why the lower-case value finds
    // "O'Brien & Sons".
    EXPECT_EQ(items(combo), (QStringList{"O'Brien & Sons=12"}));
}

TEST_F(DatabaseHelpersTest, FillComboBoxWithoutRowsOrWithABadQueryFails)
{
    addClient(7, QStringLiteral("Acme"));
    addClient(8, QStringLiteral("Beta"));
    Control &combo = frmLists::instance().c("cboClient");
    struct Case
    {
        QString sql;
        QString idColumn;
        int result;
        QStringList items;
    };
    // clang-format off
    const Case cases[] = {
        {"SELECT ID, ClientName FROM Clients WHERE ID > 100", "ID", -1, {"<none>=-1"}},
        {"SELECT ID, ClientName FROM NoSuchTable", "ID", -1, {"<none>=-1"}},
        // An ID that is no number leaves its item with 0.
        {"SELECT ClientName AS Code, ClientName FROM Clients ORDER BY ID", "Code", 0,
         {"<none>=-1", "Acme=0", "Beta=0"}},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A query with no rows and a query on a missing table both return -1 and leave only the
        // first item. A non-numeric ID column still returns 0, with every row item carrying 0.
        EXPECT_EQ(FillComboBox(combo, c.sql, Variant(c.idColumn), QStringLiteral("ClientName"),
                               Variant("<none>")),
                  c.result)
            << c.sql.toStdString();
        EXPECT_EQ(items(combo), c.items) << c.sql.toStdString();
    }
}

TEST_F(DatabaseHelpersTest, GenerateIdIsTheLargestIdPlusOne)
{
    // An empty table gives 1; with IDs 7, 41 and 12 the largest is 41, so 42, and the column name
    // in brackets gives the same.
    EXPECT_EQ(GenerateID(QStringLiteral("Clients"), QStringLiteral("ID")), 1);
    addClient(7, QStringLiteral("Acme"));
    addClient(41, QStringLiteral("Beta"));
    addClient(12, QStringLiteral("Gamma"));
    EXPECT_EQ(GenerateID(QStringLiteral("Clients"), QStringLiteral("ID")), 42);
    EXPECT_EQ(GenerateID(QStringLiteral("Clients"), QStringLiteral("[ID]")), 42);
}

TEST_F(DatabaseHelpersTest, GenerateIdOnAMissingTableIsAnUnexpectedError)
{
    // A missing table ends the program with code 1 after a box whose prompt begins "Unexpected
    // Error in GenerateID".
    EXPECT_EQ(endCodeOf([] { GenerateID(QStringLiteral("Agencies"), QStringLiteral("ID")); }), 1);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(
        boxes.shown[0].prompt.startsWith(QStringLiteral("Unexpected Error in GenerateID\r\n")));
}

TEST_F(DatabaseHelpersTest, LoadDistinctListGivesEachStoredValueOnce)
{
    Control &list = frmLists::instance().c("lstDestination");
    // The item added here shows that a table without values leaves the list untouched.
    list.AddItem(QStringLiteral("kept"));
    LoadDistinctList(QStringLiteral("MileageLog"), QStringLiteral("Destination"), list);
    EXPECT_EQ(list.ListCount(), 1) << "no values: the list stays as it was";
    EXPECT_EQ(list.List(0), QStringLiteral("kept"));

    for (const Variant &v :
         {Variant("Boston"), Variant("boston"), Variant("Albany  "), Variant(""), Variant::null(),
          Variant(" Cairo"), Variant("Zurich"), Variant("!Quoted")})
        gcnnMaster.Execute(
            QStringLiteral("INSERT INTO MileageLog (Date, Destination) VALUES (#03/02/2026#, ?)"),
            {v});
    // Trailing blanks are trimmed ("Albany  " lists as "Albany"), and "Boston" and "boston" give
    // one entry whose letter case the test does not fix. The empty string and Null are dropped,
    // and " Cairo" is dropped as it sorts before "!".
    LoadDistinctList(QStringLiteral("MileageLog"), QStringLiteral("[Destination]"), list);
    QStringList values;
    for (int i = 0; i < list.ListCount(); ++i)
        values << list.List(i);
    // Empty values and those that sort before "!" (a leading blank) are left out.
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0], QStringLiteral("!Quoted"));
    EXPECT_EQ(values[1], QStringLiteral("Albany"));
    EXPECT_EQ(values[2].toLower(), QStringLiteral("boston"));
    EXPECT_EQ(values[3], QStringLiteral("Zurich"));
}

TEST_F(DatabaseHelpersTest, FiscalYearsStartInTheStoredMonth)
{
    struct Case
    {
        QString columns;
        QString values;
        QDate date;
        QString expected;
    };
    // clang-format off
    const Case cases[] = {
        {"FYStartMonth SHORT", "7", {2024, 3, 15}, "07/01/2023"},
        {"FYStartMonth SHORT", "7", {2024, 7, 1}, "07/01/2024"},
        {"FYStartMonth SHORT", "7", {2024, 12, 31}, "07/01/2024"},
        {"FYStartMonth SHORT", "1", {2024, 3, 15}, "01/01/2024"},
        {"FYStartMonth SHORT", "10", {2025, 9, 30}, "10/01/2024"},
        // Without a usable month, fiscal years are calendar years.
        {"FYStartMonth SHORT", "NULL", {2024, 3, 15}, "01/01/2024"},
        {"FYStartMonth SHORT", "13", {2024, 3, 15}, "01/01/2024"},
        {"FYStartMonth SHORT", "0", {2024, 3, 15}, "01/01/2024"},
        {"Version TEXT(10)", "'3.07'", {2024, 3, 15}, "01/01/2024"},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A date before the start month falls in the fiscal year that began the year before:
        // 2024-03-15 with month 7 gives 07/01/2023, and 2025-09-30 with month 10 gives 10/01/2024.
        setFiscalStart(c.columns, c.values);
        EXPECT_EQ(GetFYStartDate(Variant(c.date)), c.expected)
            << c.values.toStdString() << " " << c.date.toString().toStdString();
    }
    // None of the cases shows a box, not even the table that has no FYStartMonth column.
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(DatabaseHelpersTest, FiscalYearWithoutTheSettingsRowIsAnUnexpectedError)
{
    // The table exists with its column but holds no row.
    setFiscalStart(QStringLiteral("FYStartMonth SHORT"), QString());
    EXPECT_EQ(endCodeOf([] { GetFYStartDate(Variant(QDate(2024, 3, 15))); }), 1);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(
        boxes.shown[0].prompt.startsWith(QStringLiteral("Unexpected Error in GetFYStartDate\r\n")));
}

} // namespace zentrak::test
