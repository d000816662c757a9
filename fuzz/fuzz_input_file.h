// The fuzz input as a file on disk, for the readers that take a path. One file per process,
// rewritten for every input and removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the bytes to the process's input file and returns its path (valid until the next call).
const char* WriteInputFile(const uint8_t* data, size_t size);
