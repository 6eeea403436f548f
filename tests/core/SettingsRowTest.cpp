// The settings row: its conversions from and to text, the groups written back, the older typed
// layout, and the protection of the control database.

#include "StartupFixture.h"

#include "core/modOpenDatabases.h"
#include "core/modSecurity.h"
#include "platform/services/DataProtection.h"

#include <QFile>
#include <QLocale>
#include <QSettings>

using namespace zentrak;
using namespace zentrak::test;

namespace {

class SettingsRow : public StartupTest
{
protected:
    // Every position as stored, for comparing a save with what was there before.
    QStringList allStored()
    {
        QStringList all;
        for (int pos = 0; pos < kINIPositions; ++pos)
            all << storedSetting(pos);
        return all;
    }

    // A fresh copy of the shipped files, one value of the settings row changed, then a start.
    bool startWith(int pos, const QString &plain)
    {
        restart();
        copyShippedFiles(programDir());
        storeSetting(pos, plain);
        return !endsProgram([] { OpenControlDatabase(); });
    }

    // Records a server connection with a password, as the database set-up does; gives its text.
    QString recordServerConnection()
    {
        const QString connect = ConnectStringFor(
            5, QStringLiteral("zentrak"), QStringLiteral("s3cret"), QStringLiteral("db.example"),
            QStringLiteral("me"), QStringLiteral("{MariaDB ODBC MySQL Driver}"));
        gtypINIFile.ProviderIndex = 5;
        gtypINIFile.dbConnect = connect;
        rtnSaveINIData(1, 0);
        return connect;
    }

    void replaceSettingsTable(const QString &createAndFill)
    {
        ASSERT_TRUE(execControl(QStringLiteral("DROP TABLE INI;") + createAndFill));
    }
};

const char *kINIFileTable =
    "CREATE TABLE INIFile (Version TEXT(50), ProviderIndex SHORT, dbConnect TEXT(1024), Opt3 YESNO,"
    " Website TEXT(255), WebName TEXT(255), TechSupportEmail TEXT(255), MDACVersion TEXT(50), "
    "Interval SHORT,"
    " LastDate DATE, IsServerProduct YESNO, MaxUsers SHORT, UOpt0 YESNO, UOpt1 YESNO, UOpt2 YESNO, "
    "UOpt3 YESNO,"
    " UField0 TEXT(255), UField1 TEXT(255), UField2 TEXT(255), UField3 TEXT(255), WebSite2 "
    "TEXT(255),"
    " WebName2 TEXT(255), ProductFamily TEXT(50));"
    "INSERT INTO INIFile VALUES ('2.05.0001', 0, '', -1, 'https://one.example', 'One', "
    "'help@one.example', '',"
    " 14, '2026-12-10', 0, 3, 0, -1, 0, 0, 'a', 'b', 'c', 'd', 'https://two.example', 'Two', "
    "'ZT');";

} // namespace

TEST_F(SettingsRow, BooleansReadAsTextOrNumber)
{
    const std::pair<const char *, bool> cases[] = {
        {"-1", true}, {"True", true},   {"true", true},   {"5", true},
        {"0", false}, {"False", false}, {"FALSE", false},
    };
    for (const auto &[text, expected] : cases) {
        // A flag that starts nothing by itself (automatic updates would run the update check).
        ASSERT_TRUE(startWith(21, QString::fromLatin1(text))) << text;
        EXPECT_EQ(gtypINIFile.UOpt0, expected) << text;
    }
}

TEST_F(SettingsRow, ValuesThatDoNotConvertEndTheProgram)
{
    const std::pair<int, const char *> cases[] = {
        {17, ""},      // Interval: empty text is a type mismatch
        {17, "soon"},  // ... and so is text that is no number
        {17, "40000"}, // ... a number beyond 16 bits overflows
        {11, ""},      // Opt3
        {19, ""},      // IsServerProduct: read whenever not Null
        {18, "no date"},
    };
    for (const auto &[pos, text] : cases)
        EXPECT_FALSE(startWith(pos, QString::fromLatin1(text)))
            << "position " << pos << " '" << text << "'";
}

