// The 100-byte header, then 8-byte record headers each followed by its payload.
#include "support/znkf_writer.h"

#include <algorithm>
#include <cstring>

// The length of each UTF-8 sequence is chosen from its lead byte alone: under 0x80 one byte, under
// 0xE0 two, under 0xF0 three, otherwise four. "张" (U+5F20) gives 20 5F. Code points from 0x10000
// become surrogate pairs: U+1F600 minus 0x10000 is 0xF600, giving D83D then DE00.
Bytes Utf16LeBytes(std::string_view utf8)
{
    Bytes out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        for (int k = 1; k <= extra; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendLe16(out, static_cast<uint16_t>(0xD800 | cp >> 10));
            AppendLe16(out, static_cast<uint16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            AppendLe16(out, static_cast<uint16_t>(cp));
        }
    }
    return out;
}

// The header is "ZNKF" and 14 little-endian 32-bit fields (4 + 56 bytes), then the 40-byte request
// GUID, 100 bytes in all.
ZnkfWriter::ZnkfWriter(const ZnkfHeaderDescription& h)
{
    bytes_ = {'Z', 'N', 'K', 'F'};
    for (uint32_t v :
        {static_cast<uint32_t>(h.version), h.created, h.serial[0], h.serial[1], h.serial[2],
            h.applicationId, h.productId, h.licenceType, static_cast<uint32_t>(h.daysOfUse),
            h.expires, h.support, h.personal, h.category, h.parentNumber})
        AppendLe32(bytes_, v);
    // Shorter GUID texts are padded with zero bytes and longer ones cut at 40.
    Bytes guid(40, 0);
    std::memcpy(guid.data(), h.requestGuid.data(), std::min<size_t>(h.requestGuid.size(), 40));
    bytes_.insert(bytes_.end(), guid.begin(), guid.end());
}

// The 8-byte record header is flags, tag and length, all little-endian. The length is written as
// given and not checked against the payload, so malformed records can be built.
ZnkfWriter& ZnkfWriter::Record(uint16_t flags, uint16_t tag, uint32_t length, const Bytes& payload)
{
    AppendLe16(bytes_, flags);
    AppendLe16(bytes_, tag);
    AppendLe32(bytes_, length);
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
}

ZnkfWriter& ZnkfWriter::Text(uint16_t tag, std::string_view utf8)
{
    // The length is in UTF-16 bytes, not characters, so "张三" gives 4.
    Bytes text = Utf16LeBytes(utf8);
    return Record(0, tag, static_cast<uint32_t>(text.size()), text);
}

// The record has no payload; its length field carries the value.
ZnkfWriter& ZnkfWriter::Number(uint16_t tag, uint32_t value) { return Record(0, tag, value); }

// The 8-byte payload is the code, then the amount as its two's-complement 32 bits, so -1 gives FF
// FF FF FF.
ZnkfWriter& ZnkfWriter::Limit(uint32_t code, int32_t amount)
{
    Bytes entry;
    AppendLe32(entry, code);
    AppendLe32(entry, static_cast<uint32_t>(amount));
    return Record(0, ZNKF_LIMIT, 8, entry);
}

// An end record has tag 0xFFFF, length 0 and no payload.
ZnkfWriter& ZnkfWriter::End() { return Record(0, ZNKF_END, 0); }
