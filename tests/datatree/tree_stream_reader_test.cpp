// Reading tree streams: the published byte layouts, check words, every value encoding and sibling
// list layouts, each read whole and one byte at a time.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <optional>

#include "support/tree_stream_writer.h"
#include "tree_stream_test_support.h"
#include "tree_test_heap.h"

namespace {

using TreeStreamReader = TreeTest;

// The 10-byte header: magic 0xADAD and version 1, little-endian, then a check interval of 0 in the
// 32-bit word at offset 6, which the interval test overwrites. With interval 0, no check words
// follow.
const Bytes kHeaderNoChecks = {0xAD, 0xAD, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// A 9-byte record for a void root with no properties: flags 0, the identifier DT_MakeId(PT_VOID,
// 1) in 4 little-endian bytes, and a 4-byte end identifier closing its property list.
const Bytes kVoidRecord = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x09};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// zlib's CRC-32 of the bytes; a check word holds its complement.
uint32_t StandardCrc(const Bytes& bytes, size_t from, size_t length)
{
    // Seeded with 0, zlib's starting value, so the result is the plain CRC-32 of the range.
    return static_cast<uint32_t>(crc32(0L, bytes.data() + from, static_cast<uInt>(length)));
}

// Reads the stream in every mode; each must give the same tree and the same consumed count.
std::string ReadInEveryMode(const Bytes& stream, uint32_t expectedConsumed)
{
    std::string first;
    for (const ReadMode& mode : kReadModes) {
        StreamReadResult result = ReadStream(stream, mode);
        EXPECT_NE(result.root, nullptr) << mode.name;
        EXPECT_EQ(result.consumed, expectedConsumed) << mode.name;
        // A refused read gives an empty description, which then also fails the comparison in the
        // later modes.
        const std::string tree = result.root ? DescribeTree(result.root) : "";
        // The tree from the chunk-0 mode is the reference for the other modes, so kReadModes must
        // list that mode first for the comparisons to mean anything.
        if (mode.chunk == 0)
            first = tree;
        else
            EXPECT_EQ(tree, first) << mode.name;
        DT_Destroy(result.root, nullptr);
    }
    return first;
}

// Only the NULL root is checked here; the reason text is left to the error tests.
void ExpectRefusedInEveryMode(const Bytes& stream, const char* what)
{
    for (const ReadMode& mode : kReadModes) {
        StreamReadResult result = ReadStream(stream, mode);
        EXPECT_EQ(result.root, nullptr) << what << ", " << mode.name;
        DT_Destroy(result.root, nullptr);
    }
}

TEST_F(TreeStreamReader, NineteenByteStreamGivesOneVoidRoot)
{
    const Bytes stream = Concat({kHeaderNoChecks, kVoidRecord});
    ASSERT_EQ(stream.size(), 19u);
    EXPECT_EQ(WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1))), stream)
        << "the writer lays it out alike";
    ReadInEveryMode(stream, 19);
    StreamReadResult result = ReadStream(stream, kReadModes[0]);
    ASSERT_NE(result.root, nullptr);
    EXPECT_EQ(DT_GetNodeId(result.root, nullptr), DT_MakeId(PT_VOID, 1));
    EXPECT_EQ(DT_FirstChild(result.root, nullptr, 0), nullptr);
    // Identifier 0 finds the node's own value, which a void node holds with size 0; the
    // PID_NODE_SELF entry must exist as well.
    EXPECT_EQ(DT_GetValue(DT_FindProp(result.root, nullptr, 0), nullptr, 0), 0u);
    EXPECT_NE(DT_FindProp(result.root, nullptr, PID_NODE_SELF), nullptr);
    DT_Destroy(result.root, nullptr);

    // version is preset to 77 so that its change to 1 shows the header's version is written back
    // into the source.
    TreeSource source{};
    source.version = 77;
    // DT_Deserialize takes a writable buffer, so a copy of the const stream is passed; consumed
    // may be NULL.
    Bytes copy = stream;
    TreeNode* root = DT_Deserialize(&source, copy.data(), 19, nullptr);
    EXPECT_EQ(source.version, 1u) << "the header's version is reported";
    DT_Destroy(root, nullptr);
}

