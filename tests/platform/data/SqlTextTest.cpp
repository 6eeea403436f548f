/*
 * Tests the text helpers that turn the program's SQL into each engine's form, find the table of a
 * plain SELECT, and write and read stored dates. A default SqlDialect, named `file`, stands for
 * the file engine, and one with odbc set and backtick quotes stands for the server. Each
 * translation case gives the program's text and what each engine should receive. The date tests
 * check that isoTextForValue, parseIsoDateTime and serialOfDay agree, to the bit, with the serials
 * toVbDate gives for the same day and time.
 */
#include "platform/data/SqlText.h"

#include <QTime>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace zentrak;

TEST(SqlText, TranslatesTheProgramsDialectForEachEngine)
{
    SqlDialect file;
    SqlDialect server;
    server.odbc = true;
    // The server dialect's quote is the backtick, so a backtick inside a bracketed name is
    // doubled, as in the last case: [a`b] becomes `a``b`.
    server.quoteOpen = server.quoteClose = QLatin1Char('`');
    struct Case
    {
        const char *jet;
        const char *sqlite;
        const char *odbc;
    };
    // As the cases show, #03/15/2004# is read month first and becomes 2004-03-15, and True and
    // false become -1 and 0 for both engines. The file engine keeps brackets and a trailing
    // semicolon, while the server gets backticks and no semicolon.
    const Case cases[] = {
        {"SELECT * FROM TimeLog WHERE Date >= #03/15/2004# AND Date <= #3/21/2004#",
         "SELECT * FROM TimeLog WHERE Date >= '2004-03-15' AND Date <= '2004-03-21'",
         "SELECT * FROM TimeLog WHERE Date >= {d '2004-03-15'} AND Date <= {d '2004-03-21'}"},
        {"SELECT [Lunch$], [Job Closed] FROM LunchLog",
         "SELECT [Lunch$], [Job Closed] FROM LunchLog",
         "SELECT `Lunch$`, `Job Closed` FROM LunchLog"},
        {"SELECT ID FROM DataProviders WHERE IsSupported=True AND Hidden = false",
         "SELECT ID FROM DataProviders WHERE IsSupported=-1 AND Hidden = 0",
         "SELECT ID FROM DataProviders WHERE IsSupported=-1 AND Hidden = 0"},
        {"UPDATE T SET A = #1/2/2024 10:30:00 PM#, B = #08:15#",
         "UPDATE T SET A = '2024-01-02 22:30:00', B = '08:15:00'",
         "UPDATE T SET A = {ts '2024-01-02 22:30:00'}, B = {t '08:15:00'}"},
        // Quoted text is never touched, whatever it holds.
        {"SELECT * FROM C WHERE Name = 'True [x] #01/02/2024# it''s' AND N = \"False\"",
         "SELECT * FROM C WHERE Name = 'True [x] #01/02/2024# it''s' AND N = \"False\"",
         "SELECT * FROM C WHERE Name = 'True [x] #01/02/2024# it''s' AND N = \"False\""},
        // Words that only contain True or False stay, as do qualified names.
        {"SELECT IsTrueValue, T.False, Falsehood FROM T",
         "SELECT IsTrueValue, T.False, Falsehood FROM T",
         "SELECT IsTrueValue, T.False, Falsehood FROM T"},
        {"SELECT DISTINCT [City] FROM Clients WHERE [City] >= '!' ORDER BY [City];",
         "SELECT DISTINCT [City] FROM Clients WHERE [City] >= '!' ORDER BY [City];",
         "SELECT DISTINCT `City` FROM Clients WHERE `City` >= '!' ORDER BY `City`"},
        {"SELECT * FROM T WHERE A = ? AND B = '?'", "SELECT * FROM T WHERE A = ? AND B = '?'",
         "SELECT * FROM T WHERE A = ? AND B = '?'"},
        {"SELECT [a`b] FROM T", "SELECT [a`b] FROM T", "SELECT `a``b` FROM T"},
    };
    // Both translations start from the same program text, so neither result depends on the other.
    for (const auto &c : cases) {
        EXPECT_EQ(translateSql(QString::fromUtf8(c.jet), file), QString::fromUtf8(c.sqlite))
            << c.jet;
        EXPECT_EQ(translateSql(QString::fromUtf8(c.jet), server), QString::fromUtf8(c.odbc))
            << c.jet;
    }
}

