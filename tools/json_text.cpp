// JSON string escaping with UTF-8 validation.
#include "tools/json_text.h"

namespace {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when there is none.
size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0x80        ? 1
        : lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                       : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    unsigned char second = length > 1 ? byte(i + 1) : 0;
    if (lead == 0xE0 && second < 0xA0)
        return 0;  // overlong
    if (lead == 0xED && second > 0x9F)
        return 0;  // surrogate
    if (lead == 0xF0 && second < 0x90)
        return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F)
        return 0;  // beyond U+10FFFF
    return length;
}

// ASCII that stands in a JSON string as it is.
bool IsPlain(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size();) {
        // Most of a text needs no escape: such a stretch, plain ASCII and well-formed UTF-8, is
        // appended whole.
        size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            const size_t length = IsPlain(c) ? 1 : c >= 0x80 ? Utf8SequenceLength(text, plain) : 0;
            if (length == 0)
                break;
            plain += length;
        }
        if (plain > i) {
            out.append(text.data() + i, plain - i);
            i = plain;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {  // the other control characters: what is left after a plain stretch
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        i += length;
    }
    out += '"';
}
