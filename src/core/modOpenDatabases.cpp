#include "core/modOpenDatabases.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/DataErrors.h"
#include "platform/forms/MessageBox.h"

#include <QFileInfo>

namespace zentrak {

Connection gcnnMaster;
int gintMasterTimeout = 30;
QString gstrDBUpdated;
std::unique_ptr<Recordset> grsTimeLog;
std::unique_ptr<Recordset> grsMileageLog;
std::unique_ptr<Recordset> grsLunchLog;
std::unique_ptr<Recordset> grsCover;

QString DBUpdatedFromSerial(const QString &serial)
{
    return serial.mid(9, 2) + QLatin1Char('/') + serial.mid(11, 2) + QLatin1Char('/') +
           serial.mid(6, 2);
}

namespace {

// One read transaction for the whole walk: each statement on its own would take and drop the
// file's lock and look for a journal again, some sixty times. The walk only reads, so its
// transaction ends without a commit, whatever stops it.
class ReadTransaction
{
public:
    explicit ReadTransaction(Connection &connection) : m_connection(connection)
    {
        m_connection.BeginTrans();
    }
    ~ReadTransaction()
    {
        try {
            m_connection.RollbackTrans();
        } catch (...) {
            // Nothing was written, and nothing may leave a destructor.
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Connection &m_connection;
};

// Where `connection` reads from, to name it to the user: the file, or the server's database; empty
// when its string says neither.
QString databaseNamed(const Connection &connection)
{
    try {
        const QList<ConnectionPair> pairs = parseConnectionString(connection.ConnectionString());
        const QString file = connectionValue(pairs, QStringLiteral("Data Source"));
        return file.isEmpty() ? connectionValue(pairs, QStringLiteral("Database")) : file;
    } catch (const VbError &) {
        return QString();
    }
}

// A damaged database file can open and fail only where a damaged page is read, in the middle of
// a window's load. Every table and every index is walked here page by page, each page's layout
// checked (the cells in their bounds), so the damage meets the start-up's question (another
// database, or try again) with the file named. The walk decodes no table row, which keeps it a
// small part of the start-up even on years of logs.
void checkDatabaseFile(Connection &connection)
{
    if (connection.isServer())
        return;
    const auto quoted = [](QString name) {
        return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    };
    bool damaged = false;
    try {
        connection.Execute(QStringLiteral("PRAGMA cell_size_check = ON"));
        const ReadTransaction reading(connection);
        QStringList walks;
        auto trees = connection.OpenRecordset(
            QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                           "WHERE rootpage > 0 AND type IN ('table', 'index')"));
        for (; !trees->EOF_(); trees->MoveNext()) {
            const QString name = trees->Fields(1).Value().toString();
            if (trees->Fields(0).Value().toString() == QLatin1String("table")) {
                // The engine counts all rows on the smallest index even where the table is named
                // NOT INDEXED, which leaves the table's own pages unread: counting each row's key
                // walks the table itself, still without decoding a row.
                walks
                    << QStringLiteral("SELECT count(rowid) FROM %1 NOT INDEXED").arg(quoted(name));
                continue;
            }
            // A count of all rows would walk the smallest index whatever index is named: an
            // index is walked through its first column.
            auto columns =
                connection.OpenRecordset(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(name)));
            const QString first =
                columns->EOF_() ? QString() : columns->Fields(2).Value().toString();
            walks << QStringLiteral("SELECT count(%1) FROM %2 INDEXED BY %3")
                         .arg(first.isEmpty() ? QStringLiteral("*") : quoted(first),
                              quoted(trees->Fields(2).Value().toString()), quoted(name));
        }
        trees->Close();
        for (const QString &walk : walks) {
            try {
                connection.OpenRecordset(walk);
            } catch (const VbError &e) {
                // A tree the walk cannot take (an index over part of its table) is no damage.
                if (e.number == vberr::UnrecognizedFormat)
                    throw;
            }
        }
    } catch (const VbError &e) {
        if (e.number != vberr::UnrecognizedFormat)
            throw;
        damaged = true;
    }
    // The later reads go at their usual pace.
    try {
        connection.Execute(QStringLiteral("PRAGMA cell_size_check = OFF"));
    } catch (const VbError &) {
    }
    if (!damaged)
        return;
    raiseDataError(vberr::UnrecognizedFormat, databaseNamed(connection));
}

// A sound database of another program (or an empty one) opens like the program's own, and its
// first read at the main window's load would end the program at every start from then on. The
// tables the main window reads at once are looked for here, so the start-up's question names the
// database and lets another be chosen.
void checkProgramTables(Connection &connection)
{
    static const char *const tables[] = {"TimeLog", "MileageLog", "LunchLog", "Clients",
                                         "Projects"};
    for (const char *table : tables) {
        try {
            connection.OpenRecordset(
                QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(table)));
        } catch (const VbError &e) {
            if (e.number != vberr::TableNotFound)
                throw;
            throw VbError(vberr::TableNotFound,
                          QStringLiteral("'%1' is not a %2 database: it has no table %3.")
                              .arg(databaseNamed(connection), gstrAppTitle, QLatin1String(table)));
        }
    }
}

} // namespace

