// JSON string literals for clavora-info's JSON Lines output. Output is always valid UTF-8: a byte
// sequence that is not UTF-8 (a file name in another encoding) is written as U+FFFD.
#pragma once

#include <string>
#include <string_view>

// text as a quoted JSON string, appended to out.
void AppendJsonString(std::string& out, std::string_view text);
