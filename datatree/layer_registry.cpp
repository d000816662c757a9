// The registry of stream layer kinds by the id that names them in a layer header.
#include "datatree/layer.h"

namespace {

constexpr const StreamLayer* kKinds[] = {
    &HeaderLayer, &LzLayer, &CheckedBlockLayer, &ScrambleLayer};

}  // namespace

const StreamLayer* Layer_FindKind(uint16_t id)
{
    if (id == LAYER_HEADER_3)
        return &HeaderLayer;
    for (const StreamLayer* kind : kKinds)
        if (kind->id == id)
            return kind;
    return nullptr;
}
