// Builds tree streams — the serialized form DT_Deserialize reads — from readable descriptions, for
// tests and sample keys. A description is a tree of TreeStreamNode records; WriteTreeStream lays it
// out byte for byte as the reader expects: the 10-byte header, each record's flags byte (1: own
// value, 2: child list, 4: sibling list, derived from the description), identifier, own value,
// properties, the PID_NODE_SELF end marker, children, sibling lists closed by 0xFF, and check words
// every `checkInterval` bytes.
//
//   Bytes stream = WriteTreeStream(
//       TreeStreamNode(DT_MakeId(PT_VOID, 1))
//           .Child(TreeStreamNode(ID_KEY_ROOT)
//                      .Prop(DT_MakeId(PT_STRING, 7), "ZN-0001")
//                      .Prop(DT_MakeId(PT_DWORD, 3), 42)
//                      .Prop(DT_MakeId(PT_WSTRING, 8), StreamValue::WideText("张三")))
//           .Child(TreeStreamNode(DT_MakeId(PT_DWORD, 0x080010), 20)),
//       {.checkInterval = 1020});
//
// Descriptions that contradict their identifier's type (a text under a PT_DWORD identifier, a
// number under PT_BINARY, ...) throw std::invalid_argument: a fixture mistake should be loud.
// StreamValue::Raw and TreeStreamNode::Flags write exactly what is asked, for streams a reader
// must refuse.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datatree/datatree.h"
#include "support/byte_order.h"

// One value as a tree stream carries it. Its encoding follows the identifier it is written under:
// the type (bits 24-29) picks the width or form, the array flag (bit 30) the array layout.
class StreamValue {
public:
    // No bytes at all: the own value of a PT_VOID node, or a value left out on purpose.
    StreamValue() = default;
    // A number, written at its type's stream width: 1 byte for PT_CHAR/PT_BYTE/PT_GROUP and for
    // PT_BOOL, 2 for PT_WCHAR/PT_SHORT/PT_WORD, 4 for the 32-bit types, 8 for PT_DATETIME/
    // PT_QWORD/PT_ALIGNED64(_17); PT_BLOCK16 takes the number's 8 bytes and 8 zero bytes.
    template <std::integral T>
    StreamValue(T number) : kind_(Kind::Number), numbers_{static_cast<uint64_t>(number)}
    {
    }
    // A text: its bytes as given for PT_STRING; converted from UTF-8 to UTF-16LE for PT_WSTRING.
    StreamValue(const char* text) : StreamValue(std::string(text)) { }
    StreamValue(std::string text) : kind_(Kind::Text), texts_{std::move(text)} { }

    // A PT_WSTRING text given in UTF-8 (the same as the text constructor, for readability).
    static StreamValue WideText(std::string_view utf8) { return StreamValue(std::string(utf8)); }
    // The length 0xFFFF of PT_STRING and PT_WSTRING: no string (NULL).
    static StreamValue MissingText();
    // PT_BINARY contents, or the exact bytes of a fixed-size value (8 bytes of PT_DATETIME, the
    // 16 bytes of PT_BLOCK16, ...), whose length must then equal the type's width.
    static StreamValue Block(Bytes bytes);

    // Arrays (identifier with PID_ARRAY). Elements are numbers (PT_BOOL arrays are packed as bits,
    // least significant first), texts (PT_STRING; UTF-8 for PT_WSTRING) or blocks (PT_BINARY, or
    // exact element bytes of fixed-size types). Arrays of types without element data (PT_VOID,
    // 18-39, 43-63) write only the count — take Numbers with that many zeros.
    static StreamValue Numbers(std::vector<uint64_t> numbers, uint16_t growthStep = 1);
    static StreamValue Texts(std::vector<std::string> texts, uint16_t growthStep = 1);
    static StreamValue Blocks(std::vector<Bytes> blocks, uint16_t growthStep = 1);

    // Exactly these bytes, whatever the identifier says.
    static StreamValue Raw(Bytes bytes);

    // The bytes this value takes in a stream under identifier id.
    Bytes Encode(PropId id) const;

private:
    enum class Kind { Empty, Number, Text, MissingText, Block, Numbers, Texts, Blocks, Raw };
    StreamValue(Kind kind, std::vector<uint64_t> numbers, std::vector<std::string> texts,
        std::vector<Bytes> blocks, uint16_t growthStep);
    Kind kind_ = Kind::Empty;
    std::vector<uint64_t> numbers_;
    std::vector<std::string> texts_;
    std::vector<Bytes> blocks_;
    uint16_t growthStep_ = 1;
};

// One node record and, through its children, the records below it.
class TreeStreamNode {
public:
    // A node whose record carries no own value (flag 1 clear).
    explicit TreeStreamNode(PropId id) : id_(id) { }
    // A node whose record carries its own value (flag 1).
    TreeStreamNode(PropId id, StreamValue ownValue)
        : id_(id), hasValue_(true), value_(std::move(ownValue))
    {
    }

    // A property, written in the order given.
    TreeStreamNode& Prop(PropId id, StreamValue value);
    // A child, in order. The first child's record gets flag 4 when more children follow; the
    // others are written as its sibling list, closed by 0xFF.
    TreeStreamNode& Child(TreeStreamNode child);
    // Records of a sibling list this record opens itself (flag 4), written after its children and
    // ahead of its parent's further children: the nested list layout, whose records all become
    // children of this record's parent.
    TreeStreamNode& SiblingList(std::vector<TreeStreamNode> records);
    // Writes this flags byte instead of the one the description implies; the rest of the record
    // still follows the description.
    TreeStreamNode& Flags(uint8_t flags);

    PropId id() const { return id_; }

private:
    friend void AppendRecord(Bytes& out, const TreeStreamNode& node);
    // Writes this record; `followers` (from index `first`) join the sibling list it opens.
    void Append(Bytes& out, const std::vector<TreeStreamNode>* followers, size_t first) const;

    PropId id_;
    bool hasValue_ = false;
    StreamValue value_;
    std::vector<std::pair<PropId, StreamValue>> props_;
    std::vector<TreeStreamNode> children_;
    std::vector<TreeStreamNode> siblingList_;
    int flags_ = -1;
};

struct TreeStreamLayout {
    uint32_t checkInterval = 0;  // 0: no check words
    uint32_t version = 1;
    uint16_t magic = 0xADAD;
};

// The whole stream: header, root record, check words.
Bytes WriteTreeStream(const TreeStreamNode& root, const TreeStreamLayout& layout = {});

// Building blocks for streams no description can express (deep chains, several top-level
// records): the 10-byte header, one record with everything below it, and the check words.
void AppendStreamHeader(Bytes& out, const TreeStreamLayout& layout);
void AppendRecord(Bytes& out, const TreeStreamNode& node);
// Inserts a check word each time `interval` stream bytes (header included) have passed, and one
// after a last partial block: the CRC register (preset 0xFFFFFFFF, no final inversion) over the
// block's bytes, the header's bytes excluded. interval 0 returns the stream unchanged.
Bytes InsertCheckWords(const Bytes& unchecked, uint32_t interval);
