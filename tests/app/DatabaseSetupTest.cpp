/*
 * Tests the database set-up window. They cover which controls each driver shows, how stored
 * connection values prefill the fields, how Make Connection refuses incomplete input and reports
 * failed attempts, and how Return and the close box restore or keep the earlier connection. Each
 * test opens the control database through the fixture and may choose which drivers are supported.
 * It then drives the window with the helpers that click, type and select by provider ID. Message
 * boxes, file dialogs and the About box are observed through the fixture's recorders.
 */
#include "support/WindowsFixture.h"

#include "app/frmDatabase.h"
#include "framework/frmAbout.h"
#include "platform/forms/MessageBox.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace zentrak::test {

namespace {

// This text ends the prompt after a failed connection attempt. Tests match it with endsWith
// because the error text before it varies.
const QString kRetry = QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");

class DatabaseSetupTest : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        // These members are static, so they outlive the window. If left set, a provider type or
        // old connection from an earlier test would change what the window selects or restores.
        frmDatabase::mintProviderType = 0;
        frmDatabase::mstrOldConnect.clear();
    }

    // A first start: no stored connection and no default database in the program folder.
    void startWithoutDatabase()
    {
        // The default database is moved out of the program folder, and its new path is kept for
        // the tests that connect to it.
        m_shipped = moveShippedDatabase();
        openControlDatabase();
    }
    // A start that found the default database and opened it.
    void startWithDefaultDatabase()
    {
        openControlDatabase();
        // The open master connection gives the failure tests a "connection in force before" to
        // compare with and restore.
        ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    }
    // Adds a driver that the window does not know how to lay out.
    static void addUnknownDriver()
    {
        // ID 6 is marked supported but has no layout in the window, so choosing it takes the
        // refusal path.
        gdbControlDB.Execute(
            QStringLiteral("INSERT INTO DataProviders (ID, ProviderName, Description, IsSupported) "
                           "VALUES (6, 'Cards', 'Punched cards', True)"));
    }

    static frmDatabase &window() { return frmDatabase::instance(); }
    static Control &c(const char *name) { return window().control(QLatin1String(name)); }
    static void show()
    {
        window().Show();
        // Queued events run so that the window has finished showing before its controls are
        // checked.
        QCoreApplication::processEvents();
    }
    // Selects the driver with this provider ID in the list.
    static void choose(long id)
    {
        Control &list = c("cboDataProvider");
        for (int i = 0; i < list.ListCount(); ++i) {
            if (list.ItemData(i) == id) {
                list.setListIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "driver " << id << " is not offered";
    }
    static void type(const char *field, const QString &text) { c(field).setText(text); }
    static void click(const char *button) { QTest::mouseClick(c(button).widget(), Qt::LeftButton); }

    QString m_shipped;
};

TEST_F(DatabaseSetupTest, EachDriverHasItsLayout)
{
    startWithoutDatabase();
    supportDrivers({1, 2, 3, 4, 5});
    addUnknownDriver();
    show();
    // Five supported drivers plus the unknown one make six entries.
    EXPECT_EQ(c("cboDataProvider").ListCount(), 6);

    struct Case
    {
        long id;
        long loginColor;
        bool dataSource, server, browse;
    };
    // clang-format off
    const Case cases[] = {
        //id  login colour  data source  server  BROWSE
        {1,   0xC0FFFF,     true,        false,  true},
        {3,   0xFFFFFF,     true,        true,   false},
        {2,   0xC0FFFF,     true,        false,  true},
        {4,   0xFFFFFF,     false,       true,   false},
        {5,   0xFFFFFF,     true,        true,   false},
    };
    // clang-format on
    for (const Case &k : cases) {
        // The rows run in the order 1, 3, 2, so each layout is reached from a different one and
        // must set every control it checks. The file drivers 1 and 2 show the data source and
        // BROWSE and tint the login. The others show the server, and driver 4 hides the data
        // source.
        choose(k.id);
        EXPECT_EQ(c("txtLoginID").BackColor(), k.loginColor) << k.id;
        EXPECT_EQ(c("txtDataSource").Visible(), k.dataSource) << k.id;
        EXPECT_EQ(c("lblDataSource").Visible(), k.dataSource) << k.id;
        EXPECT_EQ(c("txtServer").Visible(), k.server) << k.id;
        EXPECT_EQ(c("lblServer").Visible(), k.server) << k.id;
        EXPECT_EQ(c("cmdBrowse").Visible(), k.browse) << k.id;
    }
    EXPECT_TRUE(boxes.shown.isEmpty());

    // A driver the window cannot lay out is refused and the choice cleared; the layout stays.
    choose(6);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("The selected Database Type is not currently supported\r\n"
                             "Please make another selection"));
    EXPECT_EQ(boxes.shown[0].icon(), vbInformation);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Select Database"));
    // After the refusal the selection is cleared and the layout of driver 5 stays: server shown,
    // BROWSE hidden.
    EXPECT_EQ(c("cboDataProvider").ListIndex(), -1);
    EXPECT_TRUE(c("txtServer").Visible());
    EXPECT_FALSE(c("cmdBrowse").Visible());
}

