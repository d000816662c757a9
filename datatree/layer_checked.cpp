// The checked-block layer: the data comes in blocks of a check word, a 16-bit length and that
// many bytes, each verified against the CRC-32 register before any of it is passed on. A block
// of length 0, or one whose data cannot be read at all, ends the data; so do 1-5 stray bytes
// after the last block, which cannot even be read as a block header.
#include <algorithm>
#include <cstring>

#include "datatree/crc32.h"
#include "datatree/layer.h"

namespace {

constexpr uint32_t kBlockHeaderSize = 6;

struct CheckedState {
    LayerInstance base;
    uint32_t capacity;  // C: the longest block the header allows
    uint16_t reserved;
    uint8_t* block;  // one block, at most LAYER_CHECKED_MAX_BLOCK bytes whatever C says
    uint32_t blockLength;
    uint32_t blockRead;
    uint64_t nextOffset;  // offset of the next block in the layer's data
    bool ended;
};

LayerInstance* Create(LayerChain* chain)
{
    auto* state = static_cast<CheckedState*>(
        Layer_Allocate(chain, sizeof(CheckedState), "the checked-block layer"));
    if (!state)
        return nullptr;
    std::memset(state, 0, sizeof *state);
    state->capacity = 1024;
    return &state->base;
}

void Destroy(LayerInstance* instance)
{
    auto* state = reinterpret_cast<CheckedState*>(instance);
    if (state->block)
        instance->chain->release(state->block);
    instance->chain->release(state);
}

int ReadParameters(LayerInstance* instance)
{
    auto* state = reinterpret_cast<CheckedState*>(instance);
    uint8_t parameters[6];
    if (!Layer_ReadParameterBytes(instance, parameters, sizeof parameters))
        return 0;
    state->capacity = Layer_Le32(parameters);
    state->reserved = Layer_Le16(parameters + 4);
    const uint32_t longest = std::min(state->capacity, LAYER_CHECKED_MAX_BLOCK);
    if (longest > 0) {
        state->block =
            static_cast<uint8_t*>(Layer_Allocate(instance->chain, longest, "a checked block"));
        if (!state->block)
            return 0;
    }
    return 1;
}

// Reads and verifies the next block into destination (the block buffer, or the caller's buffer
// when the caller takes the whole block). Sets ended at the end of the data.
int ReadBlock(CheckedState* state, uint8_t* wanted, uint32_t wantedRoom, uint8_t** data)
{
    LayerInstance* instance = &state->base;
    const unsigned long long offset = state->nextOffset;
    uint8_t header[kBlockHeaderSize];
    uint32_t got = 0;
    if (!Layer_ReadSource(instance, header, sizeof header, &got))
        return 0;
    // Files that carry a few bytes of padding after their last block load: a header that cannot
    // be read whole ends the data exactly as a block whose data cannot be read at all does.
    if (got < sizeof header) {
        state->ended = true;
        return 1;
    }
    const uint32_t stored = Layer_Le32(header);
    const uint32_t length = Layer_Le16(header + 4);
    if (length == 0) {
        state->ended = true;
        return 1;
    }
    if (length > state->capacity)
        return Layer_FailAt(instance->chain, offset,
            "checked block at offset %llu (level %u): length %u exceeds the block capacity %u",
            offset, instance->level, length, state->capacity);
    uint8_t* destination = length <= wantedRoom ? wanted : state->block;
    if (!Layer_ReadSource(instance, destination, length, &got))
        return 0;
    if (got == 0) {
        state->ended = true;
        return 1;
    }
    if (got < length)
        return Layer_FailAt(instance->chain, offset,
            "checked block at offset %llu (level %u): data cut short (%u of %u bytes)", offset,
            instance->level, got, length);
    const uint32_t computed = Crc32Update(CRC32_PRESET, destination, length);
    if (computed != stored)
        return Layer_FailAt(instance->chain, offset,
            "checked block at offset %llu (level %u): CRC mismatch (stored %08X, computed %08X)",
            offset, instance->level, stored, computed);
    state->nextOffset += kBlockHeaderSize + length;
    state->blockLength = length;
    state->blockRead = destination == wanted ? length : 0;
    *data = destination;
    return 1;
}

int Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* state = static_cast<CheckedState*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    auto* to = static_cast<uint8_t*>(buffer);
    while (*delivered < capacity && !state->ended) {
        if (state->blockRead == state->blockLength) {
            uint8_t* data = nullptr;
            if (!ReadBlock(state, to + *delivered, capacity - *delivered, &data))
                return 0;
            if (!data)
                continue;  // the data ended
            if (data != state->block) {
                // The whole block went straight into the caller's buffer.
                *delivered += state->blockLength;
                continue;
            }
        }
        const uint32_t take =
            std::min(state->blockLength - state->blockRead, capacity - *delivered);
        std::memcpy(to + *delivered, state->block + state->blockRead, take);
        state->blockRead += take;
        *delivered += take;
    }
    return 1;
}

}  // namespace

const StreamLayer CheckedBlockLayer = {
    LAYER_CHECKED, "checked-block", Create, ReadParameters, Read, Destroy};
