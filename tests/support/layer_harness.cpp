// The single-layer test harness.
#include "support/layer_harness.h"

#include <algorithm>
#include <cstdlib>

namespace {

size_t g_largestBlock = 0;

void* RecordingAllocate(size_t size)
{
    g_largestBlock = std::max(g_largestBlock, size);
    return std::malloc(size ? size : 1);
}

}  // namespace

LayerHarness::LayerHarness(const StreamLayer& kind, Bytes encoded, uint32_t sourceChunk)
    : kind_(kind)
{
    source_.data = std::move(encoded);
    source_.chunk = sourceChunk;
    LayerChain_Init(&chain_, RecordingAllocate, std::free);
}

LayerHarness::~LayerHarness() { LayerChain_Release(&chain_); }

std::optional<Bytes> LayerHarness::ReadAll(uint32_t readSize)
{
    if (!instance_) {
        instance_ = LayerChain_Add(&chain_, &kind_, source_.AsSource());
        if (!instance_ || !kind_.readParameters(instance_))
            return std::nullopt;
    }
    Bytes out;
    Bytes piece(readSize);
    for (;;) {
        uint32_t got = 0;
        if (!kind_.read(piece.data(), readSize, &got, instance_))
            return std::nullopt;
        if (got == 0)
            return out;
        out.insert(out.end(), piece.begin(), piece.begin() + got);
    }
}

size_t LayerHarness::LargestBlock() { return g_largestBlock; }
void LayerHarness::ResetLargestBlock() { g_largestBlock = 0; }

Bytes WindowParameters(uint32_t value, uint16_t reserved)
{
    Bytes out;
    AppendLe32(out, value);
    AppendLe16(out, reserved);
    return out;
}

Bytes ScrambleParameters(uint16_t reserved)
{
    Bytes out;
    AppendLe16(out, reserved);
    return out;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
