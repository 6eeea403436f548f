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
// On MariaDB also the saves of a record window, new, changed and deleted rows, with the statements
// each sends, against plain ODBC sending each write as one statement.
//
//   bench_data [--years 1,5,10] [--runs N] [--no-server] [--no-memory] [--no-writes]
//   bench_data --writes-only [--runs N]     (only the saves on MariaDB)
//   bench_data --make YEARS DIR     (only writes a dataset's program folder into DIR)

#include "BareSqlite.h"
#include "BenchData.h"
#include "Paired.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QCoreApplication>
#include <QDate>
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

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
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

// Each timed run adds its result here. The store is volatile, so it cannot be dropped, and the
// reads feeding it are not optimized away.
volatile double g_sink = 0;

// ---- the program's way ----

struct ProgramLogs
{
    // Held by the memory child, so the recordsets stay alive until the peak is printed and their
    // rows count in it.
    std::unique_ptr<Recordset> logs[3];
};

// Opens a log as the main window does and visits every field of every row.
double readWithProgram(Connection &cn, const char *sql, std::unique_ptr<Recordset> *keep = nullptr)
{
    // Without keep, the recordset is destroyed on return, inside the timed run, so closing it is
    // part of the measurement. With keep, it is moved out and outlives the call.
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

// All five variables must be non-empty; if any one is empty, the server cases are skipped.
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

// Builds two strings for the same server. The program form puts host:port in one quoted SERVER
// value; the ODBC form passes SERVER and PORT separately. With server db and port 3307, these are
// SERVER= plus the quoted "db:3307", and SERVER=db;PORT=3307. Both share the scratch database, the
// quoted user and password, and the same OPTION value.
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

// Owns one ODBC environment and one connection for its lifetime. Each statement gets its own
// handle, which is freed before the call returns.
class BareOdbc
{
public:
    explicit BareOdbc(const QString &connectionString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // ODBC 3 behaviour is requested on the environment before the connection handle is
        // allocated from it.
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

    // A statement that returns no rows, sent as text: one round trip.
    void exec(const QByteArray &sql) const
    {
        // SQL_NO_DATA is accepted because in ODBC 3 an UPDATE or DELETE that matches no rows
        // returns it.
        SQLHSTMT h = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h);
        const SQLRETURN rc = SQLExecDirect(
            h, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.constData())), SQL_NTS);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw std::runtime_error("plain ODBC statement failed");
    }

    // Follows the same contract as BareFile::read, so pairLog can take either one. It appends n
    // cells per row in column order and returns the column count.
    int read(const char *sql, std::vector<BareCell> &cells) const
    {
        SQLHSTMT h = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h);
        if (!SQL_SUCCEEDED(
                SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS)))
            throw std::runtime_error("plain ODBC query failed");
        SQLSMALLINT n = 0;
        SQLNumResultCols(h, &n);
        // types is indexed from 0, while ODBC numbers columns from 1, hence the i + 1 in the
        // calls.
        std::vector<SQLSMALLINT> types(std::size_t(n), 0);
        for (SQLSMALLINT i = 0; i < n; ++i) {
            SQLULEN size = 0;
            SQLSMALLINT digits = 0, nullable = 0, nameLen = 0;
            SQLCHAR name[128];
            SQLDescribeCol(h, SQLUSMALLINT(i + 1), name, sizeof(name), &nameLen, &types[i], &size,
                           &digits, &nullable);
        }
        // Each cell is fetched with SQLGetData using the column's described type.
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
        // Dates are packed as YYYYMMDD, so 2024-03-05 becomes 20240305. Times are packed as
        // HHMMSS, so 08:35:00 becomes 83500.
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
            // Text is read as UTF-16 in a single SQLGetData call into 512 units. ind is a length
            // in bytes, so it is divided by the unit size, and the result is capped at 511 because
            // the driver keeps one unit for the terminator. A 40-byte value gives 20 characters;
            // longer values are cut.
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
    // Forward-only, so the rows are not cached for scrolling back. All values are collected before
    // they are summed, so the cells are held as a reader would hold them.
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
    // The first lambda is the program side and the second the bare side. The bare side builds a
    // fresh cell vector each run, so allocating and freeing it is timed too.
    return pairRuns(
        runs, [&] { g_sink = g_sink + readWithProgram(cn, sql); },
        [&] {
            std::vector<BareCell> cells;
            bare.read(sql, cells);
            g_sink = g_sink + visit(cells);
        });
}

// For each dataset, one program connection and one BareFile read the same master file. Each log is
// paired on its own, then all three logs are paired in a single run.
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
        // Each side reads the three logs back to back, so per-log setup is included once per log.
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

