// The program started as it starts for a user (Main, with the program's wiring) on a program folder
// that is damaged in one way: each fault gets a word the user can act on, never the
// unexpected-error box.

#include "support/WindowsFixture.h"

#include "app/Module1.h"
#include "app/ProgramWiring.h"
#include "app/frmDatabase.h"
#include "platform/services/DataProtection.h"
#include "platform/vb/DateTime.h"
#include "support/PrivateServer.h"
#include "support/ServerDatabase.h"
#include "timelog/MainMenu.h"

#include <QProcess>
#include <QTest>
#include <unistd.h>

namespace zentrak::test {

namespace {

class StartupFaults : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        QFile program(programFile());
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        for (const QString &folder : QStringList(m_readOnly))
            setFolderReadOnly(false, folder);
        WindowsTest::TearDown();
    }

    QString programFile() const { return path(QStringLiteral("Zentrak")); }

    // Starts the program from the test's program folder; the exit code when it ended, else -1.
    int startProgram()
    {
        resetDatabaseGlobals();
        WireProgram();
        try {
            Main(programFile());
        } catch (const ProgramEnded &e) {
            return e.code;
        }
        return -1;
    }

    // Ends a run as the program's end does, keeping the program folder and the settings store.
    static void endRun()
    {
        for (Form *f : Form::forms())
            f->Unload();
        QCoreApplication::processEvents();
        CloseAllFilesAndDatabases();
        for (Connection *c : {&gcnnMaster, &gdbControlDB, &gcnnControlDB}) {
            try {
                c->Close();
            } catch (const std::exception &) {
            }
        }
    }

    void expectNoUnexpectedError() const
    {
        for (const RecordedBox &b : boxes.shown)
            EXPECT_FALSE(b.prompt.contains(QStringLiteral("Unexpected Error")))
                << b.prompt.toStdString();
    }

    // A folder that cannot be written, for root too (which file modes do not stop).
    bool setFolderReadOnly(bool on, QString folder = {})
    {
        if (folder.isEmpty())
            folder = programDir();
        if (!on && !m_readOnly.contains(folder))
            return true;
        QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"),
                              {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder});
        if (on)
            m_readOnly.append(folder);
        else
            m_readOnly.removeAll(folder);
        QFile probe(folder + QStringLiteral("/probe"));
        const bool writable = probe.open(QIODevice::WriteOnly);
        if (writable)
            probe.remove();
        return writable != on;
    }

    static void damage(const QString &file, qint64 offset, qint64 length)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), offset + length);
        f.seek(offset);
        f.write(QByteArray(length, '\x5a'));
    }

    // Gives each table the main window reads a row of today's week, as a user's file has, then
    // zeroes the first page of `table`'s tree, as a failing disk or a stray write leaves it.
    static void zeroRootPage(const QString &file, const QString &table)
    {
        long page = 0;
        long pageSize = 0;
        {
            Connection db;
            db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file +
                    QStringLiteral(";"));
            const Variant today(Date());
            db.Execute(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) "
                                      "VALUES (1, True, 'Acme')"));
            db.Execute(
                QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, "
                               "ProjectDescription, RateCode) VALUES (1, 1, -1, 'Audit', -1)"));
            db.Execute(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                                      "ProjectID, Activity) VALUES (?, '08:00:00', '09:00:00', 1, "
                                      "1, 'Review')"),
                       {today});
            db.Execute(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, "
                                      "Destination, BusinessPurpose) VALUES (?, 10, 20, 'Plant', "
                                      "'Visit')"),
                       {today});
            db.Execute(QStringLiteral("INSERT INTO LunchLog (Date, [Lunch$], LunchPlace, "
                                      "MealPurpose) VALUES (?, 12.5, 'Diner', 'Review')"),
                       {today});
            page = db.OpenRecordset(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE "
                                                   "type = 'table' AND name = ?"),
                                    {Variant(table)})
                       ->Fields(0)
                       .Value()
                       .toLong();
            pageSize =
                db.OpenRecordset(QStringLiteral("PRAGMA page_size"))->Fields(0).Value().toLong();
            db.Close();
        }
        ASSERT_GT(page, 1);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GE(f.size(), page * pageSize);
        f.seek((page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\0'));
    }

    static Control &c(const char *name)
    {
        return frmDatabase::instance().control(QLatin1String(name));
    }

private:
    QStringList m_readOnly;
};

TEST_F(StartupFaults, AReadOnlyProgramFolderIsNamedAndTheProgramEnds)
{
    if (!setFolderReadOnly(true))
        GTEST_SKIP() << "this file system lets the test's user write in any folder";

    EXPECT_EQ(startProgram(), 1);

    expectNoUnexpectedError();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("The program folder '%1' must be writable: the program keeps its "
                             "settings and its log there.\r\nPlease allow changes to the folder, "
                             "or install the program in a folder of your own, then start the "
                             "program again.")
                  .arg(programDir()));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Zentrak - Initialization"));
    EXPECT_TRUE(viewer.shown.isEmpty());
}

