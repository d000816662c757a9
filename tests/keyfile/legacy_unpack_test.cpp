// The legacy checksum and LZ decoder, against the fixture encoder's packer and hand-built token
// streams.
#include <gtest/gtest.h>

#include <random>

#include "keyfile/key_file.h"
#include "support/legacy_writer.h"
#include "support/lz_encoder.h"

namespace {

// Uses the whole of out as the capacity; gives the number of bytes written, or nullopt on damage
// with the cause in why.
std::optional<size_t> Unpack(const Bytes& packed, Bytes& out, std::string* why = nullptr)
{
    return LegacyUnpack(packed.data(), packed.size(), out.data(), out.size(), why);
}

TEST(LegacyChecksum, PublishedValues)
{
    EXPECT_EQ(LegacyChecksum("abcdef", 6), 0xE50F0ADDu);
    EXPECT_EQ(LegacyChecksum("abc", 3), 0x00616260u);
    // The empty input must give 0; the sample is checked against the fixture's own checksum.
    EXPECT_EQ(LegacyChecksum("", 0), 0u);
    const Bytes sample = {1, 2, 3, 4, 5, 250, 251, 252, 0, 9};
    EXPECT_EQ(LegacyChecksum(sample.data(), sample.size()), LegacyChecksumOf(sample));
}

TEST(LegacyUnpack, RestoresWhatThePackerPacked)
{
    // The fixed seed makes the noise the same on every run.
    std::mt19937 random(7);
    // runs is 5119 bytes long, one below 5120, the unpacked length that LegacyKeyTest expects to
    // be refused.
    Bytes noise(3000), text, runs(5119, 'x');
    for (auto& b : noise)
        b = static_cast<uint8_t>(random());
    for (int i = 0; i < 200; ++i)
        for (char c : std::string("licence key 许可 "))
            text.push_back(static_cast<uint8_t>(c));
    // Every 97th byte breaks the run of 'x', so the packer has to mix matches and literals.
    for (size_t i = 0; i < runs.size(); i += 97)
        runs[i] = static_cast<uint8_t>(i);
    for (const Bytes& data : {Bytes{}, Bytes{42}, noise, text, runs}) {
        const Bytes packed = LzCompress(data);
        Bytes out(data.size());
        ASSERT_EQ(Unpack(packed, out), data.size());
        EXPECT_EQ(out, data);
    }
}

TEST(LegacyUnpack, TokensOfEveryKind)
{
    // Overlapping short and long matches repeat bytes; the nop token produces nothing; a long
    // match with a count byte reaches 256 bytes.
    const Bytes packed = LzWriter()
                             .Literals("ab")
                             .ShortMatch(2, 5)  // ababa + ...
                             .Nop()
                             .LongMatch(1, 9)  // last byte nine times
                             .ExtraCountMatch(8, 256)
                             .End()
                             .Finish();
    // 2 literals plus 5, 9 and 256 copied bytes.
    Bytes out(2 + 5 + 9 + 256);
    ASSERT_EQ(Unpack(packed, out), out.size());
    // ShortMatch(2, 5) copies from 2 bytes back while it writes, so "ab" grows to "abababa";
    // LongMatch(1, 9) then repeats the last 'a' nine times.
    EXPECT_EQ(std::string(out.begin(), out.begin() + 16), "abababaaaaaaaaaa");
    // The 256-byte match copies from 8 bytes back, so each byte equals the one 8 before it.
    for (size_t i = 16; i < out.size(); ++i)
        EXPECT_EQ(out[i], out[i - 8]);
}

TEST(LegacyUnpack, ControlWordIsRefilledRightAfterItsSixteenthBit)
{
    // Sixteen literals use the first word exactly; the next word must sit before the 16th
    // literal's data byte is followed by anything else.
    LzWriter stream;
    Bytes expected;
    // With one control bit per token, the 40 literals and the end token need three control words.
    for (int i = 0; i < 40; ++i) {
        stream.Literal(static_cast<uint8_t>('A' + i % 26));
        expected.push_back(static_cast<uint8_t>('A' + i % 26));
    }
    Bytes out(expected.size());
    ASSERT_EQ(Unpack(stream.End().Finish(), out), expected.size());
    EXPECT_EQ(out, expected);
}

TEST(LegacyUnpack, DamagedStreamsFailWithTheirCause)
{
    struct Case {
        const char* name;
        Bytes packed;
        size_t capacity;
        const char* cause;
    };
    // Each case gives the stream, the output capacity and a fragment of the expected cause.
    const Case cases[] = {
        {"match before the start", LzWriter().Literal('a').ShortMatch(2, 2).End().Finish(), 10,
            "before the payload's start"},
        {"output beyond capacity", LzWriter().Literal('a').LongMatch(1, 9).End().Finish(), 5,
            "output exceeds 5 bytes"},
        {"literal beyond capacity", LzWriter().Literals("ab").End().Finish(), 1,
            "output exceeds 1 bytes"},
        {"no end token", LzWriter().Literal('a').Finish(), 10, "reads past its end"},
        {"empty block", Bytes{}, 10, "reads past its end"},
    };
    for (const Case& c : cases) {
        Bytes out(c.capacity);
        std::string why;
        EXPECT_FALSE(Unpack(c.packed, out, &why)) << c.name;
        EXPECT_NE(why.find(c.cause), std::string::npos) << c.name << ": " << why;
    }
}

TEST(LegacyUnpack, EveryTruncationFailsCleanly)
{
    Bytes data;
    for (int i = 0; i < 600; ++i)
        data.push_back(static_cast<uint8_t>(i * i % 251 < 120 ? 'k' : i));
    const Bytes packed = LzCompress(data);
    // Every proper prefix, from empty up to one byte short, must fail without reading beyond the
    // part it is given.
    for (size_t cut = 0; cut < packed.size(); ++cut) {
        Bytes out(data.size());
        const Bytes part(packed.begin(), packed.begin() + cut);
        EXPECT_FALSE(Unpack(part, out)) << cut;
    }
}

}  // namespace
