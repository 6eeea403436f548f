/*
 * Tests the settings store inside the temporary home from TempHomeTest, so every file it writes
 * lands in throwaway folders. The free functions GetSetting, SaveSetting and DeleteSetting are
 * checked for round trips, for deleting one value or a whole section, and for raising
 * InvalidProcedureCall on missing or unnamed settings. The SettingsStore reached through
 * settingsStore() is checked for write-if-changed, the split between machine and user scope, how
 * keys are normalised, typed values, and a key that cannot be created. expandEnvironment is tested
 * on its own for the variable forms it accepts and for expanding only once.
 */
#include "platform/services/SettingsStore.h"
#include "TempHome.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zentrak::test {
namespace {

using SettingsStoreTest = TempHomeTest;

// A key in registry form, with backslashes and a leading SOFTWARE level; a later test shows the
// store reads it the same as the slash form without SOFTWARE.
const QString kVersionKey = QStringLiteral("SOFTWARE\\Tovel\\Zentrak\\3.07.0042");

// Runs f and returns the number of the VbError it throws, or 0 when it returns normally; any other
// exception passes through to the test.
long errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VbError &e) {
        return e.number;
    }
    return 0;
}

TEST_F(SettingsStoreTest, ProgramSettingsRoundTripInTheUsersConfigFolder)
{
    // Before any save the default comes back, which also shows that each test starts from an empty
    // home.
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "ADIR", "none"), "none");
    SaveSetting("Zentrak", "Directories", "ADIR", "/data/ZentrakDB.mdb");
    SaveSetting("Zentrak", "Directories", "DDIR", "/opt/Zentrak/");
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "ADIR"), "/data/ZentrakDB.mdb");
    // The user-scope file sits in a folder named for the program, inside the config folder that
    // TempHomeTest points QSettings at.
    EXPECT_TRUE(QFileInfo::exists(configDir() + "/Zentrak/Zentrak.conf"));

    // Deleting one value leaves its neighbour DDIR in the same section.
    DeleteSetting("Zentrak", "Directories", "ADIR");
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "ADIR", "gone"), "gone");
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "DDIR"), "/opt/Zentrak/");

    // With no key, DeleteSetting removes the whole section.
    DeleteSetting("Zentrak", "Directories");
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "DDIR", "gone"), "gone");
}

TEST_F(SettingsStoreTest, MissingOrUnnamedSettingsAreInvalidCalls)
{
    SaveSetting("Zentrak", "Directories", "NDIR", "//server/share/");
    // Each call names something absent or empty: a key or section that does not exist, an empty
    // section or an empty program name. All of them must raise InvalidProcedureCall.
    const std::vector<std::function<void()>> calls = {
        [] { DeleteSetting("Zentrak", "Directories", "NoSuchKey"); },
        [] { DeleteSetting("Zentrak", "NoSuchSection"); },
        [] { SaveSetting("Zentrak", "", "ADIR", "x"); },
        [] { GetSetting("", "Directories", "ADIR"); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(errorNumberOf(call), vberr::InvalidProcedureCall);
    // The refused calls leave the existing value untouched.
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "NDIR"), "//server/share/");
}

TEST_F(SettingsStoreTest, WritesOnlyWhenChangedWhenAsked)
{
    SettingsStore &store = settingsStore();
    // With IfChanged, saveSetting returns true only when it writes. The first save writes, the
    // identical second does not, and a value that differs only in letter case counts as a change.
    EXPECT_TRUE(
        store.saveSetting("Zentrak", "Directories", "DDIR", "/opt/Zentrak/", WriteMode::IfChanged));
    EXPECT_FALSE(
        store.saveSetting("Zentrak", "Directories", "DDIR", "/opt/Zentrak/", WriteMode::IfChanged));
    EXPECT_TRUE(
        store.saveSetting("Zentrak", "Directories", "DDIR", "/opt/zentrak/", WriteMode::IfChanged));
    EXPECT_EQ(GetSetting("Zentrak", "Directories", "DDIR"), "/opt/zentrak/");
}

TEST_F(SettingsStoreTest, MachineKeysLiveInTheSystemScopeUnderCompanyAndProgram)
{
    SettingsStore &store = settingsStore();
    QString value = "stale";
    // A failed read clears the out value rather than leaving the caller's old text in it.
    EXPECT_FALSE(store.readValue(SettingsScope::Machine, kVersionKey, "Key Press Time", value));
    EXPECT_EQ(value, "");

    EXPECT_TRUE(store.writeValue(SettingsScope::Machine, kVersionKey, "Key Press Time", "1"));
    EXPECT_TRUE(store.readValue(SettingsScope::Machine, kVersionKey, "Key Press Time", value));
    EXPECT_EQ(value, "1");
    // Machine scope uses the system folder, with the company as the folder and the program as the
    // file name.
    EXPECT_TRUE(QFileInfo::exists(systemDir() + "/Tovel/Zentrak.conf"));
    // The user's part is a different store.
    EXPECT_FALSE(store.readValue(SettingsScope::User, kVersionKey, "Key Press Time", value));
    // A key is the same with slashes and without the SOFTWARE level.
    EXPECT_TRUE(store.readValue(SettingsScope::Machine, "Tovel/Zentrak/3.07.0042", "Key Press Time",
                                value));
    EXPECT_EQ(value, "1");
    // The default value has no name.
    EXPECT_TRUE(store.writeValue(SettingsScope::User, "SOFTWARE\\Tovel", "", "default text"));
    EXPECT_TRUE(store.readValue(SettingsScope::User, "SOFTWARE\\Tovel", "", value));
    EXPECT_EQ(value, "default text");
}

