// The legacy container's LZ decoder: literals and matches chosen by control bits that come from
// 16-bit words interleaved with the data bytes. The whole block and the whole payload are in
// memory, so every read and every copy is checked against their ends instead of trusting the
// stream: a damaged block ends with a reason, never outside either buffer.
#include <cstdint>
#include <string>

#include "keyfile/key_file.h"

namespace {

class LegacyBitStream {
public:
    LegacyBitStream(const uint8_t* data, size_t length) : data_(data), length_(length) { }

    bool Start() { return NextWord(); }

    // The next control bit; the following word is taken as soon as a word's 16th bit is used,
    // before any data byte that follows it.
    bool Bit(unsigned* bit)
    {
        *bit = word_ & 1u;
        if (--bitsLeft_ > 0) {
            word_ >>= 1;
            return true;
        }
        return NextWord();
    }

    bool Byte(unsigned* byte)
    {
        if (position_ >= length_)
            return false;
        *byte = data_[position_++];
        return true;
    }

    size_t Position() const { return position_; }

private:
    bool NextWord()
    {
        if (length_ - position_ < 2)
            return false;
        word_ = static_cast<uint16_t>(data_[position_] | data_[position_ + 1] << 8);
        position_ += 2;
        bitsLeft_ = 16;
        return true;
    }

    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
    uint16_t word_ = 0;
    int bitsLeft_ = 0;
};

}  // namespace

std::optional<size_t> LegacyUnpack(
    const void* packed, size_t packedLength, void* payload, size_t capacity, std::string* damage)
{
    LegacyBitStream in(static_cast<const uint8_t*>(packed), packedLength);
    auto* out = static_cast<uint8_t*>(payload);
    size_t written = 0;
    auto fail = [&](const std::string& why) -> std::optional<size_t> {
        if (damage)
            *damage = "legacy packed block: " + why + " (block offset " +
                std::to_string(in.Position()) + ", payload offset " + std::to_string(written) + ")";
        return std::nullopt;
    };
    const std::string overread = "reads past its end at " + std::to_string(packedLength) + " bytes";
    if (!in.Start())
        return fail(overread);

    for (;;) {
        unsigned bit;
        if (!in.Bit(&bit))
            return fail(overread);
        if (bit) {
            unsigned byte;
            if (!in.Byte(&byte))
                return fail(overread);
            if (written >= capacity)
                return fail("output exceeds " + std::to_string(capacity) + " bytes");
            out[written++] = static_cast<uint8_t>(byte);
            continue;
        }
        size_t length, distance;
        if (!in.Bit(&bit))
            return fail(overread);
        if (bit == 0) {
            unsigned x, y, d;
            if (!in.Bit(&x) || !in.Bit(&y) || !in.Byte(&d))
                return fail(overread);
            length = 2 * x + y + 2;
            distance = 256 - d;
        } else {
            unsigned lo, hi;
            if (!in.Byte(&lo) || !in.Byte(&hi))
                return fail(overread);
            distance = 8192 - (lo + 256 * (hi >> 3));
            if ((hi & 7) != 0) {
                length = (hi & 7) + 2;
            } else {
                unsigned n;
                if (!in.Byte(&n))
                    return fail(overread);
                if (n == 0)
                    return written;
                if (n == 1)
                    continue;
                length = n + 1;
            }
        }
        if (distance > written)
            return fail("match reaches " + std::to_string(distance) +
                " bytes back, before the payload's start");
        if (length > capacity - written)
            return fail("output exceeds " + std::to_string(capacity) + " bytes");
        for (size_t k = 0; k < length; ++k, ++written)
            out[written] = out[written - distance];
    }
}
