// The salvage reading of a key file: the normal reading first, and for a file a container
// recognised but found damaged, that container's reading carried as far as its data allows.
#include "datatree/load_file.h"
#include "keyfile/container_attempt.h"
#include "keyfile/key_file_access.h"

namespace {

LoadedKey SalvagedKey(KeyContainerKind kind, const char* path, OwnedTree tree)
{
    LoadedKey key;
    key.kind = kind;
    key.path = path;
    key.content = std::move(tree);
    return key;
}

// What the wrapped file still holds; the offset of the damage comes with it.
LoadedKey SalvageWrappedFile(const char* path, KeyDamage* damage)
{
    TreeNode* root = nullptr;
    DT_LoadError error{};
    KeyFileAccess file(path);
    if (file.IsOpen() && file.Rewind()) {
        DT_SalvageOpenFile(file.Handle(), &root, &error);
        if (error.offsetKnown)
            damage->offset = error.offset;
    }
    return SalvagedKey(KeyContainerKind::TreeFile, path, OwnedTree(root));
}

}  // namespace

std::optional<LoadedKey> SalvageKeyFile(
    const char* path, std::optional<KeyDamage>* damage, KeyLoadError* error)
{
    damage->reset();
    KeyLoadError refusal;
    std::optional<LoadedKey> key = LoadKeyFile(path, &refusal);
    if (key || !refusal.recognisedBy) {
        if (error)
            *error = std::move(refusal);
        return key;
    }
    KeyDamage found;
    found.container = *refusal.recognisedBy;
    found.reason = refusal.reason;
    if (found.container == KeyContainerKind::LegacyFile) {
        OwnedTree tree;
        SalvageLegacyKey(path, &tree, &found);
        key = SalvagedKey(KeyContainerKind::LegacyFile, path, std::move(tree));
    } else {
        key = SalvageWrappedFile(path, &found);
    }
    // The refusal's words, which every other view of the file uses, name the damage.
    found.reason = refusal.reason;
    *damage = std::move(found);
    return key;
}
