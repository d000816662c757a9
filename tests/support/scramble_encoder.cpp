// The scramble layer's keystream applied to fixture data, chunk by chunk as the reader reads.
#include "support/scramble_encoder.h"

#include <algorithm>

Bytes Scramble(const Bytes& data, const std::vector<uint32_t>& chunks)
{
    Bytes out = data;
    uint16_t key = 0x6D2E;
    bool highNext = false;  // the previous chunk ended on a low byte
    auto apply = [&](size_t from, size_t count) {
        size_t i = from;
        const size_t end = from + count;
        if (highNext && i < end) {
            out[i++] ^= static_cast<uint8_t>(key >> 8);
            highNext = false;
        }
        while (i < end) {
            out[i++] ^= static_cast<uint8_t>(key);
            if (i == end) {
                highNext = true;
                break;
            }
            out[i++] ^= static_cast<uint8_t>(key >> 8);
            key = static_cast<uint16_t>((key >> 1) | (((key ^ (key >> 1)) & 1) << 15));
        }
    };
    size_t at = 0;
    for (uint32_t chunk : chunks) {
        const size_t count = std::min<size_t>(chunk, out.size() - at);
        apply(at, count);
        at += count;
    }
    apply(at, out.size() - at);
    return out;
}
