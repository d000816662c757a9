// DT_Deserialize in callback form, with a work buffer size and a sequence of chunk sizes taken
// from the input's first bytes. However the stream is cut up, the result must be the tree (and
// the consumed count) that the memory form gives for the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/tree_dump.h"

namespace {

constexpr size_t kControlBytes = 5;  // work buffer size, then four chunk sizes used in turn

struct ChunkedStream {
    const uint8_t* data;
    size_t size;
    size_t position;
    const uint8_t* chunks;
    unsigned calls;
};

int DeliverChunk(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* stream = static_cast<ChunkedStream*>(context);
    const uint32_t chunk = 1u + stream->chunks[stream->calls++ % 4];
    const size_t left = stream->size - stream->position;
    *delivered = static_cast<uint32_t>(std::min<size_t>({chunk, capacity, left}));
    std::memcpy(buffer, stream->data + stream->position, *delivered);
    stream->position += *delivered;
    return 1;
}

uint32_t WorkBufferSize(uint8_t control)
{
    // Mostly tiny buffers, where refills fall inside every field; 16384 as the loader uses.
    return control == 0xFF ? 16384u : 1u + control % 64u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControlBytes)
        return 0;
    DT_SetLoadAllocator(std::malloc, std::free);
    const uint8_t* streamBytes = data + kControlBytes;
    const size_t streamSize = size - kControlBytes;

    std::vector<uint8_t> work(WorkBufferSize(data[0]));
    ChunkedStream stream{streamBytes, streamSize, 0, data + 1, 0};
    TreeSource source{};
    source.read = DeliverChunk;
    source.context = &stream;
    uint32_t consumed = 0;
    TreeNode* fromChunks =
        DT_Deserialize(&source, work.data(), static_cast<uint32_t>(work.size()), &consumed);
    if (consumed > streamSize)
        std::abort();

    if (streamSize > 0) {
        std::vector<uint8_t> whole(streamBytes, streamBytes + streamSize);
        uint32_t consumedWhole = 0;
        TreeNode* fromMemory = DT_Deserialize(
            nullptr, whole.data(), static_cast<uint32_t>(streamSize), &consumedWhole);
        if ((fromChunks == nullptr) != (fromMemory == nullptr))
            std::abort();
        if (fromChunks &&
            (consumed != consumedWhole || DumpTree(fromChunks) != DumpTree(fromMemory)))
            std::abort();
        DT_Destroy(fromMemory, nullptr);
    } else if (fromChunks) {
        std::abort();
    }
    DT_Destroy(fromChunks, nullptr);
    return 0;
}
