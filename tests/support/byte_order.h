// Little- and big-endian numbers appended to or stored in a byte image, for the fixture writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void AppendLe16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendLe32(Bytes& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void StoreLe16(Bytes& out, size_t offset, uint16_t v)
{
    out.at(offset) = static_cast<uint8_t>(v);
    out.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(Bytes& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t LoadLe32(const Bytes& in, size_t offset)
{
    return in.at(offset) | in.at(offset + 1) << 8 | in.at(offset + 2) << 16 |
        static_cast<uint32_t>(in.at(offset + 3)) << 24;
}
inline void StoreBe16(Bytes& out, size_t offset, uint16_t v)
{
    out.at(offset) = static_cast<uint8_t>(v >> 8);
    out.at(offset + 1) = static_cast<uint8_t>(v);
}
inline void StoreBe32(Bytes& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(offset + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}
