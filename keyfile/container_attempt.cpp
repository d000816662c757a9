// Each container's attempt at a file, told as a verdict: accepted with the form found, not this
// container with the check that turned the file away, or damaged with the check that failed.
#include "keyfile/container_attempt.h"

#include <cstdlib>
#include <cstring>

#include "datatree/file_io.h"
#include "datatree/load_file.h"

namespace {

ContainerAttempt Verdict(
    KeyContainerKind kind, ContainerVerdictKind verdict, std::string reason, bool nearMiss = false)
{
    return {{kind, verdict, std::move(reason), nearMiss}, std::nullopt};
}

template <typename Content>
ContainerAttempt Accept(KeyContainerKind kind, const char* path, Content content, std::string form)
{
    ContainerAttempt attempt = Verdict(kind, ContainerVerdictKind::Accepted, std::move(form));
    attempt.key.emplace();
    attempt.key->kind = kind;
    attempt.key->path = path;
    attempt.key->content = std::move(content);
    return attempt;
}

// A file that starts with the wrapped file magic counts as recognised by the tree reader, so
// that its refusal is told as a damaged tree file rather than as an unknown file.
bool HasWrappedMagic(KeyFileAccess& file)
{
    char magic[4];
    return file.Rewind() && file.ReadExactly(magic, sizeof magic) &&
        std::memcmp(magic, "ZNsw", 4) == 0;
}

ContainerAttempt TryPalm(KeyContainerKind kind, KeyFileAccess& file, const char* path)
{
    const uint32_t length =
        kind == KeyContainerKind::PalmRecord ? PALM_RECORD_LENGTH : PALM_TAGGED_RECORD_LENGTH;
    std::string why;
    if (auto palm = ReadPalmKey(file, length, &why))
        return Accept(kind, path, std::move(*palm),
            "a Palm key database of " + std::to_string(PALM_HEADER_LENGTH + length) +
                " bytes, its key record " + std::to_string(length) + " bytes long");
    return Verdict(kind, ContainerVerdictKind::NotThisContainer, why);
}

ContainerAttempt TryZnkf(KeyFileAccess& file, const char* path)
{
    constexpr KeyContainerKind kind = KeyContainerKind::ZnkfFile;
    std::string nearMiss;
    if (auto znkf = ReadZnkfKey(file, &nearMiss))
        return Accept(kind, path, std::move(*znkf),
            "a \"ZNKF\" header and tagged records up to the end record");
    if (nearMiss.empty())
        return Verdict(
            kind, ContainerVerdictKind::NotThisContainer, "the file does not start with \"ZNKF\"");
    return Verdict(kind, ContainerVerdictKind::NotThisContainer, nearMiss, true);
}

ContainerAttempt TryLegacy(KeyFileAccess& file, const char* path)
{
    constexpr KeyContainerKind kind = KeyContainerKind::LegacyFile;
    OwnedTree tree;
    std::string why;
    switch (ReadLegacyKey(file, &tree, &why)) {
    case LegacyReadStatus::Read:
        return Accept(kind, path, std::move(tree),
            "an \"AD.8\" header, its checksum and its packed payload all consistent");
    case LegacyReadStatus::Damaged:
        return Verdict(kind, ContainerVerdictKind::Damaged, why);
    case LegacyReadStatus::NotRecognised:
        break;
    }
    return Verdict(kind, ContainerVerdictKind::NotThisContainer, why);
}

ContainerAttempt TryTree(KeyFileAccess& file, const char* path)
{
    constexpr KeyContainerKind kind = KeyContainerKind::TreeFile;
    TreeNode* root = nullptr;
    DT_LoadError error{};
    if (!file.Rewind())
        return Verdict(kind, ContainerVerdictKind::NotThisContainer, "the file cannot be read");
    if (DT_LoadOpenFile(file.Handle(), &root, &error))
        return Accept(kind, path, OwnedTree(root),
            "a \"ZNsw\" wrapped file whose layers and tree stream all check out");
    return Verdict(kind,
        HasWrappedMagic(file) ? ContainerVerdictKind::Damaged
                              : ContainerVerdictKind::NotThisContainer,
        error.reason);
}

}  // namespace

void InstallKeyReading()
{
    // The pair is malloc and free themselves, so that any other part installing the C heap
    // installs the same pair. The file I/O table is filled once and then left as it is.
    InstallFileLayer();
    DT_SetAllocator(std::malloc, std::free);
    DT_SetLoadAllocator(std::malloc, std::free);
}

ContainerAttempt TryContainer(KeyContainerKind kind, KeyFileAccess& file, const char* path)
{
    switch (kind) {
    case KeyContainerKind::PalmRecord:
    case KeyContainerKind::PalmTaggedRecord:
        return TryPalm(kind, file, path);
    case KeyContainerKind::ZnkfFile:
        return TryZnkf(file, path);
    case KeyContainerKind::LegacyFile:
        return TryLegacy(file, path);
    case KeyContainerKind::TreeFile:
        break;
    }
    return TryTree(file, path);
}
