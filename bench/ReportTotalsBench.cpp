// Two reports from the ten-year dataset to PDF, each beside its floor from the same run:
// - hour totals by day (report 7) over the whole ten years;
// - the weekly sheets with comments for a period (report 12) over the year 2020.
// The floor is what a bare program needs for the same pages: the same SQL through SQLCipher's C
// API (for report 12 also each project's minutes before the year, once per project, and each
// sheet's comment) and a bare QPdfWriter drawing the same texts per page in one font. Each row
// prints the run's ms per page, the share of its own queries, the floor's ms per page and the
// ratio of the run to the floor. The program keeps the project histories it reads while the
// database is unchanged; every run starts without them, so each reads them as a first run does.

#include "BenchData.h"

#include "app/AllocatorThresholds.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "logic/ReportServices.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Pause.h"
#include "reports/modPrintReports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

using namespace zentrak;

namespace {

class SilentBoxes : public MessageBoxService
{
public:
    int show(const QString &, int, const QString &) override { return vbOK; }
};

bench::Dataset g_data;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// ---- The floor ----

// A read-only connection through the C API, one thread, no mutex.
class BareDatabase
{
public:
    explicit BareDatabase(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the dataset");
    }
    ~BareDatabase()
    {
        for (auto &s : m_statements)
            sqlite3_finalize(s.second);
        sqlite3_close(m_db);
    }

    // A cell as the bare program keeps it.
    struct Cell
    {
        int type = SQLITE_NULL;
        double number = 0;
        std::string text;
    };
    using Rows = std::vector<std::vector<Cell>>;

    // Runs the SQL (prepared once and reused) with text and integer parameters; every row is
    // copied into memory.
    Rows query(const QString &sql, const std::vector<std::variant<std::string, qint64>> &params)
    {
        sqlite3_stmt *st = statement(sql);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto *s = std::get_if<std::string>(&params[i]))
                sqlite3_bind_text(st, int(i + 1), s->data(), int(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(st, int(i + 1), std::get<qint64>(params[i]));
        }
        Rows rows;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<Cell> row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                Cell &cell = row[std::size_t(c)];
                cell.type = sqlite3_column_type(st, c);
                if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT)
                    cell.number = sqlite3_column_double(st, c);
                else if (cell.type == SQLITE_TEXT)
                    cell.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                     std::size_t(sqlite3_column_bytes(st, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rows;
    }

private:
    sqlite3_stmt *statement(const QString &sql)
    {
        auto it = m_statements.find(sql);
        if (it != m_statements.end())
            return it->second;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        m_statements.emplace(sql, st);
        return st;
    }

    sqlite3 *m_db = nullptr;
    std::map<QString, sqlite3_stmt *> m_statements;
};

std::string iso(const QDate &d)
{
    return d.toString(Qt::ISODate).toStdString();
}

// "HH:MM:SS" as minutes of the day.
int minutesOf(const std::string &t)
{
    return t.size() < 5 ? 0
                        : (t[0] - '0') * 600 + (t[1] - '0') * 60 + (t[3] - '0') * 10 + (t[4] - '0');
}

// The same texts per page as the run printed, drawn in one font where the run drew them.
double bareDrawing(const DisplayList &list, const QString &file)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(file);
    writer.setResolution(1440);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter p(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(200);
    p.setFont(font);
    for (std::size_t i = 0; i < list.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const DisplayItem &it : list.pages[i].items) {
            if (it.kind == DisplayItem::Kind::Text)
                p.drawText(it.box, Qt::AlignLeft | Qt::AlignTop, it.text);
        }
    }
    p.end();
    return msSince(t);
}

int textsOf(const DisplayList &list)
{
    int n = 0;
    for (const DisplayPage &page : list.pages)
        for (const DisplayItem &it : page.items)
            n += it.kind == DisplayItem::Kind::Text ? 1 : 0;
    return n;
}

// ---- One measured run ----

struct Times
{
    double runMs = 0;       // the program: queries, layout and PDF
    double runQueryMs = 0;  // of which its queries
    double bareQueryMs = 0; // the floor's queries
    double bareDrawMs = 0;  // the floor's drawing
    int pages = 0;
    int texts = 0;