namespace {

// Opens the master database; a failure is asked about (`ask`) or only logged, and its number
// returned.
long openMasterDatabase(bool ask)
{
    Connection::setLostConnectionHandler(RestoreMasterConnection);
    try {
        WriteLog(QStringLiteral("Opening Master Database"));
        SetSQLGlobals();
        try {
            gcnnMaster.Close();
        } catch (const VbError &) {
        }
        gcnnMaster.Open(gstrConnectString, gintMasterTimeout);
        checkDatabaseFile(gcnnMaster);
        checkProgramTables(gcnnMaster);
        ReadDatabaseVersion();
        WriteLog(QStringLiteral("Opening Database Recordsets"));
        grsTimeLog = std::make_unique<Recordset>();
        grsMileageLog = std::make_unique<Recordset>();
        grsLunchLog = std::make_unique<Recordset>();
        grsCover = std::make_unique<Recordset>();
        // The first access creates the main window and runs its load step.
        setDatabaseLabel(0, QStringLiteral("Server Database Location:"));
        setDatabaseLabel(1, gstrDataSource);
        WriteLog(QStringLiteral("Master Database Opened Sucessfully"));
        return 0;
    } catch (const VbError &e) {
        if (!ask) {
            WriteLog(QStringLiteral("Master Database not opened: ") + e.description);
            return e.number;
        }
        gstrMsg = e.description + QStringLiteral("\r\n") +
                  QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");
        gintResponse = MsgBox(gstrMsg, vbOKCancel | vbExclamation, gstrMsgTitle);
        if (gintResponse == vbCancel)
            TerminatedByUser(2);
        return e.number;
    }
}

} // namespace

long OpenMasterDatabase()
{
    return openMasterDatabase(true);
}

long TryMasterDatabaseAgain()
{
    return openMasterDatabase(false);
}

void ReadDatabaseVersion()
{
    // Every step that fails is passed over: a database without an INIFile row, or with an empty
    // Serial, leaves "//" and the version as it was.
    Recordset rs;
    QString serial;
    try {
        rs.Open(QStringLiteral("SELECT * FROM INIFile"), gcnnMaster, adOpenStatic, adLockReadOnly);
    } catch (const std::exception &) {
    }
    try {
        rs.MoveFirst();
    } catch (const std::exception &) {
    }
    try {
        serial = rs.Fields(QStringLiteral("Serial")).Value().toString();
    } catch (const std::exception &) {
    }
    gstrDBUpdated = DBUpdatedFromSerial(serial);
    try {
        gstrDBVersion = rs.Fields(QStringLiteral("Version")).Value().toString();
    } catch (const std::exception &) {
    }
    try {
        rs.Close();
    } catch (const std::exception &) {
    }
}

namespace {
bool g_restoring = false;
}

bool RestoringMasterConnection()
{
    return g_restoring;
}

void RestoreMasterConnection(const VbError &lost, const std::function<void()> &reconnect)
{
    // The step that found the loss goes on afterwards: the shared message state stays its own.
    const QString message = gstrMsg;
    const int response = gintResponse;
    struct Restoring
    {
        Restoring() { g_restoring = true; }
        ~Restoring() { g_restoring = false; }
    } restoring;
    QString said = lost.description;
    for (;;) {
        WriteLog(QStringLiteral("Master database not answering: ") + said);
        gstrMsg = said + QStringLiteral("\r\n") +
                  QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");
        gintResponse = MsgBox(gstrMsg, vbOKCancel | vbExclamation, gstrMsgTitle);
        if (gintResponse == vbCancel)
            TerminatedByUser(2);
        try {
            reconnect();
            break;
        } catch (const VbError &e) {
            said = e.description;
        }
    }
    WriteLog(QStringLiteral("Master database connected again"));
    gstrMsg = message;
    gintResponse = response;
}

bool MasterDatabaseWritable(QString &problem)
{
    QString file;
    try {
        const QList<ConnectionPair> pairs = parseConnectionString(gstrConnectString);
        if (!connectionValue(pairs, QStringLiteral("Provider"))
                 .startsWith(QLatin1String("Microsoft.Jet"), Qt::CaseInsensitive))
            return true;
        file = connectionValue(pairs, QStringLiteral("Data Source"));
    } catch (const VbError &) {
        return true; // not a string of ours: the write itself will tell
    }
    if (file.isEmpty())
        return true;
    const QFileInfo info(file);
    if (!info.exists()) {
        problem = QStringLiteral("The database file '") + file +
                  QStringLiteral("' can no longer be found.") + QStringLiteral("\r\n") +
                  QStringLiteral("Nothing was saved: put the file back, then save again.");
        WriteLog(QStringLiteral("Master database missing at save: ") + file);
        return false;
    }
    // The owner's write bit as well: the superuser may write a file that its owner made
    // read-only, and that is not what the owner asked for.
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)) {
        problem = QStringLiteral("The database file '") + file + QStringLiteral("' is read-only.") +
                  QStringLiteral("\r\n") +
                  QStringLiteral("Nothing was saved: make the file writable, then save again.");
        WriteLog(QStringLiteral("Master database read-only at save: ") + file);
        return false;
    }
    return true;
}

void CloseMasterDatabase()
{
    try {
        gcnnMaster.Close();
    } catch (const std::exception &) {
    }
}

} // namespace zentrak
