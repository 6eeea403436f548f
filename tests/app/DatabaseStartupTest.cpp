#include "support/WindowsFixture.h"

#include "app/frmDatabase.h"
#include "support/ServerDatabase.h"

#include <QProcess>
#include <QSettings>
#include <QTest>

namespace zentrak::test {

namespace {

// Start-up's database steps, as Main runs them, with the set-up window wired in.
class DatabaseStartupTest : public WindowsTest
{
protected:
    void start()
    {
        resetDatabaseGlobals();
        openControlDatabase();
        startupHooks().showDatabaseSetup = [this] {
            ++setupShown;
            ShowDatabaseSetup();
        };
        ASSERT_EQ(rtnOpenNetworkDatabase(), 0);
        QCoreApplication::processEvents();
    }

    // Ends the run as the program's end does, keeping the program folder and the settings store.
    static void end()
    {
        for (Form *f : Form::forms())
            f->Unload();
        QCoreApplication::processEvents();
        for (Connection *c : {&gcnnMaster, &gdbControlDB, &gcnnControlDB}) {
            try {
                c->Close();
            } catch (const std::exception &) {
            }
        }
    }

    // Acts on the set-up window once start-up has shown it modally.
    void whenSetupShown(const std::function<void()> &user)
    {
        whenReady([] { return frmDatabase::loaded() && frmDatabase::instance().isModalShown(); },
                  user);
    }

    static Control &c(const char *name)
    {
        return frmDatabase::instance().control(QLatin1String(name));
    }
    static void click(const char *button) { QTest::mouseClick(c(button).widget(), Qt::LeftButton); }

    int setupShown = 0;
};

// The program folder as the build lays it out from a folder of shipped files of the test's own:
// the shipped control database is built from copies of the control scripts, as the build builds
// it, and the build's lay-out step brings the shipped files into the program folder.
class ProgramFolderRebuild : public DatabaseStartupTest
{
protected:
    // An empty program folder, before its first build, and the shipped files' folder with the
    // installation settings, the master database and copies of the control scripts.
    void beforeFirstBuild()
    {
        for (const QString &folder : {shipped(), scripts()}) {
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        for (const char *name : {"Zentrak.ini", "ZentrakDB.mdb"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZENTRAK_SHIPPED_DIR "/") + QLatin1String(name),
                                    shipped() + QLatin1String(name)));
        const QDir source(QStringLiteral(ZENTRAK_SOURCE_DIR "/db"));
        for (const QString &script :
             source.entryList({QStringLiteral("control*.sql")}, QDir::Files, QDir::Name))
            ASSERT_TRUE(QFile::copy(source.filePath(script), scripts() + script));
        for (const char *name : {"Zentrak.CFG", "Zentrak.ini", "ZentrakDB.mdb"})
            QFile::remove(path(QLatin1String(name)));
        QFile::remove(dataDir() + QStringLiteral("ZentrakDB.mdb"));
    }

    QString shipped() const { return dataDir() + QStringLiteral("shipped/"); }
    QString scripts() const { return dataDir() + QStringLiteral("scripts/"); }

