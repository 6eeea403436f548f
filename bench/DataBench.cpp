// Reading the three logs into recordsets, as the main window does, against the same SQL read
// through the bare engine APIs: the SQLCipher C API for a database file, and on MariaDB (where the
// private test server's environment is set, see tools/mariadb-test-server) plain ODBC, with Qt SQL
// as a second reference. Each row prints the medians of paired runs and the median ratio of the
// pairs (program / floor).
//
// Then the peak memory of a process that holds the three logs read, the program's way and the bare
// way, each in a fresh process of its own (this executable started again), as the largest resident
// size the kernel saw (VmHWM), whole and above what the process held before reading.
//
//   bench_data [--years 1,5,10] [--runs N] [--no-server] [--no-memory]
//   bench_data --make YEARS DIR     (only writes a dataset's program folder into DIR)

#include "BareSqlite.h"
#include "BenchData.h"
#include "Paired.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <variant>
#include <vector>

using namespace zentrak;
using namespace zentrak::bench;

namespace {

double consume(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::String:
        return double(v.toString().size());
    case Variant::Type::Empty:
    case Variant::Type::Null:
        return 0;
    default:
        return v.toDouble();
    }
}

volatile double g_sink = 0;

// ---- the program's way ----

struct ProgramLogs
{
    std::unique_ptr<Recordset> logs[3];
};

// Opens a log as the main window does and visits every field of every row.
double readWithProgram(Connection &cn, const char *sql, std::unique_ptr<Recordset> *keep = nullptr)
{
    auto rs = std::make_unique<Recordset>();
    rs->Open(QLatin1String(sql), cn, adOpenKeyset, adLockOptimistic);
    double sum = 0;
    const int n = rs->FieldCount();
    for (; !rs->EOF_(); rs->MoveNext()) {
        for (int i = 0; i < n; ++i)
            sum += consume(rs->Fields(i).Value());
    }
    if (keep)
        *keep = std::move(rs);
    return sum;
}

// ---- plain ODBC ----

struct OdbcTarget
{
    QString programString; // as the program's settings would hold it
    QString odbcString;    // what the driver manager gets
};

bool serverConfigured()
{
    for (const char *name :
         {"ZENTRAK_TEST_MARIADB_SERVER", "ZENTRAK_TEST_MARIADB_PORT", "ZENTRAK_TEST_MARIADB_USER",
          "ZENTRAK_TEST_MARIADB_PASSWORD", "ODBCSYSINI"}) {
        if (qEnvironmentVariableIsEmpty(name))
            return false;
    }
    return true;
}

OdbcTarget serverTarget()
{
    const QString server = qEnvironmentVariable("ZENTRAK_TEST_MARIADB_SERVER");
    const QString port = qEnvironmentVariable("ZENTRAK_TEST_MARIADB_PORT");
    const QString user = qEnvironmentVariable("ZENTRAK_TEST_MARIADB_USER");
    const QString password = qEnvironmentVariable("ZENTRAK_TEST_MARIADB_PASSWORD");
    const QString rest = QStringLiteral(";DATABASE=zentrak_scratch;UID=%1;PWD=%2;OPTION=165928")
                             .arg(quoteConnectionValue(user), quoteConnectionValue(password));
    return {
        QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=") +
            quoteConnectionValue(server + QLatin1Char(':') + port) + rest,
        QStringLiteral("DRIVER={MariaDB ODBC MySQL Driver};SERVER=%1;PORT=%2").arg(server, port) +
            rest};
}

