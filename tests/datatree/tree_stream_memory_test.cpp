// Memory the tree stream reader takes: in proportion to the stream, whatever counts and growth
// steps the stream states; and an array read from a stream still grows by its stated step when
// elements are inserted later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tree_stream_writer.h"
#include "tree_stream_test_support.h"
#include "tree_test_heap.h"

namespace {

using TreeStreamMemory = TreeTest;

// Tree memory (bytes asked of the allocator) while a stream of S bytes is read stays below
// kPerStreamByte * S + kFixed; a read that fails may in addition hold the one array block it
// sized from a count whose elements never arrived (at most 65535 elements of 16 bytes).
// Bit arrays are the dearest part of a stream: each bit becomes a 4-byte element.
constexpr size_t kPerStreamByte = 32;
constexpr size_t kFixed = 4096;
constexpr size_t kUndeliveredArray = 65535 * 16;

const PropId kRootId = DT_MakeId(PT_VOID, 1);

// A node with `count` properties of the type, each an array of one element and step 65535.
TreeStreamNode OneElementArrays(uint32_t type, uint32_t count)
{
    TreeStreamNode node(kRootId);
    for (uint32_t n = 1; n <= count; ++n) {
        const PropId id = DT_MakeId(type, n) | PID_ARRAY;
        switch (type) {
        case PT_STRING:
        case PT_WSTRING:
            node.Prop(id, StreamValue::Texts({"x"}, 65535));
            break;
        case PT_BINARY:
            node.Prop(id, StreamValue::Blocks({{7}}, 65535));
            break;
        default:
            node.Prop(id, StreamValue::Numbers({1}, 65535));
            break;
        }
    }
    return node;
}

Bytes Nested(uint32_t levels)
{
    Bytes unchecked;
    AppendStreamHeader(unchecked, {});
    for (uint32_t i = 1; i < levels; ++i)
        AppendRecord(unchecked, TreeStreamNode(kRootId).Flags(2));
    AppendRecord(unchecked, TreeStreamNode(kRootId));
    return unchecked;
}

TreeStreamNode Siblings(uint32_t count)
{
    TreeStreamNode node(kRootId);
    for (uint32_t n = 1; n <= count; ++n)
        node.Child(TreeStreamNode(DT_MakeId(PT_VOID, n)));
    return node;
}

TreeStreamNode VoidProperties(uint32_t count)
{
    TreeStreamNode node(kRootId);
    for (uint32_t n = 1; n <= count; ++n)
        node.Prop(DT_MakeId(PT_VOID, n), StreamValue());
    return node;
}

// A PT_BLOCK16 array that states 65535 elements and delivers one before the data ends.
Bytes UndeliveredArray()
{
    Bytes stream = WriteTreeStream(TreeStreamNode(kRootId).Prop(
        DT_MakeId(PT_BLOCK16, 2) | PID_ARRAY, StreamValue::Numbers({1}, 65535)));
    StoreLe16(stream, 10 + 1 + 4 + 4, 0xFFFF);
    return stream;
}

}  // namespace

TEST_F(TreeStreamMemory, TreeMemoryStaysInProportionToTheStream)
{
    struct Case {
        std::string name;
        Bytes stream;
        bool refused = false;
    };
    std::vector<Case> cases;
    for (uint32_t type : {PT_BYTE, PT_WORD, PT_DWORD, PT_BOOL, PT_QWORD, PT_BLOCK16, PT_STRING,
             PT_WSTRING, PT_BINARY, PT_VOID, 30u})
        cases.push_back(
            {"500 arrays of type " + std::to_string(type) + " with one element and step 65535",
                WriteTreeStream(OneElementArrays(type, 500))});
    const PropId bits = DT_MakeId(PT_BOOL, 2) | PID_ARRAY;
    const PropId texts = DT_MakeId(PT_STRING, 2) | PID_ARRAY;
    const PropId blocks = DT_MakeId(PT_BINARY, 2) | PID_ARRAY;
    cases.push_back({"65535 bits",
        WriteTreeStream(TreeStreamNode(kRootId).Prop(
            bits, StreamValue::Numbers(std::vector<uint64_t>(65535, 1), 65535)))});
    cases.push_back({"65535 empty texts",
        WriteTreeStream(TreeStreamNode(kRootId).Prop(
            texts, StreamValue::Texts(std::vector<std::string>(65535), 65535)))});
    cases.push_back({"65535 empty blocks",
        WriteTreeStream(TreeStreamNode(kRootId).Prop(
            blocks, StreamValue::Blocks(std::vector<Bytes>(65535), 65535)))});
    cases.push_back({"4096 nested levels", Nested(DT_MAX_DEPTH)});
    cases.push_back({"20000 siblings", WriteTreeStream(Siblings(20000))});
    cases.push_back({"20000 properties without a value", WriteTreeStream(VoidProperties(20000))});
    cases.push_back({"an array whose elements never arrive", UndeliveredArray(), true});

    for (const Case& c : cases) {
        const size_t before = TreeTestHeap::LiveBytes();
        TreeTestHeap::ResetCounters();
        StreamReadResult result = ReadStream(c.stream, kReadModes[0]);
        const size_t peak = TreeTestHeap::PeakBytes() - before;
        const size_t bound =
            kPerStreamByte * c.stream.size() + kFixed + (c.refused ? kUndeliveredArray : 0);
        EXPECT_EQ(result.root == nullptr, c.refused) << c.name << ": " << result.reason;
        EXPECT_LE(peak, bound) << c.name << " (" << c.stream.size() << " stream bytes)";
        DT_Destroy(result.root, nullptr);
    }
}

