// JSON string literals for clavora-info's JSON Lines output. Output is always valid UTF-8: a byte
// sequence that is not UTF-8 (a file name in another encoding) is written as U+FFFD.
#pragma once

#include <string>
#include <string_view>

// text as a quoted JSON string, appended to out.
void AppendJsonString(std::string& out, std::string_view text);

// The two sides of a comparison as JSON members, `"a": <a>, "b": <b>`, each written by write.
template <class Side, class Write>
void AppendJsonSides(std::string& out, const Side& a, const Side& b, Write write)
{
    out += "\"a\": ";
    write(out, a);
    out += ", \"b\": ";
    write(out, b);
}