    void add(const Times &o)
    {
        runMs += o.runMs;
        runQueryMs += o.runQueryMs;
        bareQueryMs += o.bareQueryMs;
        bareDrawMs += o.bareDrawMs;
        pages += o.pages;
        texts += o.texts;
    }
};

// Wraps the services that query the database so their time is counted.
class TimedServices
{
public:
    explicit TimedServices(double &ms) : m_saved(reportServices())
    {
        ReportServices &s = reportServices();
        auto timed = [&ms](auto f) {
            return [&ms, f](auto... args) {
                QElapsedTimer t;
                t.start();
                auto r = f(args...);
                ms += msSince(t);
                return r;
            };
        };
        s.GetMinutesWorked = timed(m_saved.GetMinutesWorked);
        s.GetMinutesWithoutProject = timed(m_saved.GetMinutesWithoutProject);
        s.GetComments = timed(m_saved.GetComments);
        s.GetReturnAddress = timed(m_saved.GetReturnAddress);
    }
    ~TimedServices() { reportServices() = m_saved; }

private:
    ReportServices m_saved;
};

// The page and title as the builder sets them for both reports.
void setUpPage(Report &r, const QString &title)
{
    PageSetup &page = r.pageSetup();
    page.leftMargin = page.rightMargin = 1080;
    page.topMargin = 720;
    page.bottomMargin = 360;
    r.control(QStringLiteral("lblReportHeader")).setCaption(title);
}

// The run's PDF file, with its pages and texts counted.
void exportRun(Report &r, const QString &file, Times &t)
{
    PdfExport pdf;
    pdf.setFileName(file);
    pdf.exportReport(r);
    t.pages = r.pageCount();
    t.texts = textsOf(r.displayList());
}

// Report 7 over the whole dataset, as the builder sets it up.
Times hourTotalsByDay(BareDatabase &bare)
{
    Times t;
    const QDate start = g_data.first, end = g_data.last;
    const ReportQuery query = BuildReportQuery(7, start, end);
    const QString file = g_data.programDir + QStringLiteral("report7.pdf");

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Report> r = CreateReportLayout(7);
    r->section(QStringLiteral("DayFooter")).setVisible(true);
    r->section(QStringLiteral("MonthFooter")).setVisible(false);
    r->section(QStringLiteral("YearFooter")).setVisible(false);
    setUpPage(*r, QStringLiteral("Hour Totals by Day"));
    QElapsedTimer q;
    q.start();
    r->dataControl().setSource(OpenReportRows(query));
    t.runQueryMs = msSince(q);
    exportRun(*r, file, t);
    t.runMs = msSince(clock);

    QElapsedTimer b;
    b.start();
    const auto rows = bare.query(query.sql, {iso(start), iso(end)});
    benchmark::DoNotOptimize(rows.size());
    t.bareQueryMs = msSince(b);
    t.bareDrawMs = bareDrawing(r->displayList(), g_data.programDir + QStringLiteral("floor7.pdf"));
    return t;
}

// Report 12 over 2020, as the builder sets it up.
Times weeklySheetsOfAYear(BareDatabase &bare)
{
    Times t;
    QDate start(2020, 1, 1), end(2020, 12, 31);
    AdjustReportDates(12, start, end);
    gdteReportDates[0] = toVbDate(start);
    gdteReportDates[1] = toVbDate(end);
    const ReportQuery query = BuildReportQuery(12, start, end);
    const QString file = g_data.programDir + QStringLiteral("report12.pdf");

    forgetTimeLogHistories();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Report> r = CreateReportLayout(12);
    setUpPage(*r, QStringLiteral("Weekly Time Sheets for a Period"));
    {
        TimedServices timed(t.runQueryMs);
        QElapsedTimer q;
        q.start();
        r->dataControl().setSource(OpenReportRows(query));
        t.runQueryMs += msSince(q);
        exportRun(*r, file, t);
    }
    t.runMs = msSince(clock);

    // The floor's queries: the rows; once per project its minutes before the period; each sheet's
    // comment; the return address.
    QElapsedTimer b;
    b.start();
    const auto rows = bare.query(query.sql, {iso(start), iso(end)});
    QSet<QPair<qint64, qint64>> projects;
    for (const auto &row : rows) // ClientID and ProjectID are the 4th and 11th columns
        projects.insert({qint64(row[3].number), qint64(row[10].number)});
    double minutes = 0;
    for (const auto &p : projects) {
        const auto history =
            bare.query(QStringLiteral("SELECT StartTime, EndTime FROM TimeLog "
                                      "WHERE ClientID = ? AND ProjectID = ? AND [Date] <= ?"),
                       {p.first, p.second, iso(start.addDays(-1))});
        for (const auto &h : history)
            minutes += minutesOf(h[1].text) - minutesOf(h[0].text);
    }
    for (int sheet = 0; sheet < t.pages; ++sheet) {
        const auto comment = bare.query(
            QStringLiteral("SELECT Comment FROM Comments WHERE ProjectID = ? AND CommentDate = ?"),
            {qint64(11 + sheet % 32), iso(start.addDays(6 + 7 * (sheet % 52)))});
        benchmark::DoNotOptimize(comment.size());
    }
    const auto address = bare.query(
        QStringLiteral("SELECT UserAddress, UserCityStZip, Phone, FAX FROM UserInfo"), {});
    benchmark::DoNotOptimize(minutes);
    benchmark::DoNotOptimize(address.size());
    t.bareQueryMs = msSince(b);
    t.bareDrawMs = bareDrawing(r->displayList(), g_data.programDir + QStringLiteral("floor12.pdf"));
    return t;
}

void report(benchmark::State &state, const Times &t, int iterations)
{
    const double n = std::max(1, iterations);
    const double floorMs = t.bareQueryMs + t.bareDrawMs;
    state.counters["pages"] = double(t.pages) / n;
    state.counters["texts_per_page"] = t.pages ? double(t.texts) / t.pages : 0;
    state.counters["ms_per_page"] = t.pages ? t.runMs / t.pages : 0;
    state.counters["query_share_%"] = t.runMs > 0 ? 100.0 * t.runQueryMs / t.runMs : 0;
    state.counters["floor_ms_per_page"] = t.pages ? floorMs / t.pages : 0;
    state.counters["floor_query_ms"] = t.bareQueryMs / n;
    state.counters["floor_draw_ms"] = t.bareDrawMs / n;
    state.counters["ratio_to_floor"] = floorMs > 0 ? t.runMs / floorMs : 0;
}

void run(benchmark::State &state, const std::function<Times(BareDatabase &)> &once)
{
    BareDatabase bare(g_data.masterFile);
    Times all;
    int iterations = 0;
    for (auto _ : state) {
        const Times one = once(bare);
        state.SetIterationTime(one.runMs / 1000.0);
        all.add(one);
        ++iterations;
    }
    report(state, all, iterations);
}

void BM_HourTotalsByDay(benchmark::State &state)
{
    run(state, hourTotalsByDay);
}

void BM_WeeklySheetsOfAYear(benchmark::State &state)
{
    run(state, weeklySheetsOfAYear);
}

QString cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    }
    return QSysInfo::currentCpuArchitecture();
}

} // namespace