TEST(SqlText, FindsTheOneTableOfASimpleSelect)
{
    struct Case
    {
        const char *sql;
        bool simple;
        const char *table;
        const char *qualifier;
    };
    // The qualifier is the alias after AS when there is one, and otherwise the table as written,
    // brackets included. A subquery in the column list still leaves the SELECT simple. DISTINCT, a
    // computed column, a join, a comma list, GROUP BY and a statement that is not a SELECT do not.
    const Case cases[] = {
        {"SELECT * From TimeLog ORDER BY Date", true, "TimeLog", "TimeLog"},
        {"SELECT * FROM Projects WHERE ClientID=7 AND (EndDate IS NULL OR (StartDate <= "
         "#03/15/2004#)) "
         "ORDER BY StartDate",
         true, "Projects", "Projects"},
        {"select c.ClientName from [Client List] AS c where c.ID = 3", true, "Client List", "c"},
        {"SELECT * FROM [Lunch Log]", true, "Lunch Log", "[Lunch Log]"},
        {"SELECT ID, (SELECT COUNT(*) FROM POs WHERE POs.ClientID = Clients.ID) AS N FROM Clients",
         true, "Clients", "Clients"},
        {"SELECT DISTINCT City FROM Clients", false, "", ""},
        {"SELECT MAX(ID) + 1 AS MaxID FROM Clients;", false, "", ""},
        {"SELECT Date, ClientName FROM Clients INNER JOIN TimeLog ON Clients.ID = TimeLog.ClientID",
         false, "", ""},
        {"SELECT * FROM A, B", false, "", ""},
        {"SELECT ClientID, COUNT(*) FROM TimeLog GROUP BY ClientID", false, "", ""},
        {"DELETE FROM Clients", false, "", ""},
    };
    for (const auto &c : cases) {
        const SimpleSelect s = analyzeSelect(QString::fromUtf8(c.sql));
        EXPECT_EQ(s.simple, c.simple) << c.sql;
        if (c.simple) {
            EXPECT_EQ(s.table, QString::fromUtf8(c.table)) << c.sql;
            EXPECT_EQ(s.qualifier, QString::fromUtf8(c.qualifier)) << c.sql;
            // fromPos points at the FROM keyword itself whatever its case ("From" in the first
            // case), so the four characters there compare equal to FROM without regard to case.
            EXPECT_TRUE(QString::fromUtf8(c.sql)
                            .mid(s.fromPos, 4)
                            .compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0)
                << c.sql;
        }
    }
    // A plain or bracketed name counts as a bare table name; a whole statement does not.
    EXPECT_TRUE(isBareTableName(QStringLiteral("INI")));
    EXPECT_TRUE(isBareTableName(QStringLiteral("[Lunch Log]")));
    EXPECT_FALSE(isBareTableName(QStringLiteral("SELECT * FROM INI")));
}

TEST(SqlText, StorageFormsOfDatesReadBack)
{
    const VbDate day = toVbDate(QDate(2024, 1, 5));
    // A time on 12/30/1899 is a time alone. As the three expectations show, isoTextForValue writes
    // only the date when there is no time, only the time on that day, and both otherwise.
    const VbDate time = toVbDate(QDate(1899, 12, 30), QTime(10, 30, 15));
    const VbDate both = toVbDate(QDate(2024, 1, 5), QTime(23, 59, 59));
    EXPECT_EQ(isoTextForValue(day), QStringLiteral("2024-01-05"));
    EXPECT_EQ(isoTextForValue(time), QStringLiteral("10:30:15"));
    EXPECT_EQ(isoTextForValue(both), QStringLiteral("2024-01-05 23:59:59"));
    // Each form is parsed back to within 1e-9 of the serial it came from.
    for (const VbDate d : {day, time, both}) {
        VbDate back;
        ASSERT_TRUE(parseIsoDateTime(QStringView(isoTextForValue(d)), back));
        EXPECT_NEAR(back.serial, d.serial, 1e-9);
    }
    VbDate out;
    // A month of 13, a word and text trailing after a valid date are all refused.
    EXPECT_FALSE(parseIsoDateTime(QStringView(u"2024-13-01"), out));
    EXPECT_FALSE(parseIsoDateTime(QStringView(u"Springfield"), out));
    EXPECT_FALSE(parseIsoDateTime(QStringView(u"2024-01-05x"), out));
}

