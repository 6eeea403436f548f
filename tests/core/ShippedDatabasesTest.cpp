// The shipped databases open with the program's own code and hold every table and column the
// windows, reports and start-up use; the keys refuse what they must refuse.

#include "StartupFixture.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"

#include <QMap>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Adds nothing to StartupTest; it only groups these tests under their own name.
class ShippedDatabases : public StartupTest
{
};

// Splits a comma list. SkipEmptyParts turns an empty text into an empty list, and spaces are kept,
// so "Job Closed" stays one column name.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The master tables and the columns that must exist in them. Only presence is checked, so a table
// may hold more columns than are listed.
QMap<QString, QStringList> expectedMasterTables()
{
    return {
        {"TimeLog", words("Date,StartTime,EndTime,ClientID,ProjectID,Activity,CreditHours")},
        {"MileageLog", words("Date,StartMileage,EndMileage,Destination,BusinessPurpose")},
        {"LunchLog", words("Date,Lunch$,LunchPlace,MealPurpose")},
        {"Comments", words("CommentDate,ProjectID,Comment")},
        {"Clients",
         words(
             "ID,IsActive,ClientName,AccountManager,ClientContact,Address1,Address2,City,State,ZIP,"
             "Phone,Ext,FAX,EMail")},
        {"Agencies",
         words(
             "ID,IsActive,AgencyName,AccountManager,Address1,Address2,City,State,ZIP,Phone,Ext,FAX,"
             "EMail")},
        {"Projects",
         words(
             "ID,ClientID,Agency,ProjectDescription,PONumber,ProjectHours,RemainingHours,StartDate,"
             "EndDate,ClientBillRate,AgencyBillRate,QBItemCode,Notes,RateCode")},
        {"POs", words("ClientID,PONumber,POType,DollarAmount,Description,PODate,POEndDate")},
        {"RateCodes", words("RateCode,Description,IsActive")},
        {"Cover1",
         words("Date,Company,Address1,Address2,City,State,ZIP,JobTitle,MergeFile,JobSource,SendVia,"
               "PhoneNumber,Extension,FAXNumber,Salutation,FullName,ContactName,EMail,ResumeID,"
               "ResponseDate,Memo,Job Closed,InCA")},
        {"MergeFile", words("ID,Description,IsActive,FileName")},
        {"CoverLetters", words("Code,Sequence,Text")},
        {"JobSource", words("ID,Source")},
        {"SendVia", words("ID,Description")},
        {"Resumes", words("ID,ResumeName,IsActive")},
        {"Envelopes",
         words(
             "Name,height,width,RAddrRow,RAddrCol,AddrRow,AddrCol,BarCodeRow,BarCodeCol,FIMCodeRow,"
             "FIMCodeCol")},
        {"UserInfo",
         words("UserName,UserAddress,UserCityStZip,Company,Phone,Mobile,Email,Web,FAX")},
        {"ReportData", words("Day,Date,Week")},
        {"INIFile", words("ProgramName,Version,Serial,UpdateAppDir,ResumeDir,FYStartMonth")},
    };
}

// The control tables checked by name. The INI settings table is checked separately, by its column
// count.
QMap<QString, QStringList> expectedControlTables()
{
    return {
        {"DataProviders", words("ID,ProviderName,Description,IsSupported")},
        {"FormFieldsDisabled",
         words("FormName,FieldName,TabNumber,DisableOn,FieldSize,FieldSequence,Description,"
               "HelpContextID,ToolTipText")},
        {"Reports", words("ReportNumber,ReportName,ReportForm,IsActive,UserLevel,UseStartDate,"
                          "UseEndDate,DateRange")},
    };
}

// Every expected table and column, compared without regard to case as the engines do.
void expectTablesAndColumns(Connection &cnn, const QMap<QString, QStringList> &expected)
{
    const QStringList tables = cnn.TableNames();
    // Uses EXPECT rather than ASSERT, so each missing table or column is reported and the rest are
    // still checked.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_TRUE(tables.contains(it.key(), Qt::CaseInsensitive))
            << "table " << it.key().toStdString();
        const QStringList columns = cnn.ColumnNames(it.key());
        for (const QString &column : it.value())
            EXPECT_TRUE(columns.contains(column, Qt::CaseInsensitive))
                << it.key().toStdString() << "." << column.toStdString();
    }
}

} // namespace

