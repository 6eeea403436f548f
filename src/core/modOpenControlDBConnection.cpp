// The master connection: connection strings, the default database, the start-up loop that opens
// the master database and what it records of the connection.

#include "core/modOpenControlDB.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/data/ConnectionString.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/SettingsStore.h"

namespace zentrak {

// Stays -1 until GetDefaultDatabase opens a default database; SaveINIValues copies it into the
// settings row's ProviderIndex.
long glngProviderType = -1;
QString gstrConnectString;
QString gstrDataSource;
QString gstrNDir;

// A function-local static, so every caller shares one set of hooks, made on the first call; each
// routine here checks a hook before calling it.
StartupHooks &startupHooks()
{
    static StartupHooks hooks;
    return hooks;
}

namespace {

// Connection strings: pieces "key=value" joined by ";". A value may be quoted in braces ({...},
// "}}" for "}"), as every value typed by a user is when it holds anything special, or in double or
// single quotes (doubled inside).

struct Piece
{
    int start = 0;      // first character of the key
    int valueStart = 0; // first character after "="
    int valueEnd = 0;   // the ";" that ends the value, or the end of the text
    // False only for a last piece that runs to the end of the text without a ";".
    bool terminated = false;
};

// One pass over the text. Each piece skips leading blanks, then scans its key up to "=" or ";".
// For example, "A=1;B={x;y};C" gives A (value 1, terminated), B (value {x;y}, terminated) and C
// (no "=", empty value at the end, not terminated). A trailing ";" adds no empty piece.
QList<Piece> splitPieces(const QString &s)
{
    QList<Piece> pieces;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        Piece p;
        p.start = i;
        while (p.start < n && s.at(p.start) == QLatin1Char(' '))
            ++p.start;
        int j = p.start;
        while (j < n && s.at(j) != QLatin1Char('=') && s.at(j) != QLatin1Char(';'))
            ++j;
        // A piece with no "=" gets an empty value at its own end, so a bare word never swallows
        // the next piece.
        if (j >= n || s.at(j) == QLatin1Char(';')) {
            p.valueStart = p.valueEnd = j;
            p.terminated = j < n;
            pieces.append(p);
            i = j + 1;
            continue;
        }
        p.valueStart = j + 1;
        qsizetype k = p.valueStart;
        QString quoted; // a bare value leaves k; an unclosed quote runs to the end
        // Steps k past a quoted value first, so a ";" inside braces or quotes does not end the
        // piece.
        readQuotedConnectionValue(s, k, quoted);
        // Any text after the closing quote, up to the next ";", stays part of the raw value.
        while (k < n && s.at(k) != QLatin1Char(';'))
            ++k;
        p.valueEnd = int(k);
        p.terminated = k < n;
        pieces.append(p);
        i = int(k) + 1;
    }
    return pieces;
}

// A value quoted whole loses its quotes; anything else is taken as it stands.
QString unquoteValue(const QString &value)
{
    qsizetype end = 0;
    QString inner;
    // The quotes go only when the quoted part is the whole value. "{a}}b}" gives "a}b", but "{a}
    // b" comes back unchanged because end stops before " b".
    return readQuotedConnectionValue(value, end, inner) && end == value.size() ? inner : value;
}

} // namespace

void setDatabaseLabel(int index, const QString &caption)
{
    // With no hook set, the caption is dropped.
    if (startupHooks().showDatabaseLabel)
        startupHooks().showDatabaseLabel(index, caption);
}

