// The LZ layer: decodes a bit-and-byte stream of literals and back-references. Control bits
// come from 16-bit words read in-band, least significant bit first; a new word is read as soon
// as the last bit of the previous one is taken. The decoder keeps the last 8192 decoded bytes
// (the farthest any match can reach) plus a staging area, so its memory is fixed whatever the
// window in the layer header claims; the window only limits how far matches may reach.
#include <algorithm>
#include <bit>
#include <cstring>

#include "datatree/layer.h"

namespace {

constexpr uint32_t kInputChunk = 16384;
constexpr uint32_t kTokenMax = 8;        // input bytes one token can take, a control word included
constexpr uint32_t kMaxLiteralRun = 16;  // literals one control word can announce, rounded up
// Input the unchecked decoder needs before a token: a whole token, or a run of literals.
constexpr uint32_t kFastInput = kMaxLiteralRun + kTokenMax;
constexpr uint32_t kMaxMatch = 256;
constexpr uint32_t kHistory = LAYER_LZ_MAX_DISTANCE;
constexpr uint32_t kStage = 32768;
// Decoding stops once the output passes this; the last literals and match may run past it.
constexpr uint32_t kDecodeLimit = kHistory + kStage;
// Room past the limit: a run of literals copied 16 bytes at a time, then a match copied in 8-byte
// chunks, at least 16 bytes.
constexpr uint32_t kOutputSize = kDecodeLimit + kMaxLiteralRun + kMaxMatch + 16;
constexpr uint32_t kSlideRoom = 1024;
constexpr uint32_t kControlMarker = 0x10000;  // above the bits of a fresh control word

struct LzState {
    LayerInstance base;
    uint32_t window;  // W: how far back a match may reach
    uint16_t reserved;
    uint8_t* input;  // kInputChunk + kTokenMax bytes
    uint32_t inputPos;
    uint32_t inputEnd;
    uint64_t inputBase;  // offset of input[0] in the LZ data
    bool sourceEnded;
    uint32_t control;  // untaken control bits above a marker bit; 0 before the first word
    uint8_t* output;   // kept history, then decoded bytes not yet delivered
    uint32_t outputEnd;
    uint32_t outputRead;
    uint64_t outputBase;  // offset of output[0] in the decoded data
    bool ended;
};

LayerInstance* Create(LayerChain* chain)
{
    auto* state = static_cast<LzState*>(Layer_Allocate(chain, sizeof(LzState), "the LZ layer"));
    if (!state)
        return nullptr;
    std::memset(state, 0, sizeof *state);
    state->window = kHistory;
    state->input =
        static_cast<uint8_t*>(Layer_Allocate(chain, kInputChunk + kTokenMax, "LZ input"));
    state->output = static_cast<uint8_t*>(Layer_Allocate(chain, kOutputSize, "LZ output"));
    if (!state->input || !state->output) {
        if (state->input)
            chain->release(state->input);
        if (state->output)
            chain->release(state->output);
        chain->release(state);
        return nullptr;
    }
    return &state->base;
}

void Destroy(LayerInstance* instance)
{
    auto* state = reinterpret_cast<LzState*>(instance);
    instance->chain->release(state->input);
    instance->chain->release(state->output);
    instance->chain->release(state);
}

int ReadParameters(LayerInstance* instance)
{
    auto* state = reinterpret_cast<LzState*>(instance);
    uint8_t parameters[6];
    if (!Layer_ReadParameterBytes(instance, parameters, sizeof parameters))
        return 0;
    state->window = Layer_Le32(parameters);
    state->reserved = Layer_Le16(parameters + 4);
    return 1;
}

// Keeps the unread input (the start of a token cut by the end of the chunk, at most a few bytes)
// and appends one chunk from the source. It runs only when the decoder needs a byte it does not
// have: past the end token the layer below may hold anything, a damaged block included, and
// must not be read. Every request is a whole chunk, since a scramble layer below descrambles by
// the sizes of the reads made on it.
int Refill(LzState* state)
{
    const uint32_t tail = state->inputEnd - state->inputPos;
    std::memmove(state->input, state->input + state->inputPos, tail);
    state->inputBase += state->inputPos;
    state->inputPos = 0;
    state->inputEnd = tail;
    uint32_t got = 0;
    if (!state->base.source.read(
            state->input + state->inputEnd, kInputChunk, &got, state->base.source.context))
        return 0;
    state->sourceEnded = got == 0;
    state->inputEnd += got;
    return 1;
}

// Copies a match one byte after another in effect, so that it may overlap its own output. From 8
// bytes back on, chunks as long as the distance (16 or 8 bytes) each read bytes already final;
// the first goes unconditionally, which covers most matches without a loop (the output buffer
// has room for the overshoot).
inline void CopyMatch(uint8_t* to, uint32_t distance, uint32_t count)
{
    const uint8_t* from = to - distance;
    if (distance >= 16) {
        std::memcpy(to, from, 16);
        for (uint32_t k = 16; k < count; k += 16)
            std::memcpy(to + k, from + k, 16);
    } else if (distance >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + 8, from + 8, 8);
        for (uint32_t k = 16; k < count; k += 8)
            std::memcpy(to + k, from + k, 8);
    } else if (distance == 1) {
        std::memset(to, *from, count);
    } else {
        for (uint32_t k = 0; k < count; ++k)
            to[k] = from[k];
    }
}

