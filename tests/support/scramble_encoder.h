// Scrambles data for the scramble layer. The keystream depends on how the reader splits its
// reads: after a read of odd length the next read starts on the high byte of an unstepped
// register. chunks lists the sizes of the reads in order; the bytes after the listed chunks
// are one continuous read.
#pragma once

#include <cstdint>
#include <vector>

#include "support/byte_order.h"

Bytes Scramble(const Bytes& data, const std::vector<uint32_t>& chunks = {});
