// Check-word CRC against zlib's crc32 over the same 1 MiB buffer: the update this processor runs
// (carry-less multiplication where there is one; target at least 2.5 times zlib) and the portable
// one (target at least zlib's rate). The counters report bytes per second; the ratios to zlib are
// the figures that matter. Run with CLAVORA_CRC32=portable, the first one is the portable one too.
#include "datatree/crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

const std::vector<unsigned char>& Buffer()
{
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> data(1 << 20);
        std::mt19937 random(1);
        for (auto& b : data)
            b = static_cast<unsigned char>(random());
        return data;
    }();
    return buffer;
}

void BM_Crc32Update(benchmark::State& state)
{
    const auto& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32Update(CRC32_PRESET, data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_Crc32UpdatePortable(benchmark::State& state)
{
    const auto& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32UpdatePortable(CRC32_PRESET, data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto& data = Buffer();
    // Same result, so the two loops do the same work.
    const uint32_t expected = ~uint32_t(crc32(0L, data.data(), uInt(data.size())));
    if (Crc32Update(CRC32_PRESET, data.data(), data.size()) != expected ||
        Crc32UpdatePortable(CRC32_PRESET, data.data(), data.size()) != expected)
        state.SkipWithError("results differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, data.data(), uInt(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_Crc32Update);
BENCHMARK(BM_Crc32UpdatePortable);
BENCHMARK(BM_ZlibCrc32);

}  // namespace
