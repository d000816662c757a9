// Writes LZ layer data token by token, with every 16-bit control word placed exactly where the
// decoder takes it: right after the previous word's last bit, ahead of the bytes of the token
// that used that bit. LzCompress builds whole streams from data for larger fixtures.
//
//   Bytes lz = LzWriter().Literals("abc").Match(3, 6).Nop().End().Finish();
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "support/byte_order.h"

class LzWriter {
public:
    LzWriter();

    LzWriter& Literal(uint8_t byte);
    LzWriter& Literals(std::string_view text);
    LzWriter& Literals(const Bytes& bytes);
    // Picks the form: short (distance 1-256, count 2-5), long (count 3-9) or extra-count (10-256).
    LzWriter& Match(uint32_t distance, uint32_t count);
    LzWriter& ShortMatch(uint32_t distance, uint32_t count);
    LzWriter& LongMatch(uint32_t distance, uint32_t count);
    LzWriter& ExtraCountMatch(uint32_t distance, uint32_t count);
    // The long-match token with exactly these bytes: bits 0 1, then lo, hi, and the extra byte
    // when hi & 7 is 0.
    LzWriter& LongToken(uint8_t lo, uint8_t hi, std::optional<uint8_t> extra = std::nullopt);
    LzWriter& Nop();
    LzWriter& End();

    // The stream so far; an unused control word reserved by the last bit stays at its end.
    Bytes Finish() const { return out_; }

private:
    void Bit(int bit);

    Bytes out_;
    size_t control_ = 0;  // offset of the control word being filled
    int bits_ = 0;        // bits placed in it
};

// Encodes data greedily (matches up to 256 bytes, at most window bytes back, which is capped at
// 8192), ending with the end token when asked to.
Bytes LzCompress(const Bytes& data, bool endToken = true, uint32_t window = 8192);