    // Runs a program of the build to its end; its exit code, with what it wrote in `output`.
    static int run(const QString &program, const QStringList &arguments, QString *output = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        if (!p.waitForFinished(60000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Builds the shipped control database from the scripts, as the build does.
    void buildControlDatabase()
    {
        QStringList arguments = {
            QStringLiteral("--out"),      shipped() + QStringLiteral("Zentrak.CFG"),
            QStringLiteral("--key-from"), shipped() + QStringLiteral(ZENTRAK_CONTROL_KEY),
            QStringLiteral("--define"),   QStringLiteral("VERSION=" ZENTRAK_RELEASE_TEXT)};
        for (const QString &script : QDir(scripts()).entryList(QDir::Files, QDir::Name))
            arguments << scripts() + script;
        // control.sql first, then the others in name order.
        arguments.move(arguments.indexOf(scripts() + QStringLiteral("control.sql")), 6);
        QString output;
        ASSERT_EQ(run(QStringLiteral(ZENTRAK_DBBUILD), arguments, &output), 0)
            << output.toStdString();
    }

    // The build's lay-out step; what it said.
    QString layOut()
    {
        QString output;
        EXPECT_EQ(run(QStringLiteral(ZENTRAK_CMAKE_COMMAND),
                      {QStringLiteral("-DSHIPPED=") + shipped().chopped(1),
                       QStringLiteral("-DPROGRAM=") + programDir().chopped(1),
                       QStringLiteral("-DCONTROL=Zentrak.CFG"),
                       QStringLiteral("-DCONTROL_KEY=" ZENTRAK_CONTROL_KEY),
                       QStringLiteral("-DCONTROL_KEEP=" ZENTRAK_CONTROL_SETTINGS_TABLES),
                       QStringLiteral("-DDBBUILD=" ZENTRAK_DBBUILD), QStringLiteral("-P"),
                       QStringLiteral(ZENTRAK_SOURCE_DIR "/tools/lay-out-program-folder.cmake")},
                      &output),
                  0)
            << output.toStdString();
        return output;
    }

    // Offers the MariaDB driver in the control scripts, as the user's guide says.
    void supportMariaDbInScripts()
    {
        QFile f(scripts() + QStringLiteral("control.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        const QString row = QStringLiteral("(5, '{MariaDB ODBC MySQL Driver}', 'MariaDB or MySQL "
                                           "server', ");
        ASSERT_TRUE(text.contains(row + QLatin1Char('0')));
        text.replace(row + QLatin1Char('0'), row + QStringLiteral("-1"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Every value of the settings row of the program folder's control database as stored,
    // opened with `password`.
    QStringList settingsRow(const QString &password)
    {
        Connection cfg;
        cfg.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                 path(QStringLiteral("Zentrak.CFG")) +
                 QStringLiteral(";Jet OLEDB:Database Password=") + password + QLatin1Char(';'));
        auto rs = cfg.OpenRecordset(QStringLiteral("SELECT * FROM INI"));
        QStringList row;
        for (int i = 0; !rs->EOF_() && i < rs->FieldCount(); ++i) {
            const Variant value = rs->Fields(i).Value();
            row << (value.isNull() ? QStringLiteral("<Null>") : value.toString());
        }
        rs->Close();
        cfg.Close();
        return row;
    }

    // The drivers the set-up window offers.
    static QStringList offeredDrivers()
    {
        Control &list = c("cboDataProvider");
        QStringList drivers;
        for (int i = 0; i < list.ListCount(); ++i)
            drivers << list.List(i);
        return drivers;
    }
};

TEST_F(DatabaseStartupTest, ANewProgramFolderAsksForTheDatabaseOnceAndThenGoesStraightOn)
{
    const QString shipped = moveShippedDatabase();
    doubles.dialogs.answer(DialogKind::Open, shipped);
    whenSetupShown([] {
        click("cmdBrowse");
        click("cmdBuildConnection");
    });
    start();

    EXPECT_EQ(setupShown, 1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).prompt.toStdString();
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    EXPECT_EQ(glngProviderType, 2);
    EXPECT_EQ(gstrDataSource, dataDir()); // the folder, once the file is open
    const QString connection = gstrConnectString;
    EXPECT_TRUE(connection.contains(shipped));

    end();
    setupShown = 0;
    start();
    EXPECT_EQ(setupShown, 0);
    EXPECT_FALSE(frmDatabase::loaded());
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    EXPECT_EQ(gstrConnectString, connection);
    EXPECT_EQ(glngProviderType, 2);
}

TEST_F(DatabaseStartupTest, LeavingTheWindowWithoutALocationAsksToTryAgain)
{
    moveShippedDatabase();
    whenSetupShown([] { click("cmdReturn"); });
    boxes.answer(vbCancel);
    bool ended = false;
    try {
        start();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(setupShown, 1);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("You have not selected a database location\r\n"
                             "Respond 'OK' to try again or 'CANCEL' to exit program"));
}

// Needs the MariaDB test server that tools/test starts.
TEST_F(DatabaseStartupTest, TheMariaDbDriverConnectsToTheServerAndTheNextStartUsesIt)
{
    ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
    const QString server = mariaDbTestServer();

    // A program folder with a stored connection that no longer opens: start-up says so and shows
    // the set-up window, where the user picks the MariaDB driver.
    openControlDatabase();
    supportDrivers({2, 5});
    gtypINIFile.dbConnect =
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=") +
        dataDir() + QStringLiteral("gone.mdb;Mode=ReadWrite");
    gtypINIFile.ProviderIndex = 2;
    rtnSaveINIData(1, 0);
    end();

    boxes.answer(vbOK); // the retry box of the failed open
    whenSetupShown([server] {
        Control &list = c("cboDataProvider");
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.ItemData(i) == 5)
                list.setListIndex(i);
        c("txtDataSource").setText(QStringLiteral("zentrak"));
        c("txtServer").setText(server);
        c("txtLoginID").setText(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER"));
        c("txtPassword").setText(mariaDbTestSetting("ZENTRAK_TEST_MARIADB_PASSWORD"));
        click("cmdBuildConnection");
    });
    start();

    EXPECT_EQ(setupShown, 1);
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith(
        QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program")));
    EXPECT_EQ(boxes.shown[1].prompt,
              QStringLiteral("Network Database is not available\r\n"
                             "Please supply the database connection information"));
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    EXPECT_TRUE(gcnnMaster.isServer());
    EXPECT_EQ(glngProviderType, 5);
    EXPECT_EQ(gstrDataSource, QStringLiteral("zentrak"));
    EXPECT_EQ(gintDBType, 5);
    auto rs = gcnnMaster.OpenRecordset(QStringLiteral("SELECT ProgramName FROM INIFile"));
    EXPECT_FALSE(rs->EOF_());

    // The next start opens the server without asking; the window, shown again, fills in all but
    // the password.
    end();
    boxes.shown.clear();
    setupShown = 0;
    start();
    EXPECT_EQ(setupShown, 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    EXPECT_TRUE(gcnnMaster.isServer());

    frmDatabase::instance().Show();
    EXPECT_EQ(c("txtServer").Text(), server);
    EXPECT_EQ(c("txtLoginID").Text(), mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER"));
    EXPECT_TRUE(c("txtPassword").Text().isEmpty());
}

TEST_F(ProgramFolderRebuild, TheMariaDbDriverSwitchedOnInTheScriptsReachesAStartedProgramFolder)
{
    struct Case
    {
        const char *name;
        QString folderPassword; // empty: the shipped one
    };
    const Case cases[] = {{"the shipped password", {}},
                          {"a password of the folder's own", QStringLiteral("Fo1derOwn")}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(beforeFirstBuild());
        ASSERT_NO_FATAL_FAILURE(buildControlDatabase());
        layOut();

        // The first start takes the default database and stores its connection.
        start();
        EXPECT_EQ(setupShown, 0);
        const QString stored = gstrConnectString;
        end();
        QString password = QSettings(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat)
                               .value(QStringLiteral("Installation/ControlDatabasePassword"))
                               .toString();
        if (!k.folderPassword.isEmpty()) {
            Connection cfg;
            cfg.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                     path(QStringLiteral("Zentrak.CFG")) +
                     QStringLiteral(";Jet OLEDB:Database Password=") + password + QLatin1Char(';'));
            cfg.Execute(QStringLiteral("PRAGMA rekey = '") + k.folderPassword + QLatin1Char('\''));
            cfg.Close();
            password = k.folderPassword;
            setInstallationSetting(QStringLiteral("ControlDatabasePassword"), password);
        }
        const QStringList settings = settingsRow(password);
        ASSERT_GE(settings.size(), 35);

        // The driver switched on in the scripts, and the program rebuilt.
        ASSERT_NO_FATAL_FAILURE(supportMariaDbInScripts());
        ASSERT_NO_FATAL_FAILURE(buildControlDatabase());
        const QString said = layOut();
        EXPECT_TRUE(said.contains(QStringLiteral("brought up to date"))) << said.toStdString();
        EXPECT_EQ(settingsRow(password), settings);

        // The stored connection still opens without a question.
        boxes.shown.clear();
        start();
        EXPECT_EQ(setupShown, 0);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(gstrConnectString, stored);
        end();

        // With the stored database out of reach, the set-up window offers the driver.
        const QString moved = moveShippedDatabase();
        QStringList offered;
        doubles.dialogs.answer(DialogKind::Open, moved);
        whenSetupShown([&offered] {
            offered = offeredDrivers();
            click("cmdBrowse");
            click("cmdBuildConnection");
        });
        start();
        EXPECT_EQ(setupShown, 1);
        ASSERT_EQ(boxes.shown.size(), 2);
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
            QStringLiteral("Could not find file '%1'").arg(path(QStringLiteral("ZentrakDB.mdb")))));
        EXPECT_TRUE(
            boxes.shown[1].prompt.startsWith(QStringLiteral("Network Database is not available")));
        EXPECT_TRUE(offered.contains(QStringLiteral("MariaDB or MySQL server")))
            << offered.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(offered.contains(QStringLiteral("Database file")));
        end();
        setupShown = 0;
        boxes.shown.clear();
    }
}

TEST_F(ProgramFolderRebuild, AControlFileTheBuildCannotOpenKeepsItsCatalogueAndTheBuildSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(beforeFirstBuild());
    ASSERT_NO_FATAL_FAILURE(buildControlDatabase());
    layOut();
    start();
    end();
    const QString shippedSettings = installationSettings();
    setInstallationSetting(QStringLiteral("ControlDatabasePassword"), QStringLiteral("NotIt"));
    const auto bytes = [this] {
        QFile f(path(QStringLiteral("Zentrak.CFG")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    ASSERT_NO_FATAL_FAILURE(supportMariaDbInScripts());
    ASSERT_NO_FATAL_FAILURE(buildControlDatabase());
    for (int build = 1; build <= 2; ++build) {
        SCOPED_TRACE(build);
        const QString said = layOut().simplified();
        EXPECT_TRUE(said.contains(path(QStringLiteral("Zentrak.CFG")) +
                                  QStringLiteral(" keeps its catalogue")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("with the password in ") +
                                  path(QStringLiteral("Zentrak.ini"))))
            << said.toStdString();
        EXPECT_EQ(bytes(), before);
    }

    // Once the folder's password is right again, the next build brings the catalogue in.
    writeInstallationSettings(shippedSettings);
    EXPECT_TRUE(layOut().contains(QStringLiteral("brought up to date")));
    EXPECT_NE(bytes(), before);
}

} // namespace

} // namespace zentrak::test
