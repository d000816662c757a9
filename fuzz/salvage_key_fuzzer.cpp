// The salvage reading: SalvageKeyFile on a file holding the input, and the tree stream reader's
// salvage form on the input as a stream; and the byte map of the file, which peels its levels with
// the layers in their salvage form. A salvage only ever follows a refusal that names a container,
// a stream that reads whole salvages to the very same tree, and every map covers each level's
// bytes once.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "datatree/tree_stream_reader.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/tree_dump.h"
#include "keyfile/key_file.h"
#include "keyfile/key_map.h"

namespace {

void SalvageFile(const uint8_t* data, size_t size)
{
    const char* path = WriteInputFile(data, size);
    KeyLoadError error;
    std::optional<KeyDamage> damage;
    std::optional<LoadedKey> key = SalvageKeyFile(path, &damage, &error);
    if (!key) {
        if (error.reason.empty() || damage)
            std::abort();  // a refusal without its cause, or damage told of a refused file
        return;
    }
    if (damage) {
        const bool salvageable = damage->container == KeyContainerKind::LegacyFile ||
            damage->container == KeyContainerKind::TreeFile;
        if (!salvageable || damage->reason.empty() || key->kind != damage->container)
            std::abort();
    }
    if (TreeNode* tree = key->Tree())
        (void)DumpTree(tree);
}

void MapFile(const uint8_t* data, size_t size)
{
    std::string unreadable;
    const std::optional<KeyMap> map = MapKeyFile(WriteInputFile(data, size), &unreadable);
    if (!map) {
        if (unreadable.empty())
            std::abort();  // no map without the cause
        return;            // an empty file cannot be opened at all
    }
    if (map->levels.empty() || map->levels[0].size != size)
        std::abort();
    std::vector<uint64_t> covered(map->levels.size(), 0);
    for (const MapRegion& region : map->regions) {
        if (region.level >= covered.size() || region.offset != covered[region.level] ||
            region.length == 0)
            std::abort();  // a gap, an overlap or an empty region
        covered[region.level] += region.length;
    }
    for (size_t level = 0; level < covered.size(); ++level)
        if (covered[level] != map->levels[level].size)
            std::abort();
}

void SalvageStream(const uint8_t* data, size_t size)
{
    // Copies of exactly the input's size, so that any read past the stream's end is caught.
    std::vector<uint8_t> stream(data, data + size);
    std::vector<uint8_t> again(data, data + size);
    const auto length = static_cast<uint32_t>(size);
    DT_LoadError error;
    TreeNode* whole = DT_DeserializeEx(nullptr, stream.data(), length, nullptr, nullptr);
    TreeNode* salvaged = DT_DeserializeSalvage(nullptr, again.data(), length, &error);
    if (whole) {
        if (error.reason[0] != '\0' || DumpTree(whole) != DumpTree(salvaged))
            std::abort();  // a sound stream must salvage to itself
    } else {
        if (error.reason[0] == '\0')
            std::abort();  // a refused stream must say where the salvage stopped
        (void)DumpTree(salvaged);
    }
    DT_Destroy(whole, nullptr);
    DT_Destroy(salvaged, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SalvageFile(data, size);
    SalvageStream(data, size);
    MapFile(data, size);
    return 0;
}
