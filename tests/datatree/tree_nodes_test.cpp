// Tree structure: path lookup, adding, attaching, detaching and destroying nodes.
#include "datatree/datatree.h"

#include <gtest/gtest.h>

#include <vector>

#include "tree_test_heap.h"

namespace {

// Tests the tree's structure: finding nodes by id paths, the select-child step, unique child ids,
// and moving, detaching and destroying nodes. It also checks that failed allocations leave the
// tree as it was. Paths are arrays of ids ending in 0, and bit 31 of each id is ignored when
// matching. ChildIds lists a parent's children in order through DT_FirstChild and DT_NextSibling,
// so a test can compare a parent's children after each change.
constexpr PropId kGroup = DT_MakeId(PT_GROUP, 1);
constexpr PropId kDword = DT_MakeId(PT_DWORD, 2);
constexpr PropId kVoid = DT_MakeId(PT_VOID, 3);

// Child ids start at 0x100, so they never equal the small ids used for parents.
PropId ChildId(int i) { return DT_MakeId(PT_DWORD, 0x100 + i); }

std::vector<PropId> ChildIds(TreeNode* parent)
{
    std::vector<PropId> ids;
    for (TreeNode* c = DT_FirstChild(parent, nullptr, 0); c; c = DT_NextSibling(c, nullptr))
        ids.push_back(DT_GetNodeId(c, nullptr));
    return ids;
}

using TreeNodes = TreeTest;

TEST_F(TreeNodes, PathsFindChildrenByIdentifierIgnoringBit31)
{
    TreeNode* root = DT_AddNode(nullptr, nullptr, kVoid, 0, 0);
    TreeNode* a = DT_AddNode(root, nullptr, ChildId(1), 0, 0);
    TreeNode* b = DT_AddNode(a, nullptr, ChildId(2), 0, 0);
    // With bit 31 ignored, the second step still matches ChildId(2).
    const PropId path[] = {ChildId(1), ChildId(2) | 0x80000000u, 0};
    // With bit 31 ignored, this path's only id is 0, the terminator, so the path names the root
    // itself.
    const PropId empty[] = {0x80000000u};
    const PropId wrong[] = {ChildId(2), 0};
    EXPECT_EQ(DT_FindNode(root, path), b);
    EXPECT_EQ(DT_FindNode(root, empty), root);
    EXPECT_EQ(DT_FindNode(root, nullptr), root);
    EXPECT_EQ(DT_FindNode(root, wrong), nullptr);
    EXPECT_EQ(DT_FindNode(nullptr, path), nullptr);
    // Returns the id of the node the path reaches, without the bit 31 given in the path.
    EXPECT_EQ(DT_GetNodeId(root, path), ChildId(2));
    EXPECT_EQ(DT_GetNodeId(root, wrong), 0u);
    EXPECT_EQ(DT_GetNodeId(nullptr, nullptr), 0u);
    // An operation given a path that leads nowhere has nothing to work on.
    EXPECT_EQ(DT_FirstChild(root, wrong, 0), nullptr);
    EXPECT_EQ(DT_Destroy(root, wrong), 0);
    EXPECT_EQ(DT_Destroy(root, nullptr), 1);
}

TEST_F(TreeNodes, SelectChildStepFollowsTheGroupValue)
{
    struct Case {
        PropId parentId;
        uint32_t value;
        int expectedChild;  // -1: none
    } cases[] = {{kGroup, 2, 2}, {kGroup, 0, 0}, {kGroup, 5, -1}, {kDword, 3, 0}};
    for (const Case& c : cases) {
        TreeNode* root = DT_AddNode(nullptr, nullptr, c.parentId, c.value, 0);
        std::vector<TreeNode*> children;
        for (int i = 0; i < 5; ++i)
            children.push_back(DT_AddNode(root, nullptr, ChildId(i), 0, 0));
        const PropId path[] = {PID_SELECT_CHILD, 0};
        EXPECT_EQ(
            DT_FindNode(root, path), c.expectedChild < 0 ? nullptr : children[c.expectedChild])
            << "parent 0x" << std::hex << c.parentId << " value " << c.value;
        DT_Destroy(root, nullptr);
    }
}

TEST_F(TreeNodes, ChildIdentifiersAreUnique)
{
    TreeNode* root = DT_AddNode(nullptr, nullptr, kVoid, 0, 0);
    ASSERT_NE(DT_AddNode(root, nullptr, ChildId(1), 0, 0), nullptr);
    // Bit 31 does not make a different id, so this is a duplicate of ChildId(1) and is refused.
    EXPECT_EQ(DT_AddNode(root, nullptr, ChildId(1) | 0x80000000u, 0, 0), nullptr);
    EXPECT_NE(DT_AddNode(root, nullptr, ChildId(2), 0, 0), nullptr);
    EXPECT_EQ(ChildIds(root), (std::vector<PropId>{ChildId(1), ChildId(2)}));
    // A path that leads nowhere makes a new root instead of a child.
    const PropId nowhere[] = {ChildId(9), 0};
    TreeNode* other = DT_AddNode(root, nowhere, ChildId(1), 0, 0);
    ASSERT_NE(other, nullptr);
    // With DT_SIBLINGS the walk starts at the node's own level. A new root is alone there, so it
    // finds itself.
    EXPECT_EQ(DT_FirstChild(other, nullptr, DT_SIBLINGS), other);
    EXPECT_EQ(ChildIds(root).size(), 2u);
    DT_Destroy(other, nullptr);
    DT_Destroy(root, nullptr);
}

TEST_F(TreeNodes, AttachMovesNodesAndRefusesDuplicatesAndLoops)
{
    TreeNode* root = DT_AddNode(nullptr, nullptr, kVoid, 0, 0);
    TreeNode* a = DT_AddNode(root, nullptr, ChildId(1), 0, 0);
    TreeNode* b = DT_AddNode(root, nullptr, ChildId(2), 0, 0);
    TreeNode* a1 = DT_AddNode(a, nullptr, ChildId(3), 0, 0);
    TreeNode* loose = DT_AddNode(nullptr, nullptr, ChildId(2), 0, 0);

    EXPECT_EQ(DT_Attach(root, nullptr, loose, 0), nullptr) << "identifier taken among the children";
    // With DT_SIBLINGS the node is attached beside a1, under a, instead of below a1.
    EXPECT_EQ(DT_Attach(a1, nullptr, loose, DT_SIBLINGS), loose)
        << "a1 has no sibling with that id";
    EXPECT_EQ(DT_FirstChild(a1, nullptr, DT_SIBLINGS), a1);
    EXPECT_EQ(DT_NextSibling(a1, nullptr), loose);
    EXPECT_EQ(ChildIds(a), (std::vector<PropId>{ChildId(3), ChildId(2)}));

    // Attaching a to its own descendant would make a loop, so it is refused, just as attaching a
    // node to itself is.
    EXPECT_EQ(DT_Attach(a1, nullptr, a, 0), nullptr) << "a node cannot go below itself";
    EXPECT_EQ(DT_Attach(a, nullptr, a, 0), nullptr);

    // Moving b under a1: unlinked from root, appended under a1.
    EXPECT_EQ(DT_Attach(a1, nullptr, b, 0), b);
    EXPECT_EQ(ChildIds(root), (std::vector<PropId>{ChildId(1)}));
    const PropId path[] = {ChildId(1), ChildId(3), ChildId(2), 0};
    EXPECT_EQ(DT_FindNode(root, path), b);

    // Detach unlinks the node the path reaches and returns it whole, not destroyed.
    EXPECT_EQ(DT_Detach(root, path), b);
    EXPECT_EQ(DT_FirstChild(a1, nullptr, 0), nullptr);
    EXPECT_EQ(DT_Attach(nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(DT_Attach(nullptr, nullptr, b, 0), b) << "no parent: left as a root";
    EXPECT_EQ(DT_Destroy(b, nullptr), 1);
    EXPECT_EQ(DT_Destroy(root, nullptr), 1);
    EXPECT_EQ(DT_Destroy(nullptr, nullptr), 0);
}

TEST_F(TreeNodes, DeepTreesAreDestroyedWithoutRecursion)
{
    TreeNode* root = DT_AddNode(nullptr, nullptr, kVoid, 0, 0);
    TreeNode* node = root;
    // Each level also gets a second child, so the destroy must walk siblings at every one of the
    // 200000 levels.
    for (int depth = 0; depth < 200000; ++depth) {
        TreeNode* next = DT_AddNode(node, nullptr, ChildId(1), 0, 0);
        ASSERT_NE(next, nullptr);
        ASSERT_NE(DT_AddNode(node, nullptr, ChildId(2), 0, 0), nullptr);
        node = next;
    }
    EXPECT_EQ(DT_Destroy(root, nullptr), 1);
}

TEST_F(TreeNodes, DestroyingASubtreeLeavesItsSiblings)
{
    TreeNode* root = DT_AddNode(nullptr, nullptr, kVoid, 0, 0);
    TreeNode* a = DT_AddNode(root, nullptr, ChildId(1), 0, 0);
    DT_AddNode(a, nullptr, ChildId(5), 0, 0);
    DT_AddNode(root, nullptr, ChildId(2), 0, 0);
    DT_AddNode(root, nullptr, ChildId(3), 0, 0);
    const PropId path[] = {ChildId(2), 0};
    // A path makes Destroy remove only the child it reaches, together with that child's subtree.
    EXPECT_EQ(DT_Destroy(root, path), 1);
    EXPECT_EQ(ChildIds(root), (std::vector<PropId>{ChildId(1), ChildId(3)}));
    EXPECT_EQ(DT_Destroy(a, nullptr), 1);
    EXPECT_EQ(ChildIds(root), (std::vector<PropId>{ChildId(3)}));
    DT_Destroy(root, nullptr);
}

TEST_F(TreeNodes, AllocationFailureLeavesTheTreeIntact)
{
    TreeNode* root = DT_AddNode(nullptr, nullptr, kVoid, 0, 0);
    // The first pass fails the first allocation and the second pass fails the second. Neither
    // attempt may leave a partly built child behind.
    for (long n = 0; n < 2; ++n) {
        TreeTestHeap::FailAfter(n);  // the node, then its PID_NODE_SELF entry
        EXPECT_EQ(DT_AddNode(root, nullptr, ChildId(1), 0, 0), nullptr);
    }
    TreeTestHeap::FailAfter(-1);
    EXPECT_TRUE(ChildIds(root).empty());
    DT_Destroy(root, nullptr);
}

}  // namespace