TEST_F(SettingsRow, NullAndSkippedValuesLeaveTheirFields)
{
    ASSERT_TRUE(startWith(17, QString())); // Null at an "always" position
    EXPECT_EQ(gtypINIFile.Interval, 0);
    ASSERT_TRUE(startWith(19, QString())); // Null at the "not Null" position
    EXPECT_FALSE(gtypINIFile.IsServerProduct);
    ASSERT_TRUE(startWith(18, QStringLiteral(""))); // empty at a "non-empty" position
    EXPECT_FALSE(gtypINIFile.LastDate.isValid());
    ASSERT_TRUE(startWith(6, QStringLiteral(""))); // no provider: the default look-up decides
    EXPECT_EQ(gtypINIFile.ProviderIndex, 2);
    ASSERT_TRUE(startWith(17, QStringLiteral("7")));
    EXPECT_EQ(gtypINIFile.Interval, 7);
}

TEST_F(SettingsRow, TheLastCheckDateIsWrittenInOneFormAndReadBackInAnyLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(OpenControlDatabase(), 0);
    gtypINIFile.Interval = 30;
    gtypINIFile.LastDate = QDate(2026, 12, 10);
    const QStringList before = allStored();
    rtnSaveINIData(4, 0);
    QStringList after = allStored();
    EXPECT_EQ(after[17], QStringLiteral("30"));
    EXPECT_EQ(after[18], QStringLiteral("12/10/2026"));
    after[17] = before[17];
    after[18] = before[18];
    EXPECT_EQ(after, before);

    restart();
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gtypINIFile.LastDate, QDate(2026, 12, 10));
    EXPECT_EQ(gtypINIFile.Interval, 30);
    QLocale::setDefault(QLocale::c());
}

TEST_F(SettingsRow, EachGroupWritesOnlyItsOwnPositions)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    QStringList before = allStored();

    gtypINIFile.Opt3 = true;
    gtypINIFile.Interval = 99; // not part of group 2
    rtnSaveINIData(2, 3);
    QStringList after = allStored();
    EXPECT_EQ(after[11], QStringLiteral("-1"));
    after[11] = before[11];
    EXPECT_EQ(after, before);

    before = allStored();
    rtnSaveINIData(2, 1); // another item of group 2 writes nothing
    rtnSaveINIData(3, 0); // nor does an unknown group
    EXPECT_EQ(allStored(), before);

    gtypINIFile.Opt3 = false;
    rtnSaveINIData(2, 3);
    EXPECT_EQ(storedSetting(11), QStringLiteral("0"));
}

TEST_F(SettingsRow, TheStoredConnectionIsProtectedAtRest)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    const QString connect = recordServerConnection();
    EXPECT_TRUE(storedSetting(7).startsWith(QLatin1String(kProtectedMarker)));
    EXPECT_FALSE(storedSetting(7).contains(QLatin1String("s3cret")));

    restart();
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gtypINIFile.dbConnect, connect);
    EXPECT_EQ(gstrConnectString, connect);
    EXPECT_EQ(glngProviderType, 5);
    EXPECT_EQ(gstrDataSource, QStringLiteral("zentrak"));

    // A value stored before protection existed is read unchanged.
    storeSetting(7, connect);
    restart();
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrConnectString, connect);
}

TEST_F(SettingsRow, RecordingTheSameConnectionAgainLeavesTheRowAsItIs)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    const QString connect = recordServerConnection();
    const QStringList recorded = allStored();

    // Each protection seals anew, so a second write would change the stored text.
    rtnSaveINIData(1, 0);
    EXPECT_EQ(allStored(), recorded);

    gtypINIFile.ProviderIndex = 2;
    rtnSaveINIData(1, 0);
    EXPECT_EQ(storedSetting(6), QStringLiteral("2"));
    EXPECT_EQ(storedSetting(7), recorded[7]);

    gtypINIFile.dbConnect = connect + QStringLiteral("Port=3307;");
    rtnSaveINIData(1, 0);
    EXPECT_NE(storedSetting(7), recorded[7]);
    restart();
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gtypINIFile.dbConnect, connect + QStringLiteral("Port=3307;"));

    // A connection stored in the clear before protection existed is protected when recorded,
    // though it reads the same.
    storeSetting(7, connect);
    restart();
    ASSERT_EQ(OpenControlDatabase(), 0);
    ASSERT_EQ(gtypINIFile.dbConnect, connect);
    rtnSaveINIData(1, 0);
    EXPECT_TRUE(storedSetting(7).startsWith(QLatin1String(kProtectedMarker)));
}

