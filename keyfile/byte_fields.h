// Numbers read from the byte images of key file headers and records: little-endian in every
// container but the Palm record, whose numbers are big-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A text field of fixed width: up to its first zero byte, or the whole field when it has none.
inline std::string FieldText(const uint8_t* field, size_t width)
{
    const void* zero = std::memchr(field, 0, width);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : width;
    return std::string(reinterpret_cast<const char*>(field), length);
}
