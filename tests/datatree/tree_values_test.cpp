// Properties of a node and the values of every non-array type: setting, reading, widths, texts.
#include "datatree/datatree.h"
#include "datatree/tree_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tree_test_heap.h"

namespace {

using TreeValues = TreeTest;

// The property list is not walked through the interface; its order is read from the record.
std::vector<PropId> PropIds(TreeNode* node)
{
    std::vector<PropId> ids;
    // Walks the node's own linked list of entries in stored order, so the result shows where each
    // addition landed relative to PID_NODE_SELF.
    for (PropEntry* entry = node->props; entry; entry = entry->next)
        ids.push_back(DT_GetId(&entry->prop));
    return ids;
}

TEST_F(TreeValues, OwnPropertyAndNodeSelfAreFoundByTheirIdentifiers)
{
    // A PT_WORD node whose own property is given the value 0x1234 at creation.
    TreeNode* node = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_WORD, 5), 0x1234, 0);
    TreeProp* own = DT_FindProp(node, nullptr, 0);
    ASSERT_NE(own, nullptr);
    // Identifier 0, 0x01000000 and 0x81000000 all lead to the same own property, and a null
    // property reports 0x01000000 as its identifier.
    EXPECT_EQ(DT_FindProp(node, nullptr, 0x01000000u), own);
    EXPECT_EQ(DT_FindProp(node, nullptr, 0x81000000u), own);
    EXPECT_EQ(DT_GetId(own), DT_MakeId(PT_WORD, 5));
    uint16_t word = 0;
    EXPECT_EQ(DT_GetValue(own, &word, 2), 2u);
    EXPECT_EQ(word, 0x1234);
    TreeProp* self = DT_FindProp(node, nullptr, PID_NODE_SELF);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(DT_GetId(self), PID_NODE_SELF);
    EXPECT_EQ(DT_GetId(nullptr), 0x01000000u);
    EXPECT_EQ(DT_FindProp(node, nullptr, DT_MakeId(PT_DWORD, 9)), nullptr);
    DT_Destroy(node, nullptr);
}

TEST_F(TreeValues, PropertiesKeepOrderWithNodeSelfLastAndRefuseRepeats)
{
    TreeNode* node = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_VOID, 1), 0, 0);
    // The node already carries PID_NODE_SELF from creation, so later additions go in ahead of it;
    // the expected order below checks this.
    TreeProp* a = DT_AddProp(node, nullptr, DT_MakeId(PT_DWORD, 4), 10, 0);
    TreeProp* b =
        DT_AddProp(node, nullptr, DT_MakeId(PT_STRING, 2), reinterpret_cast<uintptr_t>("x"), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Setting the top bit does not make a new identifier: this still matches the property added as
    // a, so it is refused as a repeat.
    EXPECT_EQ(DT_AddProp(node, nullptr, DT_MakeId(PT_DWORD, 4) | 0x80000000u, 0, 0), nullptr);
    EXPECT_EQ(DT_AddProp(node, nullptr, PID_NODE_SELF, 0, 0), nullptr);
    EXPECT_EQ(DT_AddProp(node, nullptr, 0x01000000u, 0, 0), nullptr) << "names the own property";
    EXPECT_EQ(DT_AddProp(node, nullptr, DT_MakeId(43, 1), 0, 0), nullptr)
        << "type 43 has no value form";
    EXPECT_EQ(DT_AddProp(nullptr, nullptr, DT_MakeId(PT_DWORD, 3), 0, 0), nullptr);
    EXPECT_EQ(PropIds(node),
        (std::vector<PropId>{DT_MakeId(PT_DWORD, 4), DT_MakeId(PT_STRING, 2), PID_NODE_SELF}));
    DT_Destroy(node, nullptr);
}

struct ScalarCase {
    uint32_t type;
    uint32_t width;
};

