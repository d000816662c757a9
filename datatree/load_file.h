// Loading wrapped tree files with the reason of a refusal: the key loader tells the user which
// layer or check turned a file down, and where.
#pragma once

#include <cstdint>

#include "datatree/datatree.h"

struct DT_LoadError {
    char reason[256];  // empty after a success
    // Where the failure lies, when it has a place: in the file, or in the decoded level the
    // reason names (the tree stream's own offsets for a reason starting "tree stream: ").
    int offsetKnown;
    unsigned long long offset;
};

// DT_LoadFile that also tells why it failed; error may be NULL.
int DT_LoadFileEx(const char* name, TreeNode** tree, DT_LoadError* error);

// DT_LoadFileEx on a file the caller opened through the file I/O table, read from its current
// position; the handle stays open. The key loader opens each key once for all its containers.
int DT_LoadOpenFile(intptr_t handle, TreeNode** tree, DT_LoadError* error);

// The reading of a damaged wrapped file, carried as far as the data allows, from the open file's
// current position: the first layer that fails ends its data there, and the tree stream keeps
// every node and property read completely before the point where it fails (a value read only in
// part is dropped with its property, a node whose own value is cut off with the node). Nothing is
// repaired. *tree (which must be NULL) receives what was read, NULL when not even the root record
// was. Returns 1 when the file loaded whole, else 0 with error saying where the reading stopped.
int DT_SalvageOpenFile(intptr_t handle, TreeNode** tree, DT_LoadError* error);
