// Loading a 64 MiB wrapped tree file (LZ around checked blocks around a scrambled tree stream with
// check words). Reports file bytes per second (target at least 500 MB/s) and the work memory:
// the peak of the allocations during the load above the tree that remains (target at most 1 MiB;
// the one mapped read view of the file, 2 MiB of page cache, comes on top). The yardstick is
// memcpy of the same file's bytes, measured in the same run (BM_MemcpyFile); load_per_memcpy is
// the load's rate over memcpy's, both taken in the load benchmark itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "datatree/file_io.h"
#include "datatree/load_file.h"
#include "support/counting_heap.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"

namespace {

// Half text that compresses, half noise that does not: 32 KiB values under 52 groups of 50
// nodes, so that the file is 64 MiB.
struct Fixture {
    std::string path = "/tmp/clavora_load_bench_" + std::to_string(getpid()) + ".key";
    Fixture()
    {
        std::mt19937 random(11);
        TreeStreamNode root(DT_MakeId(PT_VOID, 1));
        for (uint32_t group = 0; group < 52; ++group) {
            TreeStreamNode node(DT_MakeId(PT_VOID, 10 + group));
            for (uint32_t i = 0; i < 50; ++i) {
                Bytes value(32768);
                for (size_t k = 0; k < value.size(); ++k)
                    value[k] = (k / 64) % 2 ? static_cast<uint8_t>(random())
                                            : static_cast<uint8_t>("Serial=ZN-"[k % 10]);
                node.Child(TreeStreamNode(DT_MakeId(PT_DWORD, 100 + i), i)
                               .Prop(DT_MakeId(PT_BINARY, 9), StreamValue::Block(value)));
            }
            root.Child(node);
        }
        const Bytes stream = WriteTreeStream(root, {.checkInterval = 1020});
        WriteFileBytes(path,
            WriteWrappedFile(Wrapped({WrapLz(), WrapChecked(65535), WrapScramble()}), stream));
    }
    ~Fixture() { std::remove(path.c_str()); }
};

const Fixture& TheFixture()
{
    static const Fixture fixture;
    return fixture;
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Seconds one memcpy of the file's bytes takes, the best of a few, into a destination that has
// been written before (as the loader's buffers have).
double MemcpySeconds(const Bytes& file)
{
    Bytes copy(file.size(), 1);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_MemcpyFile(benchmark::State& state)
{
    const Bytes file = FileBytes(TheFixture().path);
    Bytes copy(file.size(), 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}

void BM_LoadWrappedFile(benchmark::State& state)
{
    DT_InstallFileIo();
    DT_SetLoadAllocator(CountingHeap::Allocate, CountingHeap::Release);
    const std::string& path = TheFixture().path;
    const Bytes image = FileBytes(path);
    const int64_t fileSize = int64_t(image.size());
    double workOverTree = 0, treeMiB = 0, loadSeconds = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t liveBefore = CountingHeap::live;
        CountingHeap::peak = liveBefore;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TreeNode* tree = nullptr;
        DT_LoadError error;
        if (!DT_LoadFileEx(path.c_str(), &tree, &error))
            state.SkipWithError(error.reason);
        state.PauseTiming();
        loadSeconds = std::min(loadSeconds,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const double treeBytes = double(CountingHeap::live - liveBefore);
        treeMiB = treeBytes / (1 << 20);
        workOverTree = double(CountingHeap::peak - CountingHeap::live) / 1024;
        DT_Destroy(tree, nullptr);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.counters["file_MiB"] = double(fileSize) / (1 << 20);
    state.counters["tree_MiB"] = treeMiB;
    state.counters["work_KiB_over_tree"] = workOverTree;
    // Best load against best memcpy, both of this run.
    state.counters["load_per_memcpy"] = MemcpySeconds(image) / loadSeconds;
}

BENCHMARK(BM_MemcpyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWrappedFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