// IDs 1 and 2 differ only in the Jet provider version, and add the password piece only when one is
// given. IDs 3 to 5 always write their user and password keys, even when empty. ID 4 has no
// database key: its Data Source is the server. providerName goes in as it stands, without quoting.
QString ConnectStringFor(long providerID, const QString &database, const QString &password,
                         const QString &server, const QString &userID, const QString &providerName)
{
    switch (providerID) {
    case 1:
    case 2: {
        QString s =
            providerID == 1
                ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;")
                : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;");
        s += QStringLiteral("Data Source=") + quoteConnectionValue(database);
        if (!password.isEmpty())
            s += QStringLiteral(";JET OLEDB:Database Password=") + quoteConnectionValue(password);
        s += QStringLiteral(";Mode=ReadWrite");
        return s;
    }
    case 3:
        return QStringLiteral("UID=") + quoteConnectionValue(userID) + QStringLiteral(";") +
               QStringLiteral("PWD=") + quoteConnectionValue(password) + QStringLiteral(";") +
               QStringLiteral("DRIVER={SQL Server};") + QStringLiteral("SERVER=") +
               quoteConnectionValue(server) + QStringLiteral(";") + QStringLiteral("DATABASE=") +
               quoteConnectionValue(database) + QStringLiteral(";");
    case 4:
        return QStringLiteral("Provider=MSDAORA.1;") + QStringLiteral("Password=") +
               quoteConnectionValue(password) + QStringLiteral(";") + QStringLiteral("User ID=") +
               quoteConnectionValue(userID) + QStringLiteral(";") + QStringLiteral("Data Source=") +
               quoteConnectionValue(server) + QStringLiteral(";") +
               QStringLiteral("Persist Security Info=True");
    case 5:
        return QStringLiteral("DRIVER=") + providerName + QStringLiteral(";") +
               QStringLiteral("SERVER=") + quoteConnectionValue(server) + QStringLiteral(";") +
               QStringLiteral("DATABASE=") + quoteConnectionValue(database) + QStringLiteral(";") +
               QStringLiteral("UID=") + quoteConnectionValue(userID) + QStringLiteral(";") +
               QStringLiteral("PWD=") + quoteConnectionValue(password) + QStringLiteral(";") +
               QStringLiteral("OPTION=") + QStringLiteral("165932");
    default:
        return QString();
    }
}

long BuildConnectString(long lngProviderID, QString &strDatabase, const QString &strPassword,
                        const QString &strServer, const QString &strUserID)
{
    // The caller's strDatabase is overwritten here, so it sees the server name afterwards.
    if (lngProviderID == 4)
        strDatabase = strServer;
    // The driver name is looked up only for ID 5. With no DataProviders row it is empty, which
    // gives "DRIVER=;".
    const QString providerName = lngProviderID == 5 ? GetProviderName(5).str() : QString();
    gstrConnectString = ConnectStringFor(lngProviderID, strDatabase, strPassword, strServer,
                                         strUserID, providerName);
    // The string and provider go into the settings row before the open is tried, so a connection
    // that fails to open is stored all the same. The result is OpenMasterDatabase's, where 0 means
    // opened.
    gtypINIFile.ProviderIndex = short(lngProviderID);
    gtypINIFile.dbConnect = gstrConnectString;
    rtnSaveINIData(1, 0);
    return OpenMasterDatabase();
}

// Keys are passed with their "=", as in "Server=". The match is a case-insensitive prefix of a
// piece. For example, "UID=a;SERVER=db1;" with "Server=" matches the second piece, from lands on
// "d" and the result is "db1". An empty key gives the empty text.
QString ParseDBConnect(const QString &strConnect, const QString &strKey)
{
    try {
        if (strKey.isEmpty())
            return QString();
        const QList<Piece> pieces = splitPieces(strConnect);
        for (const Piece &p : pieces) {
            if (QStringView(strConnect)
                    .mid(p.start, strKey.size())
                    .compare(strKey, Qt::CaseInsensitive) != 0)
                continue;
            const int from = p.start + int(strKey.size());
            // This keeps a key that holds ";" from matching across two pieces. For example,
            // "A=1;B=" against "A=1;B=2;" gives from 6, past the first piece's end at 3.
            if (from > p.valueEnd)
                continue; // the key runs past this piece's value
            // A matching last piece with no ";" after it raises InvalidProcedureCall, which the
            // handler below hands to UnexpectedError.
            if (!p.terminated)
                raiseError(vberr::InvalidProcedureCall); // no ";" after the value
            return unquoteValue(strConnect.mid(from, p.valueEnd - from));
        }
        return QString();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("ParseDBConnect"), e);
    }
}