TEST_F(TreeStreamReader, IntervalStreamEndsWithTheComplementOfTheCrc)
{
    Bytes header = kHeaderNoChecks;
    // Interval 1020 goes into the header word at offset 6. The 9-byte record is far short of it,
    // so the only check word is the one ending the stream, and it covers the record bytes without
    // the header.
    StoreLe32(header, 6, 1020);
    const Bytes unchecked = Concat({header, kVoidRecord});
    Bytes stream = unchecked;
    AppendLe32(stream, ~StandardCrc(kVoidRecord, 0, kVoidRecord.size()));
    EXPECT_EQ(
        WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1)), {.checkInterval = 1020}), stream);
    ReadInEveryMode(stream, 23);

    Bytes wrong = stream;
    wrong[19] ^= 0x01;
    ExpectRefusedInEveryMode(wrong, "wrong check word");
    // Announcing an interval but leaving out the final word must be refused as well.
    ExpectRefusedInEveryMode(unchecked, "no check word");
}

TEST_F(TreeStreamReader, FirstCheckWordFallsAfterTheTenthRecordByte)
{
    const TreeStreamNode root =
        TreeStreamNode(DT_MakeId(PT_DWORD, 1), 0x11223344).Prop(DT_MakeId(PT_QWORD, 2), 5);
    const Bytes stream = WriteTreeStream(root, {.checkInterval = 20});
    // Record: flags, id, value (4), property id and value (4 + 8), end id: 25 bytes, in blocks of
    // 10 (after the header's 10) and 15.
    ASSERT_EQ(stream.size(), 10u + 25 + 2 * 4);
    // The header counts toward the interval: 10 header bytes plus 10 record bytes reach 20, so the
    // first word sits at offset 20 and covers bytes 10 to 19.
    EXPECT_EQ(LoadLe32(stream, 20), ~StandardCrc(stream, 10, 10))
        << "covers the 10 record bytes only";
    // The remaining 15 record bytes run from 24 to 38, and the stream ends with their word at 39,
    // a block shorter than a full interval.
    EXPECT_EQ(LoadLe32(stream, 39), ~StandardCrc(stream, 24, 15));
    ReadInEveryMode(stream, static_cast<uint32_t>(stream.size()));

    // One damaged byte lands in each block and in each check word: 12 and 30 in record data, 21
    // and 40 inside the words.
    for (size_t at : {size_t(12), size_t(21), size_t(30), size_t(40)}) {
        Bytes damaged = stream;
        damaged[at] ^= 0x40;
        ExpectRefusedInEveryMode(damaged, "damaged byte");
    }
}