// Without supportDrivers, the list holds only ID 2. That single driver is preselected, its list
// and label are hidden, and mintProviderType takes its ID.
TEST_F(DatabaseSetupTest, TheOnlySupportedDriverIsChosenAndItsListHidden)
{
    startWithoutDatabase();
    show();
    EXPECT_EQ(window().Caption(), QStringLiteral("Zentrak - Select Database"));
    Control &list = c("cboDataProvider");
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.ItemData(0), 2);
    EXPECT_FALSE(list.Visible());
    EXPECT_FALSE(c("lblDataProvider").Visible());
    EXPECT_TRUE(c("cmdBrowse").Visible());
    EXPECT_FALSE(c("txtServer").Visible());
    EXPECT_EQ(frmDatabase::mintProviderType, 2);
}

// The stored provider 5 is outside the offered 1 to 3, so nothing is selected and the design
// layout stays. The fields still take the stored values: SERVER from the connect string, UID as
// the login, gstrDataSource as the data source. PWD is dropped.
TEST_F(DatabaseSetupTest, AStoredDriverThatIsNotOfferedLeavesTheDesignLayoutAndTheStoredValues)
{
    startWithoutDatabase();
    supportDrivers({1, 2, 3});
    glngProviderType = 5;
    gstrConnectString =
        QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=db.example;DATABASE=zentrak;"
                       "UID=pat;PWD=secret;OPTION=165932");
    gstrDataSource = QStringLiteral("zentrak");
    show();
    EXPECT_EQ(c("cboDataProvider").ListIndex(), -1);
    EXPECT_TRUE(c("cboDataProvider").Visible());
    EXPECT_EQ(c("txtDataSource").Text(), QStringLiteral("zentrak"));
    EXPECT_EQ(c("txtServer").Text(), QStringLiteral("db.example"));
    EXPECT_EQ(c("txtLoginID").Text(), QStringLiteral("pat"));
    EXPECT_TRUE(c("txtPassword").Text().isEmpty());
    EXPECT_FALSE(c("txtServer").Visible());
    EXPECT_FALSE(c("cmdBrowse").Visible());
}

TEST_F(DatabaseSetupTest, ThePasswordIsNeverFilledIn)
{
    startWithoutDatabase();
    supportDrivers({2, 5});
    glngProviderType = 5;
    gstrConnectString =
        QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=db.example;DATABASE=zentrak;"
                       "UID=pat;PWD=secret;OPTION=165932");
    gstrDataSource = QStringLiteral("zentrak");
    // The window is shown twice with Return in between. A password typed in the first showing must
    // not appear in the second, and the field must keep password echo.
    for (int showing = 0; showing < 2; ++showing) {
        show();
        EXPECT_EQ(c("cboDataProvider").ItemData(c("cboDataProvider").ListIndex()), 5);
        EXPECT_EQ(c("txtServer").Text(), QStringLiteral("db.example"));
        EXPECT_EQ(c("txtLoginID").Text(), QStringLiteral("pat"));
        EXPECT_TRUE(c("txtPassword").Text().isEmpty()) << "showing " << showing;
        EXPECT_EQ(c("txtPassword").as<QLineEdit>()->echoMode(), QLineEdit::Password);
        type("txtPassword", QStringLiteral("typed"));
        click("cmdReturn");
        QCoreApplication::processEvents();
        // Return unloads the window, and the next show() loads it again.
        ASSERT_FALSE(frmDatabase::loaded());
    }
}

