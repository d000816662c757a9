// The scramble layer: XORs the data with a keystream from a 16-bit register that starts at
// 0x6D2E, bytes taken in pairs (low byte, then high byte, then the register steps). The bytes
// are descrambled in the caller's buffer as the source delivers them. A chunk of odd length
// leaves the register unstepped and the next chunk starts with its high byte and then pairs from
// that same register again: files were written to match this, so it is kept exactly.
#include <algorithm>
#include <array>
#include <cstring>

#include "datatree/layer.h"

namespace {

constexpr uint16_t kKeyStart = 0x6D2E;

constexpr uint16_t Step(uint16_t key)
{
    return static_cast<uint16_t>((key >> 1) | (((key ^ (key >> 1)) & 1) << 15));
}

// The register runs through 255 values before it returns to its start, so the whole keystream
// is 510 bytes repeated. The table holds several periods so that long runs XOR in one sweep.
constexpr uint32_t kPeriodBytes = 510;
constexpr uint32_t kTableBytes = 8 * kPeriodBytes;

constexpr bool StartRecursAfterPeriod()
{
    uint16_t key = kKeyStart;
    for (uint32_t i = 0; i < kPeriodBytes / 2; ++i)
        key = Step(key);
    return key == kKeyStart;
}
static_assert(StartRecursAfterPeriod());

constexpr std::array<uint8_t, kTableBytes> kKeystream = [] {
    std::array<uint8_t, kTableBytes> table{};
    uint16_t key = kKeyStart;
    for (uint32_t i = 0; i < kTableBytes; i += 2) {
        table[i] = static_cast<uint8_t>(key);
        table[i + 1] = static_cast<uint8_t>(key >> 8);
        key = Step(key);
    }
    return table;
}();

struct ScrambleState {
    LayerInstance base;
    uint16_t reserved;
    uint32_t offset;       // keystream byte of the register's low byte, within the first period
    bool highBytePending;  // the last read ended on that low byte without stepping the register
};

LayerInstance* Create(LayerChain* chain)
{
    auto* state = static_cast<ScrambleState*>(
        Layer_Allocate(chain, sizeof(ScrambleState), "the scramble layer"));
    if (!state)
        return nullptr;
    std::memset(state, 0, sizeof *state);
    return &state->base;
}

void Destroy(LayerInstance* instance) { instance->chain->release(instance); }

int ReadParameters(LayerInstance* instance)
{
    auto* state = reinterpret_cast<ScrambleState*>(instance);
    uint8_t parameters[2];
    if (!Layer_ReadParameterBytes(instance, parameters, sizeof parameters))
        return 0;
    state->reserved = Layer_Le16(parameters);
    return 1;
}

void Descramble(ScrambleState* state, uint8_t* data, uint32_t count)
{
    if (count == 0)
        return;
    if (state->highBytePending) {
        *data++ ^= kKeystream[state->offset + 1];
        --count;
        state->highBytePending = false;
    }
    uint32_t offset = state->offset;
    for (uint32_t left = count; left > 0;) {
        const uint32_t run = std::min(left, kTableBytes - offset);
        const uint8_t* key = kKeystream.data() + offset;
        uint32_t i = 0;
        for (; i + 8 <= run; i += 8) {  // eight bytes per XOR: this sweep touches every byte
            uint64_t word, keyWord;
            std::memcpy(&word, data + i, 8);
            std::memcpy(&keyWord, key + i, 8);
            word ^= keyWord;
            std::memcpy(data + i, &word, 8);
        }
        for (; i < run; ++i)
            data[i] ^= key[i];
        data += run;
        left -= run;
        offset = (offset + run) % kPeriodBytes;
    }
    if (count % 2) {
        // The last byte took the low byte of a register that has not stepped.
        offset = (offset + kPeriodBytes - 1) % kPeriodBytes;
        state->highBytePending = true;
    }
    state->offset = offset;
}

int Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* state = static_cast<ScrambleState*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    if (!state->base.source.read(buffer, capacity, delivered, state->base.source.context))
        return 0;
    Descramble(state, static_cast<uint8_t*>(buffer), *delivered);
    return 1;
}

}  // namespace

const StreamLayer ScrambleLayer = {
    LAYER_SCRAMBLE, "scramble", Create, ReadParameters, Read, Destroy};
