// The weekly time sheet to PDF on one, five and ten years of data: one week, and a year of weekly
// sheets (one run and one file per week, as the chooser makes them), each against its floor in the
// same process, in turns.
//
// The floor of a run is bare code doing the same job: the week's rows through the SQLCipher C API
// with the same SQL, the hours used to date of each project read once per run and summed week by
// week, and a bare QPdfWriter drawing, on as many pages, the same texts in the same places as the
// program's pages hold: in one font (the least a file can embed, and the floor the other report
// benchmarks use), and in the fonts of the program's pages (the same fonts embedded as in the
// program's file). The texts are taken from a run made before the timing, so the floor does no
// layout at all. The program keeps the histories it reads while the database is unchanged; each
// timed run starts without them, so it reads each history once, as the floor does. The one-week
// run is also timed as the builder's PDF output, which keeps a copy of the file in the program
// folder: two files of the same pages, against the floor's pages drawn once and the file copied.
//
// Two more tables compare the sheet's queries alone against bare code through the C API: first the
// data layer alone, with the same statements on both sides (the week's rows, and each project's
// history re-read for every page) read into recordsets with every field visited; then the queries
// as the program makes them (the data layer and the code around it: the report rows, the time
// arithmetic, each history read once per run) against the bare queries of the sheet's floor.
//
// A last table times the weekly sheets with comments for a period (report 12) over the first
// quarter of the last year, every project's week with a comment: short comments that fit their box,
// and comments of 1,500 characters that grow it and run each sheet on over a second page. It has no
// floor of its own: it times the program alone (wall and this thread's processor time, medians, per
// page), to be paired with the same table of another build of the program; with `--comments` it is
// the only table printed, so that whole processes of two builds can be paired too. `--year` does
// the same for the year of weekly sheets: the program alone, with the page faults of a run and the
// process's peak resident size.
//
//   bench_reports [--years 1,5,10] [--runs N] [--queries-only] [--one-week]
//                 [--comments short|long|both] [--year]

#include "BenchData.h"
#include "Paired.h"

#include "app/AllocatorThresholds.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "logic/ReportQueries.h"
#include "logic/ReportServices.h"
#include "platform/data/Recordset.h"
#include "platform/data/SqlText.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "platform/vb/Pause.h"
#include "reports/modPrintReports.h"
#include "reports/rptTimeSheet3.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

using namespace zentrak;
using namespace zentrak::bench;