int MatchOutOfReach(
    const LzState* state, uint64_t inputOffset, uint32_t distance, uint64_t available)
{
    if (distance > state->window)
        return Layer_FailAt(state->base.chain, inputOffset,
            "LZ layer (level %u) at input offset %llu: match %u bytes back is beyond the window of "
            "%u bytes",
            state->base.level, static_cast<unsigned long long>(inputOffset), distance,
            state->window);
    return Layer_FailAt(state->base.chain, inputOffset,
        "LZ layer (level %u) at input offset %llu: match %u bytes back reaches before the start of "
        "the data (%llu bytes decoded)",
        state->base.level, static_cast<unsigned long long>(inputOffset), distance,
        static_cast<unsigned long long>(available));
}

enum DecodeOutcome { kDecodeFailed = 0, kDecoded = 1, kTokenCut = 2 };

// Decodes tokens until the output reaches target or the data ends. Unchecked runs need
// kTokenMax input bytes per token; checked runs take the last bytes of the input, and a token
// they find cut short is left unread (kTokenCut) for the caller to refill or to end the data.
template <bool kChecked> DecodeOutcome DecodeTokens(LzState* state, uint32_t target)
{
    uint8_t* const out = state->output;
    const uint8_t* const in = state->input;
    const uint32_t end = state->inputEnd;
    const uint32_t window = state->window;
    const uint64_t outputBase = state->outputBase;
    uint32_t i = state->inputPos;
    uint32_t o = state->outputEnd;
    uint32_t control = state->control;
    uint32_t tokenStart = i;
    uint32_t tokenControl = control;
    DecodeOutcome result = kDecoded;

#define LZ_TAKE_BYTE(value)                                                                        \
    do {                                                                                           \
        if (kChecked && i >= end)                                                                  \
            goto exhausted;                                                                        \
        (value) = in[i++];                                                                         \
    } while (0)
#define LZ_TAKE_BIT(bit)                                                                           \
    do {                                                                                           \
        (bit) = control & 1;                                                                       \
        control >>= 1;                                                                             \
        if (control == 1) {                                                                        \
            if (kChecked && end - i < 2)                                                           \
                goto exhausted;                                                                    \
            control = kControlMarker | in[i] | uint32_t{in[i + 1]} << 8;                           \
            i += 2;                                                                                \
        }                                                                                          \
    } while (0)

    while (o < target && (kChecked || end - i >= kFastInput)) {
        tokenStart = i;
        tokenControl = control;
        // The leading control bits: 1 a literal, 0 1 a long match, 0 0 a short one.
        uint32_t isLong = 0;
        bool kindKnown = false;
        if constexpr (!kChecked) {
            // Bits are taken together where none of them is the control word's last, which is
            // followed by the next control word before any byte of its token. A run of literal
            // bits (maybe none) takes its bytes in one copy, and the match that must follow it
            // its two leading bits: no branch on the token kind.
            const uint32_t untaken = 31 - std::countl_zero(control);  // the marker's position
            const uint32_t ones = std::countr_one(control);
            if (ones > untaken) {
                // Every bit left is a literal's: their bytes, the next control word, and the
                // byte of the literal that took the word's last bit.
                std::memcpy(out + o, in + i, kMaxLiteralRun);
                o += untaken - 1;
                i += untaken - 1;
                control = kControlMarker | in[i] | uint32_t{in[i + 1]} << 8;
                out[o++] = in[i + 2];
                i += 3;
                continue;
            }
            const uint32_t run = std::min(ones, untaken - 1);
            std::memcpy(out + o, in + i, kMaxLiteralRun);
            o += run;
            i += run;
            control >>= run;
            if (untaken - run > 2 && (control & 1) == 0) {
                isLong = (control >> 1) & 1;
                control >>= 2;
                kindKnown = true;
            } else if (run != 0) {
                continue;
            }
        }
        if (!kindKnown) [[unlikely]] {
            uint32_t bit;
            LZ_TAKE_BIT(bit);
            if (bit) {
                LZ_TAKE_BYTE(out[o]);
                ++o;
                continue;
            }
            LZ_TAKE_BIT(isLong);
        }
        uint32_t distance;
        uint32_t count;
        if (isLong) {
            uint32_t low, high;
            LZ_TAKE_BYTE(low);
            LZ_TAKE_BYTE(high);
            distance = kHistory - ((high >> 3) << 8 | low);
            const uint32_t small = high & 7;
            uint32_t hasExtra = small == 0;
            uint32_t extra = 0;  // the byte after hi, the count when small is 0
            if constexpr (kChecked) {
                if (hasExtra)
                    LZ_TAKE_BYTE(extra);
            } else {
                // Whether the extra byte follows is as likely as not: read it in any case and
                // count it only when it belongs to the token, in arithmetic rather than a branch
                // the processor would mispredict.
                hasExtra = (small - 1) >> 31;
                extra = in[i];
                i += hasExtra;
            }
            if (hasExtra & (extra <= 1)) {
                if (extra == 0) {
                    state->ended = true;
                    break;
                }
                continue;
            }
            count = small + 2 + hasExtra * (extra - 1);
        } else {
            uint32_t b1, b2, x;
            LZ_TAKE_BIT(b1);
            LZ_TAKE_BIT(b2);
            LZ_TAKE_BYTE(x);
            count = 2 * b1 + b2 + 2;
            distance = 256 - x;
        }
        if (distance > window || distance > outputBase + o) {
            MatchOutOfReach(state, state->inputBase + tokenStart, distance, outputBase + o);
            result = kDecodeFailed;
            break;
        }
        CopyMatch(out + o, distance, count);
        o += count;
    }
#undef LZ_TAKE_BIT
#undef LZ_TAKE_BYTE
    if (false) {
    exhausted:
        // Nothing of the cut token has been written out: it is read again once input follows.
        i = tokenStart;
        control = tokenControl;
        result = kTokenCut;
    }
    state->inputPos = i;
    state->outputEnd = o;
    state->control = control;
    return result;
}