TEST_F(DatabaseSetupTest, AnotherDriverEmptiesTheFieldsAndTheSameDriverKeepsThem)
{
    startWithoutDatabase();
    supportDrivers({2, 3, 5});
    show();
    auto fill = [] {
        type("txtDataSource", QStringLiteral("zentrak"));
        type("txtLoginID", QStringLiteral("pat"));
        type("txtPassword", QStringLiteral("secret"));
        type("txtServer", QStringLiteral("db.example"));
    };
    auto fields = [] {
        return QStringList{c("txtDataSource").Text(), c("txtLoginID").Text(),
                           c("txtPassword").Text(), c("txtServer").Text()};
    };
    choose(5);
    fill();
    choose(3);
    // Choosing another driver empties all four fields, the password included.
    EXPECT_EQ(fields(), QStringList(4, QString()));

    fill();
    window().cboDataProvider_Click(); // the driver already chosen, chosen again
    EXPECT_EQ(fields(), (QStringList{"zentrak", "pat", "secret", "db.example"}));

    // A later showing keeps the last choice: the same stored driver keeps the prefilled fields.
    click("cmdReturn");
    QCoreApplication::processEvents();
    // The stored driver 3 is the one last chosen, so the fields come from the stored connect
    // string, whose keys may be in any order. The password is again left empty.
    glngProviderType = 3;
    gstrConnectString = QStringLiteral(
        "UID=pat;PWD=secret;DRIVER={SQL Server};SERVER=db.example;DATABASE=zentrak;");
    gstrDataSource = QStringLiteral("zentrak");
    show();
    EXPECT_EQ(fields(), (QStringList{"zentrak", "pat", "", "db.example"}));
}

TEST_F(DatabaseSetupTest, MakeConnectionRefusesIncompleteInput)
{
    startWithoutDatabase();
    supportDrivers({1, 2, 3, 4, 5});
    struct Case
    {
        long id; // 0: no driver chosen
        const char *dataSource;
        const char *server;
        const char *message;
        const char *focus;
    };
    // The checks run in this order: a driver must be chosen, then driver 3 needs a server name,
    // then drivers 1, 2 and 5 need a data source. Each refusal moves focus to the field at fault,
    // which is why focus is first put on txtLoginID.
    const Case cases[] = {
        {0, "zentrak", "db.example", "You must select a Provider Name", "cboDataProvider"},
        {3, "zentrak", "", "You must enter a SQL Server Name", "txtServer"},
        {1, "", "", "You must enter a Datasource", "txtDataSource"},
        {2, "", "", "You must enter a Datasource", "txtDataSource"},
        {5, "", "db.example", "You must enter a Datasource", "txtDataSource"},
    };
    show();
    for (const Case &k : cases) {
        // ID 0 clears the selection directly, since no list item carries it.
        if (k.id == 0)
            c("cboDataProvider").setListIndex(-1);
        else
            choose(k.id);
        type("txtDataSource", QLatin1String(k.dataSource));
        type("txtServer", QLatin1String(k.server));
        c("txtLoginID").SetFocus();
        boxes.shown.clear();
        click("cmdBuildConnection");
        ASSERT_EQ(boxes.shown.size(), 1) << k.message;
        EXPECT_EQ(boxes.shown[0].prompt, QLatin1String(k.message));
        EXPECT_EQ(boxes.shown[0].icon(), vbExclamation);
        EXPECT_EQ(boxes.shown[0].buttonSet(), vbOKOnly);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Select Database"));
        EXPECT_TRUE(c(k.focus).hasFocus()) << k.message;
    }
    // Nothing was tried or stored.
    EXPECT_TRUE(gstrConnectString.isEmpty());
    EXPECT_TRUE(gtypINIFile.dbConnect.isEmpty());
    EXPECT_TRUE(frmDatabase::loaded());
}