namespace {

// Answers every message box with OK, showing nothing.
class SilentBoxes : public MessageBoxService
{
public:
    int show(const QString &, int, const QString &) override { return vbOK; }
};

volatile double g_sink = 0;

// ---- the program ----

// One weekly time sheet as the builder makes it, to a PDF file; returns its pages.
int printWeek(const QDate &sunday, const QString &pdfFile, DisplayList *keep = nullptr)
{
    const QDate monday = sunday.addDays(-6);
    gdteReportDates[0] = toVbDate(monday);
    gdteReportDates[1] = toVbDate(sunday);
    rptTimeSheet3 sheet;
    sheet.control(QStringLiteral("lblReportHeader"))
        .setCaption(QStringLiteral("Weekly Time Sheet"));
    sheet.dataControl().setSource(OpenReportRows(BuildReportQuery(3, monday, sunday)));
    PdfExport pdf;
    pdf.setFileName(pdfFile);
    pdf.exportReport(sheet);
    if (keep)
        *keep = sheet.displayList();
    return sheet.pageCount();
}

// The sheet's queries as the program makes them: the week's rows, and the minutes worked to date
// of each of its projects.
void queryWeek(const QDate &sunday)
{
    auto rows = OpenReportRows(BuildReportQuery(3, sunday.addDays(-6), sunday));
    QSet<QPair<long, long>> projects;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        projects.insert({long(rows->field(QStringLiteral("ClientID")).toLong()),
                         long(rows->field(QStringLiteral("ProjectID")).toLong())});
    double minutes = 0;
    for (const auto &p : projects)
        minutes += reportServices().GetMinutesWorked(p.first, p.second, Variant(sunday));
    g_sink = g_sink + minutes;
}

// The same statements through the data layer alone: the rows read into recordsets and every field
// of them visited.
const QString kMinutesSql = QStringLiteral("SELECT Date, StartTime, EndTime From TimeLog WHERE "
                                           "ClientID = ? AND ProjectID = ? AND Date <= ? "
                                           "ORDER BY Date, StartTime");

int minuteOfDay(const Variant &time)
{
    return time.isNull() ? 0 : int(std::lround(time.toDate().serial * 86400.0)) / 60;
}

void queryWeekThroughDataLayer(const QDate &sunday)
{
    const ReportQuery q = BuildReportQuery(3, sunday.addDays(-6), sunday);
    Recordset rows;
    rows.Open(q.sql, gcnnMaster, adOpenStatic, adLockReadOnly, q.params);
    const int client = rows.fieldIndex(QStringLiteral("ClientID"));
    const int project = rows.fieldIndex(QStringLiteral("ProjectID"));
    const int n = rows.FieldCount();
    QSet<QPair<int, int>> projects;
    double sum = 0;
    for (; !rows.EOF_(); rows.MoveNext()) {
        for (int i = 0; i < n; ++i) {
            const Variant v = rows.Fields(i).Value();
            sum += v.isString() ? double(v.toString().size()) : 0.0;
        }
        projects.insert({int(rows.Fields(client).Value().toLong()),
                         int(rows.Fields(project).Value().toLong())});
    }
    for (const auto &p : projects) {
        Recordset history;
        history.Open(kMinutesSql, gcnnMaster, adOpenStatic, adLockReadOnly,
                     {Variant(p.first), Variant(p.second), Variant(sunday)});
        for (; !history.EOF_(); history.MoveNext())
            sum += minuteOfDay(history.Fields(2).Value()) - minuteOfDay(history.Fields(1).Value());
    }
    g_sink = g_sink + sum;
}

// ---- the floor ----

struct Text
{
    QRectF box;
    int flags = 0;
    int font = 0;
    QString text;
};

// What the bare drawing puts on each page of a week's file.
struct WeekPages
{
    QPageLayout layout;
    std::vector<QFont> fonts;
    std::vector<std::vector<Text>> pages;
};

WeekPages textsOf(const DisplayList &list)
{
    WeekPages w;
    const int width = list.landscape ? list.pageHeight : list.pageWidth;
    const int height = list.landscape ? list.pageWidth : list.pageHeight;
    w.layout =
        QPageLayout(QPageSize(QSize(width / 20, height / 20), QString(), QPageSize::FuzzyMatch),
                    list.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                    QPageLayout::Point);
    for (const ReportFont &f : list.fonts) {
        QFont font(f.name == QLatin1String("Courier New") ? QStringLiteral("Liberation Mono")
                   : f.name == QLatin1String("Arial")     ? QStringLiteral("Liberation Sans")
                                                          : QStringLiteral("Liberation Serif"));
        font.setPixelSize(std::max(1, qRound(f.size * 20.0)));
        font.setWeight(QFont::Weight(std::clamp(f.weight, 100, 900)));
        // As the program's pages: unhinted outlines, so the texts take the same widths.
        font.setHintingPreference(QFont::PreferNoHinting);
        w.fonts.push_back(font);
    }
    for (const DisplayPage &page : list.pages) {
        std::vector<Text> texts;
        for (const DisplayItem &it : page.items) {
            if (it.kind != DisplayItem::Kind::Text && it.kind != DisplayItem::Kind::PageCount)
                continue;
            int flags = Qt::AlignTop | Qt::TextDontClip;
            flags |= it.align == TextAlign::Right    ? Qt::AlignRight
                     : it.align == TextAlign::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
            if (it.wrap)
                flags |= Qt::TextWordWrap;
            texts.push_back(
                {QRectF(it.box), flags, std::max(0, it.font),
                 it.kind == DisplayItem::Kind::PageCount ? QStringLiteral("1") : it.text});
        }
        w.pages.push_back(std::move(texts));
    }
    return w;
}

// The texts in the fonts of the program's pages, or all in one font (the cheapest file to write:
// one font to embed).
void drawBare(const WeekPages &w, const QString &file, bool oneFont)
{
    QPdfWriter writer(file);
    writer.setResolution(1440);
    writer.setPageLayout(w.layout);
    QPainter p(&writer);
    QFont single(QStringLiteral("Liberation Sans"));
    single.setPixelSize(200);
    single.setHintingPreference(QFont::PreferNoHinting);
    if (oneFont)
        p.setFont(single);
    for (std::size_t i = 0; i < w.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const Text &t : w.pages[i]) {
            if (!oneFont)
                p.setFont(w.fonts[std::size_t(t.font)]);
            p.drawText(t.box, t.flags, t.text);
        }
    }
}

