// The folder overview on a large archive, as a user meets it: the window opened on the folder;
// the time until its first rows are on screen; the longest time the user interface thread is kept
// from its events while the folder is read (a 5 ms timer on that thread sees every gap: the wall
// time between two ticks, and the processor time the thread itself spent between them, which is
// what the window's own work costs on a machine busy with other programs); the time to read it
// all; and a sort of every row by "到期时间", repainted. Run twice in one process:
// first without the viewer's database (every file is read), then with it up to date (the folder
// opened again). The window is the real one, painted on the offscreen platform unless
// QT_QPA_PLATFORM names another.
//
//     CLAVORA_OVERVIEW_ARCHIVE=/tmp/archive100k build/bench/overview_bench
#include "app/overview_window.h"
#include "bench_application.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

std::string ArchiveFolder()
{
    const char* folder = std::getenv("CLAVORA_OVERVIEW_ARCHIVE");
    return folder ? folder : "";
}

// A cache folder of the benchmark's own, so the first opening finds no database.
void UsePrivateCache()
{
    static const std::string cache = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "overview-bench-XXXXXX");
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

// The processor time this thread has used: between two ticks of the timer, the work the user
// interface thread did itself, whatever else the machine was running meanwhile.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Sees the grid paint with at least one key row.
class FirstRowsPainted : public QObject {
public:
    explicit FirstRowsPainted(CGridCtrl& grid) : grid_(grid) { }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && grid_.RowTotal() > 1)
            painted = true;
        return false;
    }

private:
    CGridCtrl& grid_;
};

void OpenTheArchive(benchmark::State& state)
{
    const std::string folder = ArchiveFolder();
    if (folder.empty()) {
        state.SkipWithError("CLAVORA_OVERVIEW_ARCHIVE names no archive folder");
        return;
    }
    BenchApplication();
    UsePrivateCache();
    for (auto _ : state) {
        COverviewWindow overview(nullptr, [](const std::string&) { });
        QElapsedTimer clock;
        clock.start();
        if (!overview.ShowFolder(folder)) {
            state.SkipWithError("the overview window could not be made");
            return;
        }
        FirstRowsPainted firstRows(overview.Grid());
        overview.Grid().ClientWidget()->installEventFilter(&firstRows);

        double firstRowsSeconds = 0;
        double firstReadSeconds = 0;  // the audit's first record (the walk is done by then)
        qint64 longestGap = 0;
        qint64 lastTick = clock.elapsed();
        double longestBusy = 0;
        double lastCpu = ThreadCpuSeconds();
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const double cpu = ThreadCpuSeconds();
            longestGap = std::max(longestGap, now - lastTick);
            longestBusy = std::max(longestBusy, cpu - lastCpu);
            lastTick = now;
            lastCpu = cpu;
        });
        ticks.start();
        while (overview.Scanning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (firstRows.painted && firstRowsSeconds == 0)
                firstRowsSeconds = double(clock.nsecsElapsed()) / 1e9;
            if (firstReadSeconds == 0 && overview.Table().RowCount() > 0)
                firstReadSeconds = double(clock.nsecsElapsed()) / 1e9;
        }
        ticks.stop();
        const double readSeconds = double(clock.nsecsElapsed()) / 1e9;
        overview.Grid().ClientWidget()->removeEventFilter(&firstRows);

        QElapsedTimer sortClock;
        sortClock.start();
        overview.Grid().SortOnHeader(OverviewColumn::Expires);
        overview.Grid().ClientWidget()->repaint();
        const double sortSeconds = double(sortClock.nsecsElapsed()) / 1e9;

        state.SetIterationTime(readSeconds);
        state.counters["rows"] = double(overview.Table().RowCount());
        state.counters["first_rows_s"] = firstRowsSeconds;
        state.counters["first_taken_s"] = firstReadSeconds;
        state.counters["longest_gap_ms"] = double(longestGap);
        state.counters["longest_busy_ms"] = longestBusy * 1000;
        state.counters["read_all_s"] = readSeconds;
        state.counters["sort_expires_s"] = sortSeconds;
    }
}

// Registered in this order: the second opening finds the database the first one wrote.
BENCHMARK(OpenTheArchive)->Name("overview/first_opening")->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(OpenTheArchive)->Name("overview/opened_again")->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
