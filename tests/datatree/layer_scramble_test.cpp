// The scramble layer: the keystream of its 16-bit register, carried across reads of every size,
// including the odd-length reads after which the register is not stepped.
#include <gtest/gtest.h>

#include <random>

#include "support/layer_harness.h"
#include "support/scramble_encoder.h"

namespace {

// Descrambles zeros delivered in reads of the given sizes: the keystream itself.
Bytes Keystream(size_t size, std::vector<uint32_t> reads)
{
    LayerHarness scramble(ScrambleLayer, Concat(ScrambleParameters(), Bytes(size, 0)));
    scramble.source().pattern = {2};  // the parameters
    scramble.source().pattern.insert(scramble.source().pattern.end(), reads.begin(), reads.end());
    auto out = scramble.ReadAll(1000);
    EXPECT_TRUE(out.has_value());
    return out.value_or(Bytes{});
}

TEST(ScrambleLayer, KeystreamOfEvenReads)
{
    // K0 = 0x6D2E, K1 = 0xB697, K2 = 0x5B4B: low byte, then high byte, then the register steps.
    EXPECT_EQ(Keystream(6, {}), (Bytes{0x2E, 0x6D, 0x97, 0xB6, 0x4B, 0x5B}));
    EXPECT_EQ(Keystream(6, {2, 2, 2}), Keystream(6, {}));
}

TEST(ScrambleLayer, AReadOfOddLengthLeavesTheRegisterUnstepped)
{
    // Reads of 3 and then 4 bytes: the fourth byte takes the high byte and the fifth the low byte
    // of K1, the register after the first pair; the sixth takes K1's high byte again.
    EXPECT_EQ(Keystream(7, {3, 4}), (Bytes{0x2E, 0x6D, 0x97, 0xB6, 0x97, 0xB6, 0x4B}));
    // One byte at a time: every byte after the first alternates high, low of the same register.
    EXPECT_EQ(Keystream(4, {1, 1, 1, 1}), (Bytes{0x2E, 0x6D, 0x2E, 0x6D}));
}

TEST(ScrambleLayer, RoundTripsForReadsOfEverySize)
{
    std::mt19937 random(42);
    Bytes data(10001);
    for (auto& b : data)
        b = static_cast<uint8_t>(random());
    const std::vector<std::vector<uint32_t>> patterns = {
        {1}, {3}, {2, 5, 1, 7}, {4096}, {16384}, {9, 9, 2}};
    for (const auto& pattern : patterns) {
        std::vector<uint32_t> reads;
        for (size_t total = 0, i = 0; total < data.size(); total += reads.back(), ++i)
            reads.push_back(pattern[i % pattern.size()]);
        LayerHarness scramble(ScrambleLayer, Concat(ScrambleParameters(), Scramble(data, reads)));
        scramble.source().pattern = {2};
        scramble.source().pattern.insert(
            scramble.source().pattern.end(), reads.begin(), reads.end());
        const auto decoded = scramble.ReadAll(20000);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, data) << "reads cycling over " << pattern.size() << " sizes starting "
                                  << pattern[0];
    }
}

TEST(ScrambleLayer, ShortParametersAndSourceFailures)
{
    LayerHarness shortParameters(ScrambleLayer, {7});
    EXPECT_FALSE(shortParameters.ReadAll(10).has_value());
    EXPECT_NE(shortParameters.reason().find(
                  "scramble layer (level 1): parameters cut short (1 of 2 bytes)"),
        std::string::npos)
        << shortParameters.reason();
    LayerHarness failing(ScrambleLayer, Concat(ScrambleParameters(), Bytes(100, 1)));
    failing.source().failAt = 50;
    EXPECT_FALSE(failing.ReadAll(10).has_value());
}

}  // namespace