// ---- saves on the server ----

// The statements the server has been sent on the program's connection (its session's Questions,
// which count every statement run and no prepare), less those of the asking itself.
class StatementCount
{
public:
    // Asks twice and keeps the difference as the cost of asking itself. If the first call returns
    // 100 and the second 101, m_asking is 1.
    explicit StatementCount(Connection &cn) : m_cn(cn)
    {
        const long a = questions();
        m_asking = questions() - a;
    }
    long questions()
    {
        // SHOW STATUS returns a name and a value column; Fields(1) is the value.
        return m_cn.OpenRecordset(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"))
            ->Fields(1)
            .Value()
            .toLong();
    }
    // For example, if before was 200 and questions() now returns 261, with m_asking 1, this gives
    // 60.
    long since(long before) { return questions() - before - m_asking; }

private:
    Connection &m_cn;
    long m_asking = 0;
};

// Saves as a record window makes them, through a recordset open on its table (a new row, a
// changed row, a deleted row; a meal's key made by the server, a client's chosen by the program),
// against the same writes sent by plain ODBC as one statement each, in autocommit. Each run
// saves a batch of rows of each kind; the rows print time and statements per save.
void writeCases(Connection &cn, const BareOdbc &bare, int runs)
{
    // Every time and statement count is divided by this batch size to give figures per save.
    constexpr int batch = 20;
    StatementCount count(cn);
    struct Kind
    {
        const char *name = nullptr;
        // Per-run samples: pw and fw hold program and floor wall ms per save, pc and fc hold CPU
        // ms per save, and rw and rc hold program/floor ratios.
        std::vector<double> pw, fw, pc, fc, rw, rc;
        long statements = 0, saves = 0;
    };
    Kind kinds[6];
    const char *const names[6] = {"new meal",   "changed meal",   "deleted meal",
                                  "new client", "changed client", "deleted client"};
    for (int k = 0; k < 6; ++k)
        kinds[k].name = names[k];
    // Program clients are numbered from 1000001, inside the recordset's ID >= 1000000 filter.
    // Floor clients are numbered from 2000001, so the two sides never reuse an ID.
    long nextClient = 1000000, nextBare = 2000000, round = 0;
    // Opens both recordsets anew on every call. The meal filter matches only the 'Bench' rows this
    // side writes. The six steps run in order, so the change and delete steps walk the rows that
    // are present once the new rows are saved.
    const auto program = [&](std::array<Clocks, 6> &t, bool counted) {
        // round goes into the changed values (Cafe 2, then Cafe 3, and so on), so each run writes
        // a value different from the one already stored.
        ++round;
        auto meals = cn.OpenRecordset(
            QStringLiteral("SELECT * FROM LunchLog WHERE MealPurpose LIKE 'Bench %'"), {},
            adOpenKeyset, adLockOptimistic);
        auto clients = cn.OpenRecordset(QStringLiteral("SELECT * FROM Clients WHERE ID >= ?"),
                                        {Variant(1000000)}, adOpenKeyset, adLockOptimistic);
        const std::function<void()> steps[6] = {
            [&] {
                for (int i = 0; i < batch; ++i) {
                    meals->AddNew();
                    meals->Fields(QStringLiteral("Date")) = Variant(QDate(2026, 3, 2));
                    meals->Fields(QStringLiteral("MealPurpose")) =
                        QStringLiteral("Bench %1").arg(i);
                    meals->Fields(QStringLiteral("LunchPlace")) = QStringLiteral("Diner");
                    meals->Fields(QStringLiteral("Lunch$")) = Variant(12.5);
                    meals->Update();
                }
            },
            [&] {
                for (meals->MoveFirst(); !meals->EOF_(); meals->MoveNext()) {
                    meals->Fields(QStringLiteral("LunchPlace")) =
                        QStringLiteral("Cafe %1").arg(round);
                    meals->Update();
                }
            },
            [&] {
                for (meals->MoveFirst(); !meals->EOF_(); meals->MoveNext())
                    meals->Delete();
            },
            [&] {
                for (int i = 0; i < batch; ++i) {
                    clients->AddNew();
                    clients->Fields(QStringLiteral("ID")) = Variant(++nextClient);
                    clients->Fields(QStringLiteral("IsActive")) = Variant(short(-1));
                    clients->Fields(QStringLiteral("ClientName")) =
                        QStringLiteral("Bench %1").arg(i);
                    clients->Fields(QStringLiteral("City")) = QStringLiteral("Springfield");
                    clients->Update();
                }
            },
            [&] {
                for (clients->MoveFirst(); !clients->EOF_(); clients->MoveNext()) {
                    clients->Fields(QStringLiteral("City")) = QStringLiteral("Town %1").arg(round);
                    clients->Update();
                }
            },
            [&] {
                for (clients->MoveFirst(); !clients->EOF_(); clients->MoveNext())
                    clients->Delete();
            },
        };
        // questions() is asked just before each step. Only counted calls add to the totals, so the
        // warm-up's statements are left out.
        for (int k = 0; k < 6; ++k) {
            const long before = count.questions();
            t[std::size_t(k)] = timeOnce(steps[k]);
            if (counted) {
                kinds[k].statements += count.since(before);
                kinds[k].saves += batch;
            }
        }
    };
    // Sends the same six writes as plain SQL text, one exec per row. Its rows are tagged 'Floor
    // i', so its updates and deletes find exactly what it inserted.
    const auto floor = [&](std::array<Clocks, 6> &t) {
        // first is taken before the inserts advance nextBare. With nextBare 2000000, the inserts
        // create 2000001 to 2000020, and the update and delete steps target first + 0 to first +
        // 19.
        const long first = nextBare + 1;
        const auto each = [&](auto &&make) {
            for (int i = 0; i < batch; ++i)
                bare.exec(make(i));
        };
        const std::function<void()> steps[6] = {
            [&] {
                each([](int i) {
                    return QByteArray("INSERT INTO LunchLog (`Date`, MealPurpose, LunchPlace, "
                                      "`Lunch$`) VALUES ('2026-03-02', 'Floor ") +
                           QByteArray::number(i) + "', 'Diner', 12.5)";
                });
            },
            [&] {
                each([&](int i) {
                    return "UPDATE LunchLog SET LunchPlace = 'Cafe " + QByteArray::number(round) +
                           "' WHERE MealPurpose = 'Floor " + QByteArray::number(i) + "'";
                });
            },
            [&] {
                each([](int i) {
                    return "DELETE FROM LunchLog WHERE MealPurpose = 'Floor " +
                           QByteArray::number(i) + "'";
                });
            },
            [&] {
                each([&](int i) {
                    return "INSERT INTO Clients (ID, IsActive, ClientName, City) VALUES (" +
                           QByteArray::number(++nextBare) + ", -1, 'Floor " +
                           QByteArray::number(i) + "', 'Springfield')";
                });
            },
            [&] {
                each([&](int i) {
                    return "UPDATE Clients SET City = 'Town " + QByteArray::number(round) +
                           "' WHERE ID = " + QByteArray::number(first + i);
                });
            },
            [&] {
                each([&](int i) {
                    return "DELETE FROM Clients WHERE ID = " + QByteArray::number(first + i);
                });
            },
        };
        for (int k = 0; k < 6; ++k)
            t[std::size_t(k)] = timeOnce(steps[k]);
    };
    std::array<Clocks, 6> a{}, b{};
    program(a, false); // warm-up: the statements the engine keeps are prepared
    // The floor side also runs once outside the measured runs, matching the program's warm-up.
    floor(b);
    // Which side goes first alternates: run 0 is program then floor, run 1 is floor then program,
    // so neither side always runs on a warmer server.
    for (int r = 0; r < runs; ++r) {
        if (r % 2 == 0) {
            program(a, true);
            floor(b);
        } else {
            floor(b);
            program(a, true);
        }
        for (int k = 0; k < 6; ++k) {
            Kind &kind = kinds[k];
            const Clocks &p = a[std::size_t(k)], &f = b[std::size_t(k)];
            kind.pw.push_back(p.wallMs / batch);
            kind.fw.push_back(f.wallMs / batch);
            kind.pc.push_back(p.cpuMs / batch);
            kind.fc.push_back(f.cpuMs / batch);
            // A floor time of 0 records a ratio of 0 instead of dividing by zero.
            kind.rw.push_back(f.wallMs > 0 ? p.wallMs / f.wallMs : 0);
            kind.rc.push_back(f.cpuMs > 0 ? p.cpuMs / f.cpuMs : 0);
        }
    }
    std::printf("\nSaves on MariaDB through a recordset, per save (batches of %d), against plain "
                "ODBC sending each write as one statement\n%-16s %5s %11s %11s %8s %15s %8s "
                "%11s\n",
                batch, "case", "runs", "program ms", "floor ms", "ratio", "ratio min-max",
                "cpu ratio", "statements");
    for (const Kind &k : kinds) {
        // Statements per save are total statements over total saves: 40 statements over 20 saves
        // prints 2.00.
        std::printf("%-16s %5d %11.3f %11.3f %8.2f %7.2f-%-7.2f %8.2f %11.2f\n", k.name, runs,
                    median(k.pw), median(k.fw), median(k.rw),
                    *std::min_element(k.rw.begin(), k.rw.end()),
                    *std::max_element(k.rw.begin(), k.rw.end()), median(k.rc),
                    k.saves > 0 ? double(k.statements) / double(k.saves) : 0.0);
    }
    std::fflush(stdout);
}

// Recreates the five tables in the scratch database with the zentrak schema's definitions. It then
// runs the saves, then the reads for each span on freshly written rows, and finally drops the
// tables. The Qt SQL reference rows appear only if its connection opens.
void serverCases(const std::vector<int> &years, int runs, bool writes, bool reads)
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
        // Tables left from an earlier run are dropped first, so CREATE TABLE LIKE does not fail.
        cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        cn.Execute(QStringLiteral("CREATE TABLE %1 LIKE zentrak.%1").arg(QLatin1String(t)));
    }
    BareOdbc bare(target.odbcString);
    QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench"));
    qt.setDatabaseName(target.odbcString);
    const bool haveQt = qt.open();

    if (writes) {
        // The tables are emptied so the saves start with no rows.
        for (const char *t : tables)
            cn.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        writeCases(cn, bare, runs);
    }
    if (reads)
        printHeader(
            "Reading a log into a recordset: MariaDB against plain ODBC (and against Qt SQL)");
    // When reads is false, this loops over an empty list and reads nothing.
    for (int y : reads ? years : std::vector<int>{}) {
        // The tables are emptied before each span, because fillDataset expects empty tables.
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
    // Both readers are opened and each reads Clients once, in both modes, so the baseline already
    // includes both libraries loaded and warmed, and the growth is only the logs.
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
    // The high-water mark after warming is the baseline that growth is measured from.
    const long before = statusKib("VmHWM:");
    ProgramLogs program;
    std::vector<BareCell> bareLogs[3];
    // The program mode keeps each recordset in program, and the floor mode keeps the cells in
    // bareLogs. Both live until after the print.
    for (int log = 0; log < 3; ++log) {
        if (how == QLatin1String("program"))
            g_sink = g_sink + readWithProgram(cn, kLogQueries[log], &program.logs[log]);
        else
            bare.read(kLogQueries[log], bareLogs[log]);
    }
    // Prints "before after" on one line, which memoryCases splits on the space.
    std::printf("%ld %ld\n", before, statusKib("VmHWM:"));
    return 0;
}

