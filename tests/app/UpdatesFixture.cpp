/*
 * Prepares and removes the update tests' world in a fixed order. SetUp runs the base folder setup,
 * checks the site and key, and installs a launcher and an end-program handler that throws
 * ProgramEnded. It writes the publisher's key to the ini and opens the control and master
 * databases inside runToEnd, so any ending becomes a failed assertion. It then sets the database
 * release to the program's version and points the second web address at the test site. TearDown
 * closes the databases and resets the handlers before the base folder teardown.
 */
#include "UpdatesFixture.h"

#include "app/modUpdates.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/services/Launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace zentrak::test {

void UpdatesTest::SetUp()
{
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(site.listening());
    ASSERT_FALSE(publisher.publicKey.isEmpty());
    setLauncherService(&launcher);
    // Ending the program throws instead of exiting, so runToEnd can catch it and return the code
    // while the test process keeps running.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    {
        QSettings ini(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Installation/UpdatePublicKey"), publisher.publicKey);
    }
    gstrVersion = QStringLiteral("3.07.0042");
    // The control database for the settings row, the master database as start-up opens it.
    const int ended = runToEnd([this] {
        gdbControlDB.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                              path(QStringLiteral("Zentrak.CFG")) +
                              QStringLiteral(";JET OLEDB:Database Password=") +
                              InstallationSetting(QStringLiteral("ControlDatabasePassword")) +
                              QStringLiteral(";"),
                          30);
        gstrConnectString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                            path(QStringLiteral("ZentrakDB.mdb")) + QStringLiteral(";");
        OpenMasterDatabase();
    });
    // -1 means the code returned normally. On failure, the prompt of the last box shown explains
    // the ending.
    ASSERT_EQ(ended, -1) << (boxes.shown.isEmpty() ? std::string()
                                                   : boxes.shown.last().prompt.toStdString());
    ASSERT_EQ(gcnnMaster.State(), int(adStateOpen));
    // Matching the program version makes compareReleases report Same unless a test changes it.
    setDatabaseRelease(gstrVersion);
    gstrWeb2 = site.base();
    gtypINIFile.ProductFamily = QStringLiteral("ZT");
    gtypINIFile.IsServerProduct = false;
    gstrMsgTitle = QStringLiteral("Main Menu");
}

void UpdatesTest::TearDown()
{
    CloseMasterDatabase();
    // Closes only the control connections that are open.
    for (Connection *c : {&gdbControlDB, &gcnnControlDB})
        if (c->State() == adStateOpen)
            c->Close();
    setEndProgramHandler({});
    setLauncherService(nullptr);
    ProgramFolderTest::TearDown();
}

int UpdatesTest::runToEnd(const std::function<void()> &code)
{
    try {
        code();
    } catch (const ProgramEnded &e) {
        return e.code;
    }
    return -1;
}

void UpdatesTest::setDatabaseRelease(const QString &release)
{
    gcnnMaster.Execute(QStringLiteral("UPDATE INIFile SET Version = ?"), {Variant(release)});
}

// The signature goes beside the file under name + ".sig", made with the publisher's key and stored
// as Latin-1 text.
void UpdatesTest::publish(const QString &name, const QByteArray &content, bool signature)
{
    site.serve(QStringLiteral("/ZENTRAK/") + name, content);
    if (signature)
        site.serve(QStringLiteral("/ZENTRAK/") + name + QStringLiteral(".sig"),
                   publisher.sign(content).toLatin1());
}

QByteArray UpdatesTest::fileContent(const QString &file) const
{
    QFile f(file);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void UpdatesTest::writeFile(const QString &file, const QByteArray &content) const
{
    // Creates the parent folders first. If the file cannot be opened, the ASSERT fails the test
    // and returns before writing.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace zentrak::test
