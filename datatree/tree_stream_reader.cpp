// DT_Deserialize: rebuilds a data tree from a tree stream (10-byte header, then the nodes as nested
// records). Records are read by a loop over an explicit stack of open child lists, so neither deep
// nesting nor long chains of sibling lists can exhaust the call stack; nesting beyond DT_MAX_DEPTH
// levels is refused like any other invalid stream.
#include "datatree/tree_block_reader.h"
#include "datatree/tree_record.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "stream values are copied into the tree as they stand");

namespace {

constexpr uint16_t kStreamMagic = 0xADAD;
constexpr uint32_t kStreamVersion = 1;
constexpr uint32_t kMinInterval = 10;
constexpr uint8_t kEndOfSiblings = 0xFF;
constexpr uint8_t kHasValue = 1, kHasChildren = 2, kOpensSiblings = 4;
constexpr uint16_t kNoText = 0xFFFF;

// A child list being read: the parent of its records and how many sibling lists opened by its
// records still wait for their closing 0xFF.
struct OpenLevel {
    TreeNode* parent;
    uint32_t openLists;
};

// The open child lists, innermost last, held in tree memory and grown on demand.
class LevelStack {
public:
    ~LevelStack() { TreeFree(levels_); }
    bool Empty() const { return size_ == 0; }
    uint32_t Size() const { return size_; }
    OpenLevel& Top() { return levels_[size_ - 1]; }
    void Pop() { --size_; }
    bool Push(TreeNode* parent)
    {
        if (size_ == capacity_) {
            const uint32_t grown = capacity_ ? capacity_ * 2 : 16;
            auto* levels = static_cast<OpenLevel*>(TreeAlloc(sizeof(OpenLevel) * grown));
            if (!levels)
                return false;
            std::copy(levels_, levels_ + size_, levels);
            TreeFree(levels_);
            levels_ = levels;
            capacity_ = grown;
        }
        levels_[size_++] = {parent, 0};
        return true;
    }

private:
    OpenLevel* levels_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

class TreeStreamReader {
public:
    explicit TreeStreamReader(BlockReader& in) : in_(in) {}

    // Reads the root record and everything below it; *root receives the root as soon as it exists
    // so that the caller can destroy a partly built tree.
    bool ReadTree(TreeNode** root);

private:
    bool ReadRecord(TreeNode* parent, TreeNode** node, uint8_t* flags);
    bool ReadValue(TreeProp* prop);
    bool ReadArray(TreeProp* prop);
    bool ReadBits(ArrayValue* array);
    template <typename Char>
    bool ReadText(Char** text, bool mayBeMissing);
    bool ReadBinary(BinaryValue* binary);

    bool ReadU16(uint16_t* v) { return in_.ReadExact(v, 2); }
    bool ReadU32(uint32_t* v) { return in_.ReadExact(v, 4); }

