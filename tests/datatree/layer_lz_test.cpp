// The LZ layer decoder: every token form, control words at every place a token can meet them,
// matches reaching back across reads, the end of the data, and matches out of reach; each
// stream decoded whole and one byte at a time.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "support/layer_harness.h"
#include "support/lz_encoder.h"

namespace {

// An LZ stream and the bytes it must decode to, written side by side.
class LzFixture {
public:
    // Appends the text both to the encoded token stream and to the bytes a decoder must produce,
    // and returns the fixture so calls chain.
    LzFixture& Literals(std::string_view text)
    {
        writer_.Literals(text);
        expected_.insert(expected_.end(), text.begin(), text.end());
        return *this;
    }
    LzFixture& Literal(uint8_t byte)
    {
        writer_.Literal(byte);
        expected_.push_back(byte);
        return *this;
    }
    // The writer encodes the match while Copy replays it on the expected bytes, so the expected
    // output always mirrors what a correct decoder yields.
    LzFixture& Match(uint32_t distance, uint32_t count)
    {
        writer_.Match(distance, count);
        Copy(distance, count);
        return *this;
    }
    // The writer receives only the raw lo and hi bytes, so the expected output rests on the
    // distance and count the caller states for them; the case "lo 255, hi 0xFF" states distance 1
    // and count 9.
    LzFixture& LongToken(uint8_t lo, uint8_t hi, uint32_t distance, uint32_t count)
    {
        writer_.LongToken(lo, hi);
        Copy(distance, count);
        return *this;
    }
    // Only the encoded stream changes: a no-op token must add nothing to the output.
    LzFixture& Nop()
    {
        writer_.Nop();
        return *this;
    }
    LzFixture& End()
    {
        writer_.End();
        return *this;
    }
    // Bytes after the stream that the decoder must never turn into output.
    LzFixture& Trailing(std::string_view junk)
    {
        trailing_.insert(trailing_.end(), junk.begin(), junk.end());
        return *this;
    }
    // Lays out window parameters, then the finished tokens, then any trailing junk; the default
    // window of 8192 covers the farthest matches these tests build.
    Bytes Encoded(uint32_t window = 8192) const
    {
        return Concat(Concat(WindowParameters(window), writer_.Finish()), trailing_);
    }
    const Bytes& expected() const { return expected_; }
    size_t size() const { return expected_.size(); }

private:
    // Copies one byte at a time, so an overlapping match reads bytes it has just appended: after
    // "a", distance 1 and count 5 give "aaaaa". Callers keep the distance within the bytes written
    // so far.
    void Copy(uint32_t distance, uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k)
            expected_.push_back(expected_[expected_.size() - distance]);
    }
    LzWriter writer_;
    Bytes expected_;
    Bytes trailing_;
};

// (source chunk, read size): whole, one byte at a time, and odd sizes on both sides.
const std::pair<uint32_t, uint32_t> kFeeds[] = {
    {0xFFFFFFFFu, 1u << 20},
    {1, 1},
    {1, 65536},
    {0xFFFFFFFFu, 1},
    {7, 13},
    {16384, 5000},
};