// The ID is a number, so it is formatted straight into the SQL.
Variant GetProviderName(long lngProviderID)
{
    try {
        auto rs = gdbControlDB.OpenRecordset(QStringLiteral("SELECT * FROM DataProviders ") +
                                             QStringLiteral("WHERE ID = ") +
                                             QString::number(lngProviderID));
        rs->MoveFirst();
        return rs->Fields(QStringLiteral("ProviderName")).Value();
    } catch (const VbError &e) {
        // An ID with no row in DataProviders gives the empty text.
        if (e.number == vberr::NoCurrentRecord)
            return Variant(QString());
        UnexpectedError(QStringLiteral("GetProviderName"), e);
    }
}

// Acts only when exactly one provider is supported, that provider is 1 or 2, and ZentrakDB.mdb is
// found in the program folder. With none supported, NoCurrentRecord ends in a quiet return. With
// two or more, nothing is chosen.
void GetDefaultDatabase()
{
    try {
        auto rs = gdbControlDB.OpenRecordset(QStringLiteral("SELECT ID ") +
                                             QStringLiteral("FROM DataProviders ") +
                                             QStringLiteral("WHERE IsSupported=True"));
        rs->MoveLast();
        if (rs->EOF_())
            raiseError(vberr::NoCurrentRecord);
        if (rs->RecordCount() != 1)
            return;
        const long id = long(rs->Fields(QStringLiteral("ID")).Value().toLong());
        if (id != 1 && id != 2)
            return;
        QString database = findExistingFile(gstrAppPath, QStringLiteral("ZentrakDB.mdb"));
        if (database.isEmpty())
            return;
        // glngProviderType is set only when the open returned 0.
        if (BuildConnectString(id, database, QString(), QString(), QString()) == 0) {
            glngProviderType = id;
            rtnSaveINIData(1, 0);
        }
    } catch (const VbError &e) {
        if (e.number == vberr::NoCurrentRecord)
            return;
        UnexpectedError(QStringLiteral("GetDefaultDatabase"), e);
    }
}

DataSourceKind dataSourceKind(const QString &dataSource)
{
    // The "//" test must come before the "/" test, since a share path also starts with "/". For
    // example, "//srv/d/x.mdb" is a share, "/home/u/x.mdb" is a local file, and "db1" is a server.
    if (dataSource.startsWith(QLatin1String("//")) || dataSource.startsWith(QLatin1String("\\\\")))
        return DataSourceKind::NetworkShare;
    if (dataSource.startsWith(QLatin1Char('/')))
        return DataSourceKind::LocalFile;
    return DataSourceKind::Server;
}

QString dataSourceFolder(const QString &dataSource)
{
    // Takes whichever separator comes later. With neither, lastIndexOf gives -1 and the result is
    // empty. For example, "/data/zen/ZentrakDB.mdb" gives "/data/zen/".
    const int slash = int(std::max(dataSource.lastIndexOf(QLatin1Char('/')),
                                   dataSource.lastIndexOf(QLatin1Char('\\'))));
    return dataSource.left(slash + 1);
}

// First the connection is stored and the SQL dialect set. Then the connection string decides the
// folders and labels: a "Server=" key names a network server; otherwise the "Data Source=" value
// is sorted by dataSourceKind. Label 1 shows the server or the full data source in upper case,
// never the folder.
void SaveINIValues()
{
    try {
        gtypINIFile.dbConnect = gstrConnectString;
        gtypINIFile.ProviderIndex = short(glngProviderType);
        rtnSaveINIData(1, 0);
        SetSQLGlobals();

        QString v = ParseDBConnect(gstrConnectString, QStringLiteral("Server="));
        if (!v.isEmpty()) {
            gstrNDir = v;
            setDatabaseLabel(0, QStringLiteral("Using Network Database"));
        } else {
            v = ParseDBConnect(gstrConnectString, QStringLiteral("Data Source="));
            // An empty data source falls to Server and clears gstrNDir. WriteRegistryKeys then
            // skips it, because it is empty.
            switch (dataSourceKind(v)) {
            case DataSourceKind::LocalFile:
                gstrDataSource = dataSourceFolder(v);
                setDatabaseLabel(0, QStringLiteral("Using Local Database"));
                break;
            case DataSourceKind::NetworkShare:
                gstrNDir = dataSourceFolder(v);
                setDatabaseLabel(0, QStringLiteral("Using Network Database"));
                break;
            case DataSourceKind::Server:
                gstrNDir = v;
                setDatabaseLabel(0, QStringLiteral("Using Network Database"));
                break;
            }
        }
        setDatabaseLabel(1, v.toUpper());
        WriteRegistryKeys(gstrExeName, QStringLiteral("Directories"));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("SaveINIValues"), e);
    }
}

