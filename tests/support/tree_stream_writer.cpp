// Tree stream writer for fixtures: lays out descriptions exactly as the tree stream reader reads them.
#include "support/tree_stream_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "datatree/crc32.h"
#include "support/znkf_writer.h"

namespace {

// The header's size in bytes: the 16-bit magic plus the 32-bit version and check interval that
// AppendStreamHeader writes. InsertCheckWords counts these bytes toward each interval but leaves
// them out of every CRC.
constexpr uint32_t kHeaderSize = 10;
// Pushed once after the last record of each sibling list that Append writes.
constexpr uint8_t kEndOfSiblings = 0xFF;

// Bytes a fixed-size value of the type takes in a stream; 0 for types without one. PT_BOOL is
// written as one byte outside arrays and as one bit inside.
uint32_t FixedWidth(uint32_t type)
{
    // Only PT_BLOCK16 is wider than a uint64_t. For it, AppendNumber writes the number's 8 bytes
    // and then 8 zero bytes.
    switch (type) {
    case PT_CHAR:
    case PT_BYTE:
    case PT_GROUP:
    case PT_BOOL:
        return 1;
    case PT_WCHAR:
    case PT_SHORT:
    case PT_WORD:
        return 2;
    case PT_LONG:
    case PT_DWORD:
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

// Types whose array elements carry no bytes: PT_VOID, 18 to 39, and 43 upward. For these, Encode
// writes a Numbers array as its count and growth step only, whatever the numbers are.
bool HasNoElementData(uint32_t type)
{
    return type == PT_VOID || (type >= 18 && type <= 39) || type >= 43;
}

// The message names the identifier in hex. snprintf cuts a longer message to the 96-byte buffer.
// Because the function never returns, TextBytes needs no return statement after its default case.
[[noreturn]] void Mismatch(PropId id, const char* what)
{
    char text[96];
    std::snprintf(
        text, sizeof text, "tree stream value: %s does not fit identifier 0x%08X", what, id);
    throw std::invalid_argument(text);
}

// The number is written little-endian and cut to the width, so 0x1234 at width 1 gives 0x34.
// Positions past the eighth byte are zeros.
void AppendNumber(Bytes& out, uint64_t number, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i)
        out.push_back(i < 8 ? static_cast<uint8_t>(number >> (8 * i)) : 0);
}

// A 16-bit little-endian length comes first, then the bytes, so "ZN-0001" gives 07 00 and seven
// bytes. Lengths stop at 65534 because 0xFFFF is the missing-text length that Encode writes for
// MissingText.
void AppendCounted(Bytes& out, PropId id, const Bytes& bytes)
{
    if (bytes.size() >= 0xFFFF)
        Mismatch(id, "a text or block of 65535 bytes or more");
    AppendLe16(out, static_cast<uint16_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The text is not converted for PT_STRING. For PT_WSTRING it becomes UTF-16LE, so "张三" gives 4
// bytes. Any other type throws.
Bytes TextBytes(PropId id, const std::string& text)
{
    switch (DT_PropType(id)) {
    case PT_STRING:
        return Bytes(text.begin(), text.end());
    case PT_WSTRING:
        return Utf16LeBytes(text);
    default:
        Mismatch(id, "a text");
    }
}

// PT_BINARY blocks are length-counted. Every other block must be exactly its type's width, so an
// 8-byte block under PT_DATETIME passes and a 7-byte one throws. PT_BOOL is refused because its
// single-value and array forms differ in size.
void AppendFixedBlock(Bytes& out, PropId id, const Bytes& block)
{
    if (DT_PropType(id) == PT_BINARY) {
        AppendCounted(out, id, block);
        return;
    }
    const uint32_t width = FixedWidth(DT_PropType(id));
    if (width == 0 || block.size() != width || DT_PropType(id) == PT_BOOL)
        Mismatch(id, "a block of this length");
    out.insert(out.end(), block.begin(), block.end());
}

}  // namespace

StreamValue::StreamValue(Kind kind, std::vector<uint64_t> numbers, std::vector<std::string> texts,
    std::vector<Bytes> blocks, uint16_t growthStep)
    : kind_(kind), numbers_(std::move(numbers)), texts_(std::move(texts)),
      blocks_(std::move(blocks)), growthStep_(growthStep)
{
}

StreamValue StreamValue::MissingText() { return StreamValue(Kind::MissingText, {}, {}, {}, 1); }
StreamValue StreamValue::Block(Bytes bytes)
{
    return StreamValue(Kind::Block, {}, {}, {std::move(bytes)}, 1);
}
StreamValue StreamValue::Raw(Bytes bytes)
{
    return StreamValue(Kind::Raw, {}, {}, {std::move(bytes)}, 1);
}

StreamValue StreamValue::Numbers(std::vector<uint64_t> numbers, uint16_t growthStep)
{
    return StreamValue(Kind::Numbers, std::move(numbers), {}, {}, growthStep);
}

StreamValue StreamValue::Texts(std::vector<std::string> texts, uint16_t growthStep)
{
    return StreamValue(Kind::Texts, {}, std::move(texts), {}, growthStep);
}

StreamValue StreamValue::Blocks(std::vector<Bytes> blocks, uint16_t growthStep)
{
    return StreamValue(Kind::Blocks, {}, {}, std::move(blocks), growthStep);
}

// The value kind is checked against the identifier. A Numbers value under an identifier without
// the array flag throws "an array", and a Number under one with the flag throws "a single value".
Bytes StreamValue::Encode(PropId id) const
{
    const uint32_t type = DT_PropType(id);
    const bool array = DT_IsArray(id);
    const bool arrayKind = kind_ == Kind::Numbers || kind_ == Kind::Texts || kind_ == Kind::Blocks;
    Bytes out;
    // Raw returns before any check, so its bytes go out under any identifier, even one that
    // contradicts them.
    if (kind_ == Kind::Raw)
        return blocks_.front();
    if (kind_ == Kind::Empty)
        return out;
    if (array != arrayKind)
        Mismatch(id, array ? "a single value" : "an array");

    if (!array) {
        switch (kind_) {
        case Kind::Number:
            // A Number under a type with no fixed width, such as PT_STRING or PT_BINARY, throws.
            if (FixedWidth(type) == 0)
                Mismatch(id, "a number");
            AppendNumber(out, numbers_.front(), FixedWidth(type));
            break;
        case Kind::Text:
            AppendCounted(out, id, TextBytes(id, texts_.front()));
            break;
        case Kind::MissingText:
            if (type != PT_STRING && type != PT_WSTRING)
                Mismatch(id, "a missing text");
            AppendLe16(out, 0xFFFF);
            break;
        // Only Kind::Block reaches this case.
        default:
            AppendFixedBlock(out, id, blocks_.front());
            break;
        }
        return out;
    }

    const size_t count = kind_ == Kind::Numbers ? numbers_.size()
        : kind_ == Kind::Texts                  ? texts_.size()
                                                : blocks_.size();
    // The count must fit the 16-bit count field. PT_NONE arrays are refused.
    if (count > 0xFFFF || type == PT_NONE)
        Mismatch(id, "an array of this count");
    // The array layout is the count, then the growth step, then the elements.
    AppendLe16(out, static_cast<uint16_t>(count));
    AppendLe16(out, growthStep_);
    switch (kind_) {
    case Kind::Numbers:
        // Bools are packed into (count+7)/8 zeroed bytes, with element i at bit i%8 of byte i/8.
        // For example, {1,0,1} gives count 3 and the one byte 0x05, and 9 elements take 2 bytes.
        if (type == PT_BOOL) {
            out.resize(out.size() + (count + 7) / 8);
            for (size_t i = 0; i < count; ++i)
                if (numbers_[i])
                    out[out.size() - (count + 7) / 8 + i / 8] |= uint8_t(1u << (i % 8));
        } else if (FixedWidth(type)) {
            for (uint64_t n : numbers_)
                AppendNumber(out, n, FixedWidth(type));
        } else if (!HasNoElementData(type)) {
            Mismatch(id, "numbers");
        }
        break;
    case Kind::Texts:
        for (const std::string& text : texts_)
            AppendCounted(out, id, TextBytes(id, text));
        break;
    // Each block goes through AppendFixedBlock, so PT_BINARY elements are counted one by one and
    // PT_BOOL elements are refused.
    default:
        for (const Bytes& block : blocks_)
            AppendFixedBlock(out, id, block);
        break;
    }
    return out;
}

// Properties are written in call order, after the own value and before the PID_NODE_SELF marker.
TreeStreamNode& TreeStreamNode::Prop(PropId id, StreamValue value)
{
    props_.emplace_back(id, std::move(value));
    return *this;
}

// The parameter is taken by value, so the node stored is the child as it was at the call. Later
// changes to the caller's object are not written.
TreeStreamNode& TreeStreamNode::Child(TreeStreamNode child)
{
    children_.push_back(std::move(child));
    return *this;
}

// Replaces any list given earlier.
TreeStreamNode& TreeStreamNode::SiblingList(std::vector<TreeStreamNode> records)
{
    siblingList_ = std::move(records);
    return *this;
}

// flags_ is an int that stays -1 while unset, so any byte from 0 to 255, 0 included, overrides the
// derived flags.
TreeStreamNode& TreeStreamNode::Flags(uint8_t flags)
{
    flags_ = flags;
    return *this;
}

void TreeStreamNode::Append(
    Bytes& out, const std::vector<TreeStreamNode>* followers, size_t first) const
{
    // A record opens a list when it has its own sibling list or when followers remain from index
    // first. For example, the first of three children is called with first 1, sees 1 < 3, and gets
    // flag 4.
    const bool opensList = !siblingList_.empty() || (followers && first < followers->size());
    // Flags are derived only when not overridden. For example, an own value plus children and no
    // list gives 1|2 = 3.
    const uint8_t flags = flags_ >= 0
        ? uint8_t(flags_)
        : uint8_t((hasValue_ ? 1 : 0) | (children_.empty() ? 0 : 2) | (opensList ? 4 : 0));
    out.push_back(flags);
    AppendLe32(out, id_);
    if (hasValue_) {
        const Bytes value = value_.Encode(id_);
        out.insert(out.end(), value.begin(), value.end());
    }
    for (const auto& [id, value] : props_) {
        AppendLe32(out, id);
        const Bytes bytes = value.Encode(id);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Written even when there are no properties, so every record's property list ends with this
    // identifier.
    AppendLe32(out, PID_NODE_SELF);
    // Only the first child is appended directly, with the other children as its followers. They
    // land in its sibling list, after that child's own children and own list.
    if (!children_.empty())
        children_.front().Append(out, &children_, 1);
    // A record that opens no list writes no 0xFF.
    if (!opensList)
        return;
    // Records of the list are written with no followers, so each opens a list only through its own
    // SiblingList. One 0xFF then closes the own list and the followers together.
    for (const TreeStreamNode& record : siblingList_)
        record.Append(out, nullptr, 0);
    for (size_t i = first; followers && i < followers->size(); ++i)
        (*followers)[i].Append(out, nullptr, 0);
    out.push_back(kEndOfSiblings);
}

void AppendRecord(Bytes& out, const TreeStreamNode& node) { node.Append(out, nullptr, 0); }

// The 2 + 4 + 4 = 10 little-endian bytes here are what kHeaderSize assumes.
void AppendStreamHeader(Bytes& out, const TreeStreamLayout& layout)
{
    AppendLe16(out, layout.magic);
    AppendLe32(out, layout.version);
    AppendLe32(out, layout.checkInterval);
}

// Positions count from the start of the stream. With interval 1020 and a 2500-byte stream, words
// follow bytes 1020, 2040 and the last 460, and the first CRC covers bytes 10 to 1019.
Bytes InsertCheckWords(const Bytes& unchecked, uint32_t interval)
{
    if (interval == 0)
        return unchecked;
    Bytes out;
    out.reserve(unchecked.size() + (unchecked.size() / interval + 1) * 4);
    uint32_t counter = 0;
    uint32_t crc = CRC32_PRESET;
    for (size_t pos = 0; pos < unchecked.size();) {
        // At most the bytes left in the current block are taken, so each check word falls exactly
        // on an interval boundary.
        const size_t take = std::min<size_t>(interval - counter, unchecked.size() - pos);
        out.insert(out.end(), unchecked.begin() + pos, unchecked.begin() + pos + take);
        // The start is clamped past the header. With an interval of 10 or less, the first blocks
        // lie wholly inside the header and their words are the untouched preset.
        const size_t crcFrom = std::max<size_t>(pos, kHeaderSize);
        if (crcFrom < pos + take)
            crc = Crc32Update(crc, &unchecked[crcFrom], pos + take - crcFrom);
        pos += take;
        counter += static_cast<uint32_t>(take);
        if (counter == interval) {
            AppendLe32(out, crc);
            counter = 0;
            crc = CRC32_PRESET;
        }
    }
    // A trailing partial block gets its own word. A stream whose length is a multiple of the
    // interval gets none extra.
    if (counter != 0)
        AppendLe32(out, crc);
    return out;
}

// The header and the root are laid out before the check words are inserted over the whole stream,
// which is why the words count the header's bytes.
Bytes WriteTreeStream(const TreeStreamNode& root, const TreeStreamLayout& layout)
{
    Bytes unchecked;
    AppendStreamHeader(unchecked, layout);
    AppendRecord(unchecked, root);
    return InsertCheckWords(unchecked, layout.checkInterval);
}
