// FontPool: one stored copy of each distinct font description the cells of a grid use. Cells
// point at the copies; the pool lives as long as the grid, so the pointers never dangle.
#pragma once

#include "platform/log_font.h"

#include <unordered_set>

class FontPool {
public:
    const LogFont* Intern(const LogFont& font);

private:
    struct Hash {
        size_t operator()(const LogFont& font) const;
    };
    std::unordered_set<LogFont, Hash> fonts_;  // node-based: addresses stay put as it grows
};
