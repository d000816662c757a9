// Properties of a node and their values: finding and adding records, setting and reading the
// value of every non-array type, and releasing what a value owns.
#include "datatree/tree_record.h"

#include <algorithm>

namespace {

// Stores a text of len characters, terminator included, reusing the present buffer when it has
// exactly that size. Returns len, or 0 when no buffer could be had.
template <typename Char> uint32_t SetText(TreeProp* prop, const Char* text, uint32_t len)
{
    Char*& stored = TextOf<Char>(prop);
    if (!text) {
        TreeFree(stored);
        stored = nullptr;
        return 0;
    }
    // A len of 0 asks for the length to be measured: "abc" gives 4, its three characters and the
    // terminator. A null text instead empties the value and returns 0.
    if (len == 0)
        len = static_cast<uint32_t>(TextLength(text) + 1);
    // The buffer is reused only when its length plus terminator equals len. Any other size, or no
    // buffer at all, gets a fresh block.
    if (!stored || TextLength(stored) + 1 != len) {
        TreeFree(stored);
        stored = static_cast<Char*>(TreeAlloc(size_t(len) * sizeof(Char)));
        if (!stored)
            return 0;
    }
    // Copies len - 1 characters and writes the terminator itself, so the stored text ends at len
    // even when the source has no terminator there.
    std::memcpy(stored, text, size_t(len - 1) * sizeof(Char));
    stored[len - 1] = 0;
    return len;
}

uint32_t SetBinary(TreeProp* prop, const void* data, uint32_t len)
{
    BinaryValue* binary = BinaryOf(prop);
    // No data or a zero length empties the value and returns len as it was passed.
    if (!data || len == 0) {
        TreeFree(binary->data);
        *binary = {};
        return len;
    }
    // A block of another length is replaced. The slot is zeroed first, so a failed allocation
    // leaves an empty value rather than a freed pointer.
    if (binary->length != len || !binary->data) {
        TreeFree(binary->data);
        *binary = {};
        binary->data = TreeAlloc(len);
        if (!binary->data)
            return 0;
    }
    binary->length = len;
    std::memcpy(binary->data, data, len);
    return len;
}

uint32_t SetScalar(TreeProp* prop, uint32_t width, uintptr_t value, uint32_t len)
{
    // A len of 0 takes the type's width; any other len must equal it.
    if (len != 0 && len != width)
        return 0;
    unsigned char* slot = ValueSlot(prop);
    // Narrow scalars fill the 4-byte slot word. For width 2 the mask is 0xFFFF. Width 4 is taken
    // whole because shifting 1u by 32 is undefined.
    if (width <= 4) {
        // Values up to 32 bits travel in the argument itself; the slot word keeps the low bytes.
        const uint32_t word =
            width == 4 ? uint32_t(value) : uint32_t(value) & ((1u << (8 * width)) - 1);
        std::memcpy(slot, &word, 4);
    } else if (value) {
        // Wider values arrive as a pointer to width bytes; a null pointer stores zeros.
        std::memcpy(slot, reinterpret_cast<const void*>(value), width);
    } else {
        std::memset(slot, 0, width);
    }
    return width;
}

// Copies a text into buffer: the whole text when it fits, else as much as leaves room for the
// terminator. Sizes are in bytes; unit is the character size.
template <typename Char> uint32_t GetText(const TreeProp* prop, void* buffer, uint32_t len)
{
    const Char* text = TextOf<Char>(prop);
    const uint32_t unit = sizeof(Char);
    // With no text, the buffer gets an empty text when one character fits, and 0 is returned.
    if (!text) {
        if (buffer && len >= unit)
            std::memset(buffer, 0, unit);
        return 0;
    }
    const uint32_t needed = static_cast<uint32_t>((TextLength(text) + 1) * unit);
    if (!buffer)
        return needed;
    if (len >= needed) {
        std::memcpy(buffer, text, needed);
        return needed;
    }
    if (len < unit)
        return 0;
    // A buffer that is too small keeps whole characters and a terminator. For char16_t with len 7
    // and "abcd" (needing 10), kept is (3 - 1) * 2 = 4 bytes, the terminator fills bytes 4-5, and
    // 7 is returned.
    const uint32_t kept = (len / unit - 1) * unit;
    std::memcpy(buffer, text, kept);
    std::memset(static_cast<unsigned char*>(buffer) + kept, 0, unit);
    return len;
}

}  // namespace

void InitValue(TreeProp* prop)
{
    // Non-array slots stay as InsertProp zeroed them, which is already their empty value.
    if (!DT_IsArray(prop->id))
        return;
    ArrayValue* array = ArrayOf(prop);
    array->step = 1;
    array->elementSize = static_cast<uint16_t>(ElementSize(DT_PropType(prop->id)));
}

