// Writes checked-block layer data: blocks of a check word, a 16-bit length and the bytes. The
// check word is computed bit by bit here, independently of the library's table-driven CRC.
#pragma once

#include <cstdint>
#include <vector>

#include "support/byte_order.h"

// The CRC-32 register (reflected 0xEDB88320, preset 0xFFFFFFFF, no final inversion) over data.
uint32_t ReferenceCrcRegister(const uint8_t* data, size_t length);

// One block with its true check word.
void AppendCheckedBlock(Bytes& out, const Bytes& data);
// The data cut into blocks of blockSize bytes (the last one shorter), followed by a block of
// length 0 when closingBlock is set. The block lengths are returned through lengths.
Bytes EncodeCheckedBlocks(const Bytes& data, uint32_t blockSize, bool closingBlock = true,
    std::vector<uint32_t>* lengths = nullptr);