TEST_F(StartupFaults, ASettingsFolderThatCannotBeWrittenIsNamedAndTheProgramEnds)
{
    // As in a home folder of another user: the key that protects the stored connection cannot be
    // made there.
    const QString key = protectionKeyPath();
    const QString parent = QFileInfo(QFileInfo(key).absolutePath()).absolutePath();
    ASSERT_FALSE(QFile::exists(key));
    ASSERT_TRUE(QDir().mkpath(parent));
    if (!setFolderReadOnly(true, parent))
        GTEST_SKIP() << "this file system lets the test's user write in any folder";

    EXPECT_EQ(startProgram(), 1);

    expectNoUnexpectedError();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("The folder '%1' must be writable for you: the program keeps the key "
                             "that protects your stored database connection there.\r\nPlease "
                             "start the program with your own home folder, or allow changes to "
                             "that folder, then start the program again.")
                  .arg(QFileInfo(key).absolutePath()));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Zentrak - Initialization"));
    EXPECT_TRUE(logText().contains(QStringLiteral("must be writable for you")));
}

TEST_F(StartupFaults, AMissingOrDamagedControlFileIsNamedWithWhereAFreshCopyIs)
{
    struct Case
    {
        const char *fault;
        std::function<void(const QString &)> apply;
        bool freshCopyBeside;
    };
    const Case cases[] = {
        {"is missing", [](const QString &cfg) { QFile::remove(cfg); }, true},
        {"is missing", [](const QString &cfg) { QFile::remove(cfg); }, false},
        {"is damaged and cannot be read",
         [](const QString &cfg) {
             QFile f(cfg);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4000, '\x17'));
         },
         false},
        {"is damaged and cannot be read",
         [](const QString &cfg) {
             QFile f(cfg);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("not a database");
         },
         true},
    };
    const QString cfg = path(QStringLiteral("Zentrak.CFG"));
    const QString shipped = QDir::cleanPath(programDir() + QStringLiteral("../shipped"));
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.fault) + (k.freshCopyBeside ? ", a copy beside" : ""));
        copyShippedFiles(programDir());
        QDir(shipped).removeRecursively();
        if (k.freshCopyBeside) {
            QDir().mkpath(shipped);
            copyShippedFiles(shipped);
        }
        k.apply(cfg);
        boxes.shown.clear();

        EXPECT_EQ(startProgram(), 1);
        endRun();

        expectNoUnexpectedError();
        ASSERT_EQ(boxes.shown.size(), 1);
        const QString advice =
            k.freshCopyBeside
                ? QStringLiteral("A fresh copy of Zentrak.CFG is in '%1': copy it into the program "
                                 "folder, then start the program again.")
                      .arg(shipped)
                : QStringLiteral("Copy a fresh Zentrak.CFG from the program's installation into "
                                 "the program folder, then start the program again.");
        EXPECT_EQ(boxes.shown[0].prompt,
                  QStringLiteral("The control file '%1' %2.\r\n").arg(cfg, k.fault) + advice);
    }
}

TEST_F(StartupFaults, AStoredConnectionThatCannotBeUnsealedIsChosenAgain)
{
    // The first start stores the default database's connection, sealed with this user's key.
    ASSERT_EQ(startProgram(), -1);
    ASSERT_EQ(gcnnMaster.State(), adStateOpen);
    endRun();
    const QString key = protectionKeyPath();
    ASSERT_TRUE(QFile::exists(key));

    struct Case
    {
        const char *name;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"the key lost", [key] { QFile::remove(key); }},
        {"another user's key",
         [key] {
             QFile::remove(key);
             protectText(QStringLiteral("makes a new key")); // a key of its own
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from a connection sealed with the key of the start before.
        k.apply();
        boxes.shown.clear();

        EXPECT_EQ(startProgram(), -1);

        expectNoUnexpectedError();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt,
                  QStringLiteral("The stored database connection could not be read and must be "
                                 "chosen again."));
        // Back on the default database, whose connection is stored again under the key in use.
        ASSERT_EQ(gcnnMaster.State(), adStateOpen);
        EXPECT_EQ(gstrDataSource, programDir());
        EXPECT_TRUE(logText().contains(QStringLiteral("Stored database connection not readable")));
        endRun();
    }
    boxes.shown.clear();
    EXPECT_EQ(startProgram(), -1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).prompt.toStdString();
}