TEST_F(DatabaseSetupTest, OracleWithoutAServerNameIsTriedAndTheFailureRestoresTheConnection)
{
    startWithDefaultDatabase();
    const QString before = gstrConnectString;
    supportDrivers({2, 4});
    show();
    // Driver 4 with empty fields passes the checks and is tried, and the attempt fails. Both the
    // connect string and mstrOldConnect hold the earlier connection.
    choose(4);
    click("cmdBuildConnection");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith(QStringLiteral("\r\n") + kRetry))
        << boxes.shown[0].prompt.toStdString();
    EXPECT_EQ(gstrConnectString, before);
    EXPECT_EQ(frmDatabase::mstrOldConnect, before);
    // The settings row keeps the attempt until the connection is recorded again.
    EXPECT_EQ(gtypINIFile.ProviderIndex, 4);
    EXPECT_TRUE(gtypINIFile.dbConnect.startsWith(QStringLiteral("Provider=MSDAORA.1;")));
    EXPECT_TRUE(window().isVisible());
    // Focus goes back to the driver list, which is visible here.
    EXPECT_TRUE(c("cboDataProvider").hasFocus());
}

TEST_F(DatabaseSetupTest, CancelAfterAFailedAttemptReopensTheConnectionInForceBefore)
{
    startWithDefaultDatabase();
    const QString before = gstrConnectString;
    show();
    // A missing file under the default driver fails, and the master connection stays closed until
    // Return reopens the earlier connect string without another box.
    type("txtDataSource", dataDir() + QStringLiteral("missing.mdb"));
    click("cmdBuildConnection");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith(kRetry));
    EXPECT_EQ(gstrConnectString, before);
    EXPECT_TRUE(c("txtDataSource").hasFocus()); // the driver list is hidden
    EXPECT_NE(gcnnMaster.State(), adStateOpen);

    click("cmdReturn");
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmDatabase::loaded());
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    EXPECT_EQ(gcnnMaster.ConnectionString(), before);
    EXPECT_EQ(boxes.shown.size(), 1);
}

// With no earlier connection, Return has nothing to reopen. The window just closes, and the data
// source stays empty.
TEST_F(DatabaseSetupTest, CancelAfterAFailedFirstAttemptSimplyCloses)
{
    startWithoutDatabase();
    show();
    type("txtDataSource", dataDir() + QStringLiteral("missing.mdb"));
    click("cmdBuildConnection");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(gstrConnectString.isEmpty());
    window().close(); // the close box runs Return
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmDatabase::loaded());
    EXPECT_TRUE(gstrDataSource.isEmpty());
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(DatabaseSetupTest, ReturnKeepsTheWindowWhileNoValidLocationIsLeft)
{
    startWithoutDatabase();
    // The connection in force before has gone as well.
    gstrConnectString =
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=") +
        dataDir() + QStringLiteral("gone.mdb;Mode=ReadWrite");
    show();
    type("txtDataSource", dataDir() + QStringLiteral("missing.mdb"));
    click("cmdBuildConnection");
    ASSERT_EQ(boxes.shown.size(), 1);

    // The CANCEL button and the close box must take the same path.
    for (const char *how : {"CANCEL", "close box"}) {
        boxes.shown.clear();
        if (QLatin1String(how) == QLatin1String("CANCEL"))
            click("cmdReturn");
        else
            window().close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(frmDatabase::loaded()) << how;
        EXPECT_TRUE(window().isVisible()) << how;
        ASSERT_EQ(boxes.shown.size(), 2) << how; // the retry box of the reopen, then the refusal
        EXPECT_TRUE(boxes.shown[0].prompt.endsWith(kRetry));
        EXPECT_EQ(boxes.shown[1].prompt,
                  QStringLiteral("You must specify a valid database location"));
        EXPECT_EQ(boxes.shown[1].icon(), vbExclamation);
        EXPECT_EQ(boxes.shown[1].title, QStringLiteral("Zentrak"));
    }
}

