// Building and filling a two-column grid of 10k to 1M rows with SetRowTotal and SetCellText.
// The cost per row must stay flat as the row count grows: sizing is amortised linear.
#include "grid/grid_ctrl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BuildAndFillTwoColumns(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const std::string caption = "Licence number";
    const std::string value = "0012-345678-9ABCDEF0";
    for (auto _ : state) {
        auto grid = std::make_unique<CGridCtrl>(0, 2, 0, 1);
        grid->SetRowTotal(rows);
        for (int row = 0; row < rows; ++row) {
            grid->SetCellText(row, 0, caption);
            grid->SetCellText(row, 1, value);
        }
        benchmark::DoNotOptimize(grid->TotalHeight());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BuildAndFillTwoColumns)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
