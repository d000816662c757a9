// Shared by the tree stream reader tests: a sample key tree, reading a stream in every way the
// reader is fed (whole in memory, and through callbacks delivering one byte or a few bytes per
// call), and a textual dump of a tree for comparing results.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "datatree/datatree.h"
#include "datatree/tree_record.h"
#include "datatree/tree_stream_reader.h"
#include "support/byte_order.h"
#include "support/tree_stream_writer.h"

inline constexpr PropId kVoid = DT_MakeId(PT_VOID, 1);

// Every value form, a node with an own text value and properties, and nodes below nodes.
inline TreeStreamNode SampleKey()
{
    return TreeStreamNode(kVoid)
        .Child(TreeStreamNode(ID_KEY_ROOT)
                   .Prop(DT_MakeId(PT_STRING, 7), "ZN-0001")
                   .Prop(DT_MakeId(PT_WSTRING, 8), StreamValue::WideText("客户"))
                   .Prop(DT_MakeId(PT_DWORD, 3) | PID_ARRAY, StreamValue::Numbers({1, 2, 3}))
                   .Prop(DT_MakeId(PT_STRING, 9) | PID_ARRAY, StreamValue::Texts({"ab", "cd"}))
                   .Prop(DT_MakeId(PT_BINARY, 4), StreamValue::Block({1, 2, 3, 4, 5})))
        .Child(TreeStreamNode(DT_MakeId(PT_STRING, 0x10), "own text")
                   .Prop(DT_MakeId(PT_QWORD, 2), 0x0102030405060708ull)
                   .Child(TreeStreamNode(DT_MakeId(PT_BYTE, 2), 1)))
        .Child(TreeStreamNode(DT_MakeId(PT_DWORD, 0x080011), 30));
}

struct StreamReadResult {
    TreeNode* root = nullptr;
    uint32_t consumed = 0;
    std::string reason;  // why the stream was refused; empty after a success
};

// How the stream reaches DT_Deserialize: whole, or through a callback of `chunk` bytes per call
// into a work buffer of `buffer` bytes.
struct ReadMode {
    const char* name;
    uint32_t chunk;  // 0: memory form
    uint32_t buffer;
};

inline constexpr ReadMode kReadModes[] = {{"memory", 0, 0}, {"1 byte per call", 1, 1},
    {"1 byte per call, 64-byte buffer", 1, 64}, {"7 bytes per call", 7, 7},
    {"whole buffer per call", 16384, 16384}};

struct ChunkedSource {
    const Bytes* stream;
    size_t position;
    uint32_t chunk;
};

inline int DeliverChunk(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* source = static_cast<ChunkedSource*>(context);
    const size_t n =
        std::min<size_t>({capacity, source->chunk, source->stream->size() - source->position});
    std::copy_n(source->stream->begin() + source->position, n, static_cast<unsigned char*>(buffer));
    source->position += n;
    *delivered = static_cast<uint32_t>(n);
    return 1;
}

// Hands the stream to read(source, buffer, size) as mode feeds the reader: a copy of it whole
// with no source, or a source of mode.chunk bytes per call into a work buffer of mode.buffer.
template <class Read> TreeNode* FeedStream(const Bytes& stream, const ReadMode& mode, Read read)
{
    if (mode.chunk == 0) {
        Bytes copy = stream;
        return read(nullptr, copy.data(), static_cast<uint32_t>(copy.size()));
    }
    ChunkedSource source{&stream, 0, mode.chunk};
    TreeSource tree{};
    tree.read = DeliverChunk;
    tree.context = &source;
    Bytes work(mode.buffer);
    return read(&tree, work.data(), mode.buffer);
}

inline StreamReadResult ReadStream(const Bytes& stream, const ReadMode& mode)
{
    StreamReadResult result;
    DT_LoadError error;
    result.root = FeedStream(stream, mode, [&](TreeSource* source, void* buffer, uint32_t size) {
        return DT_DeserializeEx(source, buffer, size, &result.consumed, &error);
    });
    result.reason = error.reason;
    return result;
}

// Every property value as hex bytes, as DT_GetValue hands it out.
inline std::string DescribeValue(const TreeProp* prop)
{
    std::string text = "=";
    const uint32_t size = DT_GetValue(prop, nullptr, 0);
    std::string bytes(size, '\0');
    if (size)
        DT_GetValue(prop, bytes.data(), size);
    char hex[4];
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", c);
        text += hex;
    }
    return text;
}

// One line per node, indented by depth: identifier, own value, then properties (PID_NODE_SELF,
// whose value is a per-node handle, shown by identifier only).
inline std::string DescribeTree(TreeNode* node, int depth = 0)
{
    std::string text;
    for (; node; node = DT_NextSibling(node, nullptr)) {
        char id[16];
        std::snprintf(id, sizeof id, "%08x", DT_GetNodeId(node, nullptr));
        text += std::string(2 * depth, ' ') + id + DescribeValue(DT_FindProp(node, nullptr, 0));
        for (PropEntry* entry = node->props; entry; entry = entry->next) {
            std::snprintf(id, sizeof id, " %08x", DT_GetId(&entry->prop));
            text += id;
            if (DT_GetId(&entry->prop) != PID_NODE_SELF)
                text += DescribeValue(&entry->prop);
        }
        text += "\n" + DescribeTree(DT_FirstChild(node, nullptr, 0), depth + 1);
        if (depth == 0)
            break;
    }
    return text;
}
