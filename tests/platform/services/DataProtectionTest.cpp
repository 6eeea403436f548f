/*
 * Tests the text protection service inside the fixture's temporary home. protectText turns a value
 * into a ZPROT1:-marked form that hides the text and differs on every call. unprotectText reverses
 * it, returns unmarked values unchanged, and raises VbError for damaged values or a missing or
 * different key. The key is a 32-byte owner-only file, created on first protection under the
 * config folder. Pointing XDG_CONFIG_HOME elsewhere therefore behaves like another user.
 */
#include "platform/services/DataProtection.h"
#include "TempHome.h"
#include "platform/vb/VbError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace zentrak::test {
namespace {

using DataProtectionTest = TempHomeTest;

// A connection string with a password, so the tests can check that neither the stored form nor any
// error text reveals it.
const QString kConnect =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/ZentrakDB.mdb;Jet "
                   "OLEDB:Database Password=s3cr3t!");

// The error raised for a value that cannot be opened; its text must not give the value away.
VbError unprotectError(const QString &stored)
{
    try {
        unprotectText(stored);
    } catch (const VbError &e) {
        return e;
    }
    // Reached only when no error was thrown; the returned number 0 then also fails the callers'
    // checks on the error number.
    ADD_FAILURE() << "no error for a value that cannot be opened";
    return VbError(0, QString());
}

TEST_F(DataProtectionTest, RoundTripCarriesTheMarkerAndHidesTheText)
{
    const QString stored = protectText(kConnect);
    EXPECT_TRUE(stored.startsWith("ZPROT1:"));
    EXPECT_TRUE(isProtectedText(stored));
    EXPECT_FALSE(stored.contains("s3cr3t"));
    EXPECT_FALSE(stored.contains("Provider"));
    EXPECT_EQ(unprotectText(stored), kConnect);
    // A fresh nonce each time: the same text never gives the same stored value.
    EXPECT_NE(protectText(kConnect), stored);
    EXPECT_EQ(unprotectText(protectText(QStringLiteral("é ü ß €"))), QStringLiteral("é ü ß €"));
}

TEST_F(DataProtectionTest, KeyFileIsCreatedOnFirstUseForTheOwnerOnly)
{
    const QString keyPath = configDir() + "/zentrak/protection.key";
    EXPECT_EQ(protectionKeyPath(), keyPath);
    EXPECT_FALSE(QFileInfo::exists(keyPath));
    unprotectText(QStringLiteral("plain value")); // reading clear text needs no key
    EXPECT_FALSE(QFileInfo::exists(keyPath));

    protectText(kConnect);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    // Only the owner's read and write bits may be set; group and others get no access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);

    // Later values use the same key.
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray before = key.readAll();
    key.close();
    // Protecting again must reuse the existing file rather than write a new key, or values stored
    // earlier would no longer open.
    const QString stored = protectText(kConnect);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), before);
    EXPECT_EQ(unprotectText(stored), kConnect);
}

TEST_F(DataProtectionTest, ValuesWithoutTheMarkerAreReadUnchanged)
{
    // The marker check is case-sensitive, so a lower-case prefix is read as ordinary text.
    for (const QString &v : {kConnect, QString(), QStringLiteral("zprot1:lower case is no marker")})
        EXPECT_EQ(unprotectText(v), v);
    EXPECT_EQ(protectText(QString()), QString());
}

TEST_F(DataProtectionTest, AlteredValuesRaiseAClearErrorWithoutTheSecret)
{
    const QString stored = protectText(kConnect);
    QString flipped = stored;
    const qsizetype at = flipped.size() - 5;
    // Writing A, or B when the character already is A, guarantees that the character really
    // changes.
    flipped[at] = flipped[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // Covers a changed character, a truncated value, a marker with nothing after it, and a body
    // that is not base64.
    for (const QString &bad : {flipped, stored.left(stored.size() - 8), QStringLiteral("ZPROT1:"),
                               QStringLiteral("ZPROT1:not base64 at all!")}) {
        VbError e = unprotectError(bad);
        EXPECT_NE(e.number, 0) << bad.toStdString();
        EXPECT_FALSE(e.description.isEmpty());
        EXPECT_FALSE(e.description.contains("s3cr3t"));
    }
}

TEST_F(DataProtectionTest, AValueIsBoundToTheKeyOfTheUserWhoProtectedIt)
{
    const QString stored = protectText(kConnect);

    // Another user (another config folder): no key at all, then a key of its own.
    QDir(homeDir()).mkpath("other/.config");
    qputenv("XDG_CONFIG_HOME", (homeDir() + "/other/.config").toUtf8());
    // The new config folder has no key yet, so the error text says the key is missing.
    EXPECT_TRUE(unprotectError(stored).description.contains("missing"));
    const QString theirs = protectText(QStringLiteral("their own"));
    EXPECT_TRUE(QFileInfo::exists(homeDir() + "/other/.config/zentrak/protection.key"));
    // A key now exists there but it is a different one, so the first user's value still fails to
    // open.
    EXPECT_NE(unprotectError(stored).number, 0);
    EXPECT_EQ(unprotectText(theirs), "their own");

    // Without XDG_CONFIG_HOME the key is found in ~/.config.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(protectionKeyPath(), homeDir() + "/.config/zentrak/protection.key");
    // Back on the first key file, the original value opens again.
    EXPECT_EQ(unprotectText(stored), kConnect);
}

} // namespace
} // namespace zentrak::test
