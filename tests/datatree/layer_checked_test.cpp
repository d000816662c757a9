// The checked-block layer: blocks verified against their check words, the ways its data ends,
// and blocks that must be refused; decoded whole and one byte at a time.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "support/checked_block_encoder.h"
#include "support/layer_harness.h"

namespace {

// The same seed gives the same bytes, so the encoder input and the expected output agree.
Bytes Data(size_t size, uint32_t seed = 7)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& b : data)
        b = static_cast<uint8_t>(random());
    return data;
}

// Each pair holds the chunk size handed to the harness and the read size passed to ReadAll. The
// pairs range from one whole-buffer feed with 1 MiB reads down to single bytes.
const std::pair<uint32_t, uint32_t> kFeeds[] = {
    {0xFFFFFFFFu, 1u << 20},
    {1, 1},
    {1, 70000},
    {0xFFFFFFFFu, 1},
    {5, 333},
};

TEST(CheckedBlockLayer, ReferenceCrcIsZlibsCrcComplemented)
{
    const Bytes data = Data(1000);
    // ReferenceCrcRegister keeps the raw register, which is the complement of zlib's finished CRC.
    EXPECT_EQ(ReferenceCrcRegister(data.data(), data.size()),
        static_cast<uint32_t>(~crc32(0, data.data(), static_cast<uInt>(data.size()))));
}

TEST(CheckedBlockLayer, DecodesBlocksOfEverySize)
{
    // Each case gives the data size, the block capacity from the window parameters, the encoder's
    // block size, and whether a closing block is written. Size 0 and a missing closing block must
    // decode too.
    const struct {
        size_t size;
        uint32_t capacity;
        uint32_t blockSize;
        bool closing;
    } cases[] = {
        {5000, 1024, 1024, true},
        {5000, 1024, 777, true},
        {5000, 1024, 1, true},
        {5000, 1024, 1024, false},
        {200000, 65535, 65535, true},
        {0, 1024, 1024, true},
    };
    for (const auto& c : cases) {
        const Bytes data = Data(c.size);
        // The window parameters come first, then the blocks.
        const Bytes encoded =
            Concat(WindowParameters(c.capacity), EncodeCheckedBlocks(data, c.blockSize, c.closing));
        for (const auto& [chunk, readSize] : kFeeds) {
            LayerHarness checked(CheckedBlockLayer, encoded, chunk);
            const auto decoded = checked.ReadAll(readSize);
            ASSERT_TRUE(decoded.has_value()) << checked.reason();
            EXPECT_EQ(*decoded, data)
                << c.size << " bytes in blocks of " << c.blockSize << ", reads of " << readSize;
        }
    }
}

TEST(CheckedBlockLayer, FlippingAnyDataBitIsCaughtAndTold)
{
    const Bytes data = Data(600);
    // With a 6-byte header, each 250-byte block takes 256 bytes.
    const Bytes blocks = EncodeCheckedBlocks(data, 250);  // blocks at 0, 256 and 512
    for (size_t i = 0; i < data.size(); ++i) {
        const size_t block = i / 250;
        Bytes damaged = blocks;
        // Data byte i sits in block i/250, at 6 + i%250 past that block's start, and bit i%8 is
        // flipped. For example, i=300 is in block 1 at byte 256+6+50 = 312, and bit 4 is flipped.
        damaged[block * 256 + 6 + i % 250] ^= static_cast<uint8_t>(1 << (i % 8));
        LayerHarness checked(CheckedBlockLayer, Concat(WindowParameters(1024), damaged));
        ASSERT_FALSE(checked.ReadAll(4096).has_value()) << "flipped bit in data byte " << i;
        const std::string expected =
            "checked block at offset " + std::to_string(block * 256) + " (level 1): CRC mismatch";
        ASSERT_NE(checked.reason().find(expected), std::string::npos) << checked.reason();
    }
}

