// Checked-block fixtures with a bit-by-bit reference CRC.
#include "support/checked_block_encoder.h"

#include <algorithm>

uint32_t ReferenceCrcRegister(const uint8_t* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

void AppendCheckedBlock(Bytes& out, const Bytes& data)
{
    AppendLe32(out, ReferenceCrcRegister(data.data(), data.size()));
    AppendLe16(out, static_cast<uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

Bytes EncodeCheckedBlocks(
    const Bytes& data, uint32_t blockSize, bool closingBlock, std::vector<uint32_t>* lengths)
{
    Bytes out;
    for (size_t at = 0; at < data.size(); at += blockSize) {
        const size_t length = std::min<size_t>(blockSize, data.size() - at);
        AppendCheckedBlock(out, Bytes(data.begin() + at, data.begin() + at + length));
        if (lengths)
            lengths->push_back(static_cast<uint32_t>(length));
    }
    if (closingBlock)
        AppendCheckedBlock(out, {});
    return out;
}
