// The data tree's public interface, pinned: every function taken into a variable of its exact
// declared type, so that a changed parameter or result type fails to compile here.
#include "datatree/datatree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

// Takes every public tree function into a pointer of its exact declared type and checks the
// aliases and the TreeSource layout with static_assert, so a changed signature stops the build. A
// second test checks the type codes and id constants against fixed values.
TEST(TreeInterface, FunctionsHaveTheirDeclaredTypes)
{
    int (*setAllocator)(DT_AllocFn, DT_FreeFn) = DT_SetAllocator;
    TreeNode* (*findNode)(TreeNode*, const PropId*) = DT_FindNode;
    TreeNode* (*addNode)(TreeNode*, const PropId*, PropId, uintptr_t, uint32_t) = DT_AddNode;
    TreeNode* (*attach)(TreeNode*, const PropId*, TreeNode*, uint32_t) = DT_Attach;
    TreeNode* (*detach)(TreeNode*, const PropId*) = DT_Detach;
    int (*destroy)(TreeNode*, const PropId*) = DT_Destroy;
    PropId (*getNodeId)(TreeNode*, const PropId*) = DT_GetNodeId;
    TreeNode* (*firstChild)(TreeNode*, const PropId*, uint32_t) = DT_FirstChild;
    TreeNode* (*nextSibling)(TreeNode*, const PropId*) = DT_NextSibling;
    TreeProp* (*findProp)(TreeNode*, const PropId*, PropId) = DT_FindProp;
    TreeProp* (*addProp)(TreeNode*, const PropId*, PropId, uintptr_t, uint32_t) = DT_AddProp;
    PropId (*getId)(const TreeProp*) = DT_GetId;
    uint32_t (*setValue)(TreeProp*, uintptr_t, uint32_t) = DT_SetValue;
    uint32_t (*getValue)(const TreeProp*, void*, uint32_t) = DT_GetValue;
    uint32_t (*getItem)(const TreeProp*, uint32_t, void*, uint32_t) = DT_GetItem;
    uint32_t (*insertItems)(TreeProp*, uint32_t, const void*, uint32_t) = DT_InsertItems;
    TreeNode* (*deserialize)(TreeSource*, void*, uint32_t, uint32_t*) = DT_Deserialize;
    int (*setLoadAllocator)(DT_AllocFn, DT_FreeFn) = DT_SetLoadAllocator;
    int (*loadFile)(const char*, TreeNode**) = DT_LoadFile;
    // The pointers are collected only to check that each one is non-null. Each conversion to void*
    // compiles only if the earlier typed assignment did.
    const void* all[] = {(void*)setAllocator, (void*)findNode, (void*)addNode, (void*)attach,
        (void*)detach, (void*)destroy, (void*)getNodeId, (void*)firstChild, (void*)nextSibling,
        (void*)findProp, (void*)addProp, (void*)getId, (void*)setValue, (void*)getValue,
        (void*)getItem, (void*)insertItems, (void*)deserialize, (void*)setLoadAllocator,
        (void*)loadFile};
    for (const void* f : all)
        EXPECT_NE(f, nullptr);

    static_assert(std::is_same_v<PropId, uint32_t>);
    static_assert(std::is_same_v<DT_AllocFn, void* (*)(size_t)>);
    static_assert(std::is_same_v<DT_FreeFn, void (*)(void*)>);
    static_assert(
        std::is_same_v<decltype(TreeSource::read), int (*)(void*, uint32_t, uint32_t*, void*)>);
    // TreeSource::read must sit 16 bytes into the structure, and the reserved field must be 12
    // bytes long.
    static_assert(offsetof(TreeSource, read) == 16 && sizeof(TreeSource::reserved) == 12);
}

TEST(TreeInterface, ConstantsHaveTheirDocumentedValues)
{
    // The first eighteen type codes must be the consecutive numbers 0 to 17 in this order.
    const uint32_t types[] = {PT_NONE, PT_VOID, PT_CHAR, PT_WCHAR, PT_SHORT, PT_LONG, PT_BYTE,
        PT_GROUP, PT_WORD, PT_DWORD, PT_BOOL, PT_DATETIME, PT_QWORD, PT_BLOCK16, PT_UINT32_14,
        PT_UINT32_15, PT_ALIGNED64, PT_ALIGNED64_17};
    for (uint32_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(types[i], i);
    EXPECT_EQ(PT_STRING, 40u);
    EXPECT_EQ(PT_WSTRING, 41u);
    EXPECT_EQ(PT_BINARY, 42u);
    EXPECT_EQ(PID_NODE_SELF, 0x09000001u);
    EXPECT_EQ(PID_SELECT_CHILD, 0x07000001u);
    EXPECT_EQ(ID_KEY_ROOT, 0x01080001u);
    // DT_MakeId puts the type in the top byte and the number in the low bits: DWORD is 9, so
    // DT_MakeId(PT_DWORD, 1) is 0x09000001.
    EXPECT_EQ(DT_MakeId(PT_DWORD, 1), PID_NODE_SELF);
    // The two highest bits are not part of the type, so 0xC9000001 still reads as DWORD.
    EXPECT_EQ(DT_PropType(0xC9000001u), PT_DWORD);
}

}  // namespace
