// LZ layer decoding against zlib's inflate on the same payload: both counters report
// uncompressed bytes per second, so their ratio is the figure that matters (at least 3). The
// legacy container's unpacker, which decodes the same token scheme from one block in memory,
// runs beside them on the same encoded payload.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>

#include "datatree/layer.h"
#include "keyfile/key_file.h"
#include "support/layer_harness.h"
#include "support/lz_encoder.h"

namespace {

// Key-file-like content: field names, numbers, dates and some binary noise.
const Bytes& Payload()
{
    static const Bytes payload = [] {
        static const char* words[] = {"Licence", "Product", "Serial", "Customer", "Partner",
            "Expiry", "Scanner", "Monitor", "Update", "Server", "Gateway", "Mail"};
        std::mt19937 random(3);
        Bytes data;
        while (data.size() < (8u << 20)) {
            const std::string field = std::string(words[random() % 12]) + "=" +
                std::to_string(random() % 100000) + ";2004-0" + std::to_string(1 + random() % 9) +
                ";";
            data.insert(data.end(), field.begin(), field.end());
            if (random() % 8 == 0)
                for (int i = 0; i < 16; ++i)
                    data.push_back(static_cast<uint8_t>(random()));
        }
        return data;
    }();
    return payload;
}

void BM_LzLayerDecode(benchmark::State& state)
{
    const Bytes encoded = Concat(WindowParameters(8192), LzCompress(Payload()));
    Bytes out(16384);
    for (auto _ : state) {
        // Read as the loader reads: 16384 bytes at a time into one work buffer.
        ChunkedSource source;
        source.data = encoded;
        LayerChain chain;
        LayerChain_Init(&chain, std::malloc, std::free);
        LayerInstance* lz = LayerChain_Add(&chain, &LzLayer, source.AsSource());
        size_t total = 0;
        uint32_t got = 0;
        if (!lz || !LzLayer.readParameters(lz))
            state.SkipWithError("no LZ layer");
        do {
            if (!LzLayer.read(out.data(), uint32_t(out.size()), &got, lz))
                state.SkipWithError("decoding failed");
            total += got;
            benchmark::DoNotOptimize(out.data());
        } while (got > 0);
        LayerChain_Release(&chain);
        if (total != Payload().size())
            state.SkipWithError("wrong length");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
    state.counters["ratio"] = double(Payload().size()) / double(encoded.size());
}

void BM_LegacyUnpack(benchmark::State& state)
{
    const Bytes encoded = LzCompress(Payload());
    Bytes out(Payload().size());
    for (auto _ : state) {
        const std::optional<size_t> produced =
            LegacyUnpack(encoded.data(), encoded.size(), out.data(), out.size());
        if (produced != Payload().size())
            state.SkipWithError("unpacking failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& payload = Payload();
    Bytes packed(compressBound(uLong(payload.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, payload.data(), uLong(payload.size()), 6);
    Bytes out(payload.size());
    for (auto _ : state) {
        uLongf outSize = uLongf(out.size());
        if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
    state.counters["ratio"] = double(payload.size()) / double(packedSize);
}

BENCHMARK(BM_LzLayerDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace
