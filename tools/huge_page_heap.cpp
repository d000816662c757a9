#include "tools/huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

void GrowHeapInHugePages(size_t bytes)
{
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    if (bytes > INT_MAX)
        bytes = INT_MAX;
    // Every growth of the heap takes `bytes` more than asked for, and free() keeps as much at
    // its end; blocks of a megabyte come from the heap rather than from a mapping of their own.
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    auto* const before = static_cast<char*>(::sbrk(0));
    void* volatile grow = std::malloc(256 << 10);  // more than the heap has free: it grows
    std::free(grow);
    auto* const after = static_cast<char*>(::sbrk(0));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(after) & ~(kHugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
