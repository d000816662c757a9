// The settings file, read through the profile reader and edited line by line.
#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/app_paths.h"
#include "platform/private_folder.h"
#include "platform/profile.h"
#include "platform/replace_file.h"

namespace {

// The longest value GetText asks the profile reader for.
constexpr size_t kMaxValueChars = 4095;

std::string_view Trimmed(std::string_view text)
{
    // Only spaces, tabs and carriage returns count as blanks, so a line from a CRLF file loses its
    // CR; an all-blank line trims to empty.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    // Giving both ranges makes std::equal compare lengths as well, so "Wnd" never matches
    // "WndMaximized"; the unsigned char cast keeps tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
            std::tolower(static_cast<unsigned char>(y));
    });
}

// The section a line opens, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    line = Trimmed(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // The last ']' closes the name and anything after it is ignored: "[ Main ]" yields "Main".
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trimmed(line.substr(1, close - 1));
}

bool IsKeyLine(std::string_view line, std::string_view name)
{
    line = Trimmed(line);
    if (line.empty() || line.front() == ';')
        return false;
    // A line without '=' is compared whole, because find gives npos and substr then takes the
    // entire line.
    return SameName(Trimmed(line.substr(0, line.find('='))), name);
}

}  // namespace

std::string SettingsFilePath() { return ConfigFolder() + "settings.ini"; }

SettingsFile SettingsFile::Load()
{
    std::ifstream file(SettingsFilePath(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return FromText(text.str());
}

SettingsFile SettingsFile::FromText(std::string_view text)
{
    SettingsFile settings;
    while (!text.empty()) {
        // A final newline adds no empty line, since the loop stops once text is empty: "a\nb\n"
        // gives two lines, and Text writes "a\nb\n" back.
        const size_t end = text.find('\n');
        settings.lines_.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return settings;
}

std::string SettingsFile::GetText(std::string_view name) const
{
    // Every get parses the whole text again; a missing name gives "" here and 0 from GetInt.
    return Profile::Parse(Text()).GetString(SETTINGS_KEY, name, "", kMaxValueChars);
}

int32_t SettingsFile::GetInt(std::string_view name) const
{
    return Profile::Parse(Text()).GetInt(SETTINGS_KEY, name, 0);
}

void SettingsFile::SetText(std::string_view name, std::string_view value)
{
    std::string line = std::string(name) + "=" + std::string(value);
    // The first section of the name and the first line of the key in it are the ones that the
    // reader takes, so those are the ones changed.
    auto section = std::find_if(lines_.begin(), lines_.end(), [](const std::string& l) {
        const auto opened = SectionOf(l);
        return opened && SameName(*opened, SETTINGS_KEY);
    });
    if (section == lines_.end()) {
        // A blank line parts the new section from a last line that has text.
        if (!lines_.empty() && !Trimmed(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back(std::string("[") + SETTINGS_KEY + "]");
        lines_.push_back(std::move(line));
        return;
    }
    // The section runs up to the next line that opens any section, or to the end of the file.
    auto end = std::find_if(
        section + 1, lines_.end(), [](const std::string& l) { return SectionOf(l).has_value(); });
    auto key =
        std::find_if(section + 1, end, [name](const std::string& l) { return IsKeyLine(l, name); });
    if (key != end) {
        *key = std::move(line);
        return;
    }
    // After the section's last entry, not after the blank lines that part it from the next one.
    while (end != section + 1 && Trimmed(*(end - 1)).empty())
        --end;
    lines_.insert(end, std::move(line));
}

void SettingsFile::SetInt(std::string_view name, int32_t value)
{
    SetText(name, std::to_string(value));
}

std::string SettingsFile::Text() const
{
    std::string text;
    // Every line gets a newline, so a file that had no final newline gains one when saved.
    for (const std::string& line : lines_)
        text += line + "\n";
    return text;
}

int SettingsFile::Save() const
{
    // The config folder is made private before anything is written; its nonzero error is returned
    // and nothing is written.
    if (const int error = MakePrivateFolder(ConfigFolder()))
        return error;
    return WriteFileReplacing(SettingsFilePath(), Text(), 0600);
}
