// Loading wrapped tree files with the reason of a refusal: the key loader tells the user which
// layer or check turned a file down, and where.
#pragma once

#include <cstdint>

#include "datatree/datatree.h"

struct DT_LoadError {
    char reason[256];  // empty after a success
};

// DT_LoadFile that also tells why it failed; error may be NULL.
int DT_LoadFileEx(const char* name, TreeNode** tree, DT_LoadError* error);

// DT_LoadFileEx on a file the caller opened through the file I/O table, read from its current
// position; the handle stays open. The key loader opens each key once for all its containers.
int DT_LoadOpenFile(intptr_t handle, TreeNode** tree, DT_LoadError* error);
