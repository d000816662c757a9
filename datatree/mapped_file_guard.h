// Copies between a mapped view and a caller's buffer that survive the view going away: when the
// file is cut short under the mapping (or its medium fails), touching the lost pages raises
// SIGBUS, and the copy reports FE_DEVICE instead of the process ending.
#pragma once

#include <cstddef>

// Returns FE_OK, or FE_DEVICE when the memory system faulted during the copy.
int MappedFile_GuardedCopy(void* destination, const void* source, size_t count);