// A description using every value encoding, as node values, properties and arrays.
TreeStreamNode EveryEncoding()
{
    const Bytes block16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TreeStreamNode key = TreeStreamNode(ID_KEY_ROOT);
    // Each of these numbered types gets a scalar (number 0x10) and a three-element array (number
    // 0x11) holding the same 64-bit pattern. That pattern comes back at the type's width, as the
    // value checks in ValuesArriveAsWritten show.
    const uint32_t numbered[] = {PT_CHAR, PT_WCHAR, PT_SHORT, PT_LONG, PT_BYTE, PT_GROUP, PT_WORD,
        PT_DWORD, PT_BOOL, PT_DATETIME, PT_QWORD, PT_UINT32_14, PT_UINT32_15, PT_ALIGNED64,
        PT_ALIGNED64_17};
    for (uint32_t type : numbered) {
        key.Prop(DT_MakeId(type, 0x10), 0x8877665544332211ull);
        key.Prop(DT_MakeId(type, 0x11) | PID_ARRAY,
            StreamValue::Numbers({1, 0, 0x8877665544332211ull}, 3));
    }
    // Texts cover a missing string, an empty one and an array with an empty element. Blocks
    // include an empty one. The last three arrays are void, type 30 and empty.
    key.Prop(DT_MakeId(PT_BLOCK16, 1), StreamValue::Block(block16))
        .Prop(DT_MakeId(PT_BLOCK16, 2) | PID_ARRAY, StreamValue::Blocks({block16, Bytes(16, 0xAB)}))
        .Prop(DT_MakeId(PT_STRING, 1), "text")
        .Prop(DT_MakeId(PT_STRING, 3), StreamValue::MissingText())
        .Prop(DT_MakeId(PT_STRING, 4), "")
        .Prop(DT_MakeId(PT_STRING, 2) | PID_ARRAY, StreamValue::Texts({"a", "", "bc"}))
        .Prop(DT_MakeId(PT_WSTRING, 1), StreamValue::WideText("张三"))
        .Prop(DT_MakeId(PT_WSTRING, 3), StreamValue::MissingText())
        .Prop(DT_MakeId(PT_WSTRING, 2) | PID_ARRAY, StreamValue::Texts({"x", "王"}))
        .Prop(DT_MakeId(PT_BINARY, 1), StreamValue::Block({9, 8, 7}))
        .Prop(DT_MakeId(PT_BINARY, 3), StreamValue::Block({}))
        .Prop(DT_MakeId(PT_BINARY, 2) | PID_ARRAY, StreamValue::Blocks({{1}, {}, {2, 3}}))
        .Prop(DT_MakeId(PT_VOID, 2) | PID_ARRAY, StreamValue::Numbers({0, 0, 0}))
        .Prop(DT_MakeId(30, 2) | PID_ARRAY, StreamValue::Numbers({0}))
        .Prop(DT_MakeId(PT_DWORD, 9) | PID_ARRAY, StreamValue::Numbers({}));
    // The root's fourth child carries a 17-element PT_BOOL array as its own value, so its bits
    // spill into a third byte.
    return TreeStreamNode(DT_MakeId(PT_VOID, 1))
        .Child(std::move(key))
        .Child(TreeStreamNode(DT_MakeId(PT_DWORD, 0x080010), 20))
        .Child(TreeStreamNode(DT_MakeId(PT_STRING, 0x080011), "product"))
        .Child(TreeStreamNode(DT_MakeId(PT_BOOL, 3) | PID_ARRAY,
            StreamValue::Numbers({1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1})));
}

TEST_F(TreeStreamReader, EveryEncodingReadsAlikeAtEveryCheckInterval)
{
    std::string expected;
    // 10 is the smallest interval accepted; 11, 13 and 64 put check words at different places
    // inside records and values, and 0 writes none.
    for (uint32_t interval : {0u, 10u, 11u, 13u, 64u, 1020u}) {
        SCOPED_TRACE(interval);
        const Bytes stream = WriteTreeStream(EveryEncoding(), {.checkInterval = interval});
        const std::string tree = ReadInEveryMode(stream, static_cast<uint32_t>(stream.size()));
        // The first interval's tree is the reference that every later interval must match.
        if (expected.empty())
            expected = tree;
        EXPECT_EQ(tree, expected);
    }
}

