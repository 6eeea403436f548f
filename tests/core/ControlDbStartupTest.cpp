// Start-up on the shipped databases: the control database and its settings row, the default
// database, the stored connection, the start-up loop and what it records.

#include "StartupFixture.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/services/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// All behaviour comes from StartupTest; this empty subclass only gives these tests the suite name
// Startup.
class Startup : public StartupTest
{
};

} // namespace

// Two starts in one test. The first has no stored connection, so it falls back to the shipped
// default database and stores that connection. The second, after restart(), must reuse the stored
// connection even with every driver marked unsupported, which shows the stored value takes
// precedence over the default search.
TEST_F(Startup, FirstStartOpensTheShippedDefaultDatabaseAndTheNextReadsTheStoredConnection)
{
    // A return of 0 is success. The checks that follow cover the globals filled from the control
    // file's settings row: version, web and support addresses, interval and options.
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrDatabaseFile, controlFile());
    EXPECT_FALSE(gblnINIFileTable);
    EXPECT_EQ(gstrDBVersion, QStringLiteral("3.07.0042"));
    EXPECT_EQ(gstrWeb2, QStringLiteral("https://www.zentrak.example"));
    EXPECT_EQ(gstrSupportEMail, QStringLiteral("support@zentrak.example"));
    EXPECT_EQ(gtypINIFile.Interval, 30);
    EXPECT_FALSE(gtypINIFile.Opt3);

    // No stored connection: the one supported file driver and the shipped file give the default.
    EXPECT_EQ(glngProviderType, 2);
    EXPECT_EQ(gstrDataSource, masterFile());
    // ParseDBConnect reads back the "Data Source=" part of the built connect string, which must
    // name the same shipped file as gstrDataSource.
    EXPECT_EQ(ParseDBConnect(gstrConnectString, QStringLiteral("Data Source=")), masterFile());
    EXPECT_EQ(gintDBType, 2);
    // storedSetting reads back values written to the control database. Setting 6 holds the
    // provider type 2, and setting 7 is non-empty here but stays empty in every case of
    // TheDefaultDatabaseIsTakenOnlyFromOneSupportedFileDriver.
    EXPECT_EQ(storedSetting(6), QStringLiteral("2"));
    EXPECT_FALSE(storedSetting(7).isEmpty());
    // Opening the default database already created the main window, whose load takes the title.
    EXPECT_EQ(label(0), QStringLiteral("Server Database Location:"));
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Main Menu"));

    // After the open, gstrDataSource is cut back from the file to its folder, and the labels
    // change from the location prompt to the local-database text, with the file path in upper
    // case.
    ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
    EXPECT_EQ(gcnnMaster.State(), int(adStateOpen));
    EXPECT_EQ(gstrDataSource, programDir());
    EXPECT_EQ(label(0), QStringLiteral("Using Local Database"));
    EXPECT_EQ(label(1), masterFile().toUpper());
    EXPECT_EQ(statusChecks, 0); // the database lies in the program folder
    EXPECT_EQ(gstrDBUpdated, QStringLiteral("06/01/25"));
    // ADIR and DDIR both record the program folder, and NDIR reads back as an empty string.
    EXPECT_EQ(storedRegistryValue(QStringLiteral("ADIR")), programDir());
    EXPECT_EQ(storedRegistryValue(QStringLiteral("DDIR")), programDir());
    EXPECT_EQ(storedRegistryValue(QStringLiteral("NDIR")), QString());
    // A successful start shows no message box.
    EXPECT_TRUE(boxes.shown.isEmpty());

    // The next start takes the stored connection, even with no driver left to find a default by.
    const QString stored = gstrConnectString;
    // Marking every provider unsupported after restart() removes any way to find a default, so an
    // equal connect string can only come from what the first start stored.
    restart();
    ASSERT_TRUE(execControl(QStringLiteral("UPDATE DataProviders SET IsSupported = 0")));
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrConnectString, stored);
    EXPECT_EQ(glngProviderType, 2);
    ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
    EXPECT_EQ(label(0), QStringLiteral("Using Local Database"));
    EXPECT_EQ(label(1), masterFile().toUpper());
}

