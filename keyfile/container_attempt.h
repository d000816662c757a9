// One container's look at a key file: its verdict, and the key when it accepts the file. Shared
// by LoadKeyFile, which stops at the first verdict that decides, and ExplainKeyFile, which asks
// every container.
#pragma once

#include <optional>

#include "keyfile/key_file.h"

struct ContainerAttempt {
    ContainerVerdict verdict;
    std::optional<LoadedKey> key;  // only when accepted
};

// The containers in the order LoadKeyFile tries them.
inline constexpr KeyContainerKind KEY_CONTAINER_ORDER[] = {KeyContainerKind::PalmRecord,
    KeyContainerKind::PalmTaggedRecord, KeyContainerKind::ZnkfFile, KeyContainerKind::LegacyFile,
    KeyContainerKind::TreeFile};

// Installs the file I/O table and the C heap as tree and loader allocator, which every reader
// needs; installing them again is accepted, so this runs before every load.
void InstallKeyReading();

// Reads the regular file at path as the container kind.
ContainerAttempt TryContainer(KeyContainerKind kind, const char* path);
