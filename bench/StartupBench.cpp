// The program's start-up, from the entry of a fresh process until its main window is loaded with
// the three logs and the event loop is idle, against a bare program in a fresh process of its own:
// the SQLCipher C API opens the same database file, reads the three logs into memory, and a main
// window with three tabs is shown. Pauses are scaled to zero, as the tests run them, so what is
// left is the work. Each run starts both processes in turn; the table prints the medians of the
// pairs, the median ratio, the ratio of the processes' processor time, and the peak resident size
// (VmHWM) of each process at idle.
//
// The program is this executable copied into each dataset's program folder under the program's
// name, so the start-up finds its program folder, control database and master database as an
// installed program does.
//
//   bench_startup [--years 1,5,10] [--runs N]

#include "BareSqlite.h"
#include "BenchData.h"
#include "Paired.h"

#include "app/AllocatorThresholds.h"
#include "app/Module1.h"
#include "app/ProgramWiring.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/frmAbout.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/Pause.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace zentrak;
using namespace zentrak::bench;

namespace {

// A box during start-up means the start-up took another path than the one measured.
class CountedBoxes : public MessageBoxService
{
public:
    int show(const QString &prompt, int, const QString &) override
    {
        ++shown;
        std::fprintf(stderr, "message box: %s\n", qPrintable(prompt));
        return vbOK;
    }
    int shown = 0;
};

// Calls `done` once, when any widget of `window` is first painted.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget &window, std::function<void()> done)
        : m_window(window), m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == &m_window) {
            auto done = std::move(m_done);
            m_done = nullptr;
            done();
        }
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_done;
};

// The libraries mapped into this process whose name holds `name` ("libcups": the print library,
// which only a print needs).
int mappedLibraries(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if (line.contains('/') && path.mid(path.lastIndexOf('/')).contains(name))
            libraries.insert(path);
    }
    return int(libraries.size());
}

struct Child
{
    double startMs = 0; // this process's clocks when main was entered
    double startCpuMs = 0;
    double appMs = 0;  // the application object made
    double workMs = 0; // the windows shown and the logs read, before the first idle moment
    int boxes = 0;
};

// At the first moment the event loop would wait for input after `ready` is set: prints the time
// since main was entered, the processor time, the peak resident size and the rows held, and ends.
void reportAtIdle(Child &child, const bool &ready, const std::function<long()> &rows)
{
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     qApp, [&child, &ready, rows] {
                         if (!ready)
                             return;
                         const double wall = nowMs(CLOCK_MONOTONIC) - child.startMs;
                         const double cpu = nowMs(CLOCK_PROCESS_CPUTIME_ID) - child.startCpuMs;
                         const long held = rows();
                         std::printf("%.3f %.3f %ld %ld %d %.3f %.3f %d\n", wall, cpu,
                                     statusKib("VmHWM:"), held, child.boxes, child.appMs,
                                     child.workMs, mappedLibraries("libcups"));
                         std::fflush(stdout);
                         // Whatever the windows would do on closing is not start-up.
                         std::_Exit(0);
                     });
    // A start-up that waits for an answer is not the one measured.
    QTimer::singleShot(120000, qApp, [] {
        std::fprintf(stderr, "the start-up did not become idle\n");
        std::_Exit(2);
    });
}

