// The data tree: typed nodes with typed properties and ordered children, built in memory from
// key files and walked by key presentation. Procedural C-style interface: functions return NULL
// or 0 for "nothing" or failure, never throw, and take all memory from the installed allocator.
#pragma once

#include <cstddef>
#include <cstdint>

// A property identifier: number in bits 0-23, value type in bits 24-29, array flag in bit 30.
// Bit 31 is never stored and never compared.
using PropId = uint32_t;

using DT_AllocFn = void* (*)(size_t);
using DT_FreeFn = void (*)(void*);

struct TreeNode;
struct TreeProp;

// Where a tree stream comes from. With read == NULL the stream is the whole buffer given to
// DT_Deserialize; otherwise read fills the work buffer piece by piece (0 delivered = end of data)
// and returns non-zero on success. version receives the stream's version.
struct TreeSource {
    uint32_t version;
    uint32_t reserved[3];
    int (*read)(void* buffer, uint32_t capacity, uint32_t* delivered, void* context);
    void* context;
};

// Value type codes (bits 24-29 of a PropId).
constexpr uint32_t PT_NONE = 0;
constexpr uint32_t PT_VOID = 1;   // no value; pure grouping nodes
constexpr uint32_t PT_CHAR = 2;   // 8-bit character
constexpr uint32_t PT_WCHAR = 3;  // 16-bit character
constexpr uint32_t PT_SHORT = 4;  // signed 16 bits
constexpr uint32_t PT_LONG = 5;   // signed 32 bits
constexpr uint32_t PT_BYTE = 6;   // unsigned 8 bits
constexpr uint32_t PT_GROUP = 7;  // unsigned 8 bits; also selects a child through PID_SELECT_CHILD
constexpr uint32_t PT_WORD = 8;   // unsigned 16 bits
constexpr uint32_t PT_DWORD = 9;  // unsigned 32 bits
constexpr uint32_t PT_BOOL = 10;  // 32 bits, zero or non-zero
constexpr uint32_t PT_DATETIME = 11;      // 8 bytes
constexpr uint32_t PT_QWORD = 12;         // 8 bytes
constexpr uint32_t PT_BLOCK16 = 13;       // 16 bytes
constexpr uint32_t PT_UINT32_14 = 14;     // 32 bits
constexpr uint32_t PT_UINT32_15 = 15;     // 32 bits
constexpr uint32_t PT_ALIGNED64 = 16;     // 8 bytes
constexpr uint32_t PT_ALIGNED64_17 = 17;  // 8 bytes, stored and read like PT_ALIGNED64
constexpr uint32_t PT_STRING = 40;        // owned zero-terminated 8-bit string or NULL
constexpr uint32_t PT_WSTRING = 41;       // owned zero-terminated 16-bit string or NULL
constexpr uint32_t PT_BINARY = 42;        // 32-bit length and owned block

constexpr PropId PID_ARRAY = 0x40000000u;          // array flag of an identifier
constexpr PropId PID_COMPARED_BITS = 0x7FFFFFFFu;  // the bits every identifier comparison uses
constexpr PropId PID_NODE_SELF =
    0x09000001u;  // on every node; ends a node's properties in a stream
constexpr PropId PID_SELECT_CHILD =
    0x07000001u;  // path step: the child a PT_GROUP node's value selects
constexpr PropId PID_OWN_VALUE = 0x01000000u;  // names a node's own property in DT_FindProp
constexpr PropId ID_KEY_ROOT = 0x01080001u;    // child of a key tree's top node holding the key

// Flag of DT_FirstChild and DT_Attach: work on the node's siblings rather than its children.
constexpr uint32_t DT_SIBLINGS = 4;

constexpr uint32_t DT_PropType(PropId id) { return (id >> 24) & 0x3Fu; }
constexpr bool DT_IsArray(PropId id) { return (id & PID_ARRAY) != 0; }
constexpr PropId DT_MakeId(uint32_t type, uint32_t number)
{
    return ((type & 0x3Fu) << 24) | (number & 0xFFFFFFu);
}

int DT_SetAllocator(DT_AllocFn, DT_FreeFn);
TreeNode* DT_FindNode(TreeNode* node, const PropId* path);
TreeNode* DT_AddNode(
    TreeNode* parent, const PropId* path, PropId id, uintptr_t value, uint32_t len);
TreeNode* DT_Attach(TreeNode* parent, const PropId* path, TreeNode* node, uint32_t flags);
TreeNode* DT_Detach(TreeNode* node, const PropId* path);
int DT_Destroy(TreeNode* node, const PropId* path);
PropId DT_GetNodeId(TreeNode* node, const PropId* path);
TreeNode* DT_FirstChild(TreeNode* node, const PropId* path, uint32_t flags);
TreeNode* DT_NextSibling(TreeNode* node, const PropId* path);
TreeProp* DT_FindProp(TreeNode* node, const PropId* path, PropId id);
TreeProp* DT_AddProp(TreeNode* node, const PropId* path, PropId id, uintptr_t value, uint32_t len);
PropId DT_GetId(const TreeProp* prop);
uint32_t DT_SetValue(TreeProp* prop, uintptr_t value, uint32_t len);
uint32_t DT_GetValue(const TreeProp* prop, void* buffer, uint32_t len);
uint32_t DT_GetItem(const TreeProp* prop, uint32_t index, void* buffer, uint32_t len);
uint32_t DT_InsertItems(TreeProp* prop, uint32_t index, const void* data, uint32_t len);

// Rebuilds a tree from a tree stream (memory form: source NULL or without read callback; callback
// form: buffer is the work buffer). Streams nested deeper than DT_MAX_DEPTH levels are refused.
TreeNode* DT_Deserialize(TreeSource* source, void* buffer, uint32_t size, uint32_t* consumed);
constexpr uint32_t DT_MAX_DEPTH = 4096;

// The wrapped tree file loader (datatree/load_file*): installs the loader's and the tree's
// allocator, and loads a wrapped tree file, attaching to *tree when it already holds one.
int DT_SetLoadAllocator(DT_AllocFn, DT_FreeFn);
int DT_LoadFile(const char* name, TreeNode** tree);
