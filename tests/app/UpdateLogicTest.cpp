// The rules of the status check and the update check that need neither a database nor a network.

#include "Signing.h"
#include "app/modUpdates.h"
#include "core/Globals.h"
#include "platform/vb/VbError.h"

#include <gtest/gtest.h>

using namespace zentrak;
using namespace zentrak::updates;
using zentrak::test::KeyPair;

namespace {

// Takes month, day, year and hands them to QDate in its year, month, day order, so the date tables
// below read as month/day/year.
QDate mdy(int m, int d, int y)
{
    return QDate(y, m, d);
}

} // namespace

// Every row compares against program release 3.07.0042. The table shows that the same major and
// minor with a revision at or below the program's is Same. A lower major or minor asks for
// Maintenance; this includes "2" and the empty text, which parse to 2.0.0 and 0.0.0. A higher
// revision alone is a NetworkUpdate, and a higher minor or major is a FullSetup whatever the
// revision.
TEST(ReleaseComparison, DatabaseReleaseAgainstProgram)
{
    struct Case
    {
        const char *database;
        ReleaseAction expected;
    } cases[] = {
        {"3.07.0042", ReleaseAction::Same},
        {"3.07.0040", ReleaseAction::Same}, // an older revision alone is no maintenance
        {"3.06.0050", ReleaseAction::Maintenance},
        {"2.99.9999", ReleaseAction::Maintenance},
        {"2", ReleaseAction::Maintenance},
        {"", ReleaseAction::Maintenance},
        {"3.07.0043", ReleaseAction::NetworkUpdate},
        {"3.08.0000", ReleaseAction::FullSetup},
        {"4.00.0000", ReleaseAction::FullSetup},
        {"4.00.0050", ReleaseAction::FullSetup},
    };
    const Release program{3, 7, 42};
    for (const auto &c : cases)
        EXPECT_EQ(compareReleases(parseRelease(QString::fromLatin1(c.database)), program),
                  c.expected)
            << c.database;
}

