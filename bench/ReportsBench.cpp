// The weekly time sheet from a ten-year dataset to PDF: one week, and a year of weekly sheets.
// Each row shows the time of a whole run (the query, the layout, the PDF) per page beside the time
// of the bare queries the run makes (the week's rows and the hours used to date of each project).

#include "BenchData.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "logic/ReportServices.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Pause.h"
#include "reports/modPrintReports.h"
#include "reports/rptTimeSheet3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zentrak;

namespace {

// Answers every message box with OK, showing nothing.
class SilentBoxes : public MessageBoxService
{
public:
    int show(const QString &, int, const QString &) override { return vbOK; }
};

bench::Dataset g_data;

struct RunTimes
{
    double totalMs = 0;
    double queryMs = 0;
    int pages = 0;
};

// One weekly time sheet as the builder makes it, to a PDF file.
void printWeek(const QDate &sunday, const QString &pdfFile, RunTimes &times)
{
    const QDate monday = sunday.addDays(-6);
    gdteReportDates[0] = toVbDate(monday);
    gdteReportDates[1] = toVbDate(sunday);
    QElapsedTimer clock;
    clock.start();
    rptTimeSheet3 sheet;
    sheet.control(QStringLiteral("lblReportHeader")).setCaption(QStringLiteral("Weekly Time Sheet"));
    sheet.dataControl().setSource(OpenReportRows(BuildReportQuery(3, monday, sunday)));
    PdfExport pdf;
    pdf.setFileName(pdfFile);
    pdf.exportReport(sheet);
    times.totalMs += double(clock.nsecsElapsed()) / 1e6;
    times.pages += sheet.pageCount();
}

// The same week's bare queries: its rows, and the minutes worked to date of each of its projects.
void queryWeek(const QDate &sunday, RunTimes &times)
{
    QElapsedTimer clock;
    clock.start();
    auto rows = OpenReportRows(BuildReportQuery(3, sunday.addDays(-6), sunday));
    QSet<QPair<long, long>> projects;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        projects.insert({long(rows->field(QStringLiteral("ClientID")).toLong()),
                         long(rows->field(QStringLiteral("ProjectID")).toLong())});
    double minutes = 0;
    for (const auto &p : projects)
        minutes += reportServices().GetMinutesWorked(p.first, p.second, Variant(sunday));
    benchmark::DoNotOptimize(minutes);
    times.queryMs += double(clock.nsecsElapsed()) / 1e6;
}

void report(benchmark::State &state, const RunTimes &t, int iterations)
{
    const double n = std::max(1, iterations);
    state.counters["pages"] = double(t.pages) / n;
    state.counters["ms_per_page"] = t.pages ? t.totalMs / t.pages : 0;
    state.counters["query_ms_per_page"] = t.pages ? t.queryMs / t.pages : 0;
    state.counters["run_ms"] = t.totalMs / n;
    state.counters["query_ms"] = t.queryMs / n;
    state.counters["query_share_%"] = t.totalMs > 0 ? 100.0 * t.queryMs / t.totalMs : 0;
}

void BM_WeeklyTimeSheet(benchmark::State &state)
{
    const QDate sunday(2020, 6, 14);
    const QString file = g_data.programDir + QStringLiteral("week.pdf");
    RunTimes times;
    int iterations = 0;
    for (auto _ : state) {
        RunTimes one;
        printWeek(sunday, file, one);
        queryWeek(sunday, one);
        state.SetIterationTime(one.totalMs / 1000.0);
        times.totalMs += one.totalMs;
        times.queryMs += one.queryMs;
        times.pages += one.pages;
        ++iterations;
    }
    report(state, times, iterations);
}

void BM_YearOfWeeklyTimeSheets(benchmark::State &state)
{
    const QString file = g_data.programDir + QStringLiteral("year.pdf");
    RunTimes times;
    int iterations = 0;
    for (auto _ : state) {
        RunTimes one;
        for (QDate sunday(2020, 1, 5); sunday.year() == 2020; sunday = sunday.addDays(7)) {
            printWeek(sunday, file, one);
            queryWeek(sunday, one);
        }
        state.SetIterationTime(one.totalMs / 1000.0);
        times.totalMs += one.totalMs;
        times.queryMs += one.queryMs;
        times.pages += one.pages;
        ++iterations;
    }
    report(state, times, iterations);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    g_data = bench::makeTenYearDataset(dir.path());
    std::printf("Dataset: %d clients, %d projects, %d time entries from %s to %s (%.1f s to make)\n",
                g_data.clients, g_data.projects, g_data.entries,
                qPrintable(g_data.first.toString(Qt::ISODate)),
                qPrintable(g_data.last.toString(Qt::ISODate)), double(clock.elapsed()) / 1000.0);

    gstrAppPath = g_data.programDir;
    gstrExeName = QStringLiteral("Zentrak");
    gstrAppTitle = QStringLiteral("Zentrak");
    gintReportOutput = 2;
    setPauseScale(0.0);
    SilentBoxes boxes;
    setMessageBoxService(&boxes);
    gstrConnectString = g_data.connectString;
    gcnnMaster.Open(gstrConnectString);

    benchmark::RegisterBenchmark("WeeklyTimeSheet/one_week", BM_WeeklyTimeSheet)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WeeklyTimeSheet/year_of_weeks", BM_YearOfWeeklyTimeSheets)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    gcnnMaster.Close();
    setMessageBoxService(nullptr);
    return 0;
}