class BareOdbc
{
public:
    explicit BareOdbc(const QString &connectionString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const QByteArray s = connectionString.toUtf8();
        const SQLRETURN rc = SQLDriverConnect(
            m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(s.constData())),
            SQLSMALLINT(s.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
            throw std::runtime_error("plain ODBC cannot connect");
    }
    ~BareOdbc()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    int read(const char *sql, std::vector<BareCell> &cells) const
    {
        SQLHSTMT h = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h);
        if (!SQL_SUCCEEDED(
                SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS)))
            throw std::runtime_error("plain ODBC query failed");
        SQLSMALLINT n = 0;
        SQLNumResultCols(h, &n);
        std::vector<SQLSMALLINT> types(std::size_t(n), 0);
        for (SQLSMALLINT i = 0; i < n; ++i) {
            SQLULEN size = 0;
            SQLSMALLINT digits = 0, nullable = 0, nameLen = 0;
            SQLCHAR name[128];
            SQLDescribeCol(h, SQLUSMALLINT(i + 1), name, sizeof(name), &nameLen, &types[i], &size,
                           &digits, &nullable);
        }
        while (SQL_SUCCEEDED(SQLFetch(h))) {
            for (SQLSMALLINT i = 0; i < n; ++i)
                cells.push_back(cell(h, SQLUSMALLINT(i + 1), types[i]));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        return n;
    }

private:
    // Numbers as numbers, dates and times packed into one integer, text as text.
    static BareCell cell(SQLHSTMT h, SQLUSMALLINT i, SQLSMALLINT type)
    {
        SQLLEN ind = 0;
        switch (type) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT: {
            SQLBIGINT v = 0;
            SQLGetData(h, i, SQL_C_SBIGINT, &v, 0, &ind);
            return ind == SQL_NULL_DATA ? BareCell() : BareCell(qint64(v));
        }
        case SQL_DECIMAL:
        case SQL_NUMERIC:
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            SQLGetData(h, i, SQL_C_DOUBLE, &v, 0, &ind);
            return ind == SQL_NULL_DATA ? BareCell() : BareCell(v);
        }
        case SQL_TYPE_DATE: {
            SQL_DATE_STRUCT d{};
            SQLGetData(h, i, SQL_C_TYPE_DATE, &d, sizeof(d), &ind);
            return ind == SQL_NULL_DATA ? BareCell()
                                        : BareCell(qint64(d.year) * 10000 + d.month * 100 + d.day);
        }
        case SQL_TYPE_TIME: {
            SQL_TIME_STRUCT t{};
            SQLGetData(h, i, SQL_C_TYPE_TIME, &t, sizeof(t), &ind);
            return ind == SQL_NULL_DATA
                       ? BareCell()
                       : BareCell(qint64(t.hour) * 10000 + t.minute * 100 + t.second);
        }
        default: {
            SQLWCHAR buf[512];
            SQLGetData(h, i, SQL_C_WCHAR, buf, sizeof(buf), &ind);
            if (ind == SQL_NULL_DATA)
                return BareCell();
            const qsizetype chars =
                std::min<qsizetype>(ind / qsizetype(sizeof(SQLWCHAR)), qsizetype(511));
            return BareCell(QString::fromUtf16(reinterpret_cast<const char16_t *>(buf), chars));
        }
        }
    }

    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
};

double readWithQtSql(QSqlDatabase &db, const char *sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(sql)))
        throw std::runtime_error(q.lastError().text().toStdString());
    std::vector<QVariant> cells;
    const int n = q.record().count();
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            cells.push_back(q.value(i));
    }
    double sum = 0;
    for (const QVariant &v : cells)
        sum += v.typeId() == QMetaType::QString ? double(v.toString().size()) : v.toDouble();
    return sum;
}

// ---- the cases ----

void describe(const Dataset &d)
{
    std::printf("%2d years (%s to %s): %d time entries, %d trips, %d meals\n", d.years,
                qPrintable(d.first.toString(Qt::ISODate)), qPrintable(d.last.toString(Qt::ISODate)),
                d.entries, d.trips, d.meals);
}

// One log read the program's way and by a bare reader (the C API or plain ODBC), in pairs.
template <typename Bare> Paired pairLog(int runs, Connection &cn, const Bare &bare, const char *sql)
{
    return pairRuns(
        runs, [&] { g_sink = g_sink + readWithProgram(cn, sql); },
        [&] {
            std::vector<BareCell> cells;
            bare.read(sql, cells);
            g_sink = g_sink + visit(cells);
        });
}

void fileCases(const std::vector<Dataset> &sets, int runs)
{
    printHeader("Reading a log into a recordset: database file against the SQLCipher C API");
    for (const Dataset &d : sets) {
        Connection cn;
        cn.Open(d.connectString);
        BareFile bare(d.masterFile);
        for (int log = 0; log < 3; ++log) {
            const char *sql = kLogQueries[log];
            const Paired p = pairLog(runs, cn, bare, sql);
            printRow(std::to_string(d.years) + " years, " + kLogNames[log] + " log", p);
        }
        const Paired all = pairRuns(
            runs,
            [&] {
                for (const char *sql : kLogQueries)
                    g_sink = g_sink + readWithProgram(cn, sql);
            },
            [&] {
                for (const char *sql : kLogQueries) {
                    std::vector<BareCell> cells;
                    bare.read(sql, cells);
                    g_sink = g_sink + visit(cells);
                }
            });
        printRow(std::to_string(d.years) + " years, three logs", all);
        cn.Close();
    }
}

