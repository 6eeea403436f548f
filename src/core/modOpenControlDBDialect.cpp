// The SQL dialect of the master database: its kind, derived from the connection string, and the
// rewriting of the program's SQL text for it.

#include "core/modOpenControlDB.h"

#include "core/CommonRoutines.h"
#include "platform/vb/Conversions.h"

namespace zentrak {

short gintDBType = 0;
Variant gvarWildCard;

namespace {

// Positions in the 16-bit arithmetic of the SQL rewriting end at this length.
constexpr int kMaxRewriteLength = 32767;

// SQL rewriting helpers.

QString replaceNoCase(QString text, const QString &find, const QString &with)
{
    return text.replace(find, with, Qt::CaseInsensitive);
}

// Rewrites the concatenations of one SQL text for MySQL/MariaDB, one item at a time.
QString rewriteConcatenations(QString t)
{
    for (;;) {
        // An operator with no "," before it stands in the first select item (as in
        // "SELECT MAX(ID) + 1 AS MaxID"); there it is arithmetic and is left as it is.
        const int firstComma = int(t.indexOf(QLatin1Char(',')));
        if (firstComma < 0)
            break;
        int op = int(t.indexOf(QLatin1Char('+'), firstComma + 1));
        if (op < 0)
            op = int(t.indexOf(QLatin1Char('&'), firstComma + 1));
        if (op < 0)
            break;

        const int itemStart = int(t.lastIndexOf(QLatin1Char(','), op)) + 1;
        const int as = int(t.indexOf(QLatin1String(" as "), op + 1, Qt::CaseInsensitive));
        int itemEnd;
        QString item;
        if (as >= 0) {
            itemEnd = as + 4;
            QString body = t.mid(itemStart, itemEnd - itemStart);
            int lead = 0;
            while (lead < body.size() && body.at(lead) == QLatin1Char(' '))
                ++lead;
            item = QStringLiteral(" concat(") + body.mid(lead);
            item.replace(QLatin1Char('+'), QLatin1Char(','));
            item.replace(QLatin1Char('&'), QLatin1Char(','));
            item = replaceNoCase(item, QStringLiteral(" as "), QStringLiteral(") AS "));
        } else {
            itemEnd = int(t.size());
            item = t.mid(itemStart);
            item.replace(QLatin1Char('+'), QLatin1Char(','));
            item.replace(QLatin1Char('&'), QLatin1Char(','));
            // A quoted piece between two commas (a separator such as ' ') drops out of the list.
            while (item.contains(QLatin1Char('\''))) {
                const int quote = int(item.indexOf(QLatin1Char('\'')));
                const int a = int(item.lastIndexOf(QLatin1Char(','), quote));
                const int b = int(item.indexOf(QLatin1Char(','), quote + 1));
                if (b < 0)
                    break;
                item = item.left(a + 1) + item.mid(b + 1);
            }
        }
        t = t.left(itemStart) + item + t.mid(itemEnd);
        t = replaceNoCase(t, QStringLiteral(" concat(trim ("), QStringLiteral(" trim(concat("));
        t = replaceNoCase(t, QStringLiteral(" concat(trim("), QStringLiteral(" trim(concat("));
    }
    return t;
}

} // namespace

void SetSQLGlobals()
{
    QString v = ParseDBConnect(gstrConnectString, QStringLiteral("provider="));
    if (v.isEmpty())
        v = ParseDBConnect(gstrConnectString, QStringLiteral("driver="));

    if (v.isEmpty()) {
        gintDBType = 1;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.startsWith(QLatin1String("MSDAORA"))) {
        gintDBType = 4;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.startsWith(QLatin1String("Microsoft.Jet"))) {
        gintDBType = 2;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.contains(QLatin1String("MySQL"), Qt::CaseInsensitive)) {
        // The search dialog needs the server's wildcard; MySQL and MariaDB use "%" as well.
        gintDBType = 5;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) == 0) {
        // The SQL Server driver of provider 3: SQL text is sent as written.
        gintDBType = 1;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else {
        UnexpectedError(QStringLiteral("SetSQLGlobals"),
                        VbError(vberr::InvalidProcedureCall,
                                QStringLiteral("Unsupported database provider or driver '") + v +
                                    QStringLiteral("'")));
    }
}

QString CleanSQL(const QString &strSQL)
{
    switch (gintDBType) {
    case 1:
    case 2:
        return strSQL;
    case 4:
    case 5:
        if (strSQL.size() > kMaxRewriteLength)
            UnexpectedError(QStringLiteral("CleanSQL"),
                            VbError(vberr::Overflow, errorText(vberr::Overflow)));
        if (gintDBType == 4) {
            QString t = strSQL;
            t.remove(QLatin1Char('['));
            t.remove(QLatin1Char(']'));
            t.remove(QLatin1Char(';'));
            return t;
        } else {
            QString t = strSQL;
            t.remove(QLatin1Char('['));
            t.remove(QLatin1Char(']'));
            t = replaceNoCase(t, QStringLiteral("true"), QStringLiteral("-1"));
            t = replaceNoCase(t, QStringLiteral("false"), QStringLiteral("0"));
            return rewriteConcatenations(t);
        }
    default:
        return QString();
    }
}

} // namespace zentrak