TEST_F(TreeStreamReader, ValuesArriveAsWritten)
{
    Bytes stream = WriteTreeStream(EveryEncoding(), {.checkInterval = 1020});
    // A NULL source is accepted when the whole stream is passed in one buffer.
    TreeNode* root =
        DT_Deserialize(nullptr, stream.data(), static_cast<uint32_t>(stream.size()), nullptr);
    ASSERT_NE(root, nullptr);
    // Paths end with a 0 identifier.
    const PropId keyPath[] = {ID_KEY_ROOT, 0};
    TreeNode* key = DT_FindNode(root, keyPath);
    ASSERT_NE(key, nullptr);
    auto prop = [&](uint32_t type, uint32_t number, bool array = false) {
        return DT_FindProp(key, nullptr, DT_MakeId(type, number) | (array ? PID_ARRAY : 0));
    };

    uint32_t dword = 0;
    EXPECT_EQ(DT_GetValue(prop(PT_DWORD, 0x10), &dword, 4), 4u);
    EXPECT_EQ(dword, 0x44332211u);
    EXPECT_EQ(DT_GetValue(prop(PT_BOOL, 0x10), &dword, 4), 4u);
    EXPECT_EQ(dword, 0x11u) << "a PT_BOOL value travels as its low byte";
    uint16_t word = 0;
    EXPECT_EQ(DT_GetValue(prop(PT_WCHAR, 0x10), &word, 2), 2u);
    EXPECT_EQ(word, 0x2211);
    uint64_t qword = 0;
    EXPECT_EQ(DT_GetValue(prop(PT_DATETIME, 0x10), &qword, 8), 8u);
    EXPECT_EQ(qword, 0x8877665544332211ull);
    uint32_t dwords[3] = {};
    EXPECT_EQ(DT_GetValue(prop(PT_DWORD, 0x11, true), dwords, sizeof dwords), 12u);
    EXPECT_EQ(dwords[2], 0x44332211u);

    char text[8];
    // Lengths count the terminating NUL, so "text" reads as 5 bytes.
    EXPECT_EQ(DT_GetValue(prop(PT_STRING, 1), text, sizeof text), 5u);
    EXPECT_STREQ(text, "text");
    EXPECT_EQ(DT_GetValue(prop(PT_STRING, 3), nullptr, 0), 0u) << "0xFFFF: no string";
    EXPECT_EQ(DT_GetValue(prop(PT_STRING, 4), nullptr, 0), 1u) << "length 0: the empty string";
    // A text array reads as its elements back to back, each with its NUL: "a", "" and "bc" give 2
    // + 1 + 3 = 6 bytes.
    EXPECT_EQ(DT_GetValue(prop(PT_STRING, 2, true), text, sizeof text), 6u);
    EXPECT_EQ(std::string(text, 6), std::string("a\0\0bc\0", 6));
    char16_t wide[4];
    // Two UTF-16 characters and a 2-byte terminator make 6 bytes.
    EXPECT_EQ(DT_GetValue(prop(PT_WSTRING, 1), wide, sizeof wide), 6u);
    EXPECT_EQ(std::u16string(wide), u"张三");
    EXPECT_EQ(DT_GetValue(prop(PT_WSTRING, 3), nullptr, 0), 0u);
    EXPECT_EQ(DT_GetItem(prop(PT_WSTRING, 2, true), 1, wide, sizeof wide), 4u);
    EXPECT_EQ(std::u16string(wide), u"王");
    unsigned char bytes[4];
    EXPECT_EQ(DT_GetValue(prop(PT_BINARY, 1), bytes, sizeof bytes), 3u);
    EXPECT_EQ(bytes[2], 7);
    EXPECT_EQ(DT_GetValue(prop(PT_BINARY, 3), nullptr, 0), 0u);
    // A binary array reads as its blocks joined without separators, 1 + 0 + 2 = 3 bytes; item 2
    // alone gives its own 2 bytes.
    EXPECT_EQ(DT_GetValue(prop(PT_BINARY, 2, true), bytes, sizeof bytes), 3u);
    EXPECT_EQ(DT_GetItem(prop(PT_BINARY, 2, true), 2, bytes, sizeof bytes), 2u);
    EXPECT_EQ(bytes[1], 3);

    // With DT_SIBLINGS the walk starts in key's own list, and three DT_NextSibling steps must land
    // on the bit-array node, the root's fourth child.
    TreeNode* bits = DT_FirstChild(key, nullptr, DT_SIBLINGS);
    for (int i = 0; i < 3; ++i)
        bits = DT_NextSibling(bits, nullptr);
    uint32_t flags[17] = {};
    // Each of the 17 bits comes back as a 4-byte element, 68 bytes, which fills flags exactly.
    ASSERT_EQ(DT_GetValue(DT_FindProp(bits, nullptr, 0), flags, sizeof flags), sizeof flags);
    EXPECT_EQ(std::vector<uint32_t>(flags, flags + 17),
        (std::vector<uint32_t>{1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1}));
    DT_Destroy(root, nullptr);
}