// Stored dates and times read back as the same serials the calendar gives, bit for bit, on both
// sides of 12/30/1899, across leap days and at the ends of the four-digit years.
TEST(SqlText, StoredDatesReadBackAsTheCalendarsSerials)
{
    std::vector<QDate> days;
    for (const auto &[from, to] : {std::pair{QDate(1, 1, 1), QDate(1, 3, 31)},
                                   std::pair{QDate(1599, 12, 1), QDate(1600, 3, 31)},
                                   std::pair{QDate(1899, 1, 1), QDate(1901, 3, 31)},
                                   std::pair{QDate(1999, 12, 1), QDate(2001, 3, 31)},
                                   std::pair{QDate(2024, 1, 1), QDate(2025, 1, 1)},
                                   std::pair{QDate(9999, 12, 1), QDate(9999, 12, 31)}}) {
        for (QDate d = from; d <= to; d = d.addDays(1))
            days.push_back(d);
    }
    const QTime times[] = {QTime(0, 0), QTime(0, 0, 1), QTime(6, 0), QTime(12, 30, 15),
                           QTime(23, 59, 59)};
    for (const QDate &d : days) {
        VbDate out;
        // The date alone must give the serial of midnight on that day, and each time appended to
        // it the serial of that moment.
        const QByteArray day = d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        ASSERT_TRUE(parseIsoDateTime(day.constData(), day.size(), out)) << day.constData();
        ASSERT_EQ(out.serial, toVbDate(d).serial) << day.constData();
        for (const QTime &t : times) {
            const QByteArray both = day + ' ' + t.toString(QStringLiteral("HH:mm:ss")).toLatin1();
            ASSERT_TRUE(parseIsoDateTime(both.constData(), both.size(), out)) << both.constData();
            ASSERT_EQ(out.serial, toVbDate(d, t).serial) << both.constData();
            // Building the same moment from its parts must give exactly the serial the text gave.
            VbDate fromParts;
            ASSERT_TRUE(serialOfDay(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                                    fromParts));
            ASSERT_EQ(fromParts.serial, out.serial) << both.constData();
        }
    }
    // Every seventh second across the day's 86400 is tried: a time with no date reads as that time
    // on 12/30/1899.
    for (int s = 0; s < 86400; s += 7) {
        const QTime t = QTime(0, 0).addSecs(s);
        const QByteArray text = t.toString(QStringLiteral("HH:mm:ss")).toLatin1();
        VbDate out;
        ASSERT_TRUE(parseIsoDateTime(text.constData(), text.size(), out)) << text.constData();
        ASSERT_EQ(out.serial, toVbDate(QDate(1899, 12, 30), t).serial) << text.constData();
    }
    // From the parts a server gives: a day that does not exist is none, a time that does not
    // exist adds nothing.
    VbDate parts;
    EXPECT_FALSE(serialOfDay(2023, 2, 29, 0, 0, 0, parts));
    EXPECT_FALSE(serialOfDay(0, 0, 0, 0, 0, 0, parts));
    // Hour 25 and minute 61 do not exist, so the serial is that of midnight on 2024-02-29.
    ASSERT_TRUE(serialOfDay(2024, 2, 29, 25, 61, 0, parts));
    EXPECT_EQ(parts.serial, toVbDate(QDate(2024, 2, 29)).serial);
    // From parts, a year before year 1 is accepted, here 44 BC, even though text with year 0000 is
    // refused below.
    ASSERT_TRUE(serialOfDay(-44, 3, 15, 12, 0, 0, parts));
    EXPECT_EQ(parts.serial, toVbDate(QDate(-44, 3, 15), QTime(12, 0)).serial);
    // Text is refused for year 0000, a leap day in a non-leap year (1900 among them), a day past
    // the month's end, month or day 00, hour 24, minute or second 60, and a one-digit month.
    for (const char *bad :
         {"0000-01-01", "2023-02-29", "1900-02-29", "2024-04-31", "2024-00-10", "2024-01-00",
          "2024-01-05 24:00:00", "2024-01-05 12:60", "12:00:60", "24:00", "2024-1-05"}) {
        VbDate out;
        EXPECT_FALSE(parseIsoDateTime(bad, qsizetype(std::strlen(bad)), out)) << bad;
    }
}
