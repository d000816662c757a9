// One container's look at a key file: its verdict, and the key when it accepts the file. Shared
// by LoadKeyFile, which stops at the first verdict that decides, and ExplainKeyFile, which asks
// every container.
#pragma once

#include <optional>

#include "keyfile/key_file.h"
#include "keyfile/key_file_access.h"

struct ContainerAttempt {
    ContainerVerdict verdict;
    std::optional<LoadedKey> key;  // only when accepted
};

// The containers in the order LoadKeyFile tries them.
inline constexpr KeyContainerKind KEY_CONTAINER_ORDER[] = {KeyContainerKind::PalmRecord,
    KeyContainerKind::PalmTaggedRecord, KeyContainerKind::ZnkfFile, KeyContainerKind::LegacyFile,
    KeyContainerKind::TreeFile};

// Installs the file I/O table (once) and the C heap as tree and loader allocator, which every
// reader needs; installing the pair again is accepted, so this runs before every load.
void InstallKeyReading();

// Reads the open file as the container kind, from its start; path names it in the key.
ContainerAttempt TryContainer(KeyContainerKind kind, KeyFileAccess& file, const char* path);

// The container readers on a file already open, each reading it from its start, so that one open
// serves every container a file is tried as.
std::optional<PalmKeyRecord> ReadPalmKey(
    KeyFileAccess& file, uint32_t recordLength, std::string* notRecognised);
std::optional<ZnkfKeyRecord> ReadZnkfKey(KeyFileAccess& file, std::string* notRecognised);
LegacyReadStatus ReadLegacyKey(KeyFileAccess& file, OwnedTree* tree, std::string* reason);
