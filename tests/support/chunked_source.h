// A layer source over bytes in memory for the stream layer tests: delivers at most `chunk`
// bytes per read (1 feeds a decoder one byte at a time) or, read by read, the sizes listed in
// `pattern`; and can fail once `failAt` bytes have been delivered, as a broken medium would.
#pragma once

#include <cstdint>
#include <limits>

#include "datatree/layer.h"
#include "support/byte_order.h"

struct ChunkedSource {
    Bytes data;
    uint32_t chunk = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> pattern;  // limits of the first reads, before `chunk` applies
    uint64_t failAt = std::numeric_limits<uint64_t>::max();
    size_t position = 0;
    std::vector<uint32_t> requests;  // the capacity of every read, in order

    LayerSource AsSource() { return LayerSource{Read, this}; }
    static int Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context);
};
