// Shared by the tree stream reader tests: reading a stream in every way the reader is fed (whole
// in memory, and through callbacks delivering one byte or a few bytes per call), and a textual
// dump of a tree for comparing results.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "datatree/datatree.h"
#include "datatree/tree_record.h"
#include "datatree/tree_stream_reader.h"
#include "support/byte_order.h"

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

inline StreamReadResult ReadStream(const Bytes& stream, const ReadMode& mode)
{
    StreamReadResult result;
    DT_LoadError error;
    if (mode.chunk == 0) {
        Bytes copy = stream;
        result.root = DT_DeserializeEx(
            nullptr, copy.data(), static_cast<uint32_t>(copy.size()), &result.consumed, &error);
    } else {
        ChunkedSource source{&stream, 0, mode.chunk};
        TreeSource tree{};
        tree.read = DeliverChunk;
        tree.context = &source;
        Bytes work(mode.buffer);
        result.root = DT_DeserializeEx(&tree, work.data(), mode.buffer, &result.consumed, &error);
    }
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