// Each feed gets a fresh harness over the same bytes. A chunk of 0xFFFFFFFF lets the source hand
// over everything at once, while chunks of 1 split every token.
void ExpectDecodes(const Bytes& encoded, const Bytes& expected, const std::string& what)
{
    for (const auto& [chunk, readSize] : kFeeds) {
        LayerHarness lz(LzLayer, encoded, chunk);
        const auto decoded = lz.ReadAll(readSize);
        // On failure ASSERT_TRUE returns from this helper, so the remaining feeds for this stream
        // are not tried.
        ASSERT_TRUE(decoded.has_value()) << what << ": " << lz.reason();
        EXPECT_EQ(*decoded, expected)
            << what << " (source chunk " << chunk << ", reads of " << readSize << ")";
    }
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(LzLayer, EveryTokenForm)
{
    const struct {
        const char* name;
        // Each case fills a fresh fixture, so the cases stay independent.
        std::function<void(LzFixture&)> build;
    } cases[] = {
        {"literals", [](LzFixture& f) { f.Literals("abc").End(); }},
        {"short match overlapping its own output",
            [](LzFixture& f) { f.Literal('a').Match(1, 5).End(); }},
        {"short matches of every count, 256 back",
            [](LzFixture& f) {
                // 200 + 56 makes exactly 256 bytes, so the first match reaches the very first
                // byte. Each match then appends, so the next Match(256, 3) starts copying at index
                // 258 - 256 = 2.
                f.Literals(Repeat('q', 200) + Repeat('r', 56))
                    .Match(256, 2)
                    .Match(256, 3)
                    .Match(256, 4)
                    .Match(256, 5)
                    .End();
            }},
        {"lo 255, hi 0xFF: nine copies of the last byte",
            [](LzFixture& f) { f.Literals("xy").LongToken(255, 0xFF, 1, 9).End(); }},
        {"long match 8192 back",
            [](LzFixture& f) {
                // i * 31 is truncated to a byte, so the 8192 literals vary. The following match
                // 8192 back reaches the first byte, the full default window.
                for (int i = 0; i < 8192; ++i)
                    f.Literal(static_cast<uint8_t>(i * 31));
                f.Match(8192, 7).End();
            }},
        {"extra-count matches of 10 and 256",
            [](LzFixture& f) { f.Literals("0123456789").Match(10, 10).Match(7, 256).End(); }},
        {"no-op tokens change nothing",
            [](LzFixture& f) { f.Literals("ab").Nop().Nop().Literals("c").End(); }},
        {"the end token ends the data",
            [](LzFixture& f) { f.Literals("ab").End().Trailing("trailing junk"); }},
        {"the source's end ends the data",
            [](LzFixture& f) { f.Literals("no end token").Match(3, 4); }},
        {"nothing at all", [](LzFixture& f) { f.End(); }},
    };
    // Builds each case into its own fixture and decodes it under every feed.
    for (const auto& c : cases) {
        LzFixture fixture;
        c.build(fixture);
        ExpectDecodes(fixture.Encoded(), fixture.expected(), c.name);
    }
}

// A lead of 0 to 15 literals shifts every later token by one control-word position per step. "xyz"
// supplies three bytes so that Match(3, 2) is in reach from the start.
TEST(LzLayer, ControlWordsMeetEveryTokenAtEveryBit)
{
    // Shift each token form through all sixteen positions of a control word.
    for (int lead = 0; lead < 16; ++lead) {
        LzFixture fixture;
        for (int i = 0; i < lead; ++i)
            fixture.Literal(static_cast<uint8_t>('a' + i));
        fixture.Literals("xyz");
        // Each round appends 2 + 5 + 9 + 40 + 1 = 57 bytes. Match(4, 40) and Match(2, 5) overlap
        // their own output.
        for (int round = 0; round < 4; ++round)
            fixture.Match(3, 2).Match(2, 5).Match(lead + 3, 9).Match(4, 40).Nop().Literal('!');
        fixture.End();
        ExpectDecodes(fixture.Encoded(), fixture.expected(), "lead " + std::to_string(lead));
    }
}

TEST(LzLayer, LongRandomStreamAcrossReadsAndSlides)
{
    // A fixed seed makes the stream, and any failure, the same on every run.
    std::mt19937 random(1234);
    LzFixture fixture;
    fixture.Literals("seed");
    // 300000 bytes is far beyond the 8192 window, so the decoder's history slides many times
    // across reads.
    while (fixture.size() < 300000) {
        // Picks 0–3 give a literal, 4 a no-op, 5–6 a short match (distance up to 256, count 2–5)
        // and 7–9 a long match (distance up to reach, count 3–256).
        const uint32_t pick = random() % 10;
        if (pick < 4) {
            fixture.Literal(static_cast<uint8_t>(random()));
        } else if (pick == 4) {
            fixture.Nop();
        } else {
            // Never more than has been written and never more than the window, so every generated
            // match is in reach.
            const uint32_t reach = static_cast<uint32_t>(std::min<size_t>(fixture.size(), 8192));
            const uint32_t distance =
                1 + random() % (pick < 7 ? std::min<uint32_t>(reach, 256) : reach);
            uint32_t count = pick < 7 ? 2 + random() % 4 : 3 + random() % 254;
            if (count == 2 && distance > 256)
                count = 3;
            fixture.Match(distance, count);
        }
    }
    fixture.End();
    ExpectDecodes(fixture.Encoded(), fixture.expected(), "random stream");
}

// The decoder takes literal runs, whole control words of them included, in one copy, and copies
// matches in chunks as long as their distance allows: runs of every length up to whole words,
// and matches of every short distance with counts below, at and beyond one chunk.
TEST(LzLayer, LiteralRunsAndMatchesOfEveryShortDistance)
{
    // The runs of 1 to 40 literals go past sixteen, so the longer runs span whole control words.
    std::mt19937 random(17);
    LzFixture fixture;
    for (int run = 1; run <= 40; ++run) {
        for (int i = 0; i < run; ++i)
            fixture.Literal(static_cast<uint8_t>(random()));
        // The distance lies within the run just written; counts run from 3 to 32.
        fixture.Match(1 + random() % run, 3 + random() % 30);
    }
    // Distances 1 to 34 with counts just below, at and above several sizes. The '.' literal
    // separates consecutive matches.
    for (uint32_t distance = 1; distance <= 34; ++distance)
        for (uint32_t count : {2u, 3u, 5u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 200u, 256u})
            fixture.Match(distance, distance > 256 && count == 2 ? 3 : count).Literal('.');
    fixture.End();
    ExpectDecodes(fixture.Encoded(), fixture.expected(), "literal runs and short distances");
}

// Eight letters, shifted up by one every 5000 bytes (20 shifts over 100000 bytes), give data the
// real compressor can find matches in.
TEST(LzLayer, CompressorOutputRoundTrips)
{
    Bytes data;
    std::mt19937 random(99);
    for (int i = 0; i < 100000; ++i)
        data.push_back(static_cast<uint8_t>("abcdefgh"[random() % 8] + (i / 5000)));
    // The compressor's output gets the same window prefix the fixture uses.
    ExpectDecodes(Concat(WindowParameters(8192), LzCompress(data)), data, "compressed text");
}

TEST(LzLayer, MatchesOutOfReachFailTheRead)
{
    const struct {
        const char* name;
        uint32_t window;
        // Streams that must fail need no expected output, so a bare LzWriter is enough.
        std::function<void(LzWriter&)> build;
        const char* reason;
    } cases[] = {
        {"before the start", 8192, [](LzWriter& w) { w.Literals("abc").Match(4, 3); },
            "reaches before the start"},
        {"first token", 8192, [](LzWriter& w) { w.Match(1, 2); }, "reaches before the start"},
        {"beyond a small window", 100,
            [](LzWriter& w) { w.Literals(std::string(200, 'w')).Match(101, 3); },
            "beyond the window of 100 bytes"},
        {"window of 0", 0, [](LzWriter& w) { w.Literals("ab").Match(1, 2); },
            "beyond the window of 0 bytes"},
    };
    for (const auto& c : cases) {
        // A fresh writer per case; End is appended after build, so each stream is terminated and
        // only the bad match can fail it.
        LzWriter writer;
        c.build(writer);
        writer.End();
        for (const auto& [chunk, readSize] : kFeeds) {
            // Every feed must fail with a reason that names both the fault and the LZ layer.
            LayerHarness lz(LzLayer, Concat(WindowParameters(c.window), writer.Finish()), chunk);
            EXPECT_FALSE(lz.ReadAll(readSize).has_value()) << c.name;
            EXPECT_NE(lz.reason().find(c.reason), std::string::npos)
                << c.name << ": " << lz.reason();
            EXPECT_NE(lz.reason().find("LZ layer"), std::string::npos) << lz.reason();
        }
    }
    // A match exactly at the window's reach is taken.
    LzFixture edge;
    // 150 + 3 bytes, then a match exactly 100 back with a window of 100, while 101 back is refused
    // above.
    edge.Literals(std::string(150, 'e') + "xyz").Match(100, 3).End();
    ExpectDecodes(edge.Encoded(100), edge.expected(), "match at the window's edge");
}

TEST(LzLayer, AHugeWindowTakesNoMoreMemoryThanDecodingNeeds)
{
    LzFixture fixture;
    for (int i = 0; i < 20000; ++i)
        fixture.Literal(static_cast<uint8_t>(i * 7));
    fixture.Match(8192, 200).End();
    // The counter is reset just before this decode so that only its own allocations are measured.
    LayerHarness::ResetLargestBlock();
    // The stated window is 0xFFFFFFFF, yet the decode must stay within 64 KiB blocks; the 20000
    // literals exceed both the 8192-byte reach and the 16384-byte reads.
    LayerHarness lz(LzLayer, fixture.Encoded(0xFFFFFFFFu));
    const auto decoded = lz.ReadAll(16384);
    ASSERT_TRUE(decoded.has_value()) << lz.reason();
    EXPECT_EQ(*decoded, fixture.expected());
    EXPECT_LE(LayerHarness::LargestBlock(), 64u * 1024);
}

TEST(LzLayer, ShortParametersAndSourceFailures)
{
    // Three bytes where the LZ parameters need six.
    LayerHarness shortParameters(LzLayer, {0x00, 0x20, 0x00});
    EXPECT_FALSE(shortParameters.ReadAll(100).has_value());
    EXPECT_NE(
        shortParameters.reason().find("parameters cut short (3 of 6 bytes)"), std::string::npos)
        << shortParameters.reason();

    LzFixture fixture;
    fixture.Literals(std::string(5000, 'z')).End();
    LayerHarness failing(LzLayer, fixture.Encoded());
    // The source is made to fail partway through the 5000-byte stream; the read must then fail
    // rather than return part of the data.
    failing.source().failAt = 1000;
    EXPECT_FALSE(failing.ReadAll(100).has_value());
}

TEST(LzLayer, InputIsTakenInChunksOf16384)
{
    // Random bytes barely compress, so the compressed input covers several 16384-byte chunks.
    Bytes data(100000);
    std::mt19937 random(5);
    for (auto& b : data)
        b = static_cast<uint8_t>(random());
    LayerHarness lz(LzLayer, Concat(WindowParameters(8192), LzCompress(data)));
    // Reads of 3000 do not divide 16384, which shows that the size of the source requests does not
    // follow the size of the reads.
    ASSERT_TRUE(lz.ReadAll(3000).has_value()) << lz.reason();
    const auto& requests = lz.source().requests;
    // More than two requests guarantees that at least two chunk requests are checked.
    ASSERT_GT(requests.size(), 2u);
    EXPECT_EQ(requests[0], 6u);  // the parameters
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], 16384u);
}

}  // namespace