// For each dataset, runs a fresh child per mode per run and takes medians of the peak and of the
// growth. The ratios are program over floor and print 0 when the floor median is 0.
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
                // Waits at most two minutes. Output that is not exactly two numbers makes the
                // whole case throw.
                child.waitForFinished(120000);
                const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
                if (out.size() != 2)
                    throw std::runtime_error("the memory child failed");
                // Growth is the peak minus the child's own baseline.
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
    // --hold and --make need exactly three arguments after the program name, and they return
    // before the options are parsed.
    if (args.size() == 4 && args[1] == QLatin1String("--hold"))
        return holdLogs(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--make")) {
        QDir().mkpath(args[3]);
        // The span comes from toInt, so a non-number becomes 0, which makeDataset rejects by
        // throwing.
        describe(makeDataset(args[3], args[2].toInt()));
        return 0;
    }

    std::vector<int> years{1, 5, 10};
    int runs = 15;
    bool server = true, memory = true, writes = true, writesOnly = false;
    for (int i = 1; i < args.size(); ++i) {
        // Options that are unknown, or given without their value, are ignored.
        if (args[i] == QLatin1String("--years") && i + 1 < args.size())
            years = parseYears(args[++i]);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-server"))
            server = false;
        else if (args[i] == QLatin1String("--no-memory"))
            memory = false;
        else if (args[i] == QLatin1String("--no-writes"))
            writes = false;
        else if (args[i] == QLatin1String("--writes-only"))
            writesOnly = true;
    }
    // Makes no dataset: the server cases run with no spans, and reads are off.
    if (writesOnly) {
        serverCases({}, runs, true, false);
        return 0;
    }

    // Each span gets its own folder (y1, y5, ...) under a temporary directory, which is removed
    // when dir goes out of scope at exit.
    QTemporaryDir dir;
    std::vector<Dataset> sets;
    for (int y : years) {
        const QString folder = dir.filePath(QStringLiteral("y%1").arg(y));
        QDir().mkpath(folder);
        sets.push_back(makeDataset(folder, y));
        describe(sets.back());
    }
    fileCases(sets, runs);
    // Memory always uses five child processes per mode, whatever --runs says.
    if (memory)
        memoryCases(sets, 5);
    if (server)
        serverCases(years, runs, writes, true);
    return 0;
}