int main(int argc, char **argv)
{
    // As the program's own entry does.
    SetAllocatorThresholds();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    g_data = bench::makeTenYearDataset(dir.path());
    std::printf(
        "Dataset: %d clients, %d projects, %d time entries from %s to %s (%.1f s to make)\n",
        g_data.clients, g_data.projects, g_data.entries,
        qPrintable(g_data.first.toString(Qt::ISODate)),
        qPrintable(g_data.last.toString(Qt::ISODate)), double(clock.elapsed()) / 1000.0);
    std::printf("Machine: %s, %d threads, %s\n", qPrintable(cpuModel()),
                QThread::idealThreadCount(), qPrintable(QSysInfo::prettyProductName()));

    gstrAppPath = g_data.programDir;
    gstrExeName = QStringLiteral("Zentrak");
    gstrAppTitle = QStringLiteral("Zentrak");
    gintReportOutput = 2;
    setPauseScale(0.0);
    SilentBoxes boxes;
    setMessageBoxService(&boxes);
    gstrConnectString = g_data.connectString;
    gcnnMaster.Open(gstrConnectString);

    benchmark::RegisterBenchmark("HourTotalsByDay/ten_years", BM_HourTotalsByDay)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WeeklySheetsWithComments/year_2020", BM_WeeklySheetsOfAYear)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    gcnnMaster.Close();
    setMessageBoxService(nullptr);
    return 0;
}
