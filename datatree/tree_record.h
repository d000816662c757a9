// Memory layout of tree nodes and property records, the per-type size rules, and the tree
// allocator. Private to the data tree library; callers see only the opaque types of datatree.h.
#pragma once

#include "datatree/datatree.h"

#include <cstring>

// A property record is its identifier followed directly by a value slot whose size depends on the
// type (tree_record.h: ValueSlotSize), so a record is allocated just large enough for its type.
struct alignas(8) TreeProp {
    PropId id;
    uint32_t unused;
};

// One entry of a node's property list.
struct PropEntry {
    PropEntry* next;
    TreeProp prop;
};

// A node ends with its own property record, whose value slot follows the node in the same block.
struct TreeNode {
    TreeNode* parent;
    TreeNode* firstChild;
    TreeNode* next;
    PropEntry* props;
    TreeProp own;
};

// Value slot of a PT_BINARY property, and one element of a PT_BINARY array.
struct BinaryValue {
    uint32_t length;
    void* data;
};

// Value slot of any array property.
struct ArrayValue {
    uint32_t count;
    uint32_t capacity;
    uint16_t step;
    uint16_t elementSize;
    void* data;
};

static_assert(sizeof(TreeProp) % 8 == 0 && sizeof(PropEntry) % 8 == 0 && sizeof(TreeNode) % 8 == 0,
    "value slots follow the records and need pointer alignment");

inline unsigned char* ValueSlot(TreeProp* prop)
{
    return reinterpret_cast<unsigned char*>(prop + 1);
}
inline const unsigned char* ValueSlot(const TreeProp* prop)
{
    return reinterpret_cast<const unsigned char*>(prop + 1);
}
inline ArrayValue* ArrayOf(TreeProp* prop)
{
    return reinterpret_cast<ArrayValue*>(ValueSlot(prop));
}
inline const ArrayValue* ArrayOf(const TreeProp* prop)
{
    return reinterpret_cast<const ArrayValue*>(ValueSlot(prop));
}
inline BinaryValue* BinaryOf(TreeProp* prop)
{
    return reinterpret_cast<BinaryValue*>(ValueSlot(prop));
}
inline const BinaryValue* BinaryOf(const TreeProp* prop)
{
    return reinterpret_cast<const BinaryValue*>(ValueSlot(prop));
}

template <typename Char> Char*& TextOf(TreeProp* prop)
{
    return *reinterpret_cast<Char**>(ValueSlot(prop));
}
template <typename Char> const Char* TextOf(const TreeProp* prop)
{
    return *reinterpret_cast<Char* const*>(ValueSlot(prop));
}

inline bool SameId(PropId a, PropId b) { return ((a ^ b) & PID_COMPARED_BITS) == 0; }

// The node an operation works on: the start node, or where the path leads from it.
inline TreeNode* Resolve(TreeNode* node, const PropId* path)
{
    return path ? DT_FindNode(node, path) : node;
}

// Characters before the terminator; a NULL text has none.
template <typename Char> size_t TextLength(const Char* text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Width of a fixed-size value of the type (1, 2, 4, 8 or 16); 0 for types without one.
constexpr uint32_t ScalarWidth(uint32_t type)
{
    switch (type) {
    case PT_CHAR:
    case PT_BYTE:
    case PT_GROUP:
        return 1;
    case PT_WCHAR:
    case PT_SHORT:
    case PT_WORD:
        return 2;
    case PT_LONG:
    case PT_DWORD:
    case PT_BOOL:
    case PT_UINT32_14:
    case PT_UINT32_15:
        return 4;
    case PT_DATETIME:
    case PT_QWORD:
    case PT_ALIGNED64:
    case PT_ALIGNED64_17:
        return 8;
    case PT_BLOCK16:
        return 16;
    default:
        return 0;
    }
}

// Size of one array element of the type; 0 for types whose arrays hold no element data.
constexpr uint32_t ElementSize(uint32_t type)
{
    switch (type) {
    case PT_STRING:
    case PT_WSTRING:
        return sizeof(void*);
    case PT_BINARY:
        return sizeof(BinaryValue);
    default:
        return ScalarWidth(type);
    }
}

// Size of the value slot a record of this identifier carries.
constexpr size_t ValueSlotSize(PropId id)
{
    if (DT_IsArray(id))
        return sizeof(ArrayValue);
    // A plain value is held like one array element, narrow scalars widened to 32 bits.
    const uint32_t size = ElementSize(DT_PropType(id));
    return size != 0 && size < 4 ? 4 : size;
}

// Types 43-63 name no value at all; records of them are never created, in plain or array form:
// an array of such a type would have elements of a size nothing defines.
constexpr bool IsCreatableId(PropId id) { return DT_PropType(id) <= PT_BINARY; }

// The installed allocator pair; allocation fails while none is installed.
void* TreeAlloc(size_t size);
void TreeFree(void* block);

// A detached node with the value given and its PID_NODE_SELF property; NULL when the identifier
// names no value type or memory runs out. DT_AddNode links it under a parent; the stream reader
// links it itself, at the end of the child list it keeps open.
TreeNode* NewNode(PropId id, uintptr_t value, uint32_t len);
// A property record with its empty value, linked in at *link; NULL when memory runs out.
// DT_AddProp finds the link before the list's last entry; the stream reader keeps that link.
TreeProp* InsertProp(PropEntry** link, PropId id);

// Gives a fresh record its empty value (an empty array of its type, for arrays).
void InitValue(TreeProp* prop);
// Releases every block the record's value owns (strings, binary blocks, array elements and data).
void ReleaseValue(TreeProp* prop);

// Array internals shared by the value accessors and the stream reader.
// Room for n more elements, the capacity grown in whole growth steps: what inserts use.
bool MakeRoom(ArrayValue* array, uint32_t n);
// Room for exactly n more elements. The stream reader sizes an array by the elements the stream
// delivers, not by the growth step the stream states: a step of 65535 would otherwise turn a few
// bytes of stream into a block of up to 1 MiB. The step is kept for later inserts.
bool MakeExactRoom(ArrayValue* array, uint32_t n);
void ClearArray(TreeProp* prop);
uint32_t GetArrayValue(const TreeProp* prop, void* buffer, uint32_t len);