// Each case must leave no default: empty connect string and data source, provider type -1 and an
// empty setting 7. In the first test, one supported file driver together with the shipped master
// file did produce a default.
TEST_F(Startup, TheDefaultDatabaseIsTakenOnlyFromOneSupportedFileDriver)
{
    struct Case
    {
        const char *what;
        QString sql;
        bool removeMaster;
    };
    // IsSupported uses -1 for supported and 0 for not. Provider 2 is the file driver of the first
    // test. Provider 5 takes an ODBC driver name in
    // SaveINIValuesTellsSharesAndServersFromLocalFiles.
    const Case cases[] = {
        {"two supported drivers", "UPDATE DataProviders SET IsSupported = -1 WHERE ID IN (2, 5)",
         false},
        {"one supported server driver",
         "UPDATE DataProviders SET IsSupported = CASE ID WHEN 5 THEN -1 ELSE 0 END", false},
        {"no supported driver", "UPDATE DataProviders SET IsSupported = 0", false},
        {"no default database file", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh restart and a new copy of the shipped files, so an earlier
        // UPDATE or deleted master file does not carry over into it.
        restart();
        copyShippedFiles(programDir());
        // An empty sql means the case changes only the files, not the providers table.
        if (!c.sql.isEmpty()) {
            ASSERT_TRUE(execControl(c.sql));
        }
        if (c.removeMaster) {
            ASSERT_TRUE(QFile::remove(masterFile()));
        }
        ASSERT_EQ(OpenControlDatabase(), 0);
        EXPECT_TRUE(gstrConnectString.isEmpty());
        EXPECT_TRUE(gstrDataSource.isEmpty());
        EXPECT_EQ(glngProviderType, -1);
        EXPECT_EQ(storedSetting(7), QString());
    }
}

// With no default found, rtnOpenNetworkDatabase shows the setup and then asks OK/Cancel while the
// location is still missing. The queued answers OK then Cancel give two setup showings and three
// boxes, the last one being "Program terminated by user".
TEST_F(Startup, WithoutADatabaseLocationTheUserCanOnlyTryAgainOrEnd)
{
    ASSERT_TRUE(execControl(QStringLiteral("UPDATE DataProviders SET IsSupported = 0")));
    ASSERT_EQ(OpenControlDatabase(), 0);
    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    // endsProgram is true only if the end-of-program handler threw inside the call, so Cancel must
    // end the program rather than return.
    EXPECT_TRUE(endsProgram([] { rtnOpenNetworkDatabase(); }));
    EXPECT_EQ(setupShown, 2);
    ASSERT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(boxes.shown[2].prompt, QStringLiteral("Program terminated by user"));
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("You have not selected a database location\r\n"
                             "Respond 'OK' to try again or 'CANCEL' to exit program"));
    EXPECT_EQ(boxes.shown[0].buttonSet(), int(vbOKCancel));
    EXPECT_EQ(boxes.shown[0].icon(), int(vbQuestion));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Zentrak - Initialization"));
}