TEST_F(SettingsRow, TheOlderTypedLayoutLoadsAndSavesByName)
{
    replaceSettingsTable(QString::fromLatin1(kINIFileTable));
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_TRUE(gblnINIFileTable);
    EXPECT_EQ(gtypINIFile.Version, QStringLiteral("2.05.0001"));
    EXPECT_TRUE(gtypINIFile.Opt3);
    EXPECT_EQ(gtypINIFile.Interval, 14);
    EXPECT_EQ(gtypINIFile.LastDate, QDate(2026, 12, 10));
    EXPECT_EQ(gtypINIFile.MaxUsers, 3);
    EXPECT_TRUE(gtypINIFile.UOpt1);
    EXPECT_EQ(gtypINIFile.UField3, QStringLiteral("d"));
    EXPECT_EQ(gstrWeb2Name, QStringLiteral("Two"));
    EXPECT_EQ(glngProviderType, 2); // found the default database, and stored it by name

    gtypINIFile.Interval = 30;
    gtypINIFile.LastDate = QDate(2027, 1, 9);
    rtnSaveINIData(4, 0);
    RawDatabase db(controlFile(), password());
    EXPECT_EQ(db.text(QStringLiteral("SELECT Interval FROM INIFile")), QStringLiteral("30"));
    EXPECT_EQ(db.text(QStringLiteral("SELECT LastDate FROM INIFile")),
              QStringLiteral("2027-01-09"));
    EXPECT_EQ(db.text(QStringLiteral("SELECT ProviderIndex FROM INIFile")), QStringLiteral("2"));
    EXPECT_FALSE(db.text(QStringLiteral("SELECT dbConnect FROM INIFile")).isEmpty());
}

TEST_F(SettingsRow, AnOlderTypedLayoutWithoutTheLaterColumnsStillLoads)
{
    replaceSettingsTable(QStringLiteral("CREATE TABLE INIFile (Version TEXT(50), ProviderIndex "
                                        "SHORT, dbConnect TEXT(1024), Opt3 YESNO,"
                                        " Website TEXT(255), WebName TEXT(255), TechSupportEmail "
                                        "TEXT(255), MDACVersion TEXT(50), Interval SHORT,"
                                        " LastDate DATE);"
                                        "INSERT INTO INIFile VALUES ('2.00.0001', 0, '', 0, "
                                        "'https://one.example', 'One', '', '', 7, NULL);"));
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gtypINIFile.Interval, 7);
    EXPECT_FALSE(gtypINIFile.IsServerProduct);
    EXPECT_TRUE(gtypINIFile.WebSite2.isEmpty());
    // The empty second web link falls back to the maker's site from the installation settings.
    QSettings ini(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat);
    EXPECT_EQ(gstrWeb2, ini.value(QStringLiteral("Installation/MakerWebSite")).toString());
    EXPECT_EQ(gstrWeb2Name, ini.value(QStringLiteral("Installation/MakerName")).toString());
    EXPECT_FALSE(gstrWeb2.isEmpty());
}

TEST_F(SettingsRow, AnOlderTypedLayoutWithoutTheIntervalEndsTheProgram)
{
    replaceSettingsTable(QStringLiteral(
        "CREATE TABLE INIFile (Version TEXT(50), ProviderIndex SHORT, dbConnect TEXT(1024), Opt3 "
        "YESNO,"
        " Website TEXT(255), WebName TEXT(255), TechSupportEmail TEXT(255), MDACVersion TEXT(50));"
        "INSERT INTO INIFile VALUES ('2.00.0001', 0, '', 0, '', '', '', '');"));
    EXPECT_TRUE(endsProgram([] { OpenControlDatabase(); }));
}

TEST_F(SettingsRow, AMissingSettingsRowEndsTheProgram)
{
    ASSERT_TRUE(execControl(QStringLiteral("DELETE FROM INI")));
    EXPECT_TRUE(endsProgram([] { OpenControlDatabase(); }));
}

TEST_F(SettingsRow, TheControlDatabaseIsEncryptedWithTheInstallationPassword)
{
    RawDatabase plain(controlFile());
    EXPECT_FALSE(plain.ok());
    RawDatabase keyed(controlFile(), QStringLiteral("QordaFim"));
    EXPECT_TRUE(keyed.ok()) << keyed.error().toStdString();

    // The password is an installation setting: a wrong one ends the program, as a damaged control
    // file does, with the engine's word in the log.
    QSettings ini(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Installation/ControlDatabasePassword"), QStringLiteral("wrong"));
    ini.sync();
    EXPECT_TRUE(endsProgram([] { OpenControlDatabase(); }));
    QFile log(path(QStringLiteral("Zentrak.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        text.contains(QStringLiteral("The control file '%1' is damaged").arg(controlFile())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Not a valid password"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("wrong")));
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown[0].prompt.contains(
        QStringLiteral("The control file '%1' is damaged").arg(controlFile())));
}
