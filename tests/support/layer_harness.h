// Runs one stream layer by itself for the layer tests: a chain on a heap that records its
// largest block, one instance of the kind over a ChunkedSource, and reads of a chosen size.
//
//   LayerHarness lz(LzLayer, LzParameters(8192) + data);
//   std::optional<Bytes> out = lz.ReadAll(1);   // one byte at a time
#pragma once

#include <optional>
#include <string>

#include "datatree/layer.h"
#include "support/chunked_source.h"

class LayerHarness {
public:
    // source.data holds the parameters and the encoded data.
    LayerHarness(const StreamLayer& kind, Bytes encoded, uint32_t sourceChunk = 0xFFFFFFFFu);
    ~LayerHarness();
    LayerHarness(const LayerHarness&) = delete;
    LayerHarness& operator=(const LayerHarness&) = delete;

    // Reads the parameters, then the decoded data in reads of readSize bytes until a read
    // delivers nothing; nullopt when a read fails (reason() tells why).
    std::optional<Bytes> ReadAll(uint32_t readSize);
    std::string reason() const { return chain_.reason; }
    ChunkedSource& source() { return source_; }
    // The largest single block the layer allocated.
    static size_t LargestBlock();
    static void ResetLargestBlock();

private:
    const StreamLayer& kind_;
    ChunkedSource source_;
    LayerChain chain_;
    LayerInstance* instance_ = nullptr;
};

// Parameter bytes: W or C (4 bytes) and the reserved word; the scramble layer's reserved word.
Bytes WindowParameters(uint32_t value, uint16_t reserved = 0);
Bytes ScrambleParameters(uint16_t reserved = 0);
Bytes Concat(Bytes a, const Bytes& b);
