// Text conversion into the program's one 8-bit form, UTF-8.
//
// Key files and card templates were written on systems whose 8-bit code page was 936 (GBK);
// their wide texts are UTF-16 little-endian. Everything inside the program is UTF-8, so every
// text read from such a file passes through here once. Conversions never fail: a byte sequence
// that is not valid in the source form becomes U+FFFD and the conversion goes on after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page 936 bytes to UTF-8; ASCII passes through unchanged. Converts the whole view,
// embedded zero bytes included.
std::string Cp936ToUtf8(std::string_view text);

// UTF-16 code units (machine order) to UTF-8. Converts the whole view; an unpaired surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-16LE bytes as stored in a file field: the text ends at the first zero code unit or after
// byteCount bytes, whichever comes first; an odd last byte is ignored.
std::string Utf16LeToUtf8(const void* bytes, size_t byteCount);

// True when text is well-formed UTF-8 (the card template may be either UTF-8 or code page 936).
bool IsValidUtf8(std::string_view text);
