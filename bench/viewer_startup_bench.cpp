// Start-up to the first painted window: the viewer's main window showing the sample key (with the
// sample card template) against a minimal Qt window of the same size, each in a fresh child
// process, so that every run pays the cold start — application object, fonts, platform — that a
// user pays. The ratio of the two is the figure; run with QT_QPA_PLATFORM=offscreen, or under
// Xvfb for a real X server.
#include "app/main_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kSource = CLAVORA_SOURCE;

// Sees the window's first paint event; the children paint in the same pass, before the
// event loop returns.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Where the child tells the parent that its window has painted.
int paintedPipe = -1;

void WaitForFirstPaint(QWidget& window)
{
    FirstPaint first;
    window.installEventFilter(&first);
    while (!first.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    window.removeEventFilter(&first);
    const char painted = 1;
    if (write(paintedPipe, &painted, 1) != 1)
        std::abort();
}

int argumentCount = 1;
char programName[] = "viewer_startup_bench";
char* arguments[] = {programName, nullptr};

int MinimalWindow()
{
    QApplication application(argumentCount, arguments);
    QWidget window;
    window.resize(931, 622);
    QLabel label("ZN Clavora", &window);
    window.show();
    WaitForFirstPaint(window);
    return 0;
}

int ViewerWithKey()
{
    QApplication application(argumentCount, arguments);
    CMainDialog window(kSource + "/samples/full-tree.key");
    if (!window.Create())
        return 1;
    WaitForFirstPaint(*window.Widget());
    return 0;
}

// A private home for the viewer's settings, cache and card template.
void PrivateHome()
{
    static std::string home;
    if (!home.empty())
        return;
    home = (std::filesystem::temp_directory_path() / "clavora-startup-XXXXXX").string();
    if (!mkdtemp(home.data()))
        std::abort();
    for (const char* folder : {"config/clavora", "cache", "data", "run"})
        std::filesystem::create_directories(home + "/" + folder);
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(
        kSource + "/samples/Clavora.cdl", home + "/config/clavora/Clavora.cdl");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    setenv("CLAVORA_FLOPPY", (home + "/floppy").c_str(), 1);
    setenv("CLAVORA_INSTANCE", home.c_str(), 1);
}

// Times a fresh child from its start to its first painted window; taking the window down again
// and ending the process are not start-up and run outside the timing.
void RunInChild(benchmark::State& state, int (*start)())
{
    PrivateHome();
    for (auto _ : state) {
        int painted[2];
        if (pipe(painted) != 0)
            std::abort();
        const pid_t child = fork();
        if (child == 0) {
            close(painted[0]);
            paintedPipe = painted[1];
            _exit(start());
        }
        close(painted[1]);
        char signal = 0;
        const bool shown = read(painted[0], &signal, 1) == 1;
        state.PauseTiming();
        close(painted[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the child did not paint its window");
        state.ResumeTiming();
    }
}

void BM_MinimalQtWindow(benchmark::State& state) { RunInChild(state, MinimalWindow); }
void BM_ViewerWithKey(benchmark::State& state) { RunInChild(state, ViewerWithKey); }

BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ViewerWithKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
