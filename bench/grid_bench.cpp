// Building and filling a two-column grid of 10k to 1M rows with SetRowTotal and SetCellText.
// The cost per row must stay flat as the row count grows: sizing is amortised linear. Each
// build also reports the memory the filled grid holds, in MB and bytes per row as the C heap
// counts it (the peak resident set of a run of the 1,000,000-row case alone is the figure to
// hold against the memory target). A fresh grid's memory is touched for the first time while it
// is filled, which costs the kernel more than the filling itself on some machines;
// RefillTwoColumns fills a grid whose rows were emptied before, as a viewer refills its key
// grid, so that its figure is the grid's own.
#include "grid/grid_ctrl.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

namespace {

const std::string kCaption = "Licence number";
const std::string kValue = "0012-345678-9ABCDEF0";

// Bytes the C heap has handed out and not taken back, mapped blocks included.
double HeapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd);
}

void Fill(CGridCtrl& grid, int rows)
{
    grid.SetRowTotal(rows);
    for (int row = 0; row < rows; ++row) {
        grid.SetCellText(row, 0, kCaption);
        grid.SetCellText(row, 1, kValue);
    }
}

void PerRowCounters(benchmark::State& state, int rows, double heldBytes)
{
    state.counters["per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["grid_MB"] = heldBytes / 1e6;
    state.counters["bytes_per_row"] = heldBytes / rows;
}

void BuildAndFillTwoColumns(benchmark::State& state)
{
    const int rows = int(state.range(0));
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = HeapBytes();
        state.ResumeTiming();
        auto grid = std::make_unique<CGridCtrl>(0, 2, 0, 1);
        Fill(*grid, rows);
        benchmark::DoNotOptimize(grid->TotalHeight());
        state.PauseTiming();
        held = HeapBytes() - before;
        grid.reset();
        state.ResumeTiming();
    }
    PerRowCounters(state, rows, held);
}

void RefillTwoColumns(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const double before = HeapBytes();
    CGridCtrl grid(0, 2, 0, 1);
    Fill(grid, rows);
    const double held = HeapBytes() - before;
    for (auto _ : state) {
        grid.SetRowTotal(0);
        Fill(grid, rows);
        benchmark::DoNotOptimize(grid.TotalHeight());
    }
    PerRowCounters(state, rows, held);
}

BENCHMARK(BuildAndFillTwoColumns)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RefillTwoColumns)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
