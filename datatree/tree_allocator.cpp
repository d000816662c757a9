// The process-wide allocator pair of the data tree. The first pair installed stays for the life of
// the process, so no tree can ever be freed by a different heap than the one that built it.
// Key files are read on several threads at once, each installing the same pair before it reads:
// the pair is set once under a lock, and read without one.
#include <atomic>
#include <mutex>

#include "datatree/tree_record.h"

namespace {
std::atomic<DT_AllocFn> g_alloc{nullptr};
std::atomic<DT_FreeFn> g_free{nullptr};
std::mutex g_installing;
}  // namespace

int DT_SetAllocator(DT_AllocFn alloc, DT_FreeFn release)
{
    if (!alloc || !release)
        return 0;
    std::lock_guard<std::mutex> lock(g_installing);
    if (DT_AllocFn installed = g_alloc.load(std::memory_order_acquire))
        return installed == alloc && g_free.load(std::memory_order_relaxed) == release ? 1 : 0;
    // The free function first: whoever sees the allocator can free what it allocates.
    g_free.store(release, std::memory_order_relaxed);
    g_alloc.store(alloc, std::memory_order_release);
    return 1;
}

void* TreeAlloc(size_t size)
{
    DT_AllocFn alloc = g_alloc.load(std::memory_order_acquire);
    return alloc ? alloc(size) : nullptr;
}

void TreeFree(void* block)
{
    DT_FreeFn release = g_free.load(std::memory_order_acquire);
    if (block && release)
        release(block);
}
