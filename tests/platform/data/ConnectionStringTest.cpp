/*
 * Checks how connection strings are parsed into key/value pairs and how values are quoted back
 * into them. Keys match in any letter case, and the first of a repeated key wins. Values may be
 * braced, double-quoted or single-quoted, with a doubled closing mark standing for one, while
 * unquoted values are trimmed. quoteConnectionValue and buildConnectionString must quote a value
 * so that parsing returns it whole without adding or replacing any key. Malformed strings raise
 * BadConnectionString.
 */
#include "DataTestSupport.h"

#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"

using namespace zentrak;
using zentrak::test::errorOf;

TEST(ConnectionString, ParsesTheProgramsStringsInAnyLetterCase)
{
    const auto jet = parseConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data "
                       "Source=/data/Zentrak DB.mdb;"
                       "JET OLEDB:Database Password=QordaFim;Mode=ReadWrite"));
    // Five pairs: a blank inside a key or value belongs to it, and the last pair needs no closing
    // semicolon.
    EXPECT_EQ(jet.size(), 5);
    EXPECT_EQ(connectionValue(jet, QStringLiteral("data source")),
              QStringLiteral("/data/Zentrak DB.mdb"));
    EXPECT_EQ(connectionValue(jet, QStringLiteral("Jet OLEDB:Database Password")),
              QStringLiteral("QordaFim"));
    // An absent key reads as empty text.
    EXPECT_EQ(connectionValue(jet, QStringLiteral("missing")), QString());

    const auto odbc = parseConnectionString(
        QStringLiteral("DRIVER={MariaDB ODBC MySQL "
                       "Driver};SERVER=db1;DATABASE=zentrak;UID=me;PWD=;OPTION=165932;"));
    EXPECT_EQ(connectionValue(odbc, QStringLiteral("driver")),
              QStringLiteral("MariaDB ODBC MySQL Driver"));
    // PWD= gives an empty value, yet the key is present. hasConnectionKey tells these two cases
    // apart where connectionValue cannot.
    EXPECT_EQ(connectionValue(odbc, QStringLiteral("PWD")), QString());
    EXPECT_TRUE(hasConnectionKey(odbc, QStringLiteral("pwd")));
    EXPECT_EQ(connectionValue(odbc, QStringLiteral("Option")), QStringLiteral("165932"));
}

TEST(ConnectionString, QuotedValuesKeepTheirText)
{
    struct Case
    {
        const char *text;
        const char *value;
    };
    // Inside braces a doubled } is one brace. Inside quotes a doubled quote is one quote, and ; or
    // = are plain text. Unquoted values lose their outer blanks while braced ones keep them, and a
    // brace that does not open a value is literal.
    const Case cases[] = {
        {"PWD={a;b=c}", "a;b=c"},
        {"PWD={x}}y}", "x}y"},
        {"PWD=\"say \"\"hi\"\";\"", "say \"hi\";"},
        {"PWD='it''s'", "it's"},
        {"PWD=  spaced out  ", "spaced out"},
        {"PWD={  kept  }", "  kept  "},
        {"PWD=a{b}c", "a{b}c"},
    };
    for (const auto &c : cases) {
        const auto pairs = parseConnectionString(QString::fromUtf8(c.text));
        ASSERT_EQ(pairs.size(), 1) << c.text;
        EXPECT_EQ(pairs[0].value, QString::fromUtf8(c.value)) << c.text;
    }
}

TEST(ConnectionString, AQuotedValueCannotAddOrChangeKeys)
{
    const QString attacks[] = {
        QStringLiteral("x;Data Source=/etc/passwd"),
        QStringLiteral("x};Data Source=/etc/passwd;PWD={"),
        QStringLiteral("}}};UID=root"),
        QStringLiteral("\";UID=root;\""),
        QStringLiteral("{abc"),
        QStringLiteral(" padded "),
        QStringLiteral("'quoted'"),
        QStringLiteral("line\nbreak"),
    };
    // Each hostile value is quoted into the password slot between other keys. Parsing must still
    // give exactly four pairs, leave Data Source and Mode untouched, and return the value
    // unchanged, including line breaks and unbalanced braces.
    for (const QString &attack : attacks) {
        const QString s = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                          quoteConnectionValue(QStringLiteral("/db/a.mdb")) +
                          QStringLiteral(";JET OLEDB:Database Password=") +
                          quoteConnectionValue(attack) + QStringLiteral(";Mode=ReadWrite");
        const auto pairs = parseConnectionString(s);
        ASSERT_EQ(pairs.size(), 4) << s.toStdString();
        EXPECT_EQ(connectionValue(pairs, QStringLiteral("Data Source")),
                  QStringLiteral("/db/a.mdb"));
        EXPECT_EQ(connectionValue(pairs, QStringLiteral("JET OLEDB:Database Password")), attack);
        EXPECT_EQ(connectionValue(pairs, QStringLiteral("Mode")), QStringLiteral("ReadWrite"));
    }
    // Plain values stay as the program has always written them.
    EXPECT_EQ(quoteConnectionValue(QStringLiteral("/home/me/Zentrak DB.mdb")),
              QStringLiteral("/home/me/Zentrak DB.mdb"));
    // Only the value that needs it is braced; unbraced, a;b would split into two pairs.
    EXPECT_EQ(buildConnectionString({{QStringLiteral("UID"), QStringLiteral("me")},
                                     {QStringLiteral("PWD"), QStringLiteral("a;b")}}),
              QStringLiteral("UID=me;PWD={a;b}"));
}

TEST(ConnectionString, FirstOfARepeatedKeyWins)
{
    // uid repeats UID because keys ignore case, and the later one does not override the first.
    const auto pairs = parseConnectionString(QStringLiteral("UID=first;uid=second"));
    EXPECT_EQ(connectionValue(pairs, QStringLiteral("UID")), QStringLiteral("first"));
}

TEST(ConnectionString, MalformedStringsAreRefused)
{
    // Each of these raises an error: an unclosed brace, an unclosed quote, text after a closing
    // brace, a pair with no =, and an empty key.
    for (const char *bad :
         {"PWD={never closed", "PWD=\"open", "PWD={a}b;UID=x", "JustText", "=value"}) {
        const VbError e = errorOf([&] { parseConnectionString(QString::fromUtf8(bad)); });
        EXPECT_EQ(e.number, dataerr::BadConnectionString) << bad;
    }
}
