// The profile reader: INI text read with the rules of the Windows profile functions, for the card
// template. Section and key names compare case-insensitively; the first section of a name and the
// first key of a name in it are the ones that count; values lose surrounding blanks and one pair
// of matching surrounding quotes; a missing section or key gives the caller's default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Profile {
public:
    // Reads UTF-8 INI text. Lines: "[section]", "key=value", comments starting with ";".
    static Profile Parse(std::string_view text);

    // The value, or defaultValue when the section or key is missing; cut to maxChars characters
    // (a Windows buffer of n characters holds n - 1 of them and the terminator).
    std::string GetString(std::string_view section, std::string_view key,
        std::string_view defaultValue, size_t maxChars) const;

    // The value read as an optional sign and the decimal digits that follow it (0 when there are
    // none; wrapping like a 32-bit register); defaultValue when the key is missing or empty.
    int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const;

private:
    struct Entry {
        std::string foldedKey;
        std::string value;
    };
    struct Section {
        std::string foldedName;
        std::vector<Entry> entries;
    };

    const std::string* Find(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
};
