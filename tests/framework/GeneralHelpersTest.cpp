/*
 * Checks the general helpers case by case: phone and date formatting, reading dollar amounts,
 * stripping text to digits, splitting delimited and company text, creating a missing file, and the
 * registry value calls with the key press time built on them. Table tests loop over their cases
 * and put the failing input in each message. The HelpersTest fixture resets the shared globals,
 * installs the service doubles and turns the program's end into a ProgramEnded exception. That
 * lets endCodeOf and boxes.shown expose the exit code and message box of an unexpected error.
 * gintResponse is checked as a second result of FormatDateMDY and rtnKeyPressTime.
 */
#include "HelpersFixture.h"

#include "framework/modEntryHelpers.h"
#include "platform/services/SettingsStore.h"
#include "platform/vb/Conversions.h"

#include <QDir>
#include <QFileInfo>

namespace zentrak::test {

namespace {

// One FormatPhoneNumber input: the value, whether the area code loses its parentheses, and the
// exact text expected.
struct PhoneCase
{
    Variant value;
    bool noParens;
    const char *expected;
};

// One IsDollarAmount input; in mode 1 expected is the amount read, in mode 0 it is -1 or 0.
struct AmountCase
{
    const char *text;
    int mode;
    double expected;
};

} // namespace

// Seven digits get a 000 area code, eight get a 1- prefix and ten get the full area code, as the
// table shows. Parentheses are dropped only with noParens. Seven non-digit characters are still
// split, and all-zero text gives empty text. The 1e400 case checks that a number too large for a
// double is kept as text rather than read as zero.
TEST(FormatPhoneNumber, FormsByLengthOfTheNumberText)
{
    // clang-format off
    const PhoneCase cases[] = {
        {Variant::null(), false, ""},
        {Variant(""), false, ""},
        {Variant("5551234"), false, "(000) 555-1234"},
        {Variant("555-1234"), true, "000 555-1234"},
        {Variant(5551234), false, "(000) 555-1234"},
        {Variant("15551234"), false, "1-555-1234"},
        {Variant("2125551234"), false, "(212) 555-1234"},
        {Variant("(212) 555-1234"), false, "(212) 555-1234"},
        {Variant("(212) 555-1234"), true, "212 555-1234"},
        {Variant("212.555.1234"), false, "212.555.1234"},
        {Variant("abc"), false, ""},
        {Variant("abcdefg"), false, "(000) abc-defg"},
        {Variant("12345"), false, "12345"},
        {Variant("00000"), false, ""},
        {Variant("1e400"), false, "1e400"}, // a number beyond a double is no zero
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(FormatPhoneNumber(c.value, c.noParens), QString::fromUtf8(c.expected))
            << c.value.str().toStdString() << " noParens=" << c.noParens;
}

// In mode 1 the amount is read: $ and commas are ignored, parentheses make it negative, and it is
// rounded to four places (1.23456 gives 1.2346). Unreadable or date-like text gives 0. In mode 0
// the call only tells: -1 for a plain or dollar amount, and 0 for anything else, including a lone
// period.
TEST(IsDollarAmount, TellsAndReadsAmounts)
{
    // clang-format off
    const AmountCase cases[] = {
        {"$1,234.50", 1, 1234.5}, {"(12.00)", 1, -12.0}, {"12/31", 1, 0.0},
        {"", 1, 0.0},             {"-5", 1, -5.0},      {"1.23456", 1, 1.2346},
        {"abc", 1, 0.0},          {"-5", 0, -1.0},      {"1.2.3", 0, 0.0},
        {"$1,234.50", 0, -1.0},   {"12/31", 0, 0.0},    {"", 0, 0.0},
        {".", 0, 0.0},            {".5", 1, 0.5},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(IsDollarAmount(Variant(c.text), c.mode).toDouble(), c.expected)
            << c.text << " mode " << c.mode;
}

// The flag decides what empty input gives: with true, empty or null gives Null; with false, empty
// gives the number 0. Only digits and periods survive, so "12 hrs." keeps its trailing period and
// "abc" gives empty text.
TEST(StripNonNumeric, KeepsDigitsAndPeriods)
{
    EXPECT_TRUE(StripNonNumeric(Variant(""), true).isNull());
    EXPECT_TRUE(StripNonNumeric(Variant::null(), true).isNull());
    const Variant zero = StripNonNumeric(Variant(""), false);
    EXPECT_TRUE(zero.isNumeric());
    EXPECT_EQ(zero.toInt(), 0);
    EXPECT_EQ(StripNonNumeric(Variant("abc"), true), Variant(""));
    EXPECT_EQ(StripNonNumeric(Variant(" $1,234.50 "), false), Variant("1234.50"));
    EXPECT_EQ(StripNonNumeric(Variant("12 hrs."), false), Variant("12."));
}

// Text or a date value gives a two-digit month and day with a four-digit year and sets
// gintResponse to 0. Unreadable, empty, null and unset values give Empty and set gintResponse to
// -1. No message box is shown in either case.
TEST_F(HelpersTest, FormatDateMDYGivesTheDateOrEmpty)
{
    struct Case
    {
        Variant value;
        QString expected; // "" for Empty
    };
    // clang-format off
    const Case cases[] = {
        {Variant("2/3/2024"), QStringLiteral("02/03/2024")},
        {Variant("Dec 14, 2026"), QStringLiteral("12/14/2026")},
        {Variant(QDate(2025, 7, 4)), QStringLiteral("07/04/2025")},
        {Variant("not a date"), QString()},
        {Variant(""), QString()},
        {Variant::null(), QString()},
        {Variant(), QString()},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Neither outcome uses 99, so each case proves that the call wrote gintResponse itself.
        gintResponse = 99;
        const Variant result = FormatDateMDY(c.value);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(result.isEmpty()) << c.value.str().toStdString();
            EXPECT_EQ(gintResponse, -1);
        } else {
            EXPECT_EQ(result, Variant(c.expected));
            EXPECT_EQ(gintResponse, 0);
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Mode 2, which the table does not use, ends the program with code 1 after exactly one box whose
// prompt starts with the routine's name.
TEST_F(HelpersTest, IsDollarAmountWithAnUnknownModeIsAnUnexpectedError)
{
    EXPECT_EQ(endCodeOf([] { IsDollarAmount(Variant("12"), 2); }), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(
        boxes.shown[0].prompt.startsWith(QStringLiteral("Unexpected Error in IsDollarAmount\r\n")));
}

// Fields are written from index 1 onward, one per delimited field, and empty fields come back as
// empty text. Index 0 is never written. A two-character delimiter with count 1 leaves the whole
// text in entry 1.
TEST(ParseDelimitedString, FillsPiecesFromOne)
{
    struct Case
    {
        QString text;
        int count;
        QString delimiter;
        QStringList expected; // entries 1..; entry 0 stays "-"
    };
    const QString tab = QStringLiteral("\t");
    // clang-format off
    const Case cases[] = {
        {QStringLiteral("a\tb\tc"), 3, tab, {"a", "b", "c", "old"}},
        {QStringLiteral("a\tb\tc"), 5, tab, {"a", "b", "old", "old"}},
        {QStringLiteral("a\t\tc"), 3, tab, {"a", "", "c", "old"}},
        {QStringLiteral("a\tb\t"), 3, tab, {"a", "b", "", "old"}},
        {QStringLiteral("a\t\tb"), 1, QStringLiteral("\t\t"), {"a\t\tb", "old", "old", "old"}},
        {QStringLiteral("x;y"), 2, QStringLiteral(";"), {"x", "y", "old", "old"}},
    };
    // clang-format on
    for (const auto &c : cases) {
        // A marker in entry 0 and "old" in every other entry show exactly which entries the call
        // wrote.
        QStringList pieces{QStringLiteral("-"), "old", "old", "old", "old"};
        ParseDelimitedString(c.text, pieces, c.count, c.delimiter);
        EXPECT_EQ(pieces.mid(1), c.expected) << c.text.toStdString() << " count " << c.count;
        EXPECT_EQ(pieces[0], QStringLiteral("-"));
    }
}

// Four fields into a three-entry list raise VbError SubscriptOutOfRange; the list is not grown.
TEST(ParseDelimitedString, MorePiecesThanTheListHoldsIsError9)
{
    QStringList pieces(3);
    try {
        ParseDelimitedString(QStringLiteral("a,b,c,d"), pieces, 4, QStringLiteral(","));
        FAIL() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::SubscriptOutOfRange);
    }
}

// The company key is the text before the first space. Entries from index 1 take the
// semicolon-separated fields with their surrounding spaces trimmed. Entries 0 and 5 come back
// empty.
TEST(ParseCompanyName, SplitsTheCompanyText)
{
    ParseCompanyName(QStringLiteral(
        "Tovel Software ;100 Main Street; Springfield, IL 62701 ;www.tovel.example"));
    EXPECT_EQ(gstrCompanyKey, QStringLiteral("Tovel"));
    EXPECT_EQ(gstrCompanyInfoParts[0], QString());
    EXPECT_EQ(gstrCompanyInfoParts[1], QStringLiteral("Tovel Software"));
    EXPECT_EQ(gstrCompanyInfoParts[2], QStringLiteral("100 Main Street"));
    EXPECT_EQ(gstrCompanyInfoParts[3], QStringLiteral("Springfield, IL 62701"));
    EXPECT_EQ(gstrCompanyInfoParts[4], QStringLiteral("www.tovel.example"));
    EXPECT_EQ(gstrCompanyInfoParts[5], QString());

    // A last part of fewer than two characters does not count.
    gstrCompanyInfoParts.fill(QStringLiteral("old"));
    ParseCompanyName(QStringLiteral("Acme Inc;Road;x"));
    EXPECT_EQ(gstrCompanyInfoParts[1], QStringLiteral("Acme Inc"));
    EXPECT_EQ(gstrCompanyInfoParts[2], QStringLiteral("Road"));
    EXPECT_EQ(gstrCompanyInfoParts[3], QStringLiteral("old"));

    // Six fields, the last long enough to count, need index 6, past the end of the parts list, so
    // the call raises SubscriptOutOfRange.
    try {
        ParseCompanyName(QStringLiteral("A B;c;d;e;f;gg"));
        FAIL() << "six parts fit";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::SubscriptOutOfRange);
    }
}

// Holds for any company text whose first word becomes a key with no spaces and starts the first
// part.
TEST(ParseCompanyName, InitCommonRoutinesSplitsTheProgramsCompanyText)
{
    InitCommonRoutines();
    EXPECT_FALSE(gstrCompanyKey.isEmpty());
    EXPECT_FALSE(gstrCompanyKey.contains(QLatin1Char(' ')));
    EXPECT_FALSE(gstrCompanyInfoParts[1].isEmpty());
    EXPECT_TRUE(gstrCompanyInfoParts[1].startsWith(gstrCompanyKey));
}

// A missing file in an existing folder is created empty, and its path is returned as given. An
// existing file is returned unchanged, its seven bytes kept.
TEST_F(HelpersTest, GetShortFilePathCreatesAMissingFile)
{
    const QString missing = path(QStringLiteral("Updates Folder/update list.dat"));
    // The folder is made first; the next test shows that a missing folder ends the program.
    QDir().mkpath(QFileInfo(missing).absolutePath());
    EXPECT_EQ(GetShortFilePath(missing), missing);
    EXPECT_TRUE(QFileInfo(missing).isFile());
    EXPECT_EQ(QFileInfo(missing).size(), 0);

    QFile existing(path(QStringLiteral("kept.txt")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("content");
    existing.close();
    EXPECT_EQ(GetShortFilePath(existing.fileName()), existing.fileName());
    EXPECT_EQ(QFileInfo(existing.fileName()).size(), 7);
}

// When the file cannot be created, the program ends with code 1, and the first box names the
// routine and the quoted path.
TEST_F(HelpersTest, GetShortFilePathOfAnImpossiblePathIsAnUnexpectedError)
{
    const QString bad = path(QStringLiteral("no such folder/file.bat"));
    EXPECT_EQ(endCodeOf([&] { GetShortFilePath(bad); }), 1);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Unexpected Error in GetShortFilePath:'") + bad + "'"));
}

// Values round-trip by root and key, with machine and user roots kept apart. A missing value
// returns false and clears the output string. A REG_DWORD written from 41.6 reads back as 42, so
// the number is rounded on write.
TEST_F(HelpersTest, RegistryValuesAreWrittenAndRead)
{
    const QString key = QStringLiteral("SOFTWARE\\Zentrak\\Zentrak\\3.07.0042");
    QString value = QStringLiteral("stale");
    EXPECT_FALSE(GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Missing"), value));
    EXPECT_EQ(value, QString());

    EXPECT_TRUE(SetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Key Press Time"), Variant("2"),
                            REG_SZ));
    EXPECT_TRUE(GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Key Press Time"), value));
    EXPECT_EQ(value, QStringLiteral("2"));
    // The machine's values are not the user's.
    EXPECT_FALSE(GetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Key Press Time"), value));

    EXPECT_TRUE(
        SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Count"), Variant(41.6), REG_DWORD));
    EXPECT_TRUE(GetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Count"), value));
    EXPECT_EQ(value, QStringLiteral("42"));

    // Expandable text comes back expanded.
    qputenv("ZENTRAK_TEST_DIR", "/srv/zentrak");
    // Written straight into the settings store as expandable text, which GetRegValue then expands
    // from the environment.
    ASSERT_TRUE(settingsStore().writeValue(SettingsScope::Machine, key, QStringLiteral("Data"),
                                           QStringLiteral("%ZENTRAK_TEST_DIR%/data"),
                                           RegExpandText));
    EXPECT_TRUE(GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Data"), value));
    EXPECT_EQ(value, QStringLiteral("/srv/zentrak/data"));

    // A value that does not fit the 1,024-byte buffer is not read.
    EXPECT_TRUE(SetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Long"),
                            Variant(QString(1100, 'x')), REG_SZ));
    EXPECT_FALSE(GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Long"), value));
    EXPECT_EQ(value, QString());
}

// An empty key, an empty value name under HKEY_CLASSES_ROOT and a DWORD from non-numeric text each
// return false. SetRegValueEx returns ERROR_INVALID_PARAMETER for type 3 and ERROR_SUCCESS for
// REG_SZ. No failure here shows a box.
TEST_F(HelpersTest, RegistryWritesThatCannotBeStoredReturnFalse)
{
    EXPECT_FALSE(
        SetRegValue(HKEY_LOCAL_MACHINE, QString(), QStringLiteral("Name"), Variant("1"), REG_SZ));
    EXPECT_FALSE(
        SetRegValue(HKEY_CLASSES_ROOT, QStringLiteral(".pdf"), QString(), Variant("x"), REG_SZ));
    EXPECT_FALSE(SetRegValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\A\\B"),
                             QStringLiteral("N"), Variant("not a number"), REG_DWORD));
    EXPECT_EQ(SetRegValueEx(RegKey{HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\A\\B")},
                            QStringLiteral("N"), 3, Variant("x")),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetRegValueEx(RegKey{HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\A\\B")},
                            QStringLiteral("N"), REG_SZ, Variant("x")),
              ERROR_SUCCESS);
    QString value;
    EXPECT_FALSE(GetRegValue(HKEY_CLASSES_ROOT, QStringLiteral(".pdf"), QString(), value));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(HelpersTest, KeyPressTimeIsCreatedWithOneSecondAndReadRounded)
{
    EXPECT_EQ(KeyPressTimeKey(), QStringLiteral("SOFTWARE\\Zentrak\\Zentrak\\3.07.0042"));
    QString stored;
    // The fixture's folder must start with no stored value, so the first call takes the create
    // path.
    ASSERT_FALSE(GetRegValue(HKEY_LOCAL_MACHINE, KeyPressTimeKey(),
                             QStringLiteral("Key Press Time"), stored));

    EXPECT_EQ(rtnKeyPressTime(0), 1);
    EXPECT_EQ(gintResponse, -1); // the write succeeded
    ASSERT_TRUE(GetRegValue(HKEY_LOCAL_MACHINE, KeyPressTimeKey(), QStringLiteral("Key Press Time"),
                            stored));
    EXPECT_EQ(stored, QStringLiteral("1"));

    EXPECT_EQ(rtnKeyPressTime(3), 3);
    ASSERT_TRUE(GetRegValue(HKEY_LOCAL_MACHINE, KeyPressTimeKey(), QStringLiteral("Key Press Time"),
                            stored));
    EXPECT_EQ(stored, QStringLiteral("3"));
    EXPECT_EQ(rtnKeyPressTime(0), 3);
    EXPECT_EQ(gintResponse, -1); // found

    const struct
    {
        const char *text;
        int expected;
    } readings[] = {{"2.5", 2}, {"3.5", 4}, {"2 seconds", 2}, {"abc", 0}};
    for (const auto &r : readings) {
        ASSERT_TRUE(SetRegValue(HKEY_LOCAL_MACHINE, KeyPressTimeKey(),
                                QStringLiteral("Key Press Time"), Variant(r.text), REG_SZ));
        EXPECT_EQ(rtnKeyPressTime(0), r.expected) << r.text;
    }
}

} // namespace zentrak::test
