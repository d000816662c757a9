// The chain of one load: owns the layer instances, bounds how deep they stack, and keeps the
// reason of the first failure, which is the one found deepest in the pipeline.
#include <cstdarg>
#include <cstdio>

#include "datatree/layer.h"

// Every field is reset here, so LayerChain_Add and the failure calls must come after it; an empty
// reason and failedAtKnown false stand for a chain that has not failed.
void LayerChain_Init(LayerChain* chain, DT_AllocFn allocate, DT_FreeFn release)
{
    chain->allocate = allocate;
    chain->release = release;
    chain->instances = nullptr;
    chain->depth = 0;
    chain->failed = false;
    chain->reason[0] = '\0';
    chain->failedAtKnown = false;
    chain->failedAt = 0;
    chain->salvage = false;
}

LayerInstance* LayerChain_Add(LayerChain* chain, const StreamLayer* kind, LayerSource source)
{
    // Header layer instances never count toward depth, so only encoding layers are bounded by
    // LAYER_MAX_DEPTH.
    if (kind != &HeaderLayer && chain->depth >= LAYER_MAX_DEPTH) {
        Layer_Fail(chain, "wrapped file: more than %u stream layers", LAYER_MAX_DEPTH);
        return nullptr;
    }
    LayerInstance* instance = kind->create(chain);
    if (!instance)
        return nullptr;
    instance->kind = kind;
    instance->chain = chain;
    instance->source = source;
    if (kind != &HeaderLayer)
        ++chain->depth;
    // The first encoding layer gets level 1, the second level 2, and a header instance takes the
    // current depth without raising it.
    instance->level = chain->depth;
    instance->endedByDamage = false;
    // Instances are pushed on the front, so the list runs from the newest layer to the oldest.
    instance->next = chain->instances;
    chain->instances = instance;
    return instance;
}

void LayerChain_Release(LayerChain* chain)
{
    // Releasing from the front destroys each layer before the ones added earlier than it.
    while (LayerInstance* instance = chain->instances) {
        chain->instances = instance->next;
        instance->kind->destroy(instance);
    }
    chain->depth = 0;
}

namespace {

void RecordFailure(LayerChain* chain, const char* format, va_list arguments)
{
    chain->failed = true;
    // vsnprintf truncates a reason longer than the buffer and always terminates it.
    std::vsnprintf(chain->reason, sizeof chain->reason, format, arguments);
}

// Salvage reading: the bytes the layer delivered before it failed are passed on, and from then
// on its data has ended; the failure itself stays recorded in the chain.
int ReadUntilDamage(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* instance = static_cast<LayerInstance*>(context);
    *delivered = 0;
    // Once damaged, the layer reports zero bytes and success, which readers such as
    // Layer_ReadFully take as the end of the data.
    if (instance->endedByDamage)
        return 1;
    if (!instance->kind->read(buffer, capacity, delivered, context))
        instance->endedByDamage = true;
    return 1;
}

}  // namespace

int Layer_Fail(LayerChain* chain, const char* format, ...)
{
    // Only the first failure is kept; every later call returns 0 without touching reason, so
    // callers can simply return its result.
    if (chain->failed)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    RecordFailure(chain, format, arguments);
    va_end(arguments);
    return 0;
}

int Layer_FailAt(LayerChain* chain, unsigned long long offset, const char* format, ...)
{
    if (chain->failed)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    RecordFailure(chain, format, arguments);
    va_end(arguments);
    // The offset is stored only with the first failure, so it always matches the stored reason.
    chain->failedAtKnown = true;
    chain->failedAt = offset;
    return 0;
}

LayerSource Layer_OutputOf(LayerInstance* instance)
{
    return {instance->chain->salvage ? ReadUntilDamage : instance->kind->read, instance};
}

void* Layer_Allocate(LayerChain* chain, size_t size, const char* what)
{
    void* block = chain->allocate(size);
    if (!block)
        Layer_Fail(chain, "out of memory for %s (%zu bytes)", what, size);
    return block;
}

int Layer_ReadFully(LayerSource source, void* buffer, uint32_t count, uint32_t* delivered)
{
    *delivered = 0;
    while (*delivered < count) {
        uint32_t got = 0;
        // A source may deliver less than asked, so this loops; if count is 6 and the reads give 4
        // and then 0, it returns 1 with delivered 4, leaving the short count to the caller.
        if (!source.read(static_cast<uint8_t*>(buffer) + *delivered, count - *delivered, &got,
                source.context))
            return 0;
        if (got == 0)
            break;
        *delivered += got;
    }
    return 1;
}

int Layer_ReadParameterBytes(LayerInstance* instance, uint8_t* parameters, uint32_t size)
{
    uint32_t got = 0;
    if (!Layer_ReadSource(instance, parameters, size, &got))
        return 0;
    // A short read succeeds at the source but fails the chain here, naming the layer kind and its
    // level.
    if (got < size)
        return Layer_Fail(instance->chain,
            "%s layer (level %u): parameters cut short (%u of %u bytes)", instance->kind->name,
            instance->level, got, size);
    return 1;
}
