// The LZ layer encoder of the fixtures: token forms and a greedy hash-chain compressor.
#include "support/lz_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

LzWriter::LzWriter() { out_.assign(2, 0); }

void LzWriter::Bit(int bit)
{
    if (bit)
        out_[control_ + bits_ / 8] |= static_cast<uint8_t>(1 << (bits_ % 8));
    if (++bits_ == 16) {
        // The decoder reads the next word as soon as it has taken this bit.
        control_ = out_.size();
        out_.push_back(0);
        out_.push_back(0);
        bits_ = 0;
    }
}

LzWriter& LzWriter::Literal(uint8_t byte)
{
    Bit(1);
    out_.push_back(byte);
    return *this;
}

LzWriter& LzWriter::Literals(std::string_view text)
{
    for (char c : text)
        Literal(static_cast<uint8_t>(c));
    return *this;
}

LzWriter& LzWriter::Literals(const Bytes& bytes)
{
    for (uint8_t b : bytes)
        Literal(b);
    return *this;
}

LzWriter& LzWriter::Match(uint32_t distance, uint32_t count)
{
    if (distance <= 256 && count <= 5)
        return ShortMatch(distance, count);
    if (count <= 9)
        return LongMatch(distance, count);
    return ExtraCountMatch(distance, count);
}

LzWriter& LzWriter::ShortMatch(uint32_t distance, uint32_t count)
{
    if (distance < 1 || distance > 256 || count < 2 || count > 5)
        throw std::invalid_argument("short match: distance 1-256, count 2-5");
    Bit(0);
    Bit(0);
    Bit((count - 2) >> 1);
    Bit((count - 2) & 1);
    out_.push_back(static_cast<uint8_t>(256 - distance));
    return *this;
}

namespace {

uint32_t EncodedDistance(uint32_t distance)
{
    if (distance < 1 || distance > 8192)
        throw std::invalid_argument("long match: distance 1-8192");
    return 8192 - distance;
}

}  // namespace

LzWriter& LzWriter::LongMatch(uint32_t distance, uint32_t count)
{
    if (count < 3 || count > 9)
        throw std::invalid_argument("long match: count 3-9");
    const uint32_t v = EncodedDistance(distance);
    return LongToken(static_cast<uint8_t>(v), static_cast<uint8_t>((v >> 8) << 3 | (count - 2)));
}

LzWriter& LzWriter::ExtraCountMatch(uint32_t distance, uint32_t count)
{
    if (count < 3 || count > 256)
        throw std::invalid_argument("extra-count match: count 3-256");
    const uint32_t v = EncodedDistance(distance);
    return LongToken(static_cast<uint8_t>(v), static_cast<uint8_t>((v >> 8) << 3),
        static_cast<uint8_t>(count - 1));
}

LzWriter& LzWriter::LongToken(uint8_t lo, uint8_t hi, std::optional<uint8_t> extra)
{
    Bit(0);
    Bit(1);
    out_.push_back(lo);
    out_.push_back(hi);
    if ((hi & 7) == 0)
        out_.push_back(extra.value_or(0));
    return *this;
}

LzWriter& LzWriter::Nop() { return LongToken(0, 0, 1); }

LzWriter& LzWriter::End() { return LongToken(0, 0, 0); }

Bytes LzCompress(const Bytes& data, bool endToken, uint32_t window)
{
    constexpr uint32_t kMaxCount = 256, kChainDepth = 16, kHashBits = 15;
    const uint32_t reach = std::min<uint32_t>(window, 8192);
    LzWriter writer;
    std::vector<int64_t> head(size_t{1} << kHashBits, -1);
    std::vector<int64_t> previous(data.size(), -1);
    auto hashAt = [&](size_t i) {
        const uint32_t v = data[i] | data[i + 1] << 8 | data[i + 2] << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        if (i + 3 > data.size())
            return;
        const uint32_t h = hashAt(i);
        previous[i] = head[h];
        head[h] = static_cast<int64_t>(i);
    };
    size_t i = 0;
    while (i < data.size()) {
        uint32_t bestCount = 0, bestDistance = 0;
        if (i + 3 <= data.size()) {
            int64_t candidate = head[hashAt(i)];
            const size_t limit = std::min<size_t>(kMaxCount, data.size() - i);
            for (uint32_t depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
                const size_t distance = i - static_cast<size_t>(candidate);
                if (distance > reach)
                    break;
                size_t count = 0;
                while (count < limit && data[candidate + count] == data[i + count])
                    ++count;
                if (count > bestCount) {
                    bestCount = static_cast<uint32_t>(count);
                    bestDistance = static_cast<uint32_t>(distance);
                }
                candidate = previous[candidate];
            }
        }
        if (bestCount >= 3 || (bestCount == 2 && bestDistance <= 256)) {
            writer.Match(bestDistance, bestCount);
            for (uint32_t k = 0; k < bestCount; ++k)
                insert(i + k);
            i += bestCount;
        } else {
            writer.Literal(data[i]);
            insert(i);
            ++i;
        }
    }
    if (endToken)
        writer.End();
    return writer.Finish();
}