TEST_F(DatabaseSetupTest, BrowseOffersDatabaseFilesAndACancelEmptiesTheField)
{
    startWithDefaultDatabase();
    show();
    type("txtDataSource", QStringLiteral("typed before"));
    // A cancelled Open dialog empties txtDataSource and focuses it. An answered one puts the
    // chosen path in the field.
    doubles.dialogs.cancel(DialogKind::Open);
    click("cmdBrowse");
    EXPECT_TRUE(c("txtDataSource").Text().isEmpty());
    EXPECT_TRUE(c("txtDataSource").hasFocus());

    doubles.dialogs.answer(DialogKind::Open, dataDir() + QStringLiteral("Other.MDB"));
    click("cmdBrowse");
    EXPECT_EQ(c("txtDataSource").Text(), dataDir() + QStringLiteral("Other.MDB"));

    ASSERT_EQ(doubles.dialogs.shown.size(), 2);
    // The first dialog's request starts in gstrDataSource and proposes the default database file
    // with its extension.
    const FileDialogRequest &r = doubles.dialogs.shown[0].request;
    EXPECT_EQ(r.title, QStringLiteral("Open a Database"));
    EXPECT_EQ(r.initDir, gstrDataSource);
    EXPECT_EQ(r.fileName, QStringLiteral("ZentrakDB.mdb"));
    EXPECT_EQ(r.defaultExt, QStringLiteral(".MDB"));
    EXPECT_EQ(r.flags, 0xA3000);
    // The first filter accepts database files in any letter case. Filter 2 accepts other files
    // too.
    for (const char *name : {"ZentrakDB.mdb", "ZENTRAKDB.MDB", "other.Mdb"})
        EXPECT_TRUE(fileMatchesFilter(QLatin1String(name), r.filter, r.filterIndex)) << name;
    EXPECT_FALSE(fileMatchesFilter(QStringLiteral("notes.txt"), r.filter, r.filterIndex));
    EXPECT_TRUE(fileMatchesFilter(QStringLiteral("notes.txt"), r.filter, 2));
}

TEST_F(DatabaseSetupTest, ADatabaseFileConnectsWithoutTheLoginAndIsStored)
{
    startWithoutDatabase();
    show();
    // With the file driver the login is tinted and ignored, so nothing typed there reaches the
    // connection string.
    EXPECT_EQ(c("txtLoginID").BackColor(), 0xC0FFFF);
    type("txtDataSource", m_shipped);
    type("txtLoginID", QStringLiteral("pat"));
    click("cmdBuildConnection");
    QCoreApplication::processEvents();

    // A successful attempt shows no box and unloads the window. It stores the string in
    // gstrConnectString and the settings row, sets provider 2, keeps the file path as the data
    // source and clears mstrOldConnect.
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(frmDatabase::loaded());
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    EXPECT_TRUE(gstrConnectString.contains(m_shipped));
    EXPECT_FALSE(gstrConnectString.contains(QStringLiteral("pat")));
    EXPECT_FALSE(gstrConnectString.contains(QStringLiteral("UID"), Qt::CaseInsensitive));
    EXPECT_EQ(gstrDataSource, m_shipped);
    EXPECT_EQ(glngProviderType, 2);
    EXPECT_EQ(gtypINIFile.ProviderIndex, 2);
    EXPECT_EQ(gtypINIFile.dbConnect, gstrConnectString);
    EXPECT_TRUE(frmDatabase::mstrOldConnect.isEmpty());
}

TEST_F(DatabaseSetupTest, TheAboutBoxIsModalOverTheWindowAndReturnsToIt)
{
    startWithDefaultDatabase();
    show();
    bool modal = false;
    // The callback is armed before the trigger, because a modal About box keeps trigger() from
    // returning until it closes. Clicking OK inside the callback ends it.
    whenReady([] { return frmAbout::loaded() && frmAbout::instance().isVisible(); },
              [&] {
                  modal = frmAbout::instance().isModalShown();
                  QTest::mouseClick(
                      frmAbout::instance().control(QStringLiteral("cmdOkay")).widget(),
                      Qt::LeftButton);
              });
    window().control(QStringLiteral("mnuAbout")).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(frmAbout::loaded());
    EXPECT_TRUE(frmDatabase::loaded());
    EXPECT_TRUE(window().isVisible());
}

// With no supported driver, merely getting the instance loads the window. Loading reports an
// unexpected error from LoadFields and ends the program, which arrives here as ProgramEnded.
TEST_F(DatabaseSetupTest, WithoutAnySupportedDriverTheWindowCannotLoad)
{
    startWithoutDatabase();
    supportDrivers({});
    bool ended = false;
    try {
        window();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Unexpected Error in frmDatabase:LoadFields")))
        << boxes.shown[0].prompt.toStdString();
}

} // namespace

} // namespace zentrak::test
