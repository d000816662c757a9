// The byte map of a key file: every region of the file in order, what each holds, and the same for
// every level the file's stream layers decode (offsets there are in that level); and where each
// field of the key lies, for telling where a shown value came from. A damaged file is mapped up to
// the damage, and the rest of the level is one region marked damaged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keyfile/key_file.h"

// The file itself is level 0; a wrapped file's layers and the legacy block decode further levels.
struct MapLevel {
    std::string name;  // "file", "level 1 (scramble)", "legacy payload", ...
    uint64_t size = 0;
};

struct MapRegion {
    uint32_t level = 0;  // index into KeyMap::levels
    uint64_t offset = 0;
    uint64_t length = 0;
    std::string what;
};

// Where one value lies: the level and its bytes there. A tree value that a check word of the stream
// interrupts spans the check word as well.
struct ByteSource {
    uint32_t level = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

// Field names of the fixed containers: "serial", "days of use", "expiry", "licence info" (Palm);
// the header fields of a "ZNKF" file by name and its tagged records as "tag N"; "serial" and
// "expiry" of the legacy payload.
using FieldSources = std::map<std::string, ByteSource>;
// The own values of a tree key's nodes by their path of identifiers below the top node
// ({ID_KEY_ROOT, KEY_SERIAL}); a node without a value gives its record.
using NodeSources = std::map<std::vector<PropId>, ByteSource>;

struct KeyMap {
    std::optional<KeyContainerKind> kind;  // none when no container recognises the file
    std::vector<MapLevel> levels;
    std::vector<MapRegion> regions;  // level by level, each level's in order and without gaps
    FieldSources fields;
    NodeSources nodes;
    std::optional<KeyDamage> damage;
};

// Maps the key file at path; nullopt with *unreadable set when it cannot be read.
std::optional<KeyMap> MapKeyFile(const char* path, std::string* unreadable);
