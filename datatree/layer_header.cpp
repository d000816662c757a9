// The header layer, on top of every chain: reads the layer header of each level, makes the
// layer it names (which then decodes everything below it), and once a header ends the chain
// passes every read through to the innermost decoded level, the tree stream.
#include <cstring>

#include "datatree/layer.h"

namespace {

struct HeaderState {
    LayerInstance base;
    LayerSource current;  // the level whose next bytes are read
    uint32_t levels;      // layer headers read so far
    bool done;
};

LayerInstance* Create(LayerChain* chain)
{
    auto* state =
        static_cast<HeaderState*>(Layer_Allocate(chain, sizeof(HeaderState), "the header layer"));
    if (!state)
        return nullptr;
    std::memset(state, 0, sizeof *state);
    return &state->base;
}

int ReadParameters(LayerInstance* instance)
{
    auto* state = reinterpret_cast<HeaderState*>(instance);
    state->current = instance->source;
    return 1;
}

// Reads one layer header; an encoding layer is made and becomes the level read from next.
int ReadLayerHeader(HeaderState* state)
{
    LayerChain* chain = state->base.chain;
    const uint32_t level = ++state->levels;
    uint8_t header[LAYER_HEADER_SIZE];
    uint32_t got = 0;
    if (!Layer_ReadFully(state->current, header, sizeof header, &got))
        return 0;
    if (got < sizeof header)
        return Layer_Fail(
            chain, "wrapped file: layer header of level %u cut short (%u of 6 bytes)", level, got);
    if (std::memcmp(header, LAYER_MAGIC, sizeof LAYER_MAGIC) != 0)
        return Layer_Fail(chain,
            "wrapped file: layer header of level %u has magic %02X %02X %02X %02X, not \"ZNsw\"",
            level, header[0], header[1], header[2], header[3]);
    const uint16_t id = Layer_Le16(header + 4);
    const StreamLayer* kind = Layer_FindKind(id);
    if (!kind)
        return Layer_Fail(chain, "wrapped file: unknown layer id %u at level %u", id, level);
    if (kind == &HeaderLayer) {
        state->done = true;
        return 1;
    }
    LayerInstance* layer = LayerChain_Add(chain, kind, state->current);
    if (!layer)
        return 0;
    state->current = Layer_OutputOf(layer);
    return kind->readParameters(layer);
}

int Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* state = static_cast<HeaderState*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    while (!state->done)
        if (!ReadLayerHeader(state))
            return 0;
    return state->current.read(buffer, capacity, delivered, state->current.context);
}

void Destroy(LayerInstance* instance) { instance->chain->release(instance); }

}  // namespace

const StreamLayer HeaderLayer = {LAYER_HEADER, "header", Create, ReadParameters, Read, Destroy};