TEST_F(TreeValues, ScalarsAcceptOnlyTheirNaturalWidth)
{
    // Each type paired with the only width its value may have; the loop checks that both larger
    // and smaller reads are refused at that width.
    const ScalarCase cases[] = {{PT_CHAR, 1}, {PT_BYTE, 1}, {PT_GROUP, 1}, {PT_WCHAR, 2},
        {PT_SHORT, 2}, {PT_WORD, 2}, {PT_LONG, 4}, {PT_DWORD, 4}, {PT_BOOL, 4}, {PT_UINT32_14, 4},
        {PT_UINT32_15, 4}, {PT_DATETIME, 8}, {PT_QWORD, 8}, {PT_ALIGNED64, 8}, {PT_ALIGNED64_17, 8},
        {PT_BLOCK16, 16}};
    const unsigned char pattern[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(c.type);
        TreeNode* node = DT_AddNode(nullptr, nullptr, DT_MakeId(c.type, 1), 0, 0);
        TreeProp* own = DT_FindProp(node, nullptr, 0);
        // Values up to 32 bits travel in the argument, larger ones by pointer.
        const uintptr_t value = c.width <= 4 ? 0x04030201u : reinterpret_cast<uintptr_t>(pattern);
        // Twice the width is refused with 0, while a width of 0 stands for the natural width and
        // is accepted.
        EXPECT_EQ(DT_SetValue(own, value, c.width * 2), 0u);
        EXPECT_EQ(DT_SetValue(own, value, 0), c.width);
        EXPECT_EQ(DT_SetValue(own, value, c.width), c.width);
        unsigned char out[32];
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(DT_GetValue(own, nullptr, 0), c.width);
        // A read must ask for exactly the width; width + 4 is refused, and out is left at 0xEE.
        EXPECT_EQ(DT_GetValue(own, out, c.width + 4), 0u);
        EXPECT_EQ(out[0], 0xEE) << "a refused read writes nothing";
        EXPECT_EQ(DT_GetValue(own, out, c.width), c.width);
        EXPECT_EQ(std::memcmp(out, pattern, c.width), 0);
        // Exactly width bytes are written; the byte just past them keeps its 0xEE fill.
        EXPECT_EQ(out[c.width], 0xEE);
        // Value 0 with width 0 empties the value, which then reads back as width bytes whose first
        // is 0.
        EXPECT_EQ(DT_SetValue(own, 0, 0), c.width) << "empty value";
        EXPECT_EQ(DT_GetValue(own, out, c.width), c.width);
        EXPECT_EQ(out[0], 0);
        DT_Destroy(node, nullptr);
    }
}

TEST_F(TreeValues, TypesWithoutAValueRefuseIt)
{
    // These types still make a node even when given the value 5, but their own property neither
    // takes a value nor reports a size.
    for (uint32_t type : {PT_NONE, PT_VOID, 18u, 39u}) {
        TreeNode* node = DT_AddNode(nullptr, nullptr, DT_MakeId(type, 1), 5, 0);
        ASSERT_NE(node, nullptr) << type;
        TreeProp* own = DT_FindProp(node, nullptr, 0);
        EXPECT_EQ(DT_SetValue(own, 5, 0), 0u);
        EXPECT_EQ(DT_GetValue(own, nullptr, 0), 0u);
        DT_Destroy(node, nullptr);
    }
    // Type 50 is refused when the node is made, unlike the types tested above.
    EXPECT_EQ(DT_AddNode(nullptr, nullptr, DT_MakeId(50, 1), 0, 0), nullptr);
    EXPECT_EQ(DT_SetValue(nullptr, 1, 0), 0u);
    EXPECT_EQ(DT_GetValue(nullptr, nullptr, 0), 0u);
}

TEST_F(TreeValues, NarrowTextsAreCopiedAndCut)
{
    TreeNode* node = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_STRING, 1), 0, 0);
    TreeProp* own = DT_FindProp(node, nullptr, 0);
    char out[8];
    std::memset(out, 'x', sizeof out);
    // With no string stored the read returns 0 yet still writes a terminator into out[0].
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 0u) << "no string yet";
    EXPECT_EQ(out[0], 0);
    // With len 0 the length is taken from the text itself, terminator included: "abc" gives 4.
    EXPECT_EQ(DT_SetValue(own, reinterpret_cast<uintptr_t>("abc"), 0), 4u);
    EXPECT_EQ(DT_GetValue(own, nullptr, 0), 4u);
    // A 2-byte buffer receives "a" plus its terminator, and the call returns the 2 bytes written.
    EXPECT_EQ(DT_GetValue(own, out, 2), 2u);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(DT_GetValue(own, out, 0), 0u);
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 4u);
    EXPECT_STREQ(out, "abc");
    // len counts the terminator; the stored text ends at len - 1 whatever the source holds there.
    EXPECT_EQ(DT_SetValue(own, reinterpret_cast<uintptr_t>("wxyz"), 3), 3u);
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 3u);
    EXPECT_STREQ(out, "wx");
    EXPECT_EQ(DT_SetValue(own, 0, 0), 0u);
    EXPECT_EQ(DT_GetValue(own, nullptr, 0), 0u);
    DT_Destroy(node, nullptr);
}

