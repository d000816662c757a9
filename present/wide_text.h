// The 16-bit texts of "ZNKF" keys as the program shows them: converted from UTF-16 to UTF-8 (a
// Chinese customer name shows as written), with trailing white space removed.
#pragma once

#include <string>
#include <string_view>

// The empty text for an empty text; otherwise the UTF-8 form without trailing space, tab, line
// feed, vertical tab, form feed or carriage return.
std::string WideToNarrow(std::u16string_view text);
