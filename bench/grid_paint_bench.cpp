// Painting the visible area of a grid through its paint message (off-screen buffer of the clip
// box included): 1,000,000 rows against 100 rows in the same 800 × 600 window, at the top and
// scrolled to the end. Only what is on screen is drawn, so the cost must not grow with the rows.
#include "grid/grid_ctrl.h"
#include "platform/system_metrics.h"
#include "platform/window_widget.h"

#include "bench_application.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A key-grid-like table: a fixed header row and caption column, then values.
struct ShownGrid {
    explicit ShownGrid(int rows) : widget(grid)
    {
        grid.SetFont(MessageFont(), false);
        grid.SetColumnTotal(4);
        grid.SetRowTotal(rows + 1);
        grid.SetFrozenRows(1);
        grid.SetFrozenColumns(1);
        for (int column = 0; column < 4; ++column)
            grid.SetColumnWidth(column, column == 0 ? 80 : 220);
        grid.SetCellText(0, 1, "Serial number");
        grid.SetCellText(0, 2, "序列号");
        grid.SetCellText(0, 3, "Licence");
        for (int row = 1; row <= rows; ++row) {
            grid.SetCellText(row, 0, std::to_string(row));
            grid.SetCellText(row, 1, "0038-0A1B2C");
            grid.SetCellText(row, 2, "许可证 " + std::to_string(row % 1000));
            grid.SetCellText(row, 3, "Tavrix 防病毒");
        }
        grid.SetFocusedCell(3, 2);
        widget.resize(800, 600);
        widget.show();
        QApplication::processEvents();
    }
    CGridCtrl grid;
    WindowWidget widget;
};

ShownGrid& GridOf(int rows)
{
    static std::map<int, std::unique_ptr<ShownGrid>> grids;
    auto& made = grids[rows];
    if (!made)
        made = std::make_unique<ShownGrid>(rows);
    return *made;
}

void PaintVisibleArea(benchmark::State& state)
{
    BenchApplication();
    ShownGrid& shown = GridOf(int(state.range(0)));
    shown.grid.OnVScroll(state.range(1) ? SB_BOTTOM : SB_TOP, 0);
    const Rect client = shown.grid.ClientRect();
    QImage window(client.Width(), client.Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        DeviceContext dc(painter);
        shown.grid.OnPaint(dc);
    }
    state.counters["first_row"] = shown.grid.TopLeftScrollableCell().row;
}
BENCHMARK(PaintVisibleArea)
    ->ArgNames({"rows", "at_end"})
    ->Args({100, 0})
    ->Args({1'000'000, 0})
    ->Args({100, 1})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