// The stored connection names a missing file, so the first open fails and asks to retry. OK brings
// the "not available" box and the setup, and a second failed attempt is then cancelled. The
// program ends with the connection still closed.
TEST_F(Startup, AStoredDatabaseThatDoesNotOpenAsksToTryAgain)
{
    const QString missing = programDir() + QStringLiteral("gone/ZentrakDB.mdb");
    ASSERT_EQ(OpenControlDatabase(), 0);
    // ProviderIndex 2 and a connect string for the missing path are saved with rtnSaveINIData
    // before restart(), so the next OpenControlDatabase finds them as the stored connection.
    gtypINIFile.ProviderIndex = 2;
    gtypINIFile.dbConnect = ConnectStringFor(2, missing, {}, {}, {}, {});
    rtnSaveINIData(1, 0);
    restart();

    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrDataSource, missing);
    boxes.answer(vbOK);     // the retry box of the failed open
    boxes.answer(vbOK);     // "Network Database is not available"
    boxes.answer(vbCancel); // the retry box of the second attempt
    EXPECT_TRUE(endsProgram([] { rtnOpenNetworkDatabase(); }));
    ASSERT_EQ(boxes.shown.size(), 4);
    EXPECT_EQ(boxes.shown[3].prompt, QStringLiteral("Program terminated by user"));
    // Only the end of the first prompt is fixed; its opening text is not checked.
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith(
        QStringLiteral("\r\nRespond 'OK' to try again, or 'CANCEL' to exit program")));
    EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    EXPECT_EQ(boxes.shown[0].buttonSet(), int(vbOKCancel));
    EXPECT_EQ(boxes.shown[1].prompt,
              QStringLiteral("Network Database is not available\r\n"
                             "Please supply the database connection information"));
    EXPECT_EQ(boxes.shown[1].icon(), int(vbCritical));
    // The setup appeared exactly once over the whole sequence, and the closed state confirms that
    // neither attempt opened the database.
    EXPECT_EQ(setupShown, 1);
    EXPECT_EQ(gcnnMaster.State(), int(adStateClosed));
}

// The database is copied to a folder with a blank in its name, outside the program folder, and
// BuildConnectString stores its connection. After restart, the open records the folder with its
// trailing slash as data source and ADIR, labels the full path in upper case and runs one status
// check.
TEST_F(Startup, ADatabaseOutsideTheProgramFolderIsCheckedAndRecorded)
{
    QTemporaryDir elsewhere;
    const QString other = elsewhere.path() + QStringLiteral("/Shared DB/ZentrakDB.mdb");
    QDir().mkpath(elsewhere.path() + QStringLiteral("/Shared DB"));
    ASSERT_TRUE(QFile::copy(masterFile(), other));

    ASSERT_EQ(OpenControlDatabase(), 0);
    QString database = other;
    ASSERT_EQ(BuildConnectString(2, database, {}, {}, {}), 0);
    restart();
    ASSERT_EQ(OpenControlDatabase(), 0);
    ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
    EXPECT_EQ(gstrDataSource, elsewhere.path() + QStringLiteral("/Shared DB/"));
    EXPECT_EQ(label(0), QStringLiteral("Using Local Database"));
    EXPECT_EQ(label(1), other.toUpper());
    EXPECT_EQ(statusChecks, 1);
    EXPECT_EQ(storedRegistryValue(QStringLiteral("ADIR")), gstrDataSource);
}

// For each connect string, SaveINIValues sets gstrNDir and NDIR, and shows the network labels. For
// a file path in either slash style, NDIR is the folder up to and including the last separator,
// and label 1 is the whole path in upper case. For providers 5 and 4, NDIR is the server name,
// e.g. "db.example", and label 1 is that name upper-cased.
TEST_F(Startup, SaveINIValuesTellsSharesAndServersFromLocalFiles)
{
    ASSERT_EQ(OpenControlDatabase(), 0);
    struct Case
    {
        QString connect;
        QString nDir;
        QString label1;
    };
    const Case cases[] = {
        {ConnectStringFor(2, "//fileserver/zentrak/data/ZentrakDB.mdb", {}, {}, {}, {}),
         "//fileserver/zentrak/data/", "//FILESERVER/ZENTRAK/DATA/ZENTRAKDB.MDB"},
        {ConnectStringFor(2, "\\\\fileserver\\zentrak\\ZentrakDB.mdb", {}, {}, {}, {}),
         "\\\\fileserver\\zentrak\\", "\\\\FILESERVER\\ZENTRAK\\ZENTRAKDB.MDB"},
        {ConnectStringFor(5, "zentrak", "pw", "db.example", "me", "{MariaDB ODBC MySQL Driver}"),
         "db.example", "DB.EXAMPLE"},
        {ConnectStringFor(4, "orahost", "pw", "orahost", "scott", {}), "orahost", "ORAHOST"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connect.toStdString());
        gstrConnectString = c.connect;
        // The provider type is set to 2 in every case, so the differing results come from the
        // connect string alone.
        glngProviderType = 2;
        gstrDataSource = QStringLiteral("unchanged");
        SaveINIValues();
        EXPECT_EQ(gstrNDir, c.nDir);
        // gstrDataSource is not touched by SaveINIValues, whatever the connect string holds.
        EXPECT_EQ(gstrDataSource, QStringLiteral("unchanged"));
        EXPECT_EQ(label(0), QStringLiteral("Using Network Database"));
        EXPECT_EQ(label(1), c.label1);
        EXPECT_EQ(storedRegistryValue(QStringLiteral("NDIR")), c.nDir);
    }
}

