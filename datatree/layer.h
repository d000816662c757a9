// Stream layers of wrapped tree files: the kinds (each with the same small set of operations),
// their instances, and the chain of one load that owns the instances and the failure reason.
// Every read has the tree source's form: (buffer, capacity, delivered, context), non-zero on
// success, 0 delivered at the end of the data, and a layer fills the whole request unless its
// data ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datatree/datatree.h"

// Layer ids of the in-band layer headers.
enum : uint16_t {
    LAYER_HEADER = 0,  // ends the chain: the rest of the level is the tree stream
    LAYER_LZ = 1,
    LAYER_CHECKED = 2,
    LAYER_HEADER_3 = 3,  // ends the chain like LAYER_HEADER
    LAYER_SCRAMBLE = 4,
};

// Every level of a wrapped stream starts with this magic and a 16-bit layer id.
constexpr char LAYER_MAGIC[4] = {'Z', 'N', 's', 'w'};
constexpr uint32_t LAYER_HEADER_SIZE = 6;
// Real files stack two or three layers; a bound keeps a crafted file from nesting layers
// until memory or the stack (each read goes through every layer) runs out.
constexpr uint32_t LAYER_MAX_DEPTH = 16;
// The reach of an LZ match and the length of a checked block can never exceed these, whatever a
// layer header claims; they bound the memory the layers take.
constexpr uint32_t LAYER_LZ_MAX_DISTANCE = 8192;
constexpr uint32_t LAYER_CHECKED_MAX_BLOCK = 65535;

using LayerReadFn = int (*)(void* buffer, uint32_t capacity, uint32_t* delivered, void* context);

struct LayerSource {
    LayerReadFn read;
    void* context;
};

struct LayerChain;
struct LayerInstance;

struct StreamLayer {
    uint16_t id;
    const char* name;
    // Makes an instance with empty state; NULL when memory runs out (the reason is set).
    LayerInstance* (*create)(LayerChain* chain);
    // Reads the layer's parameters from the instance's source; 0 on failure (the reason is set).
    int (*readParameters)(LayerInstance* instance);
    // Reads decoded bytes; context is the instance.
    LayerReadFn read;
    // Frees what create and readParameters took, the instance included.
    void (*destroy)(LayerInstance* instance);
};

// The common head of every instance; each kind's state follows it in its own structure.
struct LayerInstance {
    const StreamLayer* kind;
    LayerChain* chain;
    LayerSource source;
    uint32_t level;       // 1 for the outermost encoded level, used in failure reasons
    LayerInstance* next;  // the chain's list of instances, newest first
    bool endedByDamage;   // salvage reading: the layer failed, and its data ends there
};

struct LayerChain {
    DT_AllocFn allocate;
    DT_FreeFn release;
    LayerInstance* instances;
    uint32_t depth;  // encoding layers made so far
    bool failed;
    char reason[256];  // the first failure, told where it was found
    // Where the first failure lies, in the level its reason names, when the failure has a place.
    bool failedAtKnown;
    unsigned long long failedAt;
    // A salvage reading: a layer that fails ends its data there instead of failing every read
    // above it, so that what the levels decoded before the damage still reaches the tree reader.
    bool salvage;
};

void LayerChain_Init(LayerChain* chain, DT_AllocFn allocate, DT_FreeFn release);
// Makes an instance of the kind reading from source and links it into the chain; NULL when the
// chain is full or memory runs out (the reason is set).
LayerInstance* LayerChain_Add(LayerChain* chain, const StreamLayer* kind, LayerSource source);
void LayerChain_Release(LayerChain* chain);

// Records the reason of a failure unless an earlier, deeper one is already recorded; returns 0
// so that a read can `return Layer_Fail(...)`.
int Layer_Fail(LayerChain* chain, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Layer_Fail for a failure at a known offset of the level the reason names.
int Layer_FailAt(LayerChain* chain, unsigned long long offset, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The source that reads the instance's decoded data: the kind's read, or in a salvage reading
// the same read ending the data at the first failure.
LayerSource Layer_OutputOf(LayerInstance* instance);
// Allocates from the chain's pair and records a reason when memory runs out.
void* Layer_Allocate(LayerChain* chain, size_t size, const char* what);

// Reads from a source until count bytes came or the source's data ended.
int Layer_ReadFully(LayerSource source, void* buffer, uint32_t count, uint32_t* delivered);
inline int Layer_ReadSource(
    LayerInstance* instance, void* buffer, uint32_t count, uint32_t* delivered)
{
    return Layer_ReadFully(instance->source, buffer, count, delivered);
}

// The kinds, in the registry's order; the header kind reads the layer headers of every level.
extern const StreamLayer HeaderLayer;
extern const StreamLayer LzLayer;
extern const StreamLayer CheckedBlockLayer;
extern const StreamLayer ScrambleLayer;
// The kind for a layer id met in a header (LAYER_HEADER_3 gives the header kind); NULL if unknown.
const StreamLayer* Layer_FindKind(uint16_t id);

// Reads a layer's parameters from its source; a short read fails, naming the layer.
int Layer_ReadParameterBytes(LayerInstance* instance, uint8_t* parameters, uint32_t size);

// Little-endian fields of layer headers and parameters.
inline uint16_t Layer_Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Layer_Le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