TEST_F(StartupFaults, ADamagedOrForeignMasterDatabaseIsNamedAndAnotherCanBeChosen)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> spoil;
        QString firstPrompt; // %1: the file
    };
    std::vector<Case> cases = {
        // The first page intact, so the file still opens; pages after it overwritten.
        {"damaged", [](const QString &master) { damage(master, 4096, 16384); },
         QStringLiteral("Unrecognized database format '%1'.")},
        // A sound database of another program opens, and would end every start at the main
        // window's first read.
        {"another program's",
         [](const QString &master) {
             ASSERT_TRUE(QFile::remove(master));
             Connection::CreateDatabase(master);
             Connection other;
             other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + master +
                        QStringLiteral(";"));
             other.Execute(QStringLiteral("CREATE TABLE Recipes (ID INTEGER, Title TEXT(50))"));
             other.Close();
         },
         QStringLiteral("'%1' is not a Zentrak database: it has no table TimeLog.")},
    };
    // A zeroed first page of any table the main window reads: the file opens, and only a read
    // of that table's own pages meets the damage.
    for (const char *table : {"TimeLog", "MileageLog", "LunchLog", "Clients", "Projects"})
        cases.push_back(
            {table, [table](const QString &master) { zeroRootPage(master, QLatin1String(table)); },
             QStringLiteral("Unrecognized database format '%1'.")});
    const QString master = path(QStringLiteral("ZentrakDB.mdb"));
    const QString other = dataDir() + QStringLiteral("Other.mdb");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        copyShippedFiles(programDir());
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZENTRAK_SHIPPED_DIR "/ZentrakDB.mdb"), other));
        QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
        k.spoil(master);
        boxes.shown.clear();
        doubles.dialogs.answer(DialogKind::Open, other);
        whenReady([] { return frmDatabase::loaded() && frmDatabase::instance().isModalShown(); },
                  [] {
                      QTest::mouseClick(c("cmdBrowse").widget(), Qt::LeftButton);
                      QTest::mouseClick(c("cmdBuildConnection").widget(), Qt::LeftButton);
                  });

        EXPECT_EQ(startProgram(), -1);

        expectNoUnexpectedError();
        ASSERT_GE(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt,
                  k.firstPrompt.arg(master) +
                      QStringLiteral("\r\nRespond 'OK' to try again, or 'CANCEL' to exit program"));
        EXPECT_TRUE(boxes.containsText(QStringLiteral("Please supply the database connection")));
        ASSERT_EQ(gcnnMaster.State(), adStateOpen);
        EXPECT_EQ(ParseDBConnect(gstrConnectString, QStringLiteral("Data Source=")), other);
        EXPECT_TRUE(MainMenu::loaded());
        endRun();
    }
}

// The stored server is down when the program starts. The retry box's OK tries the stored
// connection again, and the main window opens once the server is back. When that try fails too,
// no second retry box promises another: "Network Database is not available", then the set-up
// window with the stored server and without the password, whose CANCEL opens the stored
// connection.
TEST_F(StartupFaults, AServerDownAtTheStartIsTriedAgainAtTheRetryBoxesOK)
{
    ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
    const QString retry = QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");
    const QString notAvailable = QStringLiteral("Network Database is not available\r\nPlease "
                                                "supply the database connection information");
    struct Case
    {
        const char *name;
        bool backAtTheFirstOK;
        QStringList endings; // how each box shown ends, in order
    };
    const Case cases[] = {
        {"started before the first OK", true, {retry}},
        {"started between the two OKs", false, {retry, notAvailable}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PrivateServer own;
        ASSERT_TRUE(own.start());
        // The connection as the set-up window stores it.
        resetDatabaseGlobals();
        openControlDatabase();
        supportDrivers({2, 5});
        gtypINIFile.ProviderIndex = 5;
        gtypINIFile.dbConnect = ConnectStringFor(
            5, QStringLiteral("zentrak"), own.password, own.server(),
            mariaDbTestSetting("ZENTRAK_TEST_MARIADB_USER"), GetProviderName(5).str());
        rtnSaveINIData(1, 0);
        endRun();
        own.stop();
        boxes.shown.clear();

        int setupShown = 0;
        QString serverShown, passwordShown;
        if (k.backAtTheFirstOK) {
            boxes.answer(vbOK, [&own] { EXPECT_TRUE(own.restart()); });
        } else {
            boxes.answer(vbOK);
            boxes.answer(vbOK, [&] {
                EXPECT_TRUE(own.restart());
                whenReady(
                    [] { return frmDatabase::loaded() && frmDatabase::instance().isModalShown(); },
                    [&] {
                        ++setupShown;
                        serverShown = c("txtServer").Text();
                        passwordShown = c("txtPassword").Text();
                        QTest::mouseClick(c("cmdReturn").widget(), Qt::LeftButton);
                    });
            });
        }

        EXPECT_EQ(startProgram(), -1);

        expectNoUnexpectedError();
        ASSERT_EQ(boxes.shown.size(), k.endings.size())
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < k.endings.size(); ++i)
            EXPECT_TRUE(boxes.shown[i].prompt.endsWith(k.endings[i]))
                << i << ": " << boxes.shown[i].prompt.toStdString();
        EXPECT_EQ(setupShown, k.backAtTheFirstOK ? 0 : 1);
        if (!k.backAtTheFirstOK) {
            EXPECT_EQ(serverShown, own.server());
            EXPECT_TRUE(passwordShown.isEmpty());
        }
        ASSERT_EQ(gcnnMaster.State(), adStateOpen);
        EXPECT_TRUE(gcnnMaster.isServer());
        EXPECT_EQ(gstrDataSource, QStringLiteral("zentrak"));
        EXPECT_TRUE(MainMenu::loaded() && MainMenu::instance().isVisible());
        endRun();
    }
}

} // namespace

} // namespace zentrak::test
