// Array values: inserting elements, growth, reading them back whole and element by element.
#include "datatree/datatree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/tree_stream_writer.h"
#include "tree_stream_test_support.h"
#include "tree_test_heap.h"

namespace {

// Tests array properties: inserting elements at any index or at the end, reading the whole array
// or one element into buffers of limited size, and growth that fails. Fixed-size types count whole
// elements only. Text types add a terminator when it is missing, and a read always leaves one
// character of room. Binary elements are blocks of any length that can be cut short. The fixture
// builds a void root node with one array property through MakeArray and destroys the root after
// each test, before the base teardown.
class TreeArrays : public TreeTest {
protected:
    TreeProp* MakeArray(uint32_t type)
    {
        node_ = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_VOID, 1), 0, 0);
        return DT_AddProp(node_, nullptr, DT_MakeId(type, 2) | PID_ARRAY, 0, 0);
    }
    void TearDown() override
    {
        DT_Destroy(node_, nullptr);
        TreeTest::TearDown();
    }
    TreeNode* node_ = nullptr;
};

TEST_F(TreeArrays, FixedSizeElementsInsertAtAnyIndex)
{
    TreeProp* array = MakeArray(PT_DWORD);
    const uint32_t first[] = {1, 2, 3};
    const uint32_t middle[] = {9};
    // Ten bytes hold two whole 4-byte elements. The 2 bytes left over are not stored, so 8 is
    // returned.
    EXPECT_EQ(DT_InsertItems(array, 0, first, 10), 8u) << "a partial element is ignored";
    // An index past the count appends the element at the end.
    EXPECT_EQ(DT_InsertItems(array, 0xFFFFFFFF, first + 2, 4), 4u);
    EXPECT_EQ(DT_InsertItems(array, 1, middle, 4), 4u);
    // Three bytes are less than one element, so nothing is inserted.
    EXPECT_EQ(DT_InsertItems(array, 0, first, 3), 0u);
    uint32_t out[8] = {};
    // With no buffer, the call returns the full size in bytes, here 4 elements * 4.
    EXPECT_EQ(DT_GetValue(array, nullptr, 0), 16u);
    EXPECT_EQ(DT_GetValue(array, out, sizeof out), 16u);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{1, 9, 2, 3}));
    EXPECT_EQ(DT_GetValue(array, out, 11), 8u) << "only whole elements";
    EXPECT_EQ(DT_GetItem(array, 2, nullptr, 0), 8u);
    EXPECT_EQ(DT_GetItem(array, 2, out, sizeof out), 8u);
    EXPECT_EQ(out[0], 2u);
    EXPECT_EQ(DT_GetItem(array, 4, out, sizeof out), 0u) << "past the count";
    // A 3-byte buffer cannot hold even one element.
    EXPECT_EQ(DT_GetItem(array, 0, out, 3), 0u);
    EXPECT_EQ(DT_SetValue(array, 0, 0), 1u) << "clearing";
    EXPECT_EQ(DT_GetValue(array, nullptr, 0), 0u);
    // Setting a value on an array adds it as an element instead of replacing the contents.
    EXPECT_EQ(DT_SetValue(array, reinterpret_cast<uintptr_t>(middle), 4), 4u) << "setting appends";
    EXPECT_EQ(DT_GetItem(array, 0, out, 4), 4u);
    EXPECT_EQ(out[0], 9u);
}

TEST_F(TreeArrays, TextElementsGetTerminatorsAndCutToTheBuffer)
{
    TreeProp* array = MakeArray(PT_STRING);
    // A length of 0 takes the text up to its terminator and includes it: "alpha" stores 6 bytes.
    EXPECT_EQ(DT_InsertItems(array, 9, "alpha", 0), 6u);
    EXPECT_EQ(DT_InsertItems(array, 9, "beXXX", 2), 3u)
        << "a terminator is added to an unterminated len";
    // The text already ends in a terminator inside the given length, so no second one is added.
    EXPECT_EQ(DT_InsertItems(array, 9, "ga\0", 3), 3u);
    EXPECT_EQ(DT_GetValue(array, nullptr, 0), 12u);
    char out[16];
    EXPECT_EQ(DT_GetValue(array, out, sizeof out), 12u);
    EXPECT_EQ(std::string(out, 12), std::string("alpha\0be\0ga\0", 12));
    // Every element leaves one byte free; the one that would not is cut and ends the copy.
    EXPECT_EQ(DT_GetValue(array, out, 9), 8u);
    EXPECT_EQ(std::string(out, 8), std::string("alpha\0b\0", 8));
    EXPECT_EQ(DT_GetItem(array, 1, nullptr, 0), 3u);
    // Three bytes hold "al" and a terminator.
    EXPECT_EQ(DT_GetItem(array, 0, out, 3), 3u);
    EXPECT_STREQ(out, "al");
}

TEST_F(TreeArrays, WideTextElements)
{
    TreeProp* array = MakeArray(PT_WSTRING);
    // A length of 0 stores "ab" and its terminator: 3 characters of 2 bytes each, 6 bytes.
    EXPECT_EQ(DT_InsertItems(array, 0, u"ab", 0), 6u);
    EXPECT_EQ(DT_InsertItems(array, 1, u"cde", 4), 6u)
        << "two characters given, a terminator added";
    EXPECT_EQ(DT_GetValue(array, nullptr, 0), 12u);
    char16_t out[8];
    EXPECT_EQ(DT_GetValue(array, out, sizeof out), 12u);
    EXPECT_EQ(std::u16string(out, 6), std::u16string(u"ab\0cd\0", 6));
    // In 11 bytes, "ab" takes 6, which leaves 5. Leaving 2 free allows 3 bytes, which round down
    // to one character, so only the terminator of "cd" remains.
    EXPECT_EQ(DT_GetValue(array, out, 11), 8u)
        << "the second element is cut to leave two bytes free";
    EXPECT_EQ(std::u16string(out, 4), std::u16string(u"ab\0\0", 4));
    EXPECT_EQ(DT_GetItem(array, 0, out, 5), 4u);
    EXPECT_EQ(std::u16string(out), u"a");
    // One byte cannot hold even a terminator, so the call returns 0.
    EXPECT_EQ(DT_GetItem(array, 0, out, 1), 0u);
}

