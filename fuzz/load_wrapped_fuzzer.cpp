// DT_LoadFile on a file holding the input: the prefix, the layer headers, the LZ, checked-block
// and scramble layers in any order and depth, and the tree stream they carry.
#include <cstdint>
#include <cstdlib>

#include "datatree/file_io.h"
#include "datatree/load_file.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/tree_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DT_InstallFileIo();
    DT_SetLoadAllocator(std::malloc, std::free);
    const char* path = WriteInputFile(data, size);
    TreeNode* root = nullptr;
    DT_LoadError error;
    if (!DT_LoadFileEx(path, &root, &error)) {
        if (root || error.reason[0] == '\0')
            std::abort();  // untouched pointer, and a cause
        return 0;
    }
    (void)DumpTree(root);
    DT_Destroy(root, nullptr);
    return 0;
}
