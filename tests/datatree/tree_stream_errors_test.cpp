// Streams the reader must refuse: every refusal is NULL with nothing left behind and names its
// cause and stream offset, whether the stream is read whole or one byte at a time, and no input
// makes the reader crash.
#include <gtest/gtest.h>

#include <random>

#include "support/tree_stream_writer.h"
#include "tree_stream_test_support.h"
#include "tree_test_heap.h"

namespace {

using TreeStreamErrors = TreeTest;

// Builds a stream through the test writer with one header field changed at a time. The defaults,
// version 1 and magic 0xADAD, are the ones the reader accepts, so the wrong-magic and version-2
// cases differ from a good stream in that field alone.
Bytes WithHeader(
    const TreeStreamNode& root, uint32_t interval, uint32_t version = 1, uint16_t magic = 0xADAD)
{
    return WriteTreeStream(root, {.checkInterval = interval, .version = version, .magic = magic});
}

// snprintf cuts the output at 255 characters and always ends it with a NUL, so the returned string
// is never longer than that; the expected reasons built here stay well under the limit.
std::string Format(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Refused in every read mode, for the same reason.
void ExpectRefused(const Bytes& stream, const std::string& what, const std::string& reason)
{
    // Every mode must give both a NULL root and the identical reason text. The root is destroyed
    // either way, so a tree returned by mistake is freed before the next mode runs.
    for (const ReadMode& mode : kReadModes) {
        StreamReadResult result = ReadStream(stream, mode);
        EXPECT_EQ(result.root, nullptr) << what << ", " << mode.name;
        EXPECT_EQ(result.reason, reason) << what << ", " << mode.name;
        DT_Destroy(result.root, nullptr);
    }
}

TEST_F(TreeStreamErrors, InvalidStreamsAreRefusedWithTheirCause)
{
    const TreeStreamNode leaf(kVoid);
    // The root's record and its two 9-byte children follow the 10-byte header at offsets 10, 19
    // and 28. The stream is then 38 bytes with the list's closing 0xFF last; dropping that byte
    // leaves the 37 the refusal names.
    Bytes openList = WithHeader(
        TreeStreamNode(kVoid).Child(leaf).Child(TreeStreamNode(DT_MakeId(PT_VOID, 2))), 0);
    openList.pop_back();  // the closing 0xFF
    // Cut to 8 bytes, short of the 10-byte header, so the reader has to stop before it knows the
    // check interval.
    Bytes shortHeader = WithHeader(leaf, 0);
    shortHeader.resize(8);
    // Written without check words: a writer would put one inside the header.
    Bytes interval9;
    // The expected reason names the interval and not a check word, so the header's interval has to
    // be judged before any word is looked for.
    AppendStreamHeader(interval9, {.checkInterval = 9});
    AppendRecord(interval9, leaf);
    // The root record (9 bytes at offset 10) and its check word at offset 19.
    const Bytes checked = WithHeader(leaf, 1020);
    Bytes badCheckWord = checked;
    // Flipping bit 0 of the stored word leaves the record intact, so the computed word still
    // equals the one in the undamaged stream, which is the value the expected reason quotes.
    badCheckWord[19] ^= 0x01;
    // 21 bytes keep only 2 of the 4 check-word bytes that start at offset 19.
    const Bytes cutCheckWord(checked.begin(), checked.begin() + 21);
    // Reasons are listed without the "tree stream: " prefix, which the loop below adds. Byte
    // counts follow from 9-byte records (flags, identifier, end identifier) after the 10-byte
    // header. The text case adds a 4-byte property identifier and 3 raw bytes, 26 in all. The
    // array case adds 4 raw bytes, 27 in all. Both stop inside the root record at 10, and the text
    // length 0xFE 0xFF is little-endian 0xFFFE.
    const struct {
        const char* what;
        Bytes stream;
        std::string reason;
    } cases[] = {
        {"wrong magic", WithHeader(leaf, 0, 1, 0xADAC), "bad magic 0xADAC"},
        {"version 2", WithHeader(leaf, 0, 2), "unsupported version 2"},
        {"short header", shortHeader, "the data ends after 8 bytes, inside the header"},
        {"interval below 10", interval9, "check interval 9 below 10"},
        {"check word differs", badCheckWord,
            Format("check word at stream offset 19 differs (stored 0x%08X, computed 0x%08X)",
                LoadLe32(badCheckWord, 19), LoadLe32(checked, 19))},
        {"check word cut short", cutCheckWord,
            "the data ends after 21 bytes, where a check word belongs"},
        {"flags bit 3", WithHeader(TreeStreamNode(kVoid).Flags(0x08), 0),
            "record at offset 10: invalid flags 0x08"},
        {"flags bit 7", WithHeader(TreeStreamNode(kVoid).Flags(0x80), 0),
            "record at offset 10: invalid flags 0x80"},
        {"root's sibling list not closed", WithHeader(TreeStreamNode(kVoid).Flags(4), 0),
            "the data ends after 19 bytes, before a sibling list is closed by 0xFF"},
        // Root at 10, its sibling at 19.
        {"invalid record in the root's sibling list",
            WithHeader(TreeStreamNode(kVoid).SiblingList({TreeStreamNode(kVoid).Flags(0x10)}), 0),
            "record at offset 19: invalid flags 0x10"},
        {"own value of type 0",
            WithHeader(TreeStreamNode(DT_MakeId(PT_NONE, 1), StreamValue::Raw({})), 0),
            "record at offset 10: invalid value type 0 (identifier 0x00000001)"},
        {"property of type 20",
            WithHeader(TreeStreamNode(kVoid).Prop(DT_MakeId(20, 1), StreamValue::Raw({0})), 0),
            "record at offset 10: invalid value type 20 (identifier 0x14000001)"},
        {"property of type 43",
            WithHeader(TreeStreamNode(kVoid).Prop(DT_MakeId(43, 1), StreamValue::Raw({0})), 0),
            "record at offset 10: invalid value type 43 (identifier 0x2B000001)"},
        {"node of type 50", WithHeader(TreeStreamNode(DT_MakeId(50, 1)), 0),
            "record at offset 10: invalid value type 50 (identifier 0x32000001)"},
        {"array of type 0",
            WithHeader(TreeStreamNode(kVoid).Prop(
                           DT_MakeId(PT_NONE, 1) | PID_ARRAY, StreamValue::Raw({0, 0, 0, 0})),
                0),
            "record at offset 10: invalid value type 0 (identifier 0x40000001)"},
        // Root at 10, first child at 19, the second (bit 31 set) at 28.
        {"repeated sibling",
            WithHeader(
                TreeStreamNode(kVoid).Child(leaf).Child(TreeStreamNode(kVoid | 0x80000000u)), 0),
            "record at offset 28: child identifier 0x01000001 repeated"},
        {"repeated property",
            WithHeader(TreeStreamNode(kVoid)
                           .Prop(DT_MakeId(PT_BYTE, 2), 1)
                           .Prop(DT_MakeId(PT_BYTE, 2) | 0x80000000u, 2),
                0),
            "record at offset 10: property identifier 0x06000002 repeated"},
        {"property naming the own value",
            WithHeader(TreeStreamNode(kVoid).Prop(0x01000000u, StreamValue::Raw({})), 0),
            "record at offset 10: property identifier 0x01000000 names the node's own value"},
        {"property 0", WithHeader(TreeStreamNode(kVoid).Prop(0, StreamValue::Raw({})), 0),
            "record at offset 10: property identifier 0x00000000 names the node's own value"},
        {"sibling list not closed", openList,
            "the data ends after 37 bytes, before a sibling list is closed by 0xFF"},
        // 0xFFFE text bytes wanted; only the 4-byte end identifier follows the length.
        {"text longer than the stream",
            WithHeader(TreeStreamNode(kVoid).Prop(
                           DT_MakeId(PT_STRING, 2), StreamValue::Raw({0xFE, 0xFF, 'a'})),
                0),
            "the data ends after 26 bytes, inside the record at offset 10"},
        {"array longer than the stream",
            WithHeader(TreeStreamNode(kVoid).Prop(DT_MakeId(PT_BLOCK16, 2) | PID_ARRAY,
                           StreamValue::Raw({0xFF, 0xFF, 0, 0})),
                0),
            "the data ends after 27 bytes, inside the record at offset 10"},
    };
    for (const auto& c : cases)
        ExpectRefused(c.stream, c.what, "tree stream: " + c.reason);
}

TEST_F(TreeStreamErrors, ArgumentsAreChecked)
{
    // Preset so the test can see that a refused argument leaves the count unwritten.
    uint32_t consumed = 1234;
    unsigned char byte = 0;
    // Neither a missing buffer with a nonzero length nor a present buffer of length 0 is accepted.
    EXPECT_EQ(DT_Deserialize(nullptr, nullptr, 19, &consumed), nullptr);
    EXPECT_EQ(DT_Deserialize(nullptr, &byte, 0, &consumed), nullptr);
    EXPECT_EQ(consumed, 1234u) << "not written for refused arguments";
    // Left uninitialised; the expectation below requires the call to fill in reason.
    DT_LoadError error;
    // The extended call takes a NULL consumed pointer and still reports why it refused, through
    // error.
    EXPECT_EQ(DT_DeserializeEx(nullptr, &byte, 0, nullptr, &error), nullptr);
    EXPECT_STREQ(error.reason, "tree stream: no buffer to read into");
}

TEST_F(TreeStreamErrors, EveryTruncationIsRefused)
{
    // Both layouts are tried, without check words and with a word every 16 bytes, so cuts land
    // inside records, values and check words alike.
    for (uint32_t interval : {0u, 16u}) {
        const Bytes stream = WithHeader(SampleKey(), interval);
        // Every proper prefix, from 1 byte up to one byte short of the whole stream, must be
        // refused.
        for (size_t length = 1; length < stream.size(); ++length) {
            const Bytes cut(stream.begin(), stream.begin() + length);
            StreamReadResult result = ReadStream(cut, kReadModes[0]);
            EXPECT_EQ(result.root, nullptr) << "cut at " << length;
            EXPECT_EQ(result.consumed, length) << "the reader got to the end of what there was";
            // Only the start of the reason is compared. What follows names where the cut fell
            // (header, record, check word or open list), and that differs from one length to the
            // next.
            const std::string ends = Format("tree stream: the data ends after %zu bytes, ", length);
            EXPECT_EQ(result.reason.substr(0, ends.size()), ends);
            DT_Destroy(result.root, nullptr);
            // The byte-per-call read is held to the same reason prefix but not to a consumed
            // count.
            result = ReadStream(cut, kReadModes[1]);
            EXPECT_EQ(result.root, nullptr) << "cut at " << length << ", 1 byte per call";
            EXPECT_EQ(result.reason.substr(0, ends.size()), ends) << "1 byte per call";
            DT_Destroy(result.root, nullptr);
        }
    }
}

TEST_F(TreeStreamErrors, EveryDamagedByteIsCaughtByTheCheckWords)
{
    // With a check word every 24 bytes, flipping either the lowest or the highest bit of any byte
    // after the header must lead to refusal.
    const Bytes stream = WithHeader(SampleKey(), 24);
    for (size_t at = 10; at < stream.size(); ++at) {
        for (uint8_t flip : {0x01, 0x80}) {
            Bytes damaged = stream;
            damaged[at] ^= flip;
            // Even and odd offsets alternate between the first two read modes, so both modes see
            // damage spread over the whole stream.
            StreamReadResult result = ReadStream(damaged, kReadModes[at % 2]);
            EXPECT_EQ(result.root, nullptr) << "byte " << at << " flipped by " << int(flip);
            DT_Destroy(result.root, nullptr);
        }
    }
}

TEST_F(TreeStreamErrors, RandomDamageNeverCrashes)
{
    // Interval 0 writes no check words, so damaged bytes reach the record parser instead of being
    // caught by a check.
    const Bytes stream = WithHeader(SampleKey(), 0);
    // The fixed seed makes any failing round repeat on every run.
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = stream;
        // Rounds damage 1 to 4 bytes in turn, always past the 10-byte header, and rotate through
        // three read modes. Nothing is expected of the result beyond not crashing and freeing
        // whatever tree comes back.
        for (int n = 1 + round % 4; n > 0; --n)
            damaged[10 + random() % (damaged.size() - 10)] = static_cast<uint8_t>(random());
        StreamReadResult result = ReadStream(damaged, kReadModes[round % 3]);
        DT_Destroy(result.root, nullptr);
    }
}

// Lists wide enough for the reader to index their identifiers, which takes memory too.
TreeStreamNode WideKey()
{
    // Each n from 2 to 41 gives one PT_BYTE property and one child with the same identifier, 40
    // entries per list. The shared identifiers must pass because properties and children are
    // separate lists.
    TreeStreamNode root(kVoid);
    for (uint32_t n = 2; n < 42; ++n)
        root.Prop(DT_MakeId(PT_BYTE, n), n).Child(TreeStreamNode(DT_MakeId(PT_BYTE, n), n));
    return root;
}

TEST_F(TreeStreamErrors, AllocationFailureAnywhereLeavesNothingBehind)
{
    for (const TreeStreamNode& key : {SampleKey(), WideKey()}) {
        const Bytes stream = WithHeader(key, 0);
        // n rises from 0 until a read succeeds under TreeTestHeap::FailAfter(n), so the loop ends
        // only once n lets the whole read through.
        for (long n = 0;; ++n) {
            TreeTestHeap::FailAfter(n);
            StreamReadResult result = ReadStream(stream, kReadModes[0]);
            // Failure injection is switched off before the result is inspected, so that freeing
            // the tree and the test's own work are not failed.
            TreeTestHeap::FailAfter(-1);
            if (result.root) {
                EXPECT_GT(n, 10) << "a tree of this size needs more allocations";
                DT_Destroy(result.root, nullptr);
                break;
            }
            // Every read that fails under the limit must blame memory and name the record it was
            // building; rfind at position 0 is a prefix test.
            EXPECT_EQ(
                result.reason.rfind("tree stream: out of memory in the record at offset ", 0), 0u)
                << result.reason;
        }
    }
}

// Returning 0 reports a failed read with nothing delivered.
int FailingCallback(void*, uint32_t, uint32_t*, void*) { return 0; }

// Claims one byte more than the work buffer holds and still returns success, which the reader must
// refuse.
int OverfullCallback(void*, uint32_t capacity, uint32_t* delivered, void*)
{
    *delivered = capacity + 1;
    return 1;
}

TEST_F(TreeStreamErrors, CallbackFailuresEndTheRead)
{
    // 64 bytes, so the overfull callback claims 65, the figure in the expected reason.
    unsigned char work[64];
    const struct {
        int (*callback)(void*, uint32_t, uint32_t*, void*);
        const char* reason;
    } cases[] = {
        {FailingCallback, "tree stream: the source failed to deliver data after 0 bytes"},
        {OverfullCallback,
            "tree stream: the source delivered 65 bytes into a work buffer of 64 after 0 bytes"},
    };
    for (const auto& c : cases) {
        // Zero-initialised except for the callback, so every other source field is 0 or null.
        TreeSource source{};
        source.read = c.callback;
        // Unlike refused arguments, a source failure still writes the count, here 0 bytes
        // consumed.
        uint32_t consumed = 99;
        DT_LoadError error;
        EXPECT_EQ(DT_DeserializeEx(&source, work, sizeof work, &consumed, &error), nullptr);
        EXPECT_EQ(consumed, 0u);
        EXPECT_STREQ(error.reason, c.reason);
    }
}

TEST_F(TreeStreamErrors, HundredThousandNestedChildrenAreRefusedWithoutCrashing)
{
    // Built raw with no check words: 100000 records that each open a child list, ending in one
    // plain record and no closing bytes, 900019 bytes in all.
    Bytes unchecked;
    AppendStreamHeader(unchecked, {});
    for (int i = 0; i < 100000; ++i)
        AppendRecord(unchecked, TreeStreamNode(kVoid).Flags(2));
    AppendRecord(unchecked, TreeStreamNode(kVoid));
    for (const ReadMode& mode : {kReadModes[0], kReadModes[2]}) {
        StreamReadResult result = ReadStream(unchecked, mode);
        EXPECT_EQ(result.root, nullptr) << mode.name;
        // The bound is the header plus DT_MAX_DEPTH + 1 records, 36883 bytes, far short of the
        // 900019 in the stream.
        EXPECT_LT(result.consumed, 9u * (DT_MAX_DEPTH + 1) + 10)
            << "refused as soon as the limit is passed";
        // Record i (9 bytes each, after the header) is at level i + 1; the one at level 4096 opens
        // a list one level too deep.
        EXPECT_EQ(result.reason,
            Format("tree stream: record at offset %u: nested deeper than 4096 levels",
                10 + 9 * (DT_MAX_DEPTH - 1)));
    }
}

}  // namespace