TEST_F(TreeArrays, BinaryElements)
{
    TreeProp* array = MakeArray(PT_BINARY);
    EXPECT_EQ(DT_InsertItems(array, 0, "\x01\x02\x03", 3), 3u);
    EXPECT_EQ(DT_InsertItems(array, 1, "\x04\x05", 2), 2u);
    // Unlike text, a binary element of length 0 is not inserted.
    EXPECT_EQ(DT_InsertItems(array, 1, "\x06", 0), 0u);
    EXPECT_EQ(DT_GetValue(array, nullptr, 0), 5u);
    unsigned char out[8] = {};
    // The first block fills 3 bytes, so only byte 4 of the next block fits and out[3] holds it.
    EXPECT_EQ(DT_GetValue(array, out, 4), 4u) << "the second block is cut, the rest skipped";
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(DT_GetItem(array, 1, nullptr, 0), 2u);
    EXPECT_EQ(DT_GetItem(array, 1, out, 1), 1u);
    EXPECT_EQ(out[0], 4);
}

TEST_F(TreeArrays, ArraysOfTypesWithoutElementsHoldNothing)
{
    node_ = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_VOID, 1), 0, 0);
    // These types have no element form. The property can still be created, but inserting into it
    // stores nothing.
    for (uint32_t type : {PT_VOID, 20u, 39u}) {
        TreeProp* array = DT_AddProp(node_, nullptr, DT_MakeId(type, 1) | PID_ARRAY, 0, 0);
        ASSERT_NE(array, nullptr) << type;
        const uint32_t data = 1;
        EXPECT_EQ(DT_InsertItems(array, 0, &data, 4), 0u);
        EXPECT_EQ(DT_GetValue(array, nullptr, 0), 0u);
        EXPECT_EQ(DT_GetItem(array, 0, nullptr, 0), 0u);
    }
}

// Types 43-63 have no value form at all, so neither their plain nor their array form may be
// created; every other code makes a record in both forms, even where it holds no value. The
// stream reader follows the same rule for records that carry no value, and reads an empty
// array of every type but 0.
TEST_F(TreeArrays, EveryTypeCodeIsCreatedInBothFormsOrInNeither)
{
    node_ = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_VOID, 1), 0, 0);
    for (uint32_t type = 0; type < 64; ++type) {
        // Both forms use the same type code. The loop checks that creating a node, creating a
        // property and reading a stream all accept the same set of types.
        for (const PropId form : {0u, PID_ARRAY}) {
            const PropId id = DT_MakeId(type, 2) | form;
            SCOPED_TRACE(testing::Message() << "type " << type << (form ? " array" : ""));
            const bool creatable = type <= PT_BINARY;
            TreeNode* node = DT_AddNode(nullptr, nullptr, id, 0, 0);
            EXPECT_EQ(node != nullptr, creatable);
            DT_Destroy(node, nullptr);
            EXPECT_EQ(DT_AddProp(node_, nullptr, id, 0, 0) != nullptr, creatable);

            StreamReadResult read = ReadStream(WriteTreeStream(TreeStreamNode(id)), kReadModes[0]);
            EXPECT_EQ(read.root != nullptr, creatable) << read.reason;
            DT_Destroy(read.root, nullptr);
            if (!form)
                continue;
            const Bytes emptyArray = WriteTreeStream(
                TreeStreamNode(DT_MakeId(PT_VOID, 1)).Prop(id, StreamValue::Raw({0, 0, 1, 0})));
            read = ReadStream(emptyArray, kReadModes[0]);
            EXPECT_EQ(read.root != nullptr, creatable && type != PT_NONE) << read.reason;
            DT_Destroy(read.root, nullptr);
        }
    }
}

TEST_F(TreeArrays, NodesCarryArraysAsTheirOwnValue)
{
    const uint16_t words[] = {7, 8};
    TreeNode* node = DT_AddNode(
        nullptr, nullptr, DT_MakeId(PT_WORD, 1) | PID_ARRAY, reinterpret_cast<uintptr_t>(words), 4);
    uint16_t out[2] = {};
    // The array given to DT_AddNode becomes the node's own value, and a lookup with property id 0
    // finds it.
    EXPECT_EQ(DT_GetValue(DT_FindProp(node, nullptr, 0), out, 4), 4u);
    EXPECT_EQ(out[1], 8);
    DT_Destroy(node, nullptr);
    EXPECT_EQ(DT_InsertItems(nullptr, 0, words, 2), 0u);
    EXPECT_EQ(DT_GetItem(nullptr, 0, nullptr, 0), 0u);
}

TEST_F(TreeArrays, FailedGrowthKeepsTheElements)
{
    TreeProp* array = MakeArray(PT_STRING);
    ASSERT_EQ(DT_InsertItems(array, 0, "one", 0), 4u);
    // FailAfter(0) makes the next allocation fail and FailAfter(-1) lifts the limit. The existing
    // element must survive the failed growth.
    TreeTestHeap::FailAfter(0);
    EXPECT_EQ(DT_InsertItems(array, 0, "two", 0), 0u);
    TreeTestHeap::FailAfter(-1);
    char out[8];
    EXPECT_EQ(DT_GetValue(array, out, sizeof out), 4u);
    EXPECT_STREQ(out, "one");
}

}  // namespace