void ReleaseValue(TreeProp* prop)
{
    // Arrays release their elements first, then the element block. The array is left empty but
    // keeps its step and element size.
    if (DT_IsArray(prop->id)) {
        ClearArray(prop);
        ArrayValue* array = ArrayOf(prop);
        TreeFree(array->data);
        array->data = nullptr;
        array->capacity = 0;
        return;
    }
    switch (DT_PropType(prop->id)) {
    case PT_STRING:
    case PT_WSTRING:
        // Both text types hold one pointer in the slot, so the char view frees either.
        TreeFree(TextOf<char>(prop));
        TextOf<char>(prop) = nullptr;
        break;
    case PT_BINARY:
        TreeFree(BinaryOf(prop)->data);
        *BinaryOf(prop) = {};
        break;
    default:
        break;
    }
}

TreeProp* DT_FindProp(TreeNode* node, const PropId* path, PropId id)
{
    node = Resolve(node, path);
    if (!node)
        return nullptr;
    id &= PID_COMPARED_BITS;
    // Identifier 0 and PID_OWN_VALUE name the record built into the node. Any other identifier is
    // searched for in list order by its compared bits.
    if (id == 0 || id == PID_OWN_VALUE)
        return &node->own;
    for (PropEntry* entry = node->props; entry; entry = entry->next)
        if (SameId(entry->prop.id, id))
            return &entry->prop;
    return nullptr;
}

TreeProp* DT_AddProp(TreeNode* node, const PropId* path, PropId id, uintptr_t value, uint32_t len)
{
    id &= PID_COMPARED_BITS;
    node = Resolve(node, path);
    // Identifier 0 and PID_OWN_VALUE are refused here too, since DT_FindProp returns the node's
    // own record for them.
    if (!node || !IsCreatableId(id) || DT_FindProp(node, nullptr, id))
        return nullptr;
    // The first entry ever added stays last: PID_NODE_SELF, added with the node, ends the list.
    PropEntry** link = &node->props;
    // Stops at the link pointing to the last entry, or at node->props when the list is empty. With
    // A, B, PID_NODE_SELF, the link is B's next, and the new entry goes between B and
    // PID_NODE_SELF.
    while (*link && (*link)->next)
        link = &(*link)->next;
    TreeProp* prop = InsertProp(link, id);
    if (prop)
        DT_SetValue(prop, value, len);
    return prop;
}

TreeProp* InsertProp(PropEntry** link, PropId id)
{
    const size_t size = sizeof(PropEntry) + ValueSlotSize(id);
    auto* entry = static_cast<PropEntry*>(TreeAlloc(size));
    if (!entry)
        return nullptr;
    // Zeroing makes every plain value start empty: a null text or binary pointer, or a zero
    // scalar.
    std::memset(entry, 0, size);
    entry->next = *link;
    *link = entry;
    entry->prop.id = id;
    InitValue(&entry->prop);
    return &entry->prop;
}

PropId DT_GetId(const TreeProp* prop)
{
    // A null record reads as the node's own value.
    return prop ? prop->id & PID_COMPARED_BITS : PID_OWN_VALUE;
}

uint32_t DT_SetValue(TreeProp* prop, uintptr_t value, uint32_t len)
{
    if (!prop)
        return 0;
    if (DT_IsArray(prop->id)) {
        // An array given both data and a length goes to DT_InsertItems. Anything else clears the
        // array and reports 1.
        if (value && len)
            return DT_InsertItems(prop, 0xFFFFFFFFu, reinterpret_cast<const void*>(value), len);
        ClearArray(prop);
        return 1;
    }
    const uint32_t type = DT_PropType(prop->id);
    switch (type) {
    case PT_STRING:
        return SetText(prop, reinterpret_cast<const char*>(value), len);
    case PT_WSTRING:
        return SetText(prop, reinterpret_cast<const char16_t*>(value), len);
    case PT_BINARY:
        return SetBinary(prop, reinterpret_cast<const void*>(value), len);
    default: {
        const uint32_t width = ScalarWidth(type);
        // Types without a fixed width, such as PT_VOID, store nothing and return 0.
        return width ? SetScalar(prop, width, value, len) : 0;
    }
    }
}

uint32_t DT_GetValue(const TreeProp* prop, void* buffer, uint32_t len)
{
    if (!prop)
        return 0;
    if (DT_IsArray(prop->id))
        return GetArrayValue(prop, buffer, len);
    const uint32_t type = DT_PropType(prop->id);
    switch (type) {
    case PT_STRING:
        return GetText<char>(prop, buffer, len);
    case PT_WSTRING:
        return GetText<char16_t>(prop, buffer, len);
    case PT_BINARY: {
        const BinaryValue* binary = BinaryOf(prop);
        if (!binary->data)
            return 0;
        if (!buffer)
            return binary->length;
        // Copies at most len bytes and returns the count copied, so a short buffer gets a
        // truncated value.
        const uint32_t n = std::min(len, binary->length);
        std::memcpy(buffer, binary->data, n);
        return n;
    }
    default: {
        const uint32_t width = ScalarWidth(type);
        // A buffer must be exactly the width; a null buffer only reports it.
        if (width == 0 || (buffer && len != width))
            return 0;
        if (buffer)
            std::memcpy(buffer, ValueSlot(prop), width);
        return width;
    }
    }
}