TEST(ReleaseComparison, ReleaseTextIsSplitAtItsPoints)
{
    struct Case
    {
        const char *text;
        Release expected;
    } cases[] = {
        {"3.07.0042", {3, 7, 42}},
        {"2", {2, 0, 0}},
        {"", {0, 0, 0}},
        {"3.07", {3, 7, 0}},
        {"3.07.0042.9", {3, 7, 42}},
        {" 3 .7x.42", {3, 7, 42}},
        {"abc.2.3", {0, 2, 3}},
        {"3.5.2.5", {3, 5, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseRelease(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// The part 40000 must raise a VbError numbered vberr::Overflow. FAIL is reached only if
// parseRelease returns normally.
TEST(ReleaseComparison, PartBeyondSixteenBitsIsAnOverflow)
{
    try {
        parseRelease(QStringLiteral("3.40000.0"));
        FAIL() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::Overflow);
    }
}

// FormatVersion pads the minor to two digits and the revision to four. versionCode keeps the major
// and minor at two digits each and only the last two digits of the revision: "10.07.1243" gives
// 10, 07, 43, so "100743". updateFolderAddress upper-cases the name and adds a slash.
// requestAddress builds family-code-U and inserts "TU" after the code when its last argument is
// true.
TEST(UpdateRequest, VersionTextCodeAndAddresses)
{
    EXPECT_EQ(FormatVersion(3, 7, 42), QStringLiteral("3.07.0042"));
    EXPECT_EQ(FormatVersion(10, 0, 1234), QStringLiteral("10.00.1234"));
    EXPECT_EQ(versionCode(QStringLiteral("3.07.0042")), QStringLiteral("030742"));
    EXPECT_EQ(versionCode(QStringLiteral("10.07.1243")), QStringLiteral("100743"));
    EXPECT_EQ(updateFolderAddress(QStringLiteral("http://x.example"), QStringLiteral("Zentrak")),
              QStringLiteral("http://x.example/ZENTRAK/"));
    EXPECT_EQ(requestAddress(QStringLiteral("http://x.example"), QStringLiteral("ZT"),
                             QStringLiteral("030742"), false),
              QStringLiteral("http://x.example/cgi/updates.pl?product=ZT-030742-U"));
    EXPECT_EQ(requestAddress(QStringLiteral("http://x.example"), QStringLiteral("ZT"),
                             QStringLiteral("030742"), true),
              QStringLiteral("http://x.example/cgi/updates.pl?product=ZT-030742TU-U"));
}

// "not found" is matched in any letter case, but only when it starts after the first character.
// The tab-separated answer that begins with "File Not Found" therefore counts as a description,
// not an error page.
TEST(VersionDescription, ErrorPagesAreRecognisedAfterTheFirstCharacter)
{
    EXPECT_TRUE(isErrorPage(QStringLiteral("<html><h1>404 File Not Found</h1>")));
    EXPECT_TRUE(isErrorPage(QStringLiteral("Error: page NOT found")));
    EXPECT_FALSE(isErrorPage(QStringLiteral("File Not Found\tUpdate.zip")));
    EXPECT_FALSE(isErrorPage(QStringLiteral("3.07.0043\tUpdate.zip")));
}

// Answers are split at tabs and fields keep their line ends: field 7 of the first row is
// "Yes\r\n", and a lone version keeps "\r\n". A field past the end reads as a null QString. Eight
// fields, an HTML page or a leading space make the answer invalid.
TEST(VersionDescription, FieldsAreTakenAsTheyStand)
{
    struct Case
    {
        QString answer;
        bool valid;
        int fields;
        QString field1;
        QString field7;
    } cases[] = {
        {QStringLiteral("3.07.0043\tZT.zip\tHow.txt\tCount.txt\t\t\tYes\r\n"), true, 7,
         QStringLiteral("3.07.0043"), QStringLiteral("Yes\r\n")},
        {QStringLiteral("3.07.0043\tZT.zip"), true, 2, QStringLiteral("3.07.0043"), QString()},
        {QStringLiteral("3.07.0043\r\n"), true, 1, QStringLiteral("3.07.0043\r\n"), QString()},
        {QStringLiteral("3.07.0043\ta\tb\tc\td\te\tf\tg"), false, 0, QString(), QString()},
        {QStringLiteral("<html><body>Service Unavailable</body></html>"), false, 1, QString(),
         QString()},
        {QStringLiteral(" 3.07.0043\tZT.zip"), false, 2, QString(), QString()},
    };
    for (const auto &c : cases) {
        const auto d = parseVersionDescription(c.answer);
        EXPECT_EQ(d.valid, c.valid) << qPrintable(c.answer);
        // For invalid rows only a non-empty problem text is required; their fields and counts in
        // the table are never compared.
        if (!c.valid) {
            EXPECT_FALSE(d.problem.isEmpty());
            continue;
        }
        EXPECT_EQ(d.fields.size(), c.fields);
        EXPECT_EQ(d.field(1), c.field1);
        EXPECT_EQ(d.field(7), c.field7);
    }
}

TEST(VersionDescription, NewerMeansSortingAfterTheVersionText)
{
    // Equal versions are not newer, so newer means strictly after.
    EXPECT_FALSE(isNewerRelease(QStringLiteral("3.07.0042"), QStringLiteral("3.07.0042")));
    EXPECT_TRUE(isNewerRelease(QStringLiteral("3.07.0043"), QStringLiteral("3.07.0042")));
    EXPECT_FALSE(isNewerRelease(QStringLiteral("3.07.0041"), QStringLiteral("3.07.0042")));
    // Compared code by code, as the update site has always been read.
    EXPECT_FALSE(isNewerRelease(QStringLiteral("10.00.0000"), QStringLiteral("9.99.9999")));
}

// The count is separators plus one, so the empty text has one field and the empty field between
// two adjacent tabs counts. "aXbxc" split at "x" gives 3, which shows the separator is matched in
// either letter case.
TEST(VersionDescription, CountFieldsCountsSeparatorsPlusOne)
{
    EXPECT_EQ(CountFields(QString(), QStringLiteral("\t")), 1);
    EXPECT_EQ(CountFields(QStringLiteral("a\tb\t\tc"), QStringLiteral("\t")), 4);
    EXPECT_EQ(CountFields(QStringLiteral("aXbxc"), QStringLiteral("x")), 3);
}

// The next check falls on the last date plus the interval: 12/10/2026 plus 30 days is 1/9/2027. On
// 1/8 the check is not due, and from 1/9 on it is. An interval of 0 is due the same day, and a
// null last date is always due.
TEST(AutomaticUpdates, CheckIsDueAfterTheInterval)
{
    struct Case
    {
        QDate last;
        int interval;
        QDate today;
        bool due;
    } cases[] = {
        {mdy(12, 10, 2026), 30, mdy(1, 8, 2027), false},
        {mdy(12, 10, 2026), 30, mdy(1, 9, 2027), true},
        {mdy(12, 10, 2026), 30, mdy(3, 1, 2027), true},
        {mdy(12, 10, 2026), 0, mdy(12, 10, 2026), true},
        {mdy(5, 5, 2026), 0, mdy(5, 5, 2026), true},
        {QDate(), 30, mdy(1, 1, 2026), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(autoCheckDue(c.last, c.interval, c.today), c.due)
            << qPrintable(c.last.toString()) << " +" << c.interval << " on "
            << qPrintable(c.today.toString());
}

// Each line is "server folder + name, local folder + name" ended by CR LF. The program file comes
// first though the list gives it second, and its entry in the list is not written again.
TEST(UpdateList, ProgramFileFirstThenTheOtherFiles)
{
    const QString text = updateListText(
        QStringLiteral("//srv/apps/zt/"), QStringLiteral("/opt/zentrak/"),
        QStringLiteral("Zentrak"), QStringLiteral("Zentrak"),
        {QStringLiteral("Help.chm"), QStringLiteral("Zentrak"), QStringLiteral("lib.so")});
    EXPECT_EQ(text, QStringLiteral("//srv/apps/zt/Zentrak, /opt/zentrak/Zentrak\r\n"
                                   "//srv/apps/zt/Help.chm, /opt/zentrak/Help.chm\r\n"
                                   "//srv/apps/zt/lib.so, /opt/zentrak/lib.so\r\n"));
}

// The fourth argument is the name found on the share. The source side uses it ("ZENTRAK"), while
// the destination keeps the program's own name ("Zentrak"). The list entry "ZENTRAK" is not
// repeated.
TEST(UpdateList, ProgramFileFoundInAnotherCaseReplacesTheProgram)
{
    const QString text = updateListText(QStringLiteral("/net/zt/"), QStringLiteral("/opt/zt/"),
                                        QStringLiteral("Zentrak"), QStringLiteral("ZENTRAK"),
                                        {QStringLiteral("ZENTRAK"), QStringLiteral("a.txt")});
    EXPECT_EQ(text, QStringLiteral("/net/zt/ZENTRAK, /opt/zt/Zentrak\r\n"
                                   "/net/zt/a.txt, /opt/zt/a.txt\r\n"));
}

TEST(UpdateBatch, UnpacksWithTheDownloadedNamesThenRunsTheProgram)
{
    const QString text =
        updateBatchText(QStringLiteral("/opt/my apps/zt/Updates/"), QStringLiteral("PKUNZIP.EXE"),
                        QStringLiteral("Update.zip"), QStringLiteral("Zentrak"));
    // The script ends with a newline, so splitting gives five lines plus an empty sixth element.
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("#!/bin/sh"));
    EXPECT_EQ(lines[1], QStringLiteral("echo Unpacking Update Files"));
    EXPECT_EQ(lines[2], QStringLiteral("'/opt/my apps/zt/Updates/PKUNZIP.EXE' -o "
                                       "'/opt/my apps/zt/Updates/Update.zip' -d "
                                       "'/opt/my apps/zt/Updates/'"));
    EXPECT_EQ(lines[3], QStringLiteral("echo Running Update Application"));
    EXPECT_EQ(lines[4], QStringLiteral("'/opt/my apps/zt/Updates/UZentrak.exe'"));
    EXPECT_EQ(lines[5], QString());
    // Inside single quotes $HOME stays literal. An embedded quote is closed, escaped and reopened
    // as '\''.
    EXPECT_EQ(shellQuote(QStringLiteral("it's $HOME")), QStringLiteral("'it'\\''s $HOME'"));
}

// The hex value is the standard SHA-256 of "abc". matchesDigest accepts it in upper case and
// followed by spaces and a file name. It rejects a digest one character short and an HTML error
// page.
TEST(Verification, DigestsAreCompared)
{
    const QByteArray abc("abc");
    const QString hex =
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256(abc).toHex(), hex.toLatin1());
    EXPECT_TRUE(matchesDigest(abc, hex));
    EXPECT_TRUE(matchesDigest(abc, hex.toUpper() + QStringLiteral("  Update.exe\n")));
    EXPECT_FALSE(matchesDigest(QByteArray("abd"), hex));
    EXPECT_FALSE(matchesDigest(abc, hex.left(63)));
    EXPECT_FALSE(matchesDigest(abc, QStringLiteral("<html>404</html>")));
}

// A trailing newline on the signature is tolerated. Changed content, a signature made with another
// key, text that is not base64, and a key other than the publisher's all fail.
TEST(Verification, SignaturesAreCheckedAgainstThePublishersKey)
{
    KeyPair publisher, other;
    const QByteArray program("#!/bin/sh\necho update\n");
    const QString sig = publisher.sign(program);
    EXPECT_TRUE(validSignature(program, sig, publisher.publicKey));
    EXPECT_TRUE(validSignature(program, sig + QStringLiteral("\n"), publisher.publicKey));
    EXPECT_FALSE(validSignature(program + "x", sig, publisher.publicKey));
    EXPECT_FALSE(validSignature(program, other.sign(program), publisher.publicKey));
    EXPECT_FALSE(validSignature(program, QStringLiteral("not base64!"), publisher.publicKey));
    EXPECT_FALSE(validSignature(program, sig, QStringLiteral("c2hvcnQ=")));
}

// The signature and digest come through lambdas, so the table decides what each returns when it is
// asked. With a key and a signature, the signature decides: a bad one fails even beside a good
// digest, and a good one needs no digest. Without a key or without a signature, the digest
// decides. With nothing to check, or with only a signature and no key, the content is refused. The
// reason text is empty exactly when the verdict is ok.
TEST(Verification, SignatureFirstThenDigest)
{
    KeyPair publisher;
    const QByteArray content("update program");
    const QString good = publisher.sign(content);
    const QString bad = publisher.sign("another program");
    const QString digest = QString::fromLatin1(sha256(content).toHex());
    const QString wrongDigest = QString::fromLatin1(sha256("x").toHex());
    struct Case
    {
        const char *name;
        QString key, signature, digest;
        bool ok;
    } cases[] = {
        {"good signature", publisher.publicKey, good, QString(), true},
        {"bad signature, good digest", publisher.publicKey, bad, digest, false},
        {"no key, good digest", QString(), good, digest, true},
        {"key, no signature, good digest", publisher.publicKey, QString(), digest, true},
        {"key, no signature, wrong digest", publisher.publicKey, QString(), wrongDigest, false},
        {"nothing published", publisher.publicKey, QString(), QString(), false},
        {"no key, only a signature", QString(), good, QString(), false},
    };
    for (const auto &c : cases) {
        const Verdict v = verifyContent(
            content, c.key, [&] { return c.signature; }, [&] { return c.digest; });
        EXPECT_EQ(v.ok, c.ok) << c.name;
        EXPECT_EQ(v.reason.isEmpty(), c.ok) << c.name;
    }
}

// The scheme becomes https, the host and port are kept, and ".sha256" is added to the file's
// address.
TEST(Verification, DigestIsAlwaysFetchedOverHttps)
{
    EXPECT_EQ(digestAddress(QStringLiteral("http://127.0.0.1:8080/ZENTRAK/Update.exe")),
              QStringLiteral("https://127.0.0.1:8080/ZENTRAK/Update.exe.sha256"));
    EXPECT_EQ(digestAddress(QStringLiteral("http://www.zentrak.example/ZENTRAK/Update.zip")),
              QStringLiteral("https://www.zentrak.example/ZENTRAK/Update.zip.sha256"));
}