TEST_F(TreeStreamReader, EdgeEncodings)
{
    const PropId bits = DT_MakeId(PT_BOOL, 1) | PID_ARRAY;
    const PropId wide = DT_MakeId(PT_WSTRING, 2);
    // Nine bits in two bytes; the unused bits of the second byte are set and must be ignored.
    const Bytes stream =
        WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1))
                            .Prop(bits, StreamValue::Raw({9, 0, 1, 0, 0x81, 0xFF}))
                            .Prop(wide, StreamValue::Raw({5, 0, 'a', 0, 'b', 0, 'c'})));
    ReadInEveryMode(stream, static_cast<uint32_t>(stream.size()));
    Bytes copy = stream;
    TreeNode* root =
        DT_Deserialize(nullptr, copy.data(), static_cast<uint32_t>(copy.size()), nullptr);
    ASSERT_NE(root, nullptr);
    uint32_t flags[10] = {};
    // 9 elements of 4 bytes give 36. The byte 0x81 supplies the first eight bits from its lowest
    // bit up (1, six 0s, then 1), and bit 0 of 0xFF supplies the ninth.
    EXPECT_EQ(DT_GetValue(DT_FindProp(root, nullptr, bits), flags, sizeof flags), 36u);
    EXPECT_EQ(std::vector<uint32_t>(flags, flags + 9),
        (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 1, 1}));
    // The raw text holds a byte count of 5, then a, b and c each followed by a 0 high byte; the
    // odd fifth byte, c, is dropped.
    char16_t text[4];
    EXPECT_EQ(DT_GetValue(DT_FindProp(root, nullptr, wide), text, sizeof text), 6u)
        << "byte count 5 keeps 2 characters";
    EXPECT_EQ(std::u16string(text), u"ab");
    DT_Destroy(root, nullptr);
}

TEST_F(TreeStreamReader, SiblingListLayoutsGiveTheSameChildren)
{
    auto leaf = [](int n) { return TreeStreamNode(DT_MakeId(PT_DWORD, n), n); };
    TreeStreamNode flat(DT_MakeId(PT_VOID, 1));
    for (int n = 1; n <= 5; ++n)
        flat.Child(leaf(n).Child(leaf(10 + n)));
    // The same children with sibling lists nested inside sibling lists.
    TreeStreamNode nested =
        TreeStreamNode(DT_MakeId(PT_VOID, 1))
            .Child(leaf(1).Child(leaf(11)).SiblingList(
                {leaf(2).Child(leaf(12)).SiblingList({leaf(3).Child(leaf(13))})}))
            .Child(leaf(4).Child(leaf(14)).SiblingList({leaf(5).Child(leaf(15))}));
    // Both are written with check words every 17 bytes, so words also fall among the nested
    // layout's extra list bytes.
    const Bytes flatStream = WriteTreeStream(flat, {.checkInterval = 17});
    const Bytes nestedStream = WriteTreeStream(nested, {.checkInterval = 17});
    // The two layouts must differ as bytes, or the comparison below would prove nothing.
    EXPECT_NE(flatStream, nestedStream);
    EXPECT_EQ(ReadInEveryMode(nestedStream, static_cast<uint32_t>(nestedStream.size())),
        ReadInEveryMode(flatStream, static_cast<uint32_t>(flatStream.size())));
}

