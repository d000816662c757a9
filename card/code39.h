// Code 39 symbology: the bar and space patterns of the card's serial-number barcode.
//
// A pattern is a text of element widths: '0' a narrow element, '2' a wide one. Elements
// alternate bar, space, bar, ..., starting with a bar; each symbol is nine elements (three wide)
// followed by one narrow space, the gap between symbols.
#pragma once

#include <string>
#include <string_view>

namespace card {

// Pattern of one character with its trailing gap, or the empty text when Code 39 has no symbol
// for it (lower-case letters, other punctuation, bytes above 127: they are skipped, not mapped).
std::string_view Code39SymbolPattern(char c);

// The whole barcode of a text: start symbol '*', the symbols of the text's encodable characters
// in order, and the stop symbol '*' without a gap after it. No check character.
std::string Code39Pattern(std::string_view text);

// Width of a pattern in narrow modules: '0' counts 1, '2' counts 3.
int PatternWidth(std::string_view pattern);

}  // namespace card