TEST_F(SettingsStoreTest, ValueKindsReadBackAsText)
{
    SettingsStore &store = settingsStore();
    // The variable is set before the expandable value is read, and changed again later to show
    // that expansion happens at read time.
    qputenv("ZT_TOOLS", "/opt/tools");
    QString value;

    ASSERT_TRUE(store.writeValue(SettingsScope::User, kVersionKey, "Count", "42", RegNumber));
    ASSERT_TRUE(store.readValue(SettingsScope::User, kVersionKey, "Count", value));
    EXPECT_EQ(value, "42");
    // A number-kind value refuses text that is not a number, and writeValue reports false.
    EXPECT_FALSE(store.writeValue(SettingsScope::User, kVersionKey, "Count", "forty", RegNumber));

    // Expandable text is expanded when read, against the environment of that moment.
    ASSERT_TRUE(store.writeValue(SettingsScope::User, kVersionKey, "Viewer",
                                 "%ZT_TOOLS%/view ${ZT_TOOLS}", RegExpandText));
    ASSERT_TRUE(store.readValue(SettingsScope::User, kVersionKey, "Viewer", value));
    // Both the %NAME% and the ${NAME} forms are replaced.
    EXPECT_EQ(value, "/opt/tools/view /opt/tools");
    qputenv("ZT_TOOLS", "/usr/local");
    ASSERT_TRUE(store.readValue(SettingsScope::User, kVersionKey, "Viewer", value));
    EXPECT_EQ(value, "/usr/local/view /usr/local");

    // Plain text is never expanded.
    ASSERT_TRUE(
        store.writeValue(SettingsScope::User, kVersionKey, "Literal", "%ZT_TOOLS%", RegText));
    ASSERT_TRUE(store.readValue(SettingsScope::User, kVersionKey, "Literal", value));
    EXPECT_EQ(value, "%ZT_TOOLS%");
}

TEST_F(SettingsStoreTest, AKeyThatCannotBeCreatedIsNotWritten)
{
    // A file where the machine settings folder should be: no key can be created below it.
    QFile blocker(systemDir());
    // A plain file at the system folder's path means no folder can be made there for the machine
    // store file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(
        settingsStore().writeValue(SettingsScope::Machine, kVersionKey, "Key Press Time", "1"));
    // As with a missing key, the failed read empties the out value.
    QString value = "stale";
    EXPECT_FALSE(
        settingsStore().readValue(SettingsScope::Machine, kVersionKey, "Key Press Time", value));
    EXPECT_EQ(value, "");
    // A key without a company level names no store.
    EXPECT_FALSE(settingsStore().writeValue(SettingsScope::User, "SOFTWARE\\", "x", "1"));
}

// Names that are set are replaced. Unset names, lone percent or dollar signs, digits after $ and
// an unclosed brace are kept as written.
TEST(ExpandEnvironment, ExpandsSetVariablesAndKeepsTheRest)
{
    qputenv("ZT_A", "alpha");
    qputenv("ZT_B", "beta");
    qunsetenv("ZT_UNSET");
    const struct
    {
        const char *text;
        const char *expanded;
    } cases[] = {
        {"%ZT_A%", "alpha"},
        {"%ZT_A%%ZT_B%", "alphabeta"},
        {"$ZT_A/$ZT_B", "alpha/beta"},
        {"${ZT_A}x", "alphax"},
        {"$ZT_Ax", "$ZT_Ax"}, // the name runs to the end of the word
        {"%ZT_UNSET% ${ZT_UNSET} $ZT_UNSET", "%ZT_UNSET% ${ZT_UNSET} $ZT_UNSET"},
        {"100% sure, 50%", "100% sure, 50%"},
        {"${ZT_A", "${ZT_A"},
        {"$1 and $", "$1 and $"},
        {"%%", "%%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandEnvironment(QString::fromLatin1(c.text)), QString::fromLatin1(c.expanded))
            << c.text;
}

TEST(ExpandEnvironment, ExpandedTextIsNotExpandedAgain)
{
    qputenv("ZT_INNER", "%ZT_OUTER%");
    qputenv("ZT_OUTER", "outer");
    // ZT_INNER holds the text %ZT_OUTER%, yet it comes back literally, so the result of a
    // substitution is not scanned again.
    EXPECT_EQ(expandEnvironment("%ZT_INNER%"), "%ZT_OUTER%");
}

} // namespace
} // namespace zentrak::test
