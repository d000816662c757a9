// 32-bit numbers formatted as the Windows wsprintfA family formats them, the way key values were
// always shown: conversions %d and %i (signed), %u, %x and %X (hexadecimal), %% for a percent sign;
// flags "-" (left-align) and "0" (zero-pad); a width. Values longer than the width print in full.
// Any other character after % prints as itself, as wsprintfA does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The format with its conversions replaced by args in order; a conversion beyond the last
// argument prints nothing.
std::string FormatNumbers(std::string_view format, std::initializer_list<uint32_t> args);

// "%d": a 32-bit value read as signed.
std::string SignedText(uint32_t value);

// An id twice, as "%d (%06Xh)" or "%d (%04Xh)" give it: 1000 (0003E8h). The empty text for 0,
// which stands for "no id".
std::string IdText(uint32_t id, const char* format);

// A day, month and year as "%d.%m.%Y" prints them: 05.03.2004.
std::string FormatDottedDate(int day, int month, int year);
