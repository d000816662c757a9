// Builds wrapped tree files from a description: the "ZNsw" prefix with its label, then one
// level per layer, outermost first, each starting with its layer header and parameters, and at
// the innermost level a header that ends the chain followed by the tree stream.
//
//   Bytes file = WriteWrappedFile(Wrapped({WrapLz(), WrapChecked(1024), WrapScramble()}), stream);
//
// Scrambled levels follow the reads the loader will make on them (see Scramble); the label is
// padded to make the file's length even, so that the tree reader's work buffer is even too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_order.h"

struct WrapLayer {
    uint16_t id = 0;
    uint32_t parameter = 0;  // LZ window W or checked-block capacity C
    uint16_t reserved = 0;
    uint32_t blockSize = 0;  // checked blocks: data bytes per block (0: the capacity)
    bool closing = true;     // LZ: end token; checked: a block of length 0 at the end
};

inline WrapLayer WrapLz(uint32_t window = 8192) { return {.id = 1, .parameter = window}; }
inline WrapLayer WrapChecked(uint32_t capacity = 1024, uint32_t blockSize = 0)
{
    return {.id = 2, .parameter = capacity, .blockSize = blockSize};
}
inline WrapLayer WrapScramble() { return {.id = 4}; }

struct WrappedFile {
    std::string label;
    uint16_t innerId = 0;           // 0 or 3: the header that ends the chain
    std::vector<WrapLayer> layers;  // outermost first
    bool evenLength = true;
};

inline WrappedFile Wrapped(std::vector<WrapLayer> layers, uint16_t innerId = 0,
    std::string label = "", bool evenLength = true)
{
    return WrappedFile{std::move(label), innerId, std::move(layers), evenLength};
}

Bytes WriteWrappedFile(const WrappedFile& description, const Bytes& treeStream);
// One level: "ZNsw", the id, the parameters of that id and the encoded rest.
void AppendLayerHeader(Bytes& out, uint16_t id);
// Writes bytes to a new file at path (for the loader tests).
void WriteFileBytes(const std::string& path, const Bytes& bytes);