TEST(CheckedBlockLayer, BlocksThatEndTheDataOrAreRefused)
{
    const Bytes first = Data(100, 1);
    Bytes closedEarly;
    // The first block takes 6+100 = 106 bytes, so the second block starts at offset 106.
    AppendCheckedBlock(closedEarly, first);
    AppendCheckedBlock(closedEarly, {});
    AppendCheckedBlock(closedEarly, Data(50, 2));  // after the end: never read
    Bytes headerOnly = closedEarly;
    headerOnly.resize(106 + 6);
    // Bytes 110 and 111 of the second header are set to 40, yet none of its data follows. The case
    // below treats this as the end of the data.
    StoreLe16(headerOnly, 110, 40);  // a block header whose data is missing altogether
    Bytes tooLong;
    AppendCheckedBlock(tooLong, first);
    AppendCheckedBlock(tooLong, Data(101, 3));
    Bytes cutData = tooLong;
    // Keeps 50 of the 101 data bytes of the second block.
    cutData.resize(106 + 6 + 50);
    Bytes oneStrayByte = tooLong;
    // One stray byte and five stray bytes are both fewer than the 6 bytes of a header, and both
    // end the data.
    oneStrayByte.resize(106 + 1);
    Bytes fiveStrayBytes = tooLong;
    fiveStrayBytes.resize(106 + 5);
    // Capacity 100 refuses the 101-byte second block. For every case that loads, only the first
    // block's 100 bytes come out.
    const struct {
        const char* name;
        uint32_t capacity;
        Bytes blocks;
        bool loads;
        const char* reason;
    } cases[] = {
        {"a block of length 0 ends the data", 1024, closedEarly, true, ""},
        {"a block without any data ends the data", 1024, headerOnly, true, ""},
        {"a block longer than the capacity", 100, tooLong, false,
            "at offset 106 (level 1): length 101 exceeds the block capacity 100"},
        {"data cut short", 1024, cutData, false,
            "at offset 106 (level 1): data cut short (50 of 101 bytes)"},
        {"1 stray byte after the last block ends the data", 1024, oneStrayByte, true, ""},
        {"5 stray bytes after the last block end the data", 1024, fiveStrayBytes, true, ""},
    };
    for (const auto& c : cases) {
        for (const auto& [chunk, readSize] : kFeeds) {
            LayerHarness checked(
                CheckedBlockLayer, Concat(WindowParameters(c.capacity), c.blocks), chunk);
            const auto decoded = checked.ReadAll(readSize);
            EXPECT_EQ(decoded.has_value(), c.loads) << c.name;
            if (c.loads) {
                EXPECT_EQ(*decoded, first) << c.name;
            } else {
                EXPECT_NE(checked.reason().find(c.reason), std::string::npos)
                    << c.name << ": " << checked.reason();
            }
        }
    }
}

TEST(CheckedBlockLayer, AHugeCapacityTakesOneBlockOfAtMost65535Bytes)
{
    const Bytes data = Data(300000);
    // The largest-block counter is static, so it is reset before this run is measured.
    LayerHarness::ResetLargestBlock();
    LayerHarness checked(
        CheckedBlockLayer, Concat(WindowParameters(0xFFFFFFFFu), EncodeCheckedBlocks(data, 65535)));
    const auto decoded = checked.ReadAll(1000);
    ASSERT_TRUE(decoded.has_value()) << checked.reason();
    EXPECT_EQ(*decoded, data);
    // A capacity of 0xFFFFFFFF does not push the largest block beyond 65535 plus 1024.
    EXPECT_LE(LayerHarness::LargestBlock(), 65535u + 1024);
}

TEST(CheckedBlockLayer, ShortParameters)
{
    // The parameters need 6 bytes and only 5 are given, which produces the refusal quoted below.
    LayerHarness checked(CheckedBlockLayer, {1, 2, 3, 4, 5});
    EXPECT_FALSE(checked.ReadAll(10).has_value());
    EXPECT_NE(
        checked.reason().find("checked-block layer (level 1): parameters cut short (5 of 6 bytes)"),
        std::string::npos)
        << checked.reason();
}

}  // namespace