int minuteOfDay(const unsigned char *hhmmss)
{
    if (!hhmmss)
        return 0;
    return ((hhmmss[0] - '0') * 10 + (hhmmss[1] - '0')) * 60 + (hhmmss[3] - '0') * 10 +
           (hhmmss[4] - '0');
}

class BareSheets
{
public:
    explicit BareSheets(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the dataset");
        m_weekSql = translateSql(BuildReportQuery(3, QDate(2024, 1, 1), QDate(2024, 1, 7)).sql,
                                 SqlDialect{})
                        .toUtf8();
        m_weekStmt = prepare(m_weekSql);
        m_historyStmt = prepare("SELECT Date, StartTime, EndTime FROM TimeLog WHERE ClientID = ? "
                                "AND ProjectID = ? AND Date <= ? ORDER BY Date, StartTime");
    }
    ~BareSheets()
    {
        sqlite3_finalize(m_weekStmt);
        sqlite3_finalize(m_historyStmt);
        sqlite3_close(m_db);
    }

    struct Row
    {
        QString client, project, activity, accountManager, po;
        QByteArray date;
        int clientId = 0, projectId = 0, minutes = 0;
        double credit = 0, projectHours = 0;
    };

    // The week's rows (the same SQL as the sheet).
    std::vector<Row> week(const QDate &sunday)
    {
        const QByteArray from = sunday.addDays(-6).toString(Qt::ISODate).toUtf8();
        const QByteArray to = sunday.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(m_weekStmt, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_weekStmt, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
        std::vector<Row> rows;
        while (sqlite3_step(m_weekStmt) == SQLITE_ROW) {
            Row r;
            r.client = text(m_weekStmt, 0);
            r.project = text(m_weekStmt, 1);
            r.date = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_weekStmt, 2)));
            r.clientId = sqlite3_column_int(m_weekStmt, 3);
            r.minutes = minuteOfDay(sqlite3_column_text(m_weekStmt, 5)) -
                        minuteOfDay(sqlite3_column_text(m_weekStmt, 4));
            r.activity = text(m_weekStmt, 6);
            r.credit = sqlite3_column_double(m_weekStmt, 7);
            r.projectHours = sqlite3_column_double(m_weekStmt, 8);
            r.accountManager = text(m_weekStmt, 9);
            r.projectId = sqlite3_column_int(m_weekStmt, 10);
            r.po = text(m_weekStmt, 11);
            rows.push_back(std::move(r));
        }
        sqlite3_reset(m_weekStmt);
        return rows;
    }

    // A project's entries up to a day: (date, minutes) in date order.
    std::vector<std::pair<QByteArray, int>> history(int client, int project, const QDate &upTo)
    {
        const QByteArray to = upTo.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_int(m_historyStmt, 1, client);
        sqlite3_bind_int(m_historyStmt, 2, project);
        sqlite3_bind_text(m_historyStmt, 3, to.constData(), int(to.size()), SQLITE_TRANSIENT);
        std::vector<std::pair<QByteArray, int>> entries;
        while (sqlite3_step(m_historyStmt) == SQLITE_ROW)
            entries.emplace_back(
                QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_historyStmt, 0))),
                minuteOfDay(sqlite3_column_text(m_historyStmt, 2)) -
                    minuteOfDay(sqlite3_column_text(m_historyStmt, 1)));
        sqlite3_reset(m_historyStmt);
        return entries;
    }

    // The minutes to date summed over a project's whole history, as the program's queries do now.
    double minutesWorked(int client, int project, const QDate &upTo)
    {
        double sum = 0;
        for (const auto &e : history(client, project, upTo))
            sum += e.second;
        return sum;
    }

private:
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return stmt;
    }
    static QString text(sqlite3_stmt *stmt, int i)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    }

    sqlite3 *m_db = nullptr;
    QByteArray m_weekSql;
    sqlite3_stmt *m_weekStmt = nullptr;
    sqlite3_stmt *m_historyStmt = nullptr;
};

