// The scramble layer: XORs the data with a keystream from a 16-bit register that starts at
// 0x6D2E, bytes taken in pairs (low byte, then high byte, then the register steps). The bytes
// are descrambled in the caller's buffer as the source delivers them. A chunk of odd length
// leaves the register unstepped and the next chunk starts with its high byte and then pairs from
// that same register again: files were written to match this, so it is kept exactly.
#include <cstring>

#include "datatree/layer.h"

namespace {

constexpr uint16_t kKeyStart = 0x6D2E;

struct ScrambleState {
    LayerInstance base;
    uint16_t reserved;
    uint16_t key;
    bool highBytePending;  // the last chunk ended on the low byte of key
};

uint16_t Step(uint16_t key) {
    return static_cast<uint16_t>((key >> 1) | (((key ^ (key >> 1)) & 1) << 15));
}

LayerInstance* Create(LayerChain* chain) {
    auto* state = static_cast<ScrambleState*>(Layer_Allocate(chain, sizeof(ScrambleState), "the scramble layer"));
    if (!state) return nullptr;
    std::memset(state, 0, sizeof *state);
    state->key = kKeyStart;
    return &state->base;
}

void Destroy(LayerInstance* instance) { instance->chain->release(instance); }

int ReadParameters(LayerInstance* instance) {
    auto* state = reinterpret_cast<ScrambleState*>(instance);
    uint8_t parameters[2];
    uint32_t got = 0;
    if (!Layer_ReadSource(instance, parameters, sizeof parameters, &got)) return 0;
    if (got < sizeof parameters)
        return Layer_Fail(instance->chain, "scramble layer (level %u): parameters cut short (%u of 2 bytes)",
                          instance->level, got);
    state->reserved = Layer_Le16(parameters);
    return 1;
}

void Descramble(ScrambleState* state, uint8_t* data, uint32_t count) {
    uint16_t key = state->key;
    uint32_t i = 0;
    if (state->highBytePending && count > 0) {
        data[i++] ^= static_cast<uint8_t>(key >> 8);
        state->highBytePending = false;
    }
    for (; i + 1 < count; i += 2) {
        data[i] ^= static_cast<uint8_t>(key);
        data[i + 1] ^= static_cast<uint8_t>(key >> 8);
        key = Step(key);
    }
    if (i < count) {
        data[i] ^= static_cast<uint8_t>(key);
        state->highBytePending = true;
    }
    state->key = key;
}

int Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context) {
    auto* state = static_cast<ScrambleState*>(context);
    *delivered = 0;
    if (!buffer) return 1;
    if (!state->base.source.read(buffer, capacity, delivered, state->base.source.context)) return 0;
    Descramble(state, static_cast<uint8_t*>(buffer), *delivered);
    return 1;
}

}  // namespace

const StreamLayer ScrambleLayer = {LAYER_SCRAMBLE, "scramble", Create, ReadParameters, Read, Destroy};
