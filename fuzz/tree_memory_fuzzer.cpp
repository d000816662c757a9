// DT_Deserialize in memory form: the input is the whole tree stream.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/tree_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DT_SetLoadAllocator(std::malloc, std::free);
    // A copy of exactly the input's size, so that any read past the stream's end is caught.
    std::vector<uint8_t> stream(data, data + size);
    uint32_t consumed = 0xFFFFFFFF;
    TreeNode* root = DT_Deserialize(nullptr, stream.data(), static_cast<uint32_t>(size), &consumed);
    if (size == 0) {
        if (root || consumed != 0xFFFFFFFF)
            std::abort();  // nothing to read: refused at once
        return 0;
    }
    if (consumed > size)
        std::abort();
    (void)DumpTree(root);
    DT_Destroy(root, nullptr);
    return 0;
}