// The queries of a run of weekly sheets the bare way: the weeks' rows, each project's history read
// once and summed week by week; `draw` is given each week after its figures.
template <typename Draw>
void bareSheetQueries(BareSheets &bare, const std::vector<QDate> &sundays, Draw &&draw)
{
    std::vector<std::vector<BareSheets::Row>> weeks;
    std::map<std::pair<int, int>, std::vector<std::pair<QByteArray, int>>> histories;
    for (const QDate &sunday : sundays) {
        weeks.push_back(bare.week(sunday));
        for (const auto &r : weeks.back())
            histories[{r.clientId, r.projectId}];
    }
    for (auto &[key, entries] : histories)
        entries = bare.history(key.first, key.second, sundays.back());
    std::map<std::pair<int, int>, std::pair<std::size_t, double>> used; // read so far, minutes
    for (std::size_t w = 0; w < sundays.size(); ++w) {
        const QByteArray upTo = sundays[w].toString(Qt::ISODate).toUtf8();
        double sum = 0;
        for (const auto &r : weeks[w]) {
            const auto key = std::make_pair(r.clientId, r.projectId);
            const auto &entries = histories[key];
            auto &[next, minutes] = used[key];
            while (next < entries.size() && entries[next].first <= upTo)
                minutes += entries[next++].second;
            sum += minutes + r.minutes;
        }
        g_sink = g_sink + sum;
        draw(w);
    }
}

// A run of weekly sheets the bare way: the queries, the pages drawn.
void bareRun(BareSheets &bare, const std::vector<QDate> &sundays,
             const std::vector<WeekPages> &pages, const QString &file, bool oneFont)
{
    bareSheetQueries(bare, sundays, [&](std::size_t w) { drawBare(pages[w], file, oneFont); });
}

// ---- the runs ----

struct Run
{
    const char *name;
    std::vector<QDate> sundays;
};

void sheetCases(const Dataset &d, const std::vector<Run> &cases, int runs)
{
    gstrAppPath = d.programDir;
    gstrConnectString = d.connectString;
    gcnnMaster.Open(gstrConnectString);
    BareSheets bare(d.masterFile);
    const QString programFile = d.programDir + QStringLiteral("sheet.pdf");
    const QString floorFile = d.programDir + QStringLiteral("bare.pdf");

    for (const Run &run : cases) {
        std::vector<WeekPages> pages;
        int pageCount = 0;
        std::size_t texts = 0;
        for (const QDate &sunday : run.sundays) {
            DisplayList list;
            pageCount += printWeek(sunday, programFile, &list);
            pages.push_back(textsOf(list));
            for (const auto &p : pages.back().pages)
                texts += p.size();
        }
        const auto program = [&] {
            forgetTimeLogHistories();
            for (const QDate &sunday : run.sundays)
                printWeek(sunday, programFile);
        };
        const std::string name = std::to_string(d.years) + " years, " + run.name;
        for (const bool oneFont : {true, false}) {
            const Paired p = pairRuns(
                runs, program, [&] { bareRun(bare, run.sundays, pages, floorFile, oneFont); });
            printRow(name + (oneFont ? ", one font" : ", page fonts"), p);
            std::printf("%-40s %d pages, %.1f texts a page: %.2f ms a page (floor %.2f)\n", "",
                        pageCount, pageCount ? double(texts) / pageCount : 0.0,
                        pageCount ? p.programWallMs / pageCount : 0.0,
                        pageCount ? p.floorWallMs / pageCount : 0.0);
        }
        if (run.sundays.size() != 1)
            continue;
        // The builder's PDF output: the sheet also keeps its copy in the program folder, so the
        // run makes two files of the same pages; the floor draws them once and copies the file.
        const QString copyFile = gstrAppPath + gstrExeName + QStringLiteral(".pdf");
        const Paired p = pairRuns(
            runs,
            [&] {
                gintReportOutput = 4;
                program();
                gintReportOutput = 2;
            },
            [&] {
                bareRun(bare, run.sundays, pages, floorFile, false);
                QFile::remove(copyFile);
                QFile::copy(floorFile, copyFile);
            });
        printRow(name + ", PDF output with the copy", p);
    }
    gcnnMaster.Close();
}

// The bare side of the data layer's comparison: the week's rows, then each project's minutes to
// date from its whole history, the statements that queryWeekThroughDataLayer runs.
void bareQueries(BareSheets &bare, const std::vector<QDate> &sundays)
{
    for (const QDate &sunday : sundays) {
        const auto rows = bare.week(sunday);
        QSet<QPair<int, int>> projects;
        double sum = 0;
        for (const auto &r : rows) {
            projects.insert({r.clientId, r.projectId});
            sum += r.client.size() + r.project.size() + r.activity.size();
        }
        for (const auto &pr : projects)
            sum += bare.minutesWorked(pr.first, pr.second, sunday);
        g_sink = g_sink + sum;
    }
}