// A root record may open a sibling list. Its records are read through to the closing 0xFF (with
// their children and lists, and check words counted across them), then freed: the tree is the
// first root alone, and the stream is consumed to its end.
TEST_F(TreeStreamReader, RootOpeningASiblingListGivesTheFirstRoot)
{
    // A root with flag 0x04 opens a sibling list that 0xFF closes at once: 20 bytes that must read
    // like the plain 19-byte stream.
    const Bytes emptyList = Concat(
        {kHeaderNoChecks, {0x04}, Bytes(kVoidRecord.begin() + 1, kVoidRecord.end()), {0xFF}});
    EXPECT_EQ(ReadInEveryMode(emptyList, 20),
        ReadInEveryMode(Concat({kHeaderNoChecks, kVoidRecord}), 19));

    auto leaf = [](int n) { return TreeStreamNode(DT_MakeId(PT_DWORD, n), n); };
    const TreeStreamNode root = TreeStreamNode(DT_MakeId(PT_VOID, 1)).Child(leaf(2)).Child(leaf(3));
    // The siblings repeat the root's identifier and each other's: roots have no parent to clash in.
    TreeStreamNode withSiblings = root;
    withSiblings.SiblingList({TreeStreamNode(DT_MakeId(PT_VOID, 1))
                                  .Prop(DT_MakeId(PT_STRING, 4), "stray")
                                  .Child(leaf(2).SiblingList({leaf(5)})),
        leaf(2), leaf(2).Child(leaf(6))});
    const Bytes alone = WriteTreeStream(root, {.checkInterval = 13});
    const Bytes stream = WriteTreeStream(withSiblings, {.checkInterval = 13});
    EXPECT_EQ(ReadInEveryMode(stream, static_cast<uint32_t>(stream.size())),
        ReadInEveryMode(alone, static_cast<uint32_t>(alone.size())));
}

TEST_F(TreeStreamReader, IdentifiersAreStoredWithoutBit31)
{
    // Bit 31 is set on the root's identifier, on a property's and on a child's.
    const Bytes stream =
        WriteTreeStream(TreeStreamNode(DT_MakeId(PT_DWORD, 1) | 0x80000000u, 1)
                            .Prop(DT_MakeId(PT_WORD, 2) | 0x80000000u, 2)
                            .Child(TreeStreamNode(DT_MakeId(PT_VOID, 3) | 0x80000000u)));
    Bytes copy = stream;
    TreeNode* root =
        DT_Deserialize(nullptr, copy.data(), static_cast<uint32_t>(copy.size()), nullptr);
    ASSERT_NE(root, nullptr);
    // The path to the child: its identifier without bit 31, then the terminating 0.
    const PropId prop[] = {DT_MakeId(PT_VOID, 3), 0};
    EXPECT_EQ(root->own.id, DT_MakeId(PT_DWORD, 1));
    EXPECT_EQ(DT_FindProp(root, nullptr, DT_MakeId(PT_WORD, 2))->id, DT_MakeId(PT_WORD, 2));
    EXPECT_EQ(DT_FindNode(root, prop)->own.id, DT_MakeId(PT_VOID, 3));
    DT_Destroy(root, nullptr);
}

TEST_F(TreeStreamReader, DeepestAcceptedTreeHas4096Levels)
{
    // Exactly DT_MAX_DEPTH levels must read; one more must be refused.
    for (uint32_t levels : {DT_MAX_DEPTH, DT_MAX_DEPTH + 1}) {
        Bytes unchecked;
        AppendStreamHeader(unchecked, {.checkInterval = 1020});
        for (uint32_t i = 1; i < levels; ++i)
            AppendRecord(unchecked, TreeStreamNode(DT_MakeId(PT_VOID, 1)).Flags(2));
        AppendRecord(unchecked, TreeStreamNode(DT_MakeId(PT_VOID, 1)));
        // Records are appended raw; InsertCheckWords then places the words every 1020 bytes.
        const Bytes stream = InsertCheckWords(unchecked, 1020);
        StreamReadResult result = ReadStream(stream, kReadModes[0]);
        EXPECT_EQ(result.root != nullptr, levels == DT_MAX_DEPTH) << levels << " levels";
        DT_Destroy(result.root, nullptr);
    }
}

