// JSON string arrays both ways. The writer is the inspector's string writer; the reader takes
// exactly what JSON allows in strings, surrogate pairs included.
#include "archive/json_array.h"

#include "tools/json_text.h"

namespace {

// Encodes one code point as UTF-8 in one to four bytes, with the lead byte's high bits giving the
// length. For example, U+00E9 becomes 0xC3 0xA9, that is 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F). The
// reader only passes values up to 0x10FFFF, since surrogates are either combined or refused first.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads from a view, moving at_ forward. Any departure from the expected form returns nullopt, and
// nothing but whitespace may follow the closing bracket.
class JsonReader {
public:
    explicit JsonReader(std::string_view json) : json_(json) { }

    // "[]" gives an empty vector, not nullopt. A trailing comma, as in ["a",], fails because Text
    // then finds no opening quote.
    std::optional<std::vector<std::string>> TextArray()
    {
        std::vector<std::string> texts;
        SkipSpace();
        if (!Take('['))
            return std::nullopt;
        SkipSpace();
        if (Take(']'))
            return End() ? std::optional(std::move(texts)) : std::nullopt;
        for (;;) {
            SkipSpace();
            std::optional<std::string> text = Text();
            if (!text)
                return std::nullopt;
            texts.push_back(std::move(*text));
            SkipSpace();
            if (Take(']'))
                return End() ? std::optional(std::move(texts)) : std::nullopt;
            if (!Take(','))
                return std::nullopt;
        }
    }

private:
    // Moves past the character only when it matches, so a failed check leaves at_ in place for the
    // next alternative.
    bool Take(char c)
    {
        if (at_ < json_.size() && json_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Skips only the four whitespace characters JSON allows; any other byte ends the skip.
    void SkipSpace()
    {
        while (at_ < json_.size() &&
            (json_[at_] == ' ' || json_[at_] == '\t' || json_[at_] == '\n' || json_[at_] == '\r'))
            ++at_;
    }
    bool End()
    {
        SkipSpace();
        return at_ == json_.size();
    }
    // Reads exactly four hex digits of either case, so "00e9" gives 0xE9. Fewer than four
    // characters left, or a non-hex digit, fails. at_ may then have moved, but the whole parse
    // fails with it.
    std::optional<uint32_t> Hex4()
    {
        if (at_ + 4 > json_.size())
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = json_[at_++];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        return value;
    }
    std::optional<std::string> Text()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string text;
        while (at_ < json_.size()) {
            // A stretch with nothing to unescape is taken whole.
            size_t plain = at_;
            // The stretch stops at a quote, a backslash or a byte below 0x20. Bytes from 0x80 up
            // pass as they are, so UTF-8 in the input is copied byte for byte.
            while (plain < json_.size() && json_[plain] != '"' && json_[plain] != '\\' &&
                static_cast<unsigned char>(json_[plain]) >= 0x20)
                ++plain;
            text.append(json_.data() + at_, plain - at_);
            at_ = plain;
            // Reaching the end without a closing quote leaves the loop, and the string fails.
            if (at_ == json_.size())
                break;
            const char c = json_[at_++];
            if (c == '"')
                return text;
            // The only other byte that can stop a plain stretch is one below 0x20, which JSON
            // forbids unescaped.
            if (c != '\\')
                return std::nullopt;  // a control character
            if (at_ == json_.size())
                return std::nullopt;
            const char escaped = json_[at_++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                text += escaped;
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u': {
                std::optional<uint32_t> code = Hex4();
                if (!code)
                    return std::nullopt;
                if (*code >= 0xD800 && *code <= 0xDBFF) {
                    if (!Take('\\') || !Take('u'))
                        return std::nullopt;
                    std::optional<uint32_t> low = Hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return std::nullopt;
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
                    // A low surrogate with no high one before it is refused.
                    return std::nullopt;
                }
                AppendUtf8(text, *code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view json_;
    size_t at_ = 0;
};

}  // namespace

// Elements are separated by ", " and written by AppendJsonString, which appends to the end of out.
// An empty vector gives "[]".
void AppendJsonTextArray(std::string& out, const std::vector<std::string>& texts)
{
    out += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendJsonString(out, texts[i]);
    }
    out += ']';
}

std::string JsonTextArray(const std::vector<std::string>& texts)
{
    std::string out;
    AppendJsonTextArray(out, texts);
    return out;
}

// Each call parses the whole view from its start with a fresh reader.
std::optional<std::vector<std::string>> ParseJsonTextArray(std::string_view json)
{
    return JsonReader(json).TextArray();
}
