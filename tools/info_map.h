// clavora-info --map: the regions of a key file in order, and where each value of the grid came
// from, as text for people or as one JSON line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "keyfile/key_map.h"
#include "present/key_rows.h"
#include "present/key_view.h"

// Where the value of the grid row came from; nullopt for a value the presentation makes up or
// when the key holds none.
std::optional<ByteSource> RowSource(const KeyMap& map, KeyRow row);

// {"path": P, "kind": K or null, "levels": [{"name", "size"}], "regions": [{"level", "offset",
// "length", "what"}], "rows": [[ID, CAPTION, VALUE, SOURCE or null]], "damaged": D or null}
std::string MapJson(const std::string& path, const KeyMap& map, const KeyView& view);

// One line per region, "LEVEL 0xOFFSET +LENGTH WHAT", then the rows with a value and its source.
std::string MapText(const std::string& path, const KeyMap& map, const KeyView& view);

// clavora-info --map on one path: the map, and the key presented as a salvage reading presents it
// into view for the rows. Returns the exit status: 0 for a sound key, 1 for a damaged, refused or
// unreadable file.
int WriteKeyMap(const std::string& path, bool json, KeyView& view, const PresentContext& context,
    std::FILE* out, std::FILE* err);
