// Parsing and lookup of profile (INI) text.
#include "platform/profile.h"

#include <QString>

namespace {

// Counts the six ASCII blanks only; the bytes of a multi-byte UTF-8 character are all 0x80 or
// above, so none of them is ever taken for a blank.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Both ends are stripped, so the '\r' of CRLF line ends goes with the other blanks; an all-blank
// text becomes empty.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names compare the way the Windows profile functions compare them: without regard to case, for
// every script that has case, not only for ASCII letters.
std::string Fold(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
        .toCaseFolded()
        .toStdString();
}

// Only one pair is taken off, and only when both ends hold the same quote: "'a\"" keeps its
// quotes, and a lone quote character (size 1) stays as it is.
std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// The first maxChars UTF-8 characters of text; a cut never splits a character.
std::string_view FirstChars(std::string_view text, size_t maxChars)
{
    // chars counts the characters seen so far; when the start of character number maxChars + 1
    // turns up, the text is cut just before it. For "aé b" with maxChars 2: 'a' makes 1, the lead
    // byte of é makes 2, its continuation byte is skipped, and ' ' finds chars == 2, so the result
    // is the first 3 bytes, "aé".
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && chars++ == maxChars)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace

Profile Profile::Parse(std::string_view text)
{
    // A UTF-8 byte order mark at the very start is skipped, so it does not become part of the
    // first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Profile profile;
    Section* current = nullptr;  // key lines before the first section belong to none
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line with no '\n' takes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The name runs to the last ']', so "[a]b]" gives "a]b"; anything after it is ignored.
            // close is at least 1 here because the line starts with '['.
            size_t close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;
            // A repeated section name adds a second section; Find only ever reaches the first.
            // current is set again after each push_back, so it never points into an old buffer.
            profile.sections_.push_back({Fold(Trim(line.substr(1, close - 1))), {}});
            current = &profile.sections_.back();
            continue;
        }
        if (current == nullptr)
            continue;
        // A line without '=' becomes a key with an empty value, and "=x" gives an empty key;
        // repeated keys are all kept, and Find returns the first.
        size_t equals = line.find('=');
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(equals + 1));
        current->entries.push_back({Fold(key), std::string(Unquote(value))});
    }
    return profile;
}

const std::string* Profile::Find(std::string_view section, std::string_view key) const
{
    std::string foldedSection = Fold(section);
    for (const Section& s : sections_) {
        if (s.foldedName != foldedSection)
            continue;
        std::string foldedKey = Fold(key);
        for (const Entry& e : s.entries)
            if (e.foldedKey == foldedKey)
                return &e.value;
        return nullptr;  // only the first section of a name is searched
    }
    return nullptr;
}

std::string Profile::GetString(std::string_view section, std::string_view key,
    std::string_view defaultValue, size_t maxChars) const
{
    const std::string* value = Find(section, key);
    // The default is trimmed but not unquoted; found values were already trimmed and unquoted by
    // Parse.
    return std::string(
        FirstChars(value != nullptr ? std::string_view(*value) : Trim(defaultValue), maxChars));
}

int32_t Profile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const
{
    const std::string* value = Find(section, key);
    // An empty value gives the default, while a value with no digits ("x") gives 0.
    if (value == nullptr || value->empty())
        return defaultValue;
    std::string_view digits = *value;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    uint32_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        // Reading stops at the first non-digit ("12ab" gives 12), and overflow wraps modulo 2^32:
        // "4294967297" gives 1.
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    // The sign is applied in unsigned arithmetic, so "-5" becomes 4294967291, which reads back as
    // -5 in 32 bits.
    return static_cast<int32_t>(negative ? 0u - number : number);
}
