/*
 * Checks the 1-based string functions Mid, Left, Right and InStr with their range errors, and that
 * the trim functions strip spaces only.
 */
#include "VbTestUtil.h"

using namespace zentrak;
using namespace zentrak::test;

TEST(Strings, PositionsCountFromOne)
{
    const QString s = QStringLiteral("Hello, World");
    EXPECT_EQ(Mid(s, 1, 5), QStringLiteral("Hello"));
    EXPECT_EQ(Mid(s, 8), QStringLiteral("World"));
    EXPECT_EQ(Mid(s, 20), QString());
    EXPECT_EQ(Left(s, 50), s);
    EXPECT_EQ(Right(s, 5), QStringLiteral("World"));
    struct Case
    {
        qsizetype start;
        const char *find;
        int compare;
        qsizetype expected;
    };
    // InStr gives the 1-based position at or after start, or 0 when the text is not found or start
    // is past the end. An empty find gives start itself, and vbTextCompare matches "world" to
    // "World" at 8.
    const Case cases[] = {
        {1, "o", vbBinaryCompare, 5},     {6, "o", vbBinaryCompare, 9},
        {1, "world", vbBinaryCompare, 0}, {1, "world", vbTextCompare, 8},
        {1, "", vbBinaryCompare, 1},      {13, "o", vbBinaryCompare, 0},
        {4, "", vbBinaryCompare, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InStr(c.start, s, QString::fromLatin1(c.find), c.compare), c.expected)
            << c.start << " " << c.find;
    EXPECT_EQ(InStr(QString(), QString()), 0);
    // A zero start or a negative length raises Invalid procedure call.
    EXPECT_EQ(errorOf([&] { Mid(s, 0); }), vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { Left(s, -1); }), vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { InStr(0, s, QStringLiteral("o")); }), vberr::InvalidProcedureCall);
}

TEST(Strings, TrimRemovesBlanksOnly)
{
    const QString s = QStringLiteral("  \tabc\r\n  ");
    // Tabs and CR LF are kept; only spaces are removed.
    EXPECT_EQ(Trim(s), QStringLiteral("\tabc\r\n"));
    EXPECT_EQ(LTrim(s), QStringLiteral("\tabc\r\n  "));
    EXPECT_EQ(RTrim(s), QStringLiteral("  \tabc\r\n"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
    EXPECT_EQ(QStringLiteral("a") + vbCrLf + QStringLiteral("b") + vbTab,
              QStringLiteral("a\r\nb\t"));
}