TEST_F(TreeStreamReader, LongChainsOfSiblingListsNeedNoStack)
{
    // Each record opens its own sibling list holding the next: 10,000 open lists, one level deep.
    constexpr int kRecords = 10000;
    Bytes unchecked;
    AppendStreamHeader(unchecked, {});
    // The root opens a child list (flag 2). Every later record but the last sets flag 4, opening a
    // sibling list that holds the next record.
    AppendRecord(unchecked, TreeStreamNode(DT_MakeId(PT_VOID, 1)).Flags(2));
    for (int i = 0; i < kRecords; ++i)
        AppendRecord(
            unchecked, TreeStreamNode(DT_MakeId(PT_VOID, i + 1)).Flags(i + 1 < kRecords ? 4 : 0));
    unchecked.insert(unchecked.end(), kRecords - 1, 0xFF);
    StreamReadResult result = ReadStream(unchecked, kReadModes[0]);
    ASSERT_NE(result.root, nullptr);
    EXPECT_EQ(result.consumed, unchecked.size());
    int children = 0;
    for (TreeNode* c = DT_FirstChild(result.root, nullptr, 0); c; c = DT_NextSibling(c, nullptr))
        ++children;
    // All 10000 records are children of the root: the sibling lists extend the root's list instead
    // of adding levels.
    EXPECT_EQ(children, kRecords);
    DT_Destroy(result.root, nullptr);
}

// Wide lists: entry n (from 0) has an identifier of alternating type and number n / 2 + 2, so that
// identifiers equal in number but not in type stand side by side (and none is PID_NODE_SELF).
PropId WideId(uint32_t n) { return DT_MakeId(n % 2 ? PT_LONG : PT_DWORD, n / 2 + 2); }

enum class ListKind { Children, Properties };

// A root with `width` children or properties, then, when asked, one more entry repeating the
// identifier of entry `repeat` with bit 31 set.
TreeStreamNode WideList(
    ListKind kind, uint32_t width, std::optional<uint32_t> repeat = std::nullopt)
{
    TreeStreamNode root(DT_MakeId(PT_VOID, 1));
    // Children carry value n as their own value, properties as the property's value.
    auto add = [&](PropId id, uint32_t value) {
        if (kind == ListKind::Children)
            root.Child(TreeStreamNode(id, value));
        else
            root.Prop(id, value);
    };
    for (uint32_t n = 0; n < width; ++n)
        add(WideId(n), n);
    // The repeat carries bit 31, which the reader strips, so it clashes with the identifier of
    // entry repeat.
    if (repeat)
        add(WideId(*repeat) | 0x80000000u, 0);
    return root;
}

// The identifiers of the list, in order, without the node's PID_NODE_SELF.
std::vector<PropId> ListedIds(TreeNode* root, ListKind kind)
{
    std::vector<PropId> ids;
    // Children come in list order from DT_FirstChild; properties are walked through the node's
    // props chain.
    if (kind == ListKind::Children)
        for (TreeNode* child = DT_FirstChild(root, nullptr, 0); child;
             child = DT_NextSibling(child, nullptr))
            ids.push_back(DT_GetNodeId(child, nullptr));
    else
        for (PropEntry* entry = root->props; entry; entry = entry->next)
            if (DT_GetId(&entry->prop) != PID_NODE_SELF)
                ids.push_back(DT_GetId(&entry->prop));
    return ids;
}

// Reads the list whole and in 7-byte pieces: without the repeat every entry arrives in order;
// with it the stream is refused, naming the repeated identifier.
void ExpectWideList(
    ListKind kind, uint32_t width, uint32_t repeat, std::initializer_list<ReadMode> modes)
{
    const char* what = kind == ListKind::Children ? "child" : "property";
    SCOPED_TRACE(std::string(what) + " list of " + std::to_string(width) + ", repeating entry " +
        std::to_string(repeat));
    std::vector<PropId> expected(width);
    for (uint32_t n = 0; n < width; ++n)
        expected[n] = WideId(n);
    // The good stream has check words and the repeated one has none, so the offsets in the
    // expected reason are plain record offsets.
    const Bytes stream = WriteTreeStream(WideList(kind, width), {.checkInterval = 1020});
    const Bytes repeated = WriteTreeStream(WideList(kind, width, repeat));
    // A repeated child is the last record, 13 bytes before the list's closing 0xFF; a repeated
    // property sits in the root record.
    const size_t recordAt = kind == ListKind::Children ? repeated.size() - 14 : 10;
    char reason[128];
    // The reason names the identifier without bit 31, as WideId gives it.
    std::snprintf(reason, sizeof reason,
        "tree stream: record at offset %zu: %s identifier 0x%08X repeated", recordAt, what,
        WideId(repeat));
    // Each mode reads both streams: the good one must list every identifier in order, and the
    // other must be refused with the exact reason.
    for (const ReadMode& mode : modes) {
        StreamReadResult result = ReadStream(stream, mode);
        ASSERT_NE(result.root, nullptr) << mode.name << ": " << result.reason;
        EXPECT_TRUE(ListedIds(result.root, kind) == expected) << mode.name;
        DT_Destroy(result.root, nullptr);

        result = ReadStream(repeated, mode);
        EXPECT_EQ(result.root, nullptr) << mode.name;
        EXPECT_EQ(result.reason, reason) << mode.name;
        DT_Destroy(result.root, nullptr);
    }
}