    BlockReader& in_;
};

bool TreeStreamReader::ReadTree(TreeNode** root)
{
    uint8_t flags = 0;
    TreeNode* node = nullptr;
    const bool read = ReadRecord(nullptr, &node, &flags);
    *root = node;
    // The stream holds one top-level record: siblings of the root would have no tree to join.
    if (!read || (flags & kOpensSiblings))
        return false;
    LevelStack levels;
    for (;;) {
        if (flags & kHasChildren) {
            // Nodes of the new list sit at level Size() + 2, counting the root as level 1.
            if (levels.Size() + 2 > DT_MAX_DEPTH || !levels.Push(node))
                return false;
            if (!ReadRecord(node, &node, &flags))
                return false;
            if (flags & kOpensSiblings)
                ++levels.Top().openLists;
            continue;
        }
        // The record is complete: carry on with the innermost list that still expects records.
        bool more = false;
        while (!levels.Empty() && !more) {
            OpenLevel& level = levels.Top();
            if (level.openLists == 0) {
                levels.Pop();
                continue;
            }
            uint8_t next = 0;
            if (!in_.Peek(&next))
                return false;
            if (next == kEndOfSiblings) {
                if (!in_.ReadExact(&next, 1))
                    return false;
                --level.openLists;
                continue;
            }
            if (!ReadRecord(level.parent, &node, &flags))
                return false;
            if (flags & kOpensSiblings)
                ++level.openLists;
            more = true;
        }
        if (!more)
            return true;
    }
}

bool TreeStreamReader::ReadRecord(TreeNode* parent, TreeNode** node, uint8_t* flags)
{
    PropId id = 0;
    if (!in_.ReadExact(flags, 1) || (*flags & ~(kHasValue | kHasChildren | kOpensSiblings)) || !ReadU32(&id))
        return false;
    *node = DT_AddNode(parent, nullptr, id & PID_COMPARED_BITS, 0, 0);
    if (!*node)
        return false;
    if ((*flags & kHasValue) && !ReadValue(DT_FindProp(*node, nullptr, PID_OWN_VALUE)))
        return false;
    for (;;) {
        if (!ReadU32(&id))
            return false;
        if ((id & PID_COMPARED_BITS) == PID_NODE_SELF)
            return true;
        TreeProp* prop = DT_AddProp(*node, nullptr, id, 0, 0);
        if (!prop || !ReadValue(prop))
            return false;
    }
}

bool TreeStreamReader::ReadValue(TreeProp* prop)
{
    if (DT_IsArray(prop->id))
        return ReadArray(prop);
    const uint32_t type = DT_PropType(prop->id);
    switch (type) {
    case PT_VOID: return true;
    case PT_BOOL: return in_.ReadExact(ValueSlot(prop), 1);  // one byte, the low byte of the value
    case PT_STRING: return ReadText(&TextOf<char>(prop), true);
    case PT_WSTRING: return ReadText(&TextOf<char16_t>(prop), true);
    case PT_BINARY: return ReadBinary(BinaryOf(prop));
    default: {
        const uint32_t width = ScalarWidth(type);
        return width != 0 && in_.ReadExact(ValueSlot(prop), width);
    }
    }
}

bool TreeStreamReader::ReadArray(TreeProp* prop)
{
    const uint32_t type = DT_PropType(prop->id);
    ArrayValue* array = ArrayOf(prop);
    uint16_t count = 0;
    if (type == PT_NONE || !ReadU16(&count) || !ReadU16(&array->step))
        return false;
    if (count == 0)
        return true;
    if (!MakeRoom(array, count))
        return false;
    array->count = count;
    auto* elements = static_cast<unsigned char*>(array->data);
    switch (type) {
    case PT_BOOL: return ReadBits(array);
    case PT_STRING:
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadText(reinterpret_cast<char**>(elements) + i, false))
                return false;
        return true;
    case PT_WSTRING:
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadText(reinterpret_cast<char16_t**>(elements) + i, false))
                return false;
        return true;
    case PT_BINARY:
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadBinary(reinterpret_cast<BinaryValue*>(elements) + i))
                return false;
        return true;
    default:
        // Types without element data keep their elements zero.
        return array->elementSize == 0 || in_.ReadExact(elements, count * array->elementSize);
    }
}

bool TreeStreamReader::ReadBits(ArrayValue* array)
{
    auto* elements = static_cast<uint32_t*>(array->data);
    unsigned char packed[64];
    for (uint32_t first = 0; first < array->count; first += 8 * sizeof packed) {
        const uint32_t bits = std::min<uint32_t>(array->count - first, 8 * sizeof packed);
        if (!in_.ReadExact(packed, (bits + 7) / 8))
            return false;
        for (uint32_t i = 0; i < bits; ++i)
            elements[first + i] = (packed[i / 8] >> (i % 8)) & 1u;
    }
    return true;
}

// A text of L bytes becomes L / sizeof(Char) characters and a terminator (a 16-bit text drops an
// odd last byte). Outside arrays, L = 0xFFFF marks a missing text and *text stays NULL.
template <typename Char>
bool TreeStreamReader::ReadText(Char** text, bool mayBeMissing)
{
    uint16_t length = 0;
    if (!ReadU16(&length))
        return false;
    if (mayBeMissing && length == kNoText)
        return true;
    *text = static_cast<Char*>(TreeAlloc(size_t(length) + sizeof(Char)));
    if (!*text || !in_.ReadExact(*text, length))
        return false;
    (*text)[length / sizeof(Char)] = 0;
    return true;
}

bool TreeStreamReader::ReadBinary(BinaryValue* binary)
{
    uint16_t length = 0;
    if (!ReadU16(&length))
        return false;
    binary->length = length;
    if (length == 0)
        return true;
    binary->data = TreeAlloc(length);
    return binary->data && in_.ReadExact(binary->data, length);
}

}  // namespace

TreeNode* DT_Deserialize(TreeSource* source, void* buffer, uint32_t size, uint32_t* consumed)
{
    if (!buffer || size == 0)
        return nullptr;
    auto* read = source ? source->read : nullptr;
    BlockReader in(buffer, size, read, source ? source->context : nullptr);
    TreeNode* root = nullptr;

    uint16_t magic = 0;
    uint32_t version = 0, interval = 0;
    bool ok = in.ReadExact(&magic, 2) && magic == kStreamMagic && in.ReadExact(&version, 4);
    if (ok && source)
        source->version = version;
    ok = ok && version == kStreamVersion && in.ReadExact(&interval, 4) && (interval == 0 || interval >= kMinInterval);
    if (ok) {
        in.StartBlocks(interval);
        TreeStreamReader reader(in);
        ok = reader.ReadTree(&root) && in.Finish();
    }
    if (consumed)
        *consumed = static_cast<uint32_t>(std::min<uint64_t>(in.Consumed(), UINT32_MAX));
    if (ok)
        return root;
    DT_Destroy(root, nullptr);
    return nullptr;
}
