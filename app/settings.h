// The settings file: what the program keeps between runs (the window placement) and what the user
// may set by hand (the floppy folder), as named values in the section SETTINGS_KEY of
// $XDG_CONFIG_HOME/clavora/settings.ini. It takes the place of the registry key of the Windows
// program. Reading follows the profile reader's rules; writing changes only the values written and
// keeps every other line of the file, so that hand-made entries survive a placement save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* SETTINGS_KEY = "Clavora";

// $XDG_CONFIG_HOME/clavora/settings.ini.
std::string SettingsFilePath();

class SettingsFile {
public:
    // The file as it is now; a missing or unreadable file reads as empty (defaults apply).
    static SettingsFile Load();
    static SettingsFile FromText(std::string_view text);

    // The value of name in section SETTINGS_KEY; empty when missing.
    std::string GetText(std::string_view name) const;
    // The value read as a signed 32-bit integer; 0 when missing or not a number.
    int32_t GetInt(std::string_view name) const;

    void SetText(std::string_view name, std::string_view value);
    void SetInt(std::string_view name, int32_t value);

    std::string Text() const;
    // Writes the file (its folder made private to the user); 0 or the errno value of the failure.
    int Save() const;

private:
    std::vector<std::string> lines_;
};
