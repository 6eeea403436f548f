#include "StartupFixture.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "core/modSecurity.h"
#include "platform/forms/Form.h"
#include "platform/services/SettingsStore.h"

#include <QSettings>

namespace zentrak::test {

namespace {

// Stands in for the main window, which the program's hook loads to write the database labels; its
// load takes the message title, as the main window's does.
class MainWindowDouble : public FormInstance<MainWindowDouble>
{
public:
    // The window name "MainMenu" is what the instance is registered under, so the hook and label()
    // reach the same window.
    MainWindowDouble() : FormInstance<MainWindowDouble>(QStringLiteral("MainMenu")) {}
    // Two slots only: at() in the hook throws std::out_of_range for any index other than 0 or 1.
    std::array<QString, 2> labels;

protected:
    void Form_Load() override { gstrMsgTitle = QStringLiteral("Main Menu"); }
};

} // namespace

void StartupTest::SetUp()
{
    ProgramFolderTest::SetUp();
    resetDatabaseGlobals();
    endProgramByThrowing();
    // Each status check the start-up code makes is counted for the tests to compare.
    startupHooks().testDatabaseStatus = [this] { ++statusChecks; };
    startupHooks().showDatabaseLabel = [](int index, const QString &caption) {
        MainWindowDouble::instance().labels.at(index) = caption;
    };
    startupHooks().showDatabaseSetup = [this] {
        // The sixth request in one run fails the test and throws ProgramEnded with -1, so a
        // start-up loop that never gets a database stops instead of running forever.
        if (++setupShown > 5) {
            ADD_FAILURE() << "the start-up loop keeps asking for a database";
            throw ProgramEnded{-1};
        }
    };
}

namespace {

void closeControlDatabase()
{
    // The settings recordset is released before the connections it was read through are closed.
    grsINI.reset();
    for (Connection *c : {&gdbControlDB, &gcnnControlDB}) {
        // A VbError from one Close is ignored, so the other connection is still closed and
        // teardown carries on.
        try {
            c->Close();
        } catch (const VbError &) {
        }
    }
}

} // namespace

void StartupTest::TearDown()
{
    // On a failed test, every message box the run showed is reported, since the prompts usually
    // say why start-up went another way.
    if (HasFailure()) {
        for (const RecordedBox &box : boxes.shown)
            ADD_FAILURE() << "box shown: " << box.prompt.toStdString();
    }
    UnloadAllForms();
    CloseMasterDatabase();
    closeControlDatabase();
    resetDatabaseGlobals();
    ProgramFolderTest::TearDown();
}

QString StartupTest::password() const
{
    QSettings ini(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat);
    return ini.value(QStringLiteral("Installation/ControlDatabasePassword")).toString();
}

QString StartupTest::storedSetting(int pos)
{
    RawDatabase db(controlFile(), password());
    // The column is P plus the position padded to two digits: position 3 reads column P03.
    const QString raw =
        db.text(QStringLiteral("SELECT P%1 FROM INI").arg(pos, 2, 10, QLatin1Char('0')));
    // A Null column stays a null QString; anything else is unscrambled with mode 1.
    return raw.isNull() ? QString() : ScrambleText(raw, 1, 1);
}

void StartupTest::storeSetting(int pos, const QString &plain)
{
    QString value = QStringLiteral("NULL");
    // The text is scrambled with mode 0, and any single quote it then contains is doubled so the
    // SQL literal stays intact.
    if (!plain.isNull())
        value = QLatin1Char('\'') +
                ScrambleText(plain, 0, 1).replace(QLatin1Char('\''), QLatin1String("''")) +
                QLatin1Char('\'');
    // ASSERT_TRUE in this void helper returns from it early on failure.
    ASSERT_TRUE(execControl(
        QStringLiteral("UPDATE INI SET P%1 = %2").arg(pos, 2, 10, QLatin1Char('0')).arg(value)));
}

bool StartupTest::execControl(const QString &sql)
{
    RawDatabase db(controlFile(), password());
    const bool ok = db.ok() && db.exec(sql);
    EXPECT_TRUE(ok) << db.error().toStdString();
    return ok;
}

bool StartupTest::execMaster(const QString &sql, const QString &file)
{
    RawDatabase db(file.isEmpty() ? masterFile() : file);
    const bool ok = db.ok() && db.exec(sql);
    EXPECT_TRUE(ok) << db.error().toStdString();
    return ok;
}

void StartupTest::restart()
{
    CloseMasterDatabase();
    closeControlDatabase();
    // The hooks are copied out before resetDatabaseGlobals and put back afterwards, so the
    // counting and label capture from SetUp still work in the next run.
    const StartupHooks hooks = startupHooks();
    resetDatabaseGlobals();
    startupHooks() = hooks;
    UnloadAllForms();
    // The counters restart from zero, so the limit of five set-up requests applies to each run
    // separately.
    statusChecks = 0;
    setupShown = 0;
}

QString StartupTest::label(int index) const
{
    MainWindowDouble *main = MainWindowDouble::existing();
    // existing() gives null while the window is not loaded, which label() reports as an empty
    // caption.
    return main ? main->labels.at(index) : QString();
}

QString StartupTest::storedRegistryValue(const QString &key) const
{
    return GetSetting(QStringLiteral("Zentrak"), QStringLiteral("Directories"), key);
}

} // namespace zentrak::test
