// Loading wrapped tree files with the reason of a refusal: the key loader tells the user which
// layer or check turned a file down, and where.
#pragma once

#include "datatree/datatree.h"

struct DT_LoadError {
    char reason[256];  // empty after a success
};

// DT_LoadFile that also tells why it failed; error may be NULL.
int DT_LoadFileEx(const char* name, TreeNode** tree, DT_LoadError* error);
