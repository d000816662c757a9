// An allocator pair on the C heap that counts: the largest block asked for, the bytes live and
// their peak. The loader tests and benchmarks install it with DT_SetLoadAllocator to prove how
// much work memory a load takes. Blocks carry their size in front.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

struct CountingHeap {
    static inline size_t largest = 0;
    static inline size_t live = 0;
    static inline size_t peak = 0;

    static void* Allocate(size_t size)
    {
        auto* block = static_cast<size_t*>(std::malloc(size + kHeader));
        if (!block)
            return nullptr;
        *block = size;
        largest = std::max(largest, size);
        live += size;
        peak = std::max(peak, live);
        return reinterpret_cast<char*>(block) + kHeader;
    }
    static void Release(void* pointer)
    {
        if (!pointer)
            return;
        auto* block = reinterpret_cast<size_t*>(static_cast<char*>(pointer) - kHeader);
        live -= *block;
        std::free(block);
    }

private:
    static constexpr size_t kHeader = 16;  // keeps the blocks' alignment
};