TEST_F(TreeStreamReader, WideListsKeepOrderAndRefuseRepeatsOnBothSidesOfTheIndexThreshold)
{
    // Short lists are scanned; from 32 entries on they are indexed, and the index grows.
    for (ListKind kind : {ListKind::Children, ListKind::Properties})
        for (uint32_t width : {31u, 32u, 33u, 100u, 1000u})
            for (uint32_t repeat : {0u, 30u, width / 2, width - 1})
                ExpectWideList(kind, width, repeat, {kReadModes[0], kReadModes[1]});
}

TEST_F(TreeStreamReader, TwoHundredThousandSiblingsOrPropertiesAreReadAndARepeatAtTheEndRefused)
{
    // A check per entry that scanned the list would take minutes here.
    for (ListKind kind : {ListKind::Children, ListKind::Properties})
        ExpectWideList(kind, 200000, 123456, {kReadModes[0], kReadModes[3]});
}

TEST_F(TreeStreamReader, EachListHasItsOwnIdentifiers)
{
    // The same identifiers under every parent, and in nested sibling lists of one parent: a
    // repeat counts only within one parent's children, however its records are laid out.
    TreeStreamNode root(DT_MakeId(PT_VOID, 1));
    // Forty parents each get the same 40 child identifiers, and each child gets a property with
    // its own identifier. Repeats across parents, and between a node's children and properties,
    // must all be accepted.
    for (uint32_t parent = 0; parent < 40; ++parent) {
        TreeStreamNode node(WideId(parent), parent);
        for (uint32_t n = 0; n < 40; ++n)
            node.Child(TreeStreamNode(WideId(n), n).Prop(WideId(n), n));
        root.Child(std::move(node));
    }
    const Bytes stream = WriteTreeStream(root, {.checkInterval = 1020});
    StreamReadResult result = ReadStream(stream, kReadModes[0]);
    ASSERT_NE(result.root, nullptr) << result.reason;
    // Both the root's list and the first parent's list hold all 40 entries.
    EXPECT_EQ(ListedIds(result.root, ListKind::Children).size(), 40u);
    EXPECT_EQ(ListedIds(DT_FirstChild(result.root, nullptr, 0), ListKind::Children).size(), 40u);
    DT_Destroy(result.root, nullptr);

    std::vector<TreeStreamNode> nested;
    // The 41st entry repeats WideId(5), PT_LONG number 4 (5 / 2 + 2). The first child's sibling
    // list brings it into the same parent as the child that already has that identifier.
    for (uint32_t n = 40; n < 80; ++n)
        nested.push_back(TreeStreamNode(WideId(n), n));
    nested.push_back(TreeStreamNode(WideId(5)));
    TreeStreamNode wide(DT_MakeId(PT_VOID, 1));
    for (uint32_t n = 0; n < 40; ++n)
        wide.Child(n == 0 ? TreeStreamNode(WideId(n), n).SiblingList(nested)
                          : TreeStreamNode(WideId(n), n));
    // Written without check words; the reason is searched, not compared, so its record offset is
    // left open.
    result = ReadStream(WriteTreeStream(wide), kReadModes[0]);
    EXPECT_EQ(result.root, nullptr);
    EXPECT_NE(result.reason.find("child identifier 0x05000004 repeated"), std::string::npos)
        << result.reason;
    DT_Destroy(result.root, nullptr);
}

}  // namespace
