#include "support/WindowsFixture.h"

#include "app/frmDatabase.h"
#include "support/ServerDatabase.h"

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

} // namespace

} // namespace zentrak::test
