// Tree structure: path lookup, making, linking, unlinking and destroying nodes. Walks are loops,
// never recursion, so a tree of any depth is handled in constant stack.
#include <atomic>

#include "datatree/tree_record.h"

namespace {

// Stands in for a node's address in its PID_NODE_SELF property: addresses do not fit in 32 bits
// here, and nothing reads the value, so a serial number gives each live node its own handle.
// Atomic: trees are built on several threads at once.
std::atomic<uint32_t> g_nodeSerial{0};

TreeNode* FindChild(TreeNode* parent, PropId id)
{
    for (TreeNode* child = parent->firstChild; child; child = child->next)
        if (SameId(child->own.id, id))
            return child;
    return nullptr;
}

TreeNode* NthChild(TreeNode* parent, uint32_t index)
{
    TreeNode* child = parent->firstChild;
    while (child && index--)
        child = child->next;
    return child;
}

void AppendToChain(TreeNode** head, TreeNode* node)
{
    while (*head)
        head = &(*head)->next;
    *head = node;
}

void Unlink(TreeNode* node)
{
    if (TreeNode* parent = node->parent) {
        TreeNode** link = &parent->firstChild;
        while (*link && *link != node)
            link = &(*link)->next;
        if (*link)
            *link = node->next;
    }
    node->parent = nullptr;
    node->next = nullptr;
}

// True when making node a child of parent would close a loop in the tree.
bool IsSelfOrAncestor(const TreeNode* node, const TreeNode* parent)
{
    for (const TreeNode* n = parent; n; n = n->parent)
        if (n == node)
            return true;
    return false;
}

void FreeNode(TreeNode* node)
{
    for (PropEntry* entry = node->props; entry;) {
        PropEntry* next = entry->next;
        ReleaseValue(&entry->prop);
        TreeFree(entry);
        entry = next;
    }
    ReleaseValue(&node->own);
    TreeFree(node);
}

}  // namespace

TreeNode* DT_FindNode(TreeNode* node, const PropId* path)
{
    if (!node || !path)
        return node;
    for (; (*path & PID_COMPARED_BITS) != 0; ++path) {
        const PropId step = *path & PID_COMPARED_BITS;
        if (step == PID_SELECT_CHILD) {
            const PropId own = node->own.id;
            node = DT_PropType(own) == PT_GROUP && !DT_IsArray(own)
                ? NthChild(node, *ValueSlot(&node->own))
                : node->firstChild;
        } else {
            node = FindChild(node, step);
        }
        if (!node)
            return nullptr;
    }
    return node;
}

TreeNode* NewNode(PropId id, uintptr_t value, uint32_t len)
{
    id &= PID_COMPARED_BITS;
    if (!IsCreatableId(id))
        return nullptr;
    const size_t size = sizeof(TreeNode) + ValueSlotSize(id);
    auto* node = static_cast<TreeNode*>(TreeAlloc(size));
    if (!node)
        return nullptr;
    std::memset(node, 0, size);
    node->own.id = id;
    InitValue(&node->own);
    DT_SetValue(&node->own, value, len);
    TreeProp* self = InsertProp(&node->props, PID_NODE_SELF);
    if (!self) {
        FreeNode(node);
        return nullptr;
    }
    DT_SetValue(self, g_nodeSerial.fetch_add(1, std::memory_order_relaxed) + 1, 0);
    return node;
}

TreeNode* DT_AddNode(TreeNode* parent, const PropId* path, PropId id, uintptr_t value, uint32_t len)
{
    id &= PID_COMPARED_BITS;
    parent = Resolve(parent, path);
    // One walk along the children both refuses a taken identifier and finds the end to link at.
    TreeNode** end = parent ? &parent->firstChild : nullptr;
    for (; end && *end; end = &(*end)->next)
        if (SameId((*end)->own.id, id))
            return nullptr;
    TreeNode* node = NewNode(id, value, len);
    if (!node)
        return nullptr;
    if (parent) {
        node->parent = parent;
        *end = node;
    }
    return node;
}

TreeNode* DT_Attach(TreeNode* parent, const PropId* path, TreeNode* node, uint32_t flags)
{
    if (!node)
        return nullptr;
    parent = Resolve(parent, path);
    if (!parent) {
        Unlink(node);
        return node;
    }
    const bool asSibling = (flags & DT_SIBLINGS) != 0;
    TreeNode* newParent = asSibling ? parent->parent : parent;
    TreeNode* chain =
        asSibling ? (parent->parent ? parent->parent->firstChild : parent) : parent->firstChild;
    for (TreeNode* n = chain; n; n = n->next)
        if (SameId(n->own.id, node->own.id))
            return nullptr;
    if (IsSelfOrAncestor(node, newParent))
        return nullptr;
    Unlink(node);
    node->parent = newParent;
    if (asSibling)
        AppendToChain(&parent->next, node);
    else
        AppendToChain(&parent->firstChild, node);
    return node;
}

TreeNode* DT_Detach(TreeNode* node, const PropId* path)
{
    node = Resolve(node, path);
    if (node)
        Unlink(node);
    return node;
}

int DT_Destroy(TreeNode* node, const PropId* path)
{
    node = Resolve(node, path);
    if (!node)
        return 0;
    Unlink(node);
    // Free the subtree leaf by leaf: descend to a first child until one has no children, free it,
    // and let its parent's first-child link move on to the next sibling.
    TreeNode* current = node;
    while (current) {
        if (current->firstChild) {
            current = current->firstChild;
            continue;
        }
        TreeNode* parent = current == node ? nullptr : current->parent;
        if (parent)
            parent->firstChild = current->next;
        FreeNode(current);
        current = parent;
    }
    return 1;
}

PropId DT_GetNodeId(TreeNode* node, const PropId* path)
{
    node = Resolve(node, path);
    return node ? node->own.id & PID_COMPARED_BITS : 0;
}

TreeNode* DT_FirstChild(TreeNode* node, const PropId* path, uint32_t flags)
{
    node = Resolve(node, path);
    if (!node)
        return nullptr;
    if (flags & DT_SIBLINGS)
        return node->parent ? node->parent->firstChild : node;
    return node->firstChild;
}

TreeNode* DT_NextSibling(TreeNode* node, const PropId* path)
{
    node = Resolve(node, path);
    return node ? node->next : nullptr;
}
