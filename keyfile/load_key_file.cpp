// LoadKeyFile: tries the containers in their fixed order and keeps, for the inspector, the
// reason a refused file was refused, as the container that looked at it last stated it.
#include <sys/stat.h>

#include <cstdlib>

#include <cstring>

#include "datatree/file_io.h"
#include "datatree/load_file.h"
#include "keyfile/key_file.h"
#include "keyfile/key_file_access.h"

namespace {

// The file layer and both tree-building paths take their memory from the C heap. The pair is
// malloc and free themselves, so that any other part installing the C heap installs the same
// pair; installing it again is accepted, so this runs before every load.
void InstallKeyReading()
{
    DT_InstallFileIo();
    DT_SetAllocator(std::malloc, std::free);
    DT_SetLoadAllocator(std::malloc, std::free);
}

// A file that starts with the wrapped file magic counts as recognised by the tree reader, so
// that its refusal is told as a damaged tree file rather than as an unknown file.
bool HasWrappedMagic(const char* path)
{
    KeyFileAccess file(path);
    char magic[4];
    return file.ReadExactly(magic, sizeof magic) && std::memcmp(magic, "ZNsw", 4) == 0;
}

std::optional<LoadedKey> Refuse(
    KeyLoadError* error, std::optional<KeyContainerKind> recognisedBy, std::string reason)
{
    if (error)
        *error = {recognisedBy, std::move(reason)};
    return std::nullopt;
}

}  // namespace

const char* KeyContainerName(KeyContainerKind kind)
{
    switch (kind) {
    case KeyContainerKind::PalmRecord:
        return "PalmRecord";
    case KeyContainerKind::PalmTaggedRecord:
        return "PalmTaggedRecord";
    case KeyContainerKind::ZnkfFile:
        return "ZnkfFile";
    case KeyContainerKind::LegacyFile:
        return "LegacyFile";
    case KeyContainerKind::TreeFile:
        return "TreeFile";
    }
    return "";
}

std::optional<LoadedKey> LoadKeyFile(const char* path, KeyLoadError* error)
{
    const std::string notRegular = NotARegularFile(path);
    if (!notRegular.empty())
        return Refuse(error, std::nullopt, "the path is " + notRegular);
    InstallKeyReading();

    LoadedKey key;
    key.path = path;
    auto accept = [&key](KeyContainerKind kind, auto content) {
        key.kind = kind;
        key.content = std::move(content);
        return std::optional<LoadedKey>(std::move(key));
    };

    if (auto palm = ReadPalmKey(path, PALM_RECORD_LENGTH))
        return accept(KeyContainerKind::PalmRecord, std::move(*palm));
    if (auto palm = ReadPalmKey(path, PALM_TAGGED_RECORD_LENGTH))
        return accept(KeyContainerKind::PalmTaggedRecord, std::move(*palm));

    std::string znkfNearMiss;
    if (auto znkf = ReadZnkfKey(path, &znkfNearMiss))
        return accept(KeyContainerKind::ZnkfFile, std::move(*znkf));

    OwnedTree tree;
    std::string damage;
    switch (ReadLegacyKey(path, &tree, &damage)) {
    case LegacyReadStatus::Read:
        return accept(KeyContainerKind::LegacyFile, std::move(tree));
    case LegacyReadStatus::Damaged:
        return Refuse(error, KeyContainerKind::LegacyFile, damage);
    case LegacyReadStatus::NotRecognised:
        break;
    }

    TreeNode* root = nullptr;
    DT_LoadError treeError{};
    if (DT_LoadFileEx(path, &root, &treeError))
        return accept(KeyContainerKind::TreeFile, OwnedTree(root));

    if (HasWrappedMagic(path))
        return Refuse(error, KeyContainerKind::TreeFile, treeError.reason);
    std::string reason = "no container accepts the file";
    if (!znkfNearMiss.empty())
        reason += "; not a \"ZNKF\" key: " + znkfNearMiss;
    return Refuse(error, std::nullopt, reason + "; " + treeError.reason);
}