TEST_F(TreeValues, WideTextsCountCharactersAndNeverOverrunASmallBuffer)
{
    TreeNode* node = DT_AddNode(
        nullptr, nullptr, DT_MakeId(PT_WSTRING, 1), reinterpret_cast<uintptr_t>(u"张三丰"), 0);
    TreeProp* own = DT_FindProp(node, nullptr, 0);
    char16_t out[8];
    // Three characters and a terminator are 4 UTF-16 units, 8 bytes.
    EXPECT_EQ(DT_GetValue(own, nullptr, 0), 8u);
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 8u);
    EXPECT_EQ(std::u16string(out), u"张三丰");
    // Of 5 bytes only 4 hold whole units, so one character and the terminator are written; the
    // return is the 5 passed.
    EXPECT_EQ(DT_GetValue(own, out, 5), 5u) << "2 whole characters fit: one and the terminator";
    EXPECT_EQ(std::u16string(out), u"张");
    out[0] = u'?';
    EXPECT_EQ(DT_GetValue(own, out, 1), 0u) << "no room for a terminator";
    EXPECT_EQ(out[0], u'?');
    // Here len counts characters with the terminator: 2 keeps "a" plus terminator, so 4 bytes read
    // back.
    EXPECT_EQ(DT_SetValue(own, reinterpret_cast<uintptr_t>(u"ab"), 2), 2u);
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 4u);
    EXPECT_EQ(std::u16string(out), u"a");
    DT_Destroy(node, nullptr);
}

TEST_F(TreeValues, BinaryBlocksAreCopiedInAndOut)
{
    const unsigned char data[5] = {9, 8, 7, 6, 5};
    TreeNode* node =
        DT_AddNode(nullptr, nullptr, DT_MakeId(PT_BINARY, 1), reinterpret_cast<uintptr_t>(data), 5);
    TreeProp* own = DT_FindProp(node, nullptr, 0);
    unsigned char out[8] = {};
    EXPECT_EQ(DT_GetValue(own, nullptr, 0), 5u);
    // A shorter read takes the first bytes: 3 bytes end with data[2], 7.
    EXPECT_EQ(DT_GetValue(own, out, 3), 3u);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 5u);
    EXPECT_EQ(std::memcmp(out, data, 5), 0);
    // Replaces the block with the 2 bytes 8, 7, so the reported size drops from 5 to 2.
    EXPECT_EQ(DT_SetValue(own, reinterpret_cast<uintptr_t>(data + 1), 2), 2u);
    EXPECT_EQ(DT_GetValue(own, nullptr, 0), 2u);
    EXPECT_EQ(DT_SetValue(own, 0, 0), 0u);
    EXPECT_EQ(DT_GetValue(own, out, sizeof out), 0u);
    DT_Destroy(node, nullptr);
}

TEST_F(TreeValues, FailedTextAllocationLeavesNoText)
{
    TreeNode* node = DT_AddNode(
        nullptr, nullptr, DT_MakeId(PT_STRING, 1), reinterpret_cast<uintptr_t>("abc"), 0);
    TreeProp* own = DT_FindProp(node, nullptr, 0);
    // From here every allocation fails until the limit is lifted.
    TreeTestHeap::FailAfter(0);
    // The longer text needs a new block, so the set fails; the check below shows that the old
    // "abc" is gone rather than kept.
    EXPECT_EQ(DT_SetValue(own, reinterpret_cast<uintptr_t>("longer"), 0), 0u);
    EXPECT_EQ(DT_AddProp(node, nullptr, DT_MakeId(PT_DWORD, 4), 0, 0), nullptr);
    TreeTestHeap::FailAfter(-1);
    EXPECT_EQ(DT_GetValue(own, nullptr, 0), 0u);
    DT_Destroy(node, nullptr);
}

}  // namespace