void serverCases(const std::vector<int> &years, int runs)
{
    if (!serverConfigured()) {
        std::printf("\nMariaDB: skipped (the environment of tools/mariadb-test-server is not set: "
                    "source it and call mariadb_test_start first)\n");
        return;
    }
    const OdbcTarget target = serverTarget();
    Connection cn;
    cn.Open(target.programString);
    const char *const tables[] = {"TimeLog", "MileageLog", "LunchLog", "Clients", "Projects"};
    for (const char *t : tables) {
        cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        cn.Execute(QStringLiteral("CREATE TABLE %1 LIKE zentrak.%1").arg(QLatin1String(t)));
    }
    BareOdbc bare(target.odbcString);
    QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench"));
    qt.setDatabaseName(target.odbcString);
    const bool haveQt = qt.open();

    printHeader("Reading a log into a recordset: MariaDB against plain ODBC (and against Qt SQL)");
    for (int y : years) {
        for (const char *t : tables)
            cn.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        Dataset d;
        fillDataset(cn, y, d);
        for (int log = 0; log < 3; ++log) {
            const char *sql = kLogQueries[log];
            const Paired p = pairLog(runs, cn, bare, sql);
            printRow(std::to_string(y) + " years, " + kLogNames[log] + " log", p);
            if (haveQt)
                printRow(std::to_string(y) + " years, " + kLogNames[log] + " log, Qt SQL",
                         pairRuns(
                             runs, [&] { g_sink = g_sink + readWithProgram(cn, sql); },
                             [&] { g_sink = g_sink + readWithQtSql(qt, sql); }));
        }
    }
    for (const char *t : tables)
        cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    cn.Close();
    qt.close();
}

// ---- peak memory ----

// In a fresh process: reads the three logs and keeps them, then prints the high-water marks.
int holdLogs(const QString &how, const QString &file)
{
    // The engine and the toolkit are loaded, as a program that shows its logs has them.
    const QString connectString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    Connection cn;
    cn.Open(connectString);
    BareFile bare(file);
    {
        std::vector<BareCell> warm;
        bare.read("SELECT * FROM Clients", warm);
    }
    {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Clients"), cn);
    }
    const long before = statusKib("VmHWM:");
    ProgramLogs program;
    std::vector<BareCell> bareLogs[3];
    for (int log = 0; log < 3; ++log) {
        if (how == QLatin1String("program"))
            g_sink = g_sink + readWithProgram(cn, kLogQueries[log], &program.logs[log]);
        else
            bare.read(kLogQueries[log], bareLogs[log]);
    }
    std::printf("%ld %ld\n", before, statusKib("VmHWM:"));
    return 0;
}

void memoryCases(const std::vector<Dataset> &sets, int runs)
{
    std::printf("\nPeak memory holding the three logs read (KiB, medians of %d fresh processes "
                "each)\n%-12s %10s %10s %8s %12s %12s %8s\n",
                runs, "case", "program", "floor", "ratio", "program +", "floor +", "ratio +");
    const QString self = QCoreApplication::applicationFilePath();
    for (const Dataset &d : sets) {
        std::vector<double> peak[2], growth[2];
        for (int r = 0; r < runs; ++r) {
            for (int k = 0; k < 2; ++k) {
                QProcess child;
                child.start(self, {QStringLiteral("--hold"),
                                   k == 0 ? QStringLiteral("program") : QStringLiteral("floor"),
                                   d.masterFile});
                child.waitForFinished(120000);
                const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
                if (out.size() != 2)
                    throw std::runtime_error("the memory child failed");
                const double before = out[0].toDouble(), after = out[1].toDouble();
                peak[k].push_back(after);
                growth[k].push_back(after - before);
            }
        }
        const double pp = median(peak[0]), fp = median(peak[1]);
        const double pg = median(growth[0]), fg = median(growth[1]);
        std::printf("%2d years    %10.0f %10.0f %8.2f %12.0f %12.0f %8.2f\n", d.years, pp, fp,
                    fp > 0 ? pp / fp : 0, pg, fg, fg > 0 ? pg / fg : 0);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--hold"))
        return holdLogs(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--make")) {
        QDir().mkpath(args[3]);
        describe(makeDataset(args[3], args[2].toInt()));
        return 0;
    }

    std::vector<int> years{1, 5, 10};
    int runs = 15;
    bool server = true, memory = true;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--years") && i + 1 < args.size())
            years = parseYears(args[++i]);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-server"))
            server = false;
        else if (args[i] == QLatin1String("--no-memory"))
            memory = false;
    }

    QTemporaryDir dir;
    std::vector<Dataset> sets;
    for (int y : years) {
        const QString folder = dir.filePath(QStringLiteral("y%1").arg(y));
        QDir().mkpath(folder);
        sets.push_back(makeDataset(folder, y));
        describe(sets.back());
    }
    fileCases(sets, runs);
    if (memory)
        memoryCases(sets, 5);
    if (server)
        serverCases(years, runs);
    return 0;
}
