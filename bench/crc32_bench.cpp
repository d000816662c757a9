// Check-word CRC against zlib's crc32 over the same 1 MiB buffer. The counters report bytes per
// second; the ratio of the two rates is the figure that matters (ours should be at least 1).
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

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto& data = Buffer();
    // Same result, so the two loops do the same work.
    if (crc32(0L, data.data(), uInt(data.size())) !=
        ~Crc32Update(CRC32_PRESET, data.data(), data.size()))
        state.SkipWithError("results differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, data.data(), uInt(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_Crc32Update);
BENCHMARK(BM_ZlibCrc32);

}  // namespace