// Writes each folder only when it is not empty and differs from the stored value, so a stored
// folder is never cleared. InvalidProcedureCall from the save skips that key only. Any other error
// goes to UnexpectedError, and the loop moves on to the next key.
void WriteRegistryKeys(const QString &strAppName, const QString &strSection)
{
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("ADIR"), gstrDataSource},
        {QStringLiteral("DDIR"), gstrAppPath},
        {QStringLiteral("NDIR"), gstrNDir},
    };
    for (const auto &[key, value] : values) {
        try {
            if (value.isEmpty())
                continue;
            bool write = false;
            try {
                write = GetSetting(strAppName, strSection, key) != value;
            } catch (const VbError &e) {
                if (e.number != vberr::InvalidProcedureCall)
                    throw;
                write = true; // what cannot be read is stored
            }
            if (write)
                SaveSetting(strAppName, strSection, key, value);
        } catch (const VbError &e) {
            if (e.number == vberr::InvalidProcedureCall)
                continue;
            UnexpectedError(QStringLiteral("WriteRegistryKeys"), e);
        }
    }
}

// Loops until OpenMasterDatabase returns 0. Each failure leads to the set-up window. While no data
// source is chosen, OK asks again and Cancel calls TerminatedByUser(2).
int rtnOpenNetworkDatabase()
{
    try {
        WriteLog(QStringLiteral("Opening Network Database..."));
        for (;;) {
            if (!gstrDataSource.isEmpty()) {
                long opened = OpenMasterDatabase();
                // "Try again" for a server that could not be reached tries the stored connection
                // again, for a server being started; the set-up window would ask for all of it
                // anew, its password too. When that try fails as well, the set-up window follows
                // without another retry box, so that a server that has moved, or a port typed
                // wrongly, can still be changed; leaving it without a change tries the stored
                // connection once more.
                if (opened == dataerr::ConnectionLost)
                    opened = TryMasterDatabaseAgain();
                if (opened == 0)
                    break;
                // With no stored connection string, there is nothing to report as unavailable, so
                // the set-up window opens without this notice.
                if (!gstrConnectString.isEmpty()) {
                    gstrMsg = QStringLiteral("Network Database is not available") +
                              QStringLiteral("\r\n") +
                              QStringLiteral("Please supply the database connection information");
                    gintResponse = MsgBox(gstrMsg, vbOKOnly | vbCritical, gstrMsgTitle);
                }
            }
            if (startupHooks().showDatabaseSetup)
                startupHooks().showDatabaseSetup();
            if (gstrDataSource.isEmpty()) {
                gstrMsg = QStringLiteral("You have not selected a database location") +
                          QStringLiteral("\r\n") +
                          QStringLiteral("Respond 'OK' to try again or 'CANCEL' to exit program");
                gintResponse = MsgBox(gstrMsg, vbOKCancel | vbQuestion, gstrMsgTitle);
                if (gintResponse == vbCancel)
                    TerminatedByUser(2);
            }
        }
        // Runs after a successful open, and before the folder test, because it sets gstrDataSource
        // to the folder of a local file.
        SaveINIValues();
        // The folder texts are compared case-insensitively. A server or share connection leaves
        // gstrDataSource unchanged by SaveINIValues.
        if (gstrDataSource.compare(gstrAppPath, Qt::CaseInsensitive) != 0 &&
            startupHooks().testDatabaseStatus)
            startupHooks().testDatabaseStatus();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("modOpenControlDB:rtnOpenNetworkDatabase"), e);
    }
    // Every path that returns here gives 0.
    return 0;
}

} // namespace zentrak