// WriteRegistryKeys writes ADIR from gstrDataSource and DDIR from the program folder, but an empty
// gstrNDir leaves the earlier NDIR in place.
TEST_F(Startup, AnEmptyFolderNeverReplacesAStoredOne)
{
    SaveSetting(QStringLiteral("Zentrak"), QStringLiteral("Directories"), QStringLiteral("NDIR"),
                QStringLiteral("//earlier/share/"));
    SaveSetting(QStringLiteral("Zentrak"), QStringLiteral("Directories"), QStringLiteral("ADIR"),
                QStringLiteral("/old/place/"));
    gstrDataSource = QStringLiteral("/new/place/");
    gstrNDir.clear();
    WriteRegistryKeys(QStringLiteral("Zentrak"), QStringLiteral("Directories"));
    EXPECT_EQ(storedRegistryValue(QStringLiteral("ADIR")), QStringLiteral("/new/place/"));
    EXPECT_EQ(storedRegistryValue(QStringLiteral("DDIR")), programDir());
    EXPECT_EQ(storedRegistryValue(QStringLiteral("NDIR")), QStringLiteral("//earlier/share/"));
}

TEST_F(Startup, ReadDatabaseVersionWithoutAnINIFileRowKeepsTheVersion)
{
    // Without INIFile rows in the master database, the update date stays "//" and the version kept
    // is the one read from the control settings row.
    ASSERT_TRUE(execMaster(QStringLiteral("DELETE FROM INIFile")));
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrDBUpdated, QStringLiteral("//"));
    EXPECT_EQ(gstrDBVersion, QStringLiteral("3.07.0042")); // the settings row's, kept

    ASSERT_TRUE(execMaster(QStringLiteral("INSERT INTO INIFile (ProgramName, Version, Serial) "
                                          "VALUES ('Zentrak', '3.08.0001', 'ZT308-26-0315')")));
    // Once a row exists, ReadDatabaseVersion takes the version from it and fills in the update
    // date.
    ReadDatabaseVersion();
    EXPECT_EQ(gstrDBUpdated, QStringLiteral("03/15/26"));
    EXPECT_EQ(gstrDBVersion, QStringLiteral("3.08.0001"));
}

TEST_F(Startup, TheControlDatabaseFileEndsInCFGOrElseInMdb)
{
    // With both files the ".CFG" one is opened; without it, the ".mdb" one.
    ASSERT_TRUE(QFile::copy(controlFile(), path(QStringLiteral("Zentrak.mdb"))));
    // The .mdb copy was made before this update, so only the .CFG file loses its supported
    // drivers.
    ASSERT_TRUE(execControl(QStringLiteral("UPDATE DataProviders SET IsSupported = 0")));
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrDatabaseFile, controlFile());
    EXPECT_EQ(glngProviderType, -1);

    // restart() comes first so the second OpenControlDatabase begins from start values, without
    // the first one's file name or provider type.
    restart();
    ASSERT_TRUE(QFile::remove(controlFile()));
    ASSERT_EQ(OpenControlDatabase(), 0);
    EXPECT_EQ(gstrDatabaseFile, path(QStringLiteral("Zentrak.mdb")));
    EXPECT_EQ(glngProviderType, 2); // the copy still supports the file driver
}
