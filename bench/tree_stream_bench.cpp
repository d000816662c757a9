// Reading tree streams with one wide list: n children of the root, or n properties of it. Each
// new entry is checked against the identifiers of its list; the time per entry must stay flat
// as n grows (a scan of the list per entry made 30,000 siblings take seconds). Also reports the
// work memory per entry: the peak of the allocations during the read above the tree that remains,
// which is what the identifier index costs at its largest.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "datatree/datatree.h"
#include "support/counting_heap.h"
#include "support/tree_stream_writer.h"

namespace {

Bytes WideStream(bool children, uint32_t width)
{
    TreeStreamNode root(DT_MakeId(PT_VOID, 1));
    for (uint32_t n = 0; n < width; ++n) {
        const PropId id = DT_MakeId(PT_DWORD, n + 2);
        if (children)
            root.Child(TreeStreamNode(id, n));
        else
            root.Prop(id, n);
    }
    return WriteTreeStream(root, {.checkInterval = 1020});
}

void BM_ReadWideList(benchmark::State& state)
{
    DT_SetAllocator(CountingHeap::Allocate, CountingHeap::Release);
    const bool children = state.range(0) == 0;
    const auto width = static_cast<uint32_t>(state.range(1));
    Bytes stream = WideStream(children, width);
    double workPerEntry = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t liveBefore = CountingHeap::live;
        CountingHeap::peak = liveBefore;
        state.ResumeTiming();
        TreeNode* root =
            DT_Deserialize(nullptr, stream.data(), static_cast<uint32_t>(stream.size()), nullptr);
        state.PauseTiming();
        if (!root)
            state.SkipWithError("the stream was refused");
        workPerEntry = double(CountingHeap::peak - CountingHeap::live) / width;
        DT_Destroy(root, nullptr);
        state.ResumeTiming();
    }
    state.SetLabel(children ? "children" : "properties");
    state.SetItemsProcessed(state.iterations() * width);
    state.counters["work_bytes_per_entry"] = workPerEntry;
}

BENCHMARK(BM_ReadWideList)
    ->ArgsProduct({{0, 1}, {1000, 10000, 100000, 1000000}})
    ->ArgNames({"properties", "entries"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
