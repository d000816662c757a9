// Shift+Ctrl+End over a grid of 1,000 to 1,000,000 rows (two value columns beside a fixed caption
// column, as real keys arrive at the grid's widget), and copying that selection as the
// clipboard's text (Ctrl+C). Reported per run: time, time per selected row, and the peak growth of
// the process's resident memory over the operation (its high-water mark, reset before each run).
#include "grid/grid_ctrl.h"
#include "platform/clipboard.h"
#include "platform/system_metrics.h"
#include "platform/window_widget.h"

#include "bench_application.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// A field of /proc/self/status in kB.
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Starts measuring the peak: the high-water mark becomes the current resident size.
long ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKilobytes("VmRSS");
}

struct ShownGrid {
    explicit ShownGrid(int rows) : widget(grid)
    {
        grid.SetFont(MessageFont(), false);
        grid.SetColumnTotal(3);
        grid.SetRowTotal(rows + 1);
        grid.SetFrozenRows(1);
        grid.SetFrozenColumns(1);
        for (int row = 1; row <= rows; ++row) {
            grid.SetCellText(row, 0, std::to_string(row));
            grid.SetCellText(row, 1, "0038-0A1B2C-" + std::to_string(row));
            grid.SetCellText(row, 2, "许可证 " + std::to_string(row % 1000));
        }
        widget.resize(800, 600);
        widget.show();
        widget.activateWindow();
        QApplication::processEvents();
        grid.SetFocus();
    }
    // A click on the first value cell: it alone is selected and focused.
    void Restart()
    {
        Rect bounds;
        grid.OnVScroll(SB_TOP, 0);
        grid.CellBounds(1, 1, bounds);
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {},
            QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        QApplication::processEvents();
    }
    void SelectToEnd()
    {
        QTest::keyClick(&widget, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    }

    CGridCtrl grid;
    WindowWidget widget;
};

ShownGrid& GridOf(int rows)
{
    BenchApplication();
    static std::map<int, std::unique_ptr<ShownGrid>> grids;
    auto& grid = grids[rows];
    if (!grid)
        grid = std::make_unique<ShownGrid>(rows);
    return *grid;
}

// The growth of the high-water mark over one run, in kB.
long PeakGrowth(long before) { return StatusKilobytes("VmHWM") - before; }

// The first run counts for memory: later runs reuse what the allocator kept from it.
void Report(benchmark::State& state, int rows, long peakGrowth)
{
    state.counters["peak_growth_MiB"] = double(peakGrowth) / 1024.0;
    state.counters["per_row"] = benchmark::Counter(double(rows) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ShiftCtrlEnd(benchmark::State& state)
{
    const int rows = int(state.range(0));
    ShownGrid& shown = GridOf(rows);
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.Restart();
        const long before = ResetPeak();
        state.ResumeTiming();
        shown.SelectToEnd();
        QApplication::processEvents();  // the repaint the selection asked for
        state.PauseTiming();
        peak = std::max(peak, PeakGrowth(before));
        state.ResumeTiming();
    }
    if (shown.grid.SelectedSpan() != CellSpan{1, 1, rows, 1})
        state.SkipWithError("the selection does not reach the last row");
    Report(state, rows, peak);
}

void BM_CopySelection(benchmark::State& state)
{
    const int rows = int(state.range(0));
    ShownGrid& shown = GridOf(rows);
    shown.Restart();
    shown.grid.SelectSpan(CellSpan{1, 1, rows, 2});
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SetClipboardText("");
        const long before = ResetPeak();
        state.ResumeTiming();
        QTest::keyClick(&shown.widget, Qt::Key_C, Qt::ControlModifier);
        state.PauseTiming();
        peak = std::max(peak, PeakGrowth(before));
        state.ResumeTiming();
    }
    const std::string text = ClipboardData().text.value_or("");
    if (text.rfind("0038-0A1B2C-1\t", 0) != 0)
        state.SkipWithError("the clipboard does not hold the selection");
    state.counters["text_MiB"] = double(text.size()) / (1024.0 * 1024.0);
    Report(state, rows, peak);
}

}  // namespace

BENCHMARK(BM_ShiftCtrlEnd)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CopySelection)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