int Decode(LzState* state, uint32_t target)
{
    while (!state->ended && state->outputEnd < target) {
        const uint32_t available = state->inputEnd - state->inputPos;
        DecodeOutcome outcome = kTokenCut;
        if (state->control == 0) {
            // The data starts with its first control word.
            if (available >= 2) {
                state->control = kControlMarker | Layer_Le16(state->input + state->inputPos);
                state->inputPos += 2;
                continue;
            }
        } else if (available >= kFastInput) {
            outcome = DecodeTokens<false>(state, target);
        } else {
            outcome = DecodeTokens<true>(state, target);
        }
        if (outcome == kDecodeFailed)
            return 0;
        if (outcome == kTokenCut) {
            // The LZ data also ends where the source has no more bytes.
            if (state->sourceEnded)
                state->ended = true;
            else if (!Refill(state))
                return 0;
        }
    }
    return 1;
}

// Drops all but the history that matches may still reach.
void Slide(LzState* state)
{
    const uint32_t keep = std::min(state->outputEnd, kHistory);
    const uint32_t drop = state->outputEnd - keep;
    std::memmove(state->output, state->output + drop, keep);
    state->outputBase += drop;
    state->outputEnd = keep;
    state->outputRead = keep;
}

int Read(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* state = static_cast<LzState*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    auto* to = static_cast<uint8_t*>(buffer);
    while (*delivered < capacity) {
        const uint32_t pending = state->outputEnd - state->outputRead;
        if (pending > 0) {
            const uint32_t take = std::min(pending, capacity - *delivered);
            std::memcpy(to + *delivered, state->output + state->outputRead, take);
            state->outputRead += take;
            *delivered += take;
            continue;
        }
        if (state->ended)
            break;
        if (state->outputEnd > kDecodeLimit - kSlideRoom)
            Slide(state);
        const uint32_t wanted = std::min(capacity - *delivered, kDecodeLimit - state->outputEnd);
        if (!Decode(state, state->outputEnd + wanted))
            return 0;
    }
    return 1;
}

}  // namespace

const StreamLayer LzLayer = {LAYER_LZ, "LZ", Create, ReadParameters, Read, Destroy};
