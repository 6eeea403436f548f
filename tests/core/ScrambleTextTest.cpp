/*
 * Tests ScrambleText, which maps each character with a code from 35 to 126 through one of several
 * alphabets chosen by its third argument. Mode 0 scrambles and mode 1 undoes it. The tests check
 * the round trip, that each filled alphabet is a one-to-one rearrangement, that other characters
 * and modes pass unchanged, and that the shared mvarCharMap keeps the alphabet of the last call.
 */
#include "core/modSecurity.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

// Builds all 92 mapped characters, codes 35 to 126 in order, so one sample exercises every entry
// of an alphabet.
QString printableCharacters()
{
    QString all;
    for (int code = 35; code <= 126; ++code)
        all += QChar(code);
    return all;
}

} // namespace

TEST(ScrambleText, UnscramblingGivesBackWhatScramblingProduced)
{
    const QString samples[] = {
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/ZentrakDB.mdb;Mode=ReadWrite"),
        QStringLiteral("3.07.0042"),
        QStringLiteral("-1"),
        printableCharacters(),
    };
    // Alphabets 0, 1 and 3 are the filled ones. Each sample must change, keep its length, and come
    // back exactly through mode 1 with the same alphabet.
    for (int table : {0, 1, 3}) {
        for (const QString &s : samples) {
            const QString scrambled = ScrambleText(s, 0, table);
            EXPECT_NE(scrambled, s) << "alphabet " << table;
            EXPECT_EQ(scrambled.size(), s.size());
            EXPECT_EQ(ScrambleText(scrambled, 1, table), s) << "alphabet " << table;
        }
    }
}

TEST(ScrambleText, EachAlphabetRearrangesTheCharactersFromHashToTilde)
{
    for (int table : {0, 1, 3}) {
        const QString scrambled = ScrambleText(printableCharacters(), 0, table);
        QSet<QChar> seen;
        for (QChar c : scrambled) {
            EXPECT_GE(c.unicode(), 35);
            EXPECT_LE(c.unicode(), 126);
            seen.insert(c);
        }
        // 92 distinct outputs, all within 35 to 126, from 92 distinct inputs means no character is
        // lost or doubled.
        EXPECT_EQ(seen.size(), 92) << "alphabet " << table;
    }
    EXPECT_NE(ScrambleText(printableCharacters(), 0, 0), ScrambleText(printableCharacters(), 0, 1));
}

TEST(ScrambleText, CharactersOutsideTheAlphabetPassUnchanged)
{
    const QString text =
        QStringLiteral("a b\tc\r\nd\"e!f") + QChar(0xE9) + QChar(0x20AC) + QChar(127);
    const QString scrambled = ScrambleText(text, 0, 1);
    // These are the space, tab, CR, LF, double quote and exclamation mark, all below code 35, and
    // the é, euro sign and code 127, all above 126.
    const QList<int> untouched = {1, 3, 5, 6, 8, 10, 12, 13, 14};
    for (int i : untouched)
        EXPECT_EQ(scrambled.at(i), text.at(i)) << "position " << i;
    EXPECT_NE(scrambled.at(0), text.at(0));
    EXPECT_EQ(ScrambleText(scrambled, 1, 1), text);
}

TEST(ScrambleText, EmptyTextOtherModesAndEmptyAlphabets)
{
    EXPECT_EQ(ScrambleText(QString(), 0, 1), QString());
    EXPECT_EQ(ScrambleText(QString(), 1, 1), QString());
    EXPECT_EQ(ScrambleText(QStringLiteral("Zentrak"), 2, 1), QStringLiteral("Zentrak"));
    EXPECT_EQ(ScrambleText(QStringLiteral("Zentrak"), -1, 1), QStringLiteral("Zentrak"));
    // Alphabets 2 and 4 to 10 are empty: nothing has a map entry.
    EXPECT_EQ(ScrambleText(QStringLiteral("Zentrak"), 0, 2), QStringLiteral("Zentrak"));
    EXPECT_EQ(ScrambleText(QStringLiteral("Zentrak"), 1, 10), QStringLiteral("Zentrak"));
}

TEST(ScrambleText, TheMapHoldsTheAlphabetOfTheLastCall)
{
    ScrambleText(QStringLiteral("x"), 0, 1);
    // Codes 34 and 127 sit just outside the alphabet and so have no entry.
    EXPECT_TRUE(mvarCharMap[34].isEmpty());
    EXPECT_TRUE(mvarCharMap[127].isEmpty());
    ASSERT_TRUE(mvarCharMap[65].isString());
    EXPECT_EQ(mvarCharMap[65].toString(), ScrambleText(QStringLiteral("A"), 0, 1));
    ScrambleText(QStringLiteral("x"), 0, 2);
    EXPECT_TRUE(mvarCharMap[65].isEmpty());
}