TEST_F(TreeStreamMemory, OneElementArraysWithAHugeStepReadBackAsWritten)
{
    TreeStreamNode node(kRootId);
    node.Prop(DT_MakeId(PT_BLOCK16, 1) | PID_ARRAY,
            StreamValue::Numbers({0x0123456789ABCDEFull}, 65535))
        .Prop(DT_MakeId(PT_BOOL, 2) | PID_ARRAY, StreamValue::Numbers({1}, 65535))
        .Prop(DT_MakeId(PT_STRING, 3) | PID_ARRAY, StreamValue::Texts({"abc"}, 65535))
        .Prop(DT_MakeId(PT_BINARY, 4) | PID_ARRAY, StreamValue::Blocks({{5, 6}}, 65535));
    const Bytes stream = WriteTreeStream(node);
    StreamReadResult result = ReadStream(stream, kReadModes[0]);
    ASSERT_NE(result.root, nullptr) << result.reason;
    auto prop = [&](uint32_t type, uint32_t number) {
        return DT_FindProp(result.root, nullptr, DT_MakeId(type, number) | PID_ARRAY);
    };

    unsigned char block[32] = {};
    EXPECT_EQ(DT_GetValue(prop(PT_BLOCK16, 1), nullptr, 0), 16u);
    EXPECT_EQ(DT_GetValue(prop(PT_BLOCK16, 1), block, sizeof block), 16u);
    EXPECT_EQ(block[0], 0xEF);
    EXPECT_EQ(block[8], 0);
    EXPECT_EQ(DT_GetItem(prop(PT_BLOCK16, 1), 1, block, sizeof block), 0u) << "past the count";
    uint32_t bit = 0;
    EXPECT_EQ(DT_GetItem(prop(PT_BOOL, 2), 0, &bit, 4), 4u);
    EXPECT_EQ(bit, 1u);
    EXPECT_EQ(DT_GetValue(prop(PT_BOOL, 2), nullptr, 0), 4u);
    char text[8] = {};
    EXPECT_EQ(DT_GetValue(prop(PT_STRING, 3), text, sizeof text), 4u);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(DT_GetItem(prop(PT_BINARY, 4), 0, block, sizeof block), 2u);
    EXPECT_EQ(block[1], 6);
    DT_Destroy(result.root, nullptr);
}

// An array read from a stream holds exactly its elements; making room for more grows the
// capacity by whole growth steps from there (a step of 0 counting as 1), so the first insert
// takes a block of (count + step) elements and the next step - 1 elements need no new block.
TEST_F(TreeStreamMemory, AnArrayReadFromAStreamGrowsByItsStepOnLaterInserts)
{
    for (uint32_t type : {PT_DWORD, PT_BOOL}) {
        for (uint16_t step : {0, 1, 100, 65535}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", step " + std::to_string(step));
            const PropId id = DT_MakeId(type, 2) | PID_ARRAY;
            const Bytes stream = WriteTreeStream(
                TreeStreamNode(kRootId).Prop(id, StreamValue::Numbers({1, 0, 1}, step)));
            StreamReadResult result = ReadStream(stream, kReadModes[0]);
            ASSERT_NE(result.root, nullptr) << result.reason;
            TreeProp* array = DT_FindProp(result.root, nullptr, id);
            const uint32_t grows = step ? step : 1;

            TreeTestHeap::ResetCounters();
            const uint32_t first = 1;
            EXPECT_EQ(DT_InsertItems(array, 0, &first, 4), 4u);
            EXPECT_EQ(TreeTestHeap::Allocations(), 1u);
            EXPECT_EQ(TreeTestHeap::Largest(), (3 + grows) * 4u);
            const std::vector<uint32_t> fill(grows - 1, 0);
            if (!fill.empty()) {
                EXPECT_EQ(DT_InsertItems(array, 0xFFFFFFFF, fill.data(), uint32_t(fill.size() * 4)),
                    fill.size() * 4);
            }
            EXPECT_EQ(TreeTestHeap::Allocations(), 1u) << "the step's room is there";
            const uint32_t last = 1;
            EXPECT_EQ(DT_InsertItems(array, 0xFFFFFFFF, &last, 4), 4u);
            EXPECT_EQ(TreeTestHeap::Allocations(), 2u);
            EXPECT_EQ(TreeTestHeap::Largest(), (3 + 2 * grows) * 4u);

            const uint32_t count = 3 + grows + 1;
            EXPECT_EQ(DT_GetValue(array, nullptr, 0), count * 4);
            std::vector<uint32_t> values(count);
            EXPECT_EQ(DT_GetValue(array, values.data(), count * 4), count * 4);
            EXPECT_EQ(std::vector<uint32_t>(values.begin(), values.begin() + 4),
                (std::vector<uint32_t>{1, 1, 0, 1}));
            EXPECT_EQ(values.back(), 1u);
            DT_Destroy(result.root, nullptr);
        }
    }
}
