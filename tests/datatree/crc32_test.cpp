// The CRC-32 register update against zlib's crc32, which computes the same register with the
// conventional conditioning: crc32 = ~register, and chaining works on the complement.
#include "datatree/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

uint32_t ZlibCrc(const unsigned char* data, size_t len)
{
    return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(len)));
}

TEST(Crc32, PublishedCheckValue)
{
    EXPECT_EQ(~Crc32Update(CRC32_PRESET, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(CRC32_PRESET, "", 0), CRC32_PRESET);
}

TEST(Crc32, MatchesZlibForEveryLengthAndAlignment)
{
    std::vector<unsigned char> data(300);
    std::mt19937 random(7);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    for (size_t start = 0; start < 8; ++start)
        for (size_t len = 0; start + len <= data.size(); ++len)
            ASSERT_EQ(~Crc32Update(CRC32_PRESET, data.data() + start, len),
                ZlibCrc(data.data() + start, len))
                << "start " << start << " length " << len;
}

TEST(Crc32, MatchesZlibOnLongBuffers)
{
    std::vector<unsigned char> data(1 << 20);
    std::mt19937 random(11);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    for (size_t len :
        {size_t(64), size_t(65), size_t(127), size_t(4096 + 48), data.size() - 3, data.size()})
        EXPECT_EQ(~Crc32Update(CRC32_PRESET, data.data(), len), ZlibCrc(data.data(), len)) << len;
}

TEST(Crc32, ChainsAcrossPieces)
{
    std::vector<unsigned char> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 31 + 7);
    for (size_t cut : {0, 1, 7, 8, 9, 500, 999, 1000}) {
        const uint32_t first = Crc32Update(CRC32_PRESET, data.data(), cut);
        EXPECT_EQ(~Crc32Update(first, data.data() + cut, data.size() - cut),
            ZlibCrc(data.data(), data.size()));
    }
}

}  // namespace