void queryCases(const Dataset &d, const std::vector<Run> &cases, int runs, bool alone)
{
    gstrConnectString = d.connectString;
    gcnnMaster.Open(gstrConnectString);
    BareSheets bare(d.masterFile);
    for (const Run &run : cases) {
        const Paired p = pairRuns(
            runs,
            [&] {
                forgetTimeLogHistories();
                for (const QDate &sunday : run.sundays) {
                    if (alone)
                        queryWeekThroughDataLayer(sunday);
                    else
                        queryWeek(sunday);
                }
            },
            [&] {
                if (alone)
                    bareQueries(bare, run.sundays);
                else
                    bareSheetQueries(bare, run.sundays, [](std::size_t) {});
            });
        printRow(std::to_string(d.years) + " years, " + run.name, p);
    }
    gcnnMaster.Close();
}

// ---- the weekly sheets with comments ----

// Every project's comment for every week from `firstSunday` to `lastSunday`, of `length`
// characters: words and blanks, as the comments window keeps them.
void writeComments(const QDate &firstSunday, const QDate &lastSunday, int length)
{
    const QString sentence =
        QStringLiteral("Reviewed the week's work with the client and agreed on the next steps. ");
    QString text;
    while (text.size() < length)
        text += sentence;
    text = text.left(length).trimmed();
    std::vector<long> projects;
    Recordset rs;
    rs.Open(QStringLiteral("SELECT ID FROM Projects"), gcnnMaster, adOpenStatic, adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        projects.push_back(rs.Fields(0).Value().toLong());
    rs.Close();
    gcnnMaster.BeginTrans();
    gcnnMaster.Execute(QStringLiteral("DELETE FROM Comments"));
    for (QDate sunday = firstSunday; sunday <= lastSunday; sunday = sunday.addDays(7)) {
        for (const long project : projects)
            gcnnMaster.Execute(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, "
                                              "Comment) VALUES (?, ?, ?)"),
                               {Variant(sunday), Variant(project), Variant(text)});
    }
    gcnnMaster.CommitTrans();
}

// Report 12 over the range as the builder makes it, to a PDF file; returns its pages.
int printSheetsWithComments(QDate start, QDate end, const QString &pdfFile,
                            DisplayList *keep = nullptr)
{
    AdjustReportDates(12, start, end);
    gdteReportDates[0] = toVbDate(start);
    gdteReportDates[1] = toVbDate(end);
    std::unique_ptr<Report> r = CreateReportLayout(12);
    SetReportPage(*r, 12);
    r->control(QStringLiteral("lblReportHeader"))
        .setCaption(QStringLiteral("Weekly Time Sheets for a Period"));
    r->dataControl().setSource(OpenReportRows(BuildReportQuery(12, start, end)));
    PdfExport pdf;
    pdf.setFileName(pdfFile);
    pdf.exportReport(*r);
    if (keep)
        *keep = r->displayList();
    return r->pageCount();
}

void commentCases(const Dataset &d, const QStringList &lengths, int runs)
{
    gstrAppPath = d.programDir;
    gstrConnectString = d.connectString;
    gcnnMaster.Open(gstrConnectString);
    const QDate start(2024, 1, 1), end(2024, 3, 31);
    const QString programFile = d.programDir + QStringLiteral("comments.pdf");
    for (const QString &length : lengths) {
        const int characters = length == QLatin1String("long") ? 1500 : 40;
        writeComments(QDate(2024, 1, 7), QDate(2024, 4, 7), characters);
        const int pageCount = printSheetsWithComments(start, end, programFile);
        std::vector<double> wall, cpu;
        for (int i = 0; i < runs; ++i) {
            const Clocks c = timeOnce([&] {
                forgetTimeLogHistories();
                printSheetsWithComments(start, end, programFile);
            });
            wall.push_back(c.wallMs);
            cpu.push_back(c.cpuMs);
        }
        const double w = median(wall), c = median(cpu);
        std::printf("%d years, a quarter, comments of %4d characters: %d runs, %d pages, "
                    "%.2f ms (processor %.2f ms), %.3f ms a page (processor %.3f ms)\n",
                    d.years, characters, runs, pageCount, w, c, w / pageCount, c / pageCount);
    }
    gcnnMaster.Close();
}

// ---- a year of weekly sheets, the program alone ----

