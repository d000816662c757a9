// LoadKeyFile on a file holding the input: all five containers in their order, the way the viewer
// reads a key. A refused file must say why; an accepted one has every value copied out.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input_file.h"
#include "fuzz/tree_dump.h"
#include "keyfile/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = WriteInputFile(data, size);
    KeyLoadError error;
    std::optional<LoadedKey> key = LoadKeyFile(path, &error);
    if (!key) {
        if (error.reason.empty())
            std::abort();  // a refusal without its cause
        return 0;
    }
    if (TreeNode* tree = key->Tree())
        (void)DumpTree(tree);
    if (const ZnkfKeyRecord* znkf = key->Znkf())
        if (znkf->licenceInfo.size() * 2 > size || znkf->limits.size() * 16 > size)
            std::abort();
    return 0;
}