int runProgram(Child &child, int argc, char **argv)
{
    // As the program's own entry does.
    SetAllocatorThresholds();
    OpenControlDatabaseAhead(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    QApplication app(argc, argv);
    child.appMs = nowMs(CLOCK_MONOTONIC) - child.startMs;
    setPauseScale(0.0);
    CountedBoxes boxes;
    setMessageBoxService(&boxes);
    bool ready = false;
    reportAtIdle(child, ready, [&] {
        child.boxes = boxes.shown;
        long rows = 0;
        for (const auto *rs : {&grsTimeLog, &grsMileageLog, &grsLunchLog}) {
            if (*rs && rs->get()->State() == adStateOpen)
                rows += rs->get()->RecordCount();
        }
        return rows;
    });
    // As the program's own entry does.
    QApplication::setWindowIcon(ProgramIcon());
    WireProgram();
    Main();
    child.workMs = nowMs(CLOCK_MONOTONIC) - child.startMs - child.appMs;
    ready = true;
    return app.exec();
}

// The program's own control database opened with its key, as the program must: its key derivation
// is the file's protection, a fixed cost of every start.
void openControlFile(const QString &programDir)
{
    const QSettings ini(programDir + QStringLiteral("Zentrak.ini"), QSettings::IniFormat);
    const QByteArray key =
        ini.value(QStringLiteral("Installation/ControlDatabasePassword")).toString().toUtf8();
    BareFile control(programDir + QStringLiteral("Zentrak.CFG"), SQLITE_OPEN_READWRITE);
    sqlite3_key(control.db(), key.constData(), int(key.size()));
    if (sqlite3_exec(control.db(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        throw std::runtime_error("the control database did not open with its key");
}

int runFloor(Child &child, int argc, char **argv, const QString &file, bool keyed)
{
    QApplication app(argc, argv);
    child.appMs = nowMs(CLOCK_MONOTONIC) - child.startMs;
    if (keyed)
        openControlFile(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    std::vector<BareCell> logs[3];
    long rows = 0;
    {
        BareFile db(file, SQLITE_OPEN_READWRITE);
        for (int log = 0; log < 3; ++log) {
            const int columns = db.read(kLogQueries[log], logs[log]);
            rows += long(logs[log].size()) / std::max(1, columns);
        }
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zentrak"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    auto *tabs = new QTabWidget(&window);
    for (int log = 0; log < 3; ++log) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QStringLiteral("%1 cells").arg(logs[log].size())));
        tabs->addTab(page, QString::fromLatin1(kLogNames[log]));
    }
    window.setCentralWidget(tabs);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    // As large as the program's main window (its window table: 9630 x 7260 twips with the
    // borders): a window of that size costs its pixels to draw whatever it holds.
    window.resize(634, 457);
    // A window is shown to its user once it is drawn, and the program draws its main window
    // during its start-up: the floor is idle only after its window's first paint.
    bool ready = false;
    FirstPaint drawn(window, [&child, &ready] {
        child.workMs = nowMs(CLOCK_MONOTONIC) - child.startMs - child.appMs;
        ready = true;
    });
    window.show();
    reportAtIdle(child, ready, [rows] { return rows; });
    return app.exec();
}

struct Sample
{
    double wallMs = 0, cpuMs = 0, peakKib = 0;
    long rows = 0;
    double appMs = 0, workMs = 0;
    int printLibraries = 0; // the print library mapped at idle
};

Sample runChild(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(180000);
    const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
    const auto fail = [&](const char *what) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        throw std::runtime_error(std::string(what) + ": " + args.join(' ').toStdString());
    };
    if (!finished || p.exitCode() != 0 || out.size() != 8)
        fail("a start-up did not finish");
    if (out[4].toInt() != 0)
        fail("the program showed a message box during its start-up");
    return {out[0].toDouble(), out[1].toDouble(), out[2].toDouble(), out[3].toLong(),
            out[5].toDouble(), out[6].toDouble(), out[7].toInt()};
}

// The medians of one comparison over the runs.
struct Series
{
    std::vector<double> wall, cpu, peak, app, work;
    long rows = 0;
    int printLibraries = 0;
    void add(const Sample &x)
    {
        printLibraries = std::max(printLibraries, x.printLibraries);
        wall.push_back(x.wallMs);
        cpu.push_back(x.cpuMs);
        peak.push_back(x.peakKib / 1024);
        app.push_back(x.appMs);
        work.push_back(x.workMs);
        rows = x.rows;
    }
};

void printComparison(const std::string &name, const Series &p, const Series &f)
{
    std::vector<double> rw, rc;
    for (std::size_t i = 0; i < p.wall.size(); ++i) {
        rw.push_back(p.wall[i] / f.wall[i]);
        rc.push_back(p.cpu[i] / f.cpu[i]);
    }
    const double mp = median(p.peak), mf = median(f.peak);
    std::printf("%-22s %7ld %8.1f %8.1f %6.2f %5.2f-%-5.2f %6.2f %8.1f %8.1f %7.1f %7.1f %6.2f\n",
                name.c_str(), f.rows, median(p.wall), median(f.wall), median(rw),
                *std::min_element(rw.begin(), rw.end()), *std::max_element(rw.begin(), rw.end()),
                median(rc), median(p.cpu), median(f.cpu), mp, mf, mp / mf);
    std::printf("%-22s application object %.1f ms (floor %.1f), windows and logs %.1f ms (floor "
                "%.1f)\n",
                "", median(p.app), median(f.app), median(p.work), median(f.work));
    std::printf("%-22s the print library loaded at idle: %s\n", "",
                p.printLibraries > 0 ? "yes" : "no");
    if (p.rows != f.rows)
        std::printf("%-22s the program held %ld rows of the logs, the floor %ld\n", "", p.rows,
                    f.rows);
    std::fflush(stdout);
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> years{1, 5, 10};
    int runs = 15;
    // A folder that keeps the datasets, with the program in each, for profiling one child alone.
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--years") && i + 1 < args.size())
            years = parseYears(args[++i]);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
    }

    std::printf(
        "Start-up until the main window is loaded and idle, pauses scaled to zero, against a bare "
        "program;\nthe keyed floor also opens the control database with its key. Medians of %d "
        "turns of fresh\nprocesses; ratios are the medians of each turn's ratios; peak memory is "
        "VmHWM at idle (MiB).\n%-22s %7s %8s %8s %6s %11s %6s %8s %8s %7s %7s %6s\n",
        runs, "case", "rows", "prog ms", "floor ms", "ratio", "min-max", "cpu", "prog cpu",
        "flr cpu", "prog", "floor", "ratio");
    QTemporaryDir temporary;
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    for (int y : years) {
        const QString folder = dir.filePath(QStringLiteral("y%1").arg(y));
        QDir().mkpath(folder);
        const Dataset d = makeDataset(folder, y);
        const QString program = d.programDir + QStringLiteral("Zentrak");
        QFile::remove(program);
        if (!QFile::copy(QCoreApplication::applicationFilePath(), program))
            throw std::runtime_error("cannot copy the program into the dataset");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QStringList kinds[] = {
            {QStringLiteral("--child"), QStringLiteral("program")},
            {QStringLiteral("--child"), QStringLiteral("floor"), d.masterFile},
            {QStringLiteral("--child"), QStringLiteral("keyed-floor"), d.masterFile},
        };
        for (const QStringList &k : kinds)
            runChild(program, k); // the files into the page cache
        Series series[3];
        for (int r = 0; r < runs; ++r) {
            // Each kind takes each place in the turn in rotation.
            for (int k = 0; k < 3; ++k) {
                const int kind = (k + r) % 3;
                series[kind].add(runChild(program, kinds[kind]));
            }
        }
        printComparison(std::to_string(y) + " years", series[0], series[1]);
        printComparison(std::to_string(y) + " years, keyed floor", series[0], series[2]);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Child child;
    child.startMs = nowMs(CLOCK_MONOTONIC);
    child.startCpuMs = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (std::strcmp(argv[2], "program") == 0)
            return runProgram(child, argc, argv);
        const bool keyed = std::strcmp(argv[2], "keyed-floor") == 0;
        if (argc >= 4 && (keyed || std::strcmp(argv[2], "floor") == 0))
            return runFloor(child, argc, argv, QString::fromLocal8Bit(argv[3]), keyed);
        return 1;
    }
    try {
        return runParent(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