// The page faults this process has taken so far that the kernel met without reading a file: the
// pages the allocator is given afresh.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void yearCases(const Dataset &d, const std::vector<QDate> &sundays, int runs)
{
    gstrAppPath = d.programDir;
    gstrConnectString = d.connectString;
    gcnnMaster.Open(gstrConnectString);
    const QString programFile = d.programDir + QStringLiteral("sheet.pdf");
    int pageCount = 0;
    for (const QDate &sunday : sundays)
        pageCount += printWeek(sunday, programFile);
    std::vector<double> wall, cpu, faults;
    for (int i = 0; i < runs; ++i) {
        const long before = minorFaults();
        const Clocks c = timeOnce([&] {
            forgetTimeLogHistories();
            for (const QDate &sunday : sundays)
                printWeek(sunday, programFile);
        });
        faults.push_back(double(minorFaults() - before));
        wall.push_back(c.wallMs);
        cpu.push_back(c.cpuMs);
    }
    const double w = median(wall), c = median(cpu);
    std::printf("%d years, %zu weekly sheets: %d runs, %d pages, %.1f ms (processor %.1f ms), "
                "%.3f ms a page (processor %.3f ms), %.0f page faults a run, peak %.1f MiB\n",
                d.years, sundays.size(), runs, pageCount, w, c, w / pageCount, c / pageCount,
                median(faults), double(statusKib("VmHWM:")) / 1024);
    std::fflush(stdout);
    gcnnMaster.Close();
}

} // namespace

int main(int argc, char **argv)
{
    // As the program's own entry does.
    SetAllocatorThresholds();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> years{1, 5, 10};
    int runs = 9;
    bool sheets = true;
    bool oneWeekOnly = false;
    bool yearOnly = false;
    QString commentsOnly;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--years") && i + 1 < args.size())
            years = parseYears(args[++i]);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--queries-only"))
            sheets = false;
        else if (args[i] == QLatin1String("--one-week"))
            oneWeekOnly = true;
        else if (args[i] == QLatin1String("--year"))
            yearOnly = true;
        else if (args[i] == QLatin1String("--comments") && i + 1 < args.size())
            commentsOnly = args[++i];
    }
    QStringList commentLengths{QStringLiteral("short"), QStringLiteral("long")};
    if (!commentsOnly.isEmpty() && commentsOnly != QLatin1String("both"))
        commentLengths = QStringList{commentsOnly};

    gstrExeName = QStringLiteral("Zentrak");
    gstrAppTitle = QStringLiteral("Zentrak");
    gintReportOutput = 2;
    setPauseScale(0.0);
    SilentBoxes boxes;
    setMessageBoxService(&boxes);

    // Weeks of the last year, which every dataset holds.
    std::vector<Run> cases{{"one week", {QDate(2024, 6, 16)}}, {"a year of weeks", {}}};
    for (QDate sunday(2024, 1, 7); sunday.year() == 2024; sunday = sunday.addDays(7))
        cases[1].sundays.push_back(sunday);
    const std::vector<QDate> yearOfWeeks = cases.back().sundays;
    if (oneWeekOnly)
        cases.pop_back();

    QTemporaryDir dir;
    std::vector<Dataset> sets;
    for (int y : years) {
        const QString folder = dir.filePath(QStringLiteral("y%1").arg(y));
        QDir().mkpath(folder);
        sets.push_back(makeDataset(folder, y));
        std::printf("%2d years: %d time entries from %s to %s\n", y, sets.back().entries,
                    qPrintable(sets.back().first.toString(Qt::ISODate)),
                    qPrintable(sets.back().last.toString(Qt::ISODate)));
    }

    if (yearOnly) {
        std::printf("\nA year of weekly sheets to PDF, the program alone\n");
        for (const Dataset &d : sets)
            yearCases(d, yearOfWeeks, runs);
        setMessageBoxService(nullptr);
        return 0;
    }
    if (!commentsOnly.isEmpty()) {
        std::printf("\nWeekly sheets with comments to PDF, the program alone\n");
        for (const Dataset &d : sets)
            commentCases(d, commentLengths, runs);
        setMessageBoxService(nullptr);
        return 0;
    }
    if (sheets) {
        printHeader("Weekly time sheet to PDF against bare queries and bare drawing");
        for (const Dataset &d : sets)
            sheetCases(d, cases, runs);
    }
    printHeader("The weekly sheet's queries through the data layer alone, against the C API");
    for (const Dataset &d : sets)
        queryCases(d, cases, runs, true);
    printHeader("The weekly sheet's queries as the program makes them, against the C API");
    for (const Dataset &d : sets)
        queryCases(d, cases, runs, false);
    if (sheets) {
        std::printf("\nWeekly sheets with comments to PDF, the program alone\n");
        for (const Dataset &d : sets)
            commentCases(d, commentLengths, runs);
    }

    setMessageBoxService(nullptr);
    return 0;
}
