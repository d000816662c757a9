// The process-wide allocator pair of the data tree. The first pair installed stays for the life of
// the process, so no tree can ever be freed by a different heap than the one that built it.
#include "datatree/tree_record.h"

namespace {
DT_AllocFn g_alloc = nullptr;
DT_FreeFn g_free = nullptr;
}  // namespace

int DT_SetAllocator(DT_AllocFn alloc, DT_FreeFn release)
{
    if (!alloc || !release)
        return 0;
    if (g_alloc && (g_alloc != alloc || g_free != release))
        return 0;
    g_alloc = alloc;
    g_free = release;
    return 1;
}

void* TreeAlloc(size_t size) { return g_alloc ? g_alloc(size) : nullptr; }

void TreeFree(void* block)
{
    if (block && g_free)
        g_free(block);
}
