// The CRC-32 register update against zlib's crc32, which computes the same register with the
// conventional conditioning: crc32 = ~register, and chaining works on the complement. Both the
// update this processor runs and the portable one are held to it.
#include "datatree/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

uint32_t ZlibCrc(const unsigned char* data, size_t len)
{
    // zlib starts from 0 and does its own inversion before and after, so this is the finished CRC.
    // The tests compare it against the complement of the raw register.
    return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(len)));
}

// Both updates run through every test below, so the dispatched update and the portable one are
// held to the same results.
const struct {
    const char* name;
    uint32_t (*update)(uint32_t, const void*, size_t);
} kUpdates[] = {{"dispatched", Crc32Update}, {"portable", Crc32UpdatePortable}};

TEST(Crc32, PublishedCheckValue)
{
    for (const auto& u : kUpdates) {
        // The register for "123456789" complements to the published CRC-32 check value. An empty
        // buffer must leave the preset register untouched.
        EXPECT_EQ(~u.update(CRC32_PRESET, "123456789", 9), 0xCBF43926u) << u.name;
        EXPECT_EQ(u.update(CRC32_PRESET, "", 0), CRC32_PRESET) << u.name;
    }
}

TEST(Crc32, MatchesZlibForEveryLengthAndAlignment)
{
    std::vector<unsigned char> data(300);
    std::mt19937 random(7);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    // Starts 0 to 7 cover every offset modulo 8, and lengths run from 0 to the end of the 300
    // bytes, so every split into head, body and tail is exercised.
    for (const auto& u : kUpdates)
        for (size_t start = 0; start < 8; ++start)
            for (size_t len = 0; start + len <= data.size(); ++len)
                ASSERT_EQ(~u.update(CRC32_PRESET, data.data() + start, len),
                    ZlibCrc(data.data() + start, len))
                    << u.name << ", start " << start << ", length " << len;
}

TEST(Crc32, MatchesZlibOnLongBuffers)
{
    std::vector<unsigned char> data(1 << 20);
    std::mt19937 random(11);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    // The lengths sit on and just past 64, 1024 and 4096, and near the 1 MiB end, so wide inner
    // loops finish with odd tails.
    for (const auto& u : kUpdates)
        for (size_t len : {size_t(64), size_t(65), size_t(127), size_t(1024), size_t(1024 + 255),
                 size_t(4096 + 48), size_t(4096 + 257), data.size() - 3, data.size()})
            EXPECT_EQ(~u.update(CRC32_PRESET, data.data(), len), ZlibCrc(data.data(), len))
                << u.name << ", length " << len;
}

TEST(Crc32, ChainsAcrossPieces)
{
    std::vector<unsigned char> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 31 + 7);
    for (const auto& u : kUpdates) {
        for (size_t cut : {0, 1, 7, 8, 9, 500, 999, 1000}) {
            const uint32_t first = u.update(CRC32_PRESET, data.data(), cut);
            // The raw register from the first piece goes straight into the second call with no
            // complement. Cuts at 0 and 1000 leave one of the two pieces empty.
            EXPECT_EQ(~u.update(first, data.data() + cut, data.size() - cut),
                ZlibCrc(data.data(), data.size()))
                << u.name << ", cut at " << cut;
        }
    }
}

}  // namespace