TEST_F(ShippedDatabases, BothOpenAndHoldEveryTableAndColumn)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    expectTablesAndColumns(gdbControlDB, expectedControlTables());
    EXPECT_EQ(gdbControlDB.ColumnNames(QStringLiteral("INI")).size(),
              kINIPositions + 1); // 35 positions and the key
    auto providers = gdbControlDB.OpenRecordset(
        QStringLiteral("SELECT ID, ProviderName FROM DataProviders ORDER BY ID"));
    // Five provider rows are shipped. ID 5 names the MariaDB ODBC driver, and an ID with no row,
    // such as 9, gives an empty name.
    EXPECT_EQ(providers->RecordCount(), 5);
    EXPECT_EQ(GetProviderName(5).str(), QStringLiteral("{MariaDB ODBC MySQL Driver}"));
    EXPECT_EQ(GetProviderName(9).str(), QString());

    // A return of 0 from OpenControlDatabase must leave gcnnMaster open before its tables can be
    // read.
    ASSERT_EQ(gcnnMaster.State(), int(adStateOpen));
    expectTablesAndColumns(gcnnMaster, expectedMasterTables());
}

TEST_F(ShippedDatabases, TheMasterDatabaseCarriesItsLookUpRows)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    auto sendVia =
        gcnnMaster.OpenRecordset(QStringLiteral("SELECT ID, Description FROM SendVia ORDER BY ID"));
    QStringList methods;
    // Walks from the first row until EOF_, so the descriptions come in ID order.
    for (sendVia->MoveFirst(); !sendVia->EOF_(); sendVia->MoveNext())
        methods << sendVia->value(QStringLiteral("Description")).str();
    EXPECT_EQ(methods, words("FAX,E-Mail,Post,Web"));

    auto rates = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT RateCode FROM RateCodes WHERE IsActive = True"));
    EXPECT_EQ(rates->RecordCount(), 7);
    auto envelope = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT * FROM Envelopes WHERE Name='Standard #10'"));
    EXPECT_EQ(envelope->RecordCount(), 1);
    auto paragraphs = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT Sequence FROM CoverLetters WHERE Code = -1"));
    // The cover-letter rows with Code -1 number exactly four.
    EXPECT_EQ(paragraphs->RecordCount(), 4);
    auto info =
        gcnnMaster.OpenRecordset(QStringLiteral("SELECT ProgramName, Version FROM INIFile"));
    ASSERT_EQ(info->RecordCount(), 1);
    // The master's own INIFile row must name the running program and carry the shipped version.
    EXPECT_EQ(info->value(QStringLiteral("ProgramName")).str(), gstrExeName);
    EXPECT_EQ(info->value(QStringLiteral("Version")).str(), QStringLiteral("3.07.0042"));
    auto user = gcnnMaster.OpenRecordset(QStringLiteral("SELECT UserName, Phone FROM UserInfo"));
    ASSERT_EQ(user->RecordCount(), 1);
    EXPECT_FALSE(user->value(QStringLiteral("UserName")).str().isEmpty());
    // The shipped user row has a name, but its phone is Null rather than empty text.
    EXPECT_TRUE(user->value(QStringLiteral("Phone")).isNull());
}

TEST_F(ShippedDatabases, TheKeysRefuseDuplicates)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    struct Case
    {
        QString first, second;
    };
    // An empty first statement means the shipped data already holds the row the second must
    // collide with, so UserInfo refuses a second row. The PO pair differs only in the case of the
    // number and in POType, so that key ignores both.
    const Case cases[] = {
        {"", "INSERT INTO UserInfo (UserName) VALUES ('Someone Else')"},
        {"INSERT INTO TimeLog (Date, StartTime, EndTime) VALUES ('2025-06-02', '09:00:00', "
         "'10:00:00')",
         "INSERT INTO TimeLog (Date, StartTime, EndTime) VALUES ('2025-06-02', '09:00:00', "
         "'11:00:00')"},
        {"INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES ('2025-06-08', 1, 'a')",
         "INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES ('2025-06-08', 1, 'b')"},
        {"INSERT INTO POs (ClientID, PONumber, POType) VALUES (1, 'PO-1', 0)",
         "INSERT INTO POs (ClientID, PONumber, POType) VALUES (1, 'po-1', 1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        // Each first insert must succeed, since a throw here would escape the try and fail the
        // test.
        if (!c.first.isEmpty())
            gcnnMaster.Execute(c.first);
        try {
            gcnnMaster.Execute(c.second);
            // Reached only when the duplicate was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const VbError &e) {
            // The engine's key violation must arrive as a VbError with the DuplicateKey number and
            // a description that mentions duplicate.
            EXPECT_EQ(e.number, vberr::DuplicateKey);
            EXPECT_TRUE(e.description.contains(QLatin1String("duplicate"), Qt::CaseInsensitive));
        }
    }
    // A new time entry gets a number of credited hours.
    auto credit = gcnnMaster.OpenRecordset(QStringLiteral("SELECT CreditHours FROM TimeLog"));
    // Only the first TimeLog insert went in, so exactly one row is expected. Its CreditHours was
    // never given, yet it must read 0.0.
    ASSERT_EQ(credit->RecordCount(), 1);
    EXPECT_EQ(credit->value(QStringLiteral("CreditHours")).toDouble(), 0.0);
}
