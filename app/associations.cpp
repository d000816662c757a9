// The desktop entry, the MIME package and the icon of the user's registration, the installed
// registration that makes them unnecessary, and the tools that register them.
#include "app/associations.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/installed_files.h"
#include "app/registration_place.h"
#include "platform/desktop_tools.h"
#include "platform/replace_file.h"

namespace {

constexpr std::string_view kExecKey = "Exec=";

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the file unless it already holds exactly text; true when it was written.
bool WriteIfDifferent(const std::string& path, const std::string& text)
{
    if (ReadWhole(path) == text)
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return WriteFileReplacing(path, text, 0644) == 0;
}

// Removes the file when it holds text; true when it was removed.
bool RemoveIfEqual(const std::string& path, const std::string& text)
{
    return std::filesystem::exists(path) && ReadWhole(path) == text && ::unlink(path.c_str()) == 0;
}

std::vector<std::string> SplitPathList(const char* list, const char* fallback)
{
    const std::string text = list != nullptr && list[0] != '\0' ? list : fallback;
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');)
        if (!part.empty() && part[0] == '/')
            parts.push_back(part);
    return parts;
}

// The value of the entry's Exec line, as written in the file; empty when there is none.
std::string ExecValue(const std::string& entry)
{
    size_t line = entry.rfind(std::string("\n") + std::string(kExecKey));
    if (line == std::string::npos)
        return {};
    line += 1 + kExecKey.size();
    return entry.substr(line, entry.find('\n', line) - line);
}

// The program of an Exec value: the string escapes of a desktop entry undone, then its first
// argument, which may be quoted (a backslash then takes the next character as it is).
std::string ExecProgram(std::string_view value)
{
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::string program;
    if (!unescaped.empty() && unescaped[0] == '"') {
        for (size_t i = 1; i < unescaped.size() && unescaped[i] != '"'; ++i) {
            if (unescaped[i] == '\\' && i + 1 < unescaped.size())
                ++i;
            program += unescaped[i];
        }
        return program;
    }
    return unescaped.substr(0, unescaped.find(' '));
}

// Whether program, as the desktop would start it, is executable.
bool StartsExecutable(const std::string& program, const std::string& executable)
{
    if (program.empty())
        return false;
    std::error_code error;
    if (program.find('/') != std::string::npos)
        return std::filesystem::equivalent(program, executable, error);
    // A bare name is the first match in $PATH, as the desktop's launcher looks it up.
    for (const std::string& folder :
        SplitPathList(std::getenv("PATH"), "/usr/local/bin:/usr/bin:/bin")) {
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return std::filesystem::equivalent(candidate, executable, error);
    }
    return false;
}

// Our desktop entry as a viewer wrote it for its own program, with or without the icon line
// (older versions wrote none).
bool IsViewerWrittenEntry(const std::string& text)
{
    if (text.empty())
        return false;
    const std::string written = DesktopEntryText(ExecProgram(ExecValue(text)));
    if (text == written)
        return true;
    const std::string iconLine = "Icon=clavora\n";
    std::string withoutIcon = written;
    if (const size_t icon = withoutIcon.find(iconLine); icon != std::string::npos)
        withoutIcon.erase(icon, iconLine.size());
    return text == withoutIcon;
}

struct UserFiles {
    std::string applications, mime, entry, package, icon;
};

UserFiles UserFilePaths()
{
    const std::string data = DataFolder();
    UserFiles files;
    files.applications = data + "/applications";
    files.mime = data + "/mime";
    files.entry = files.applications + "/" + DESKTOP_ENTRY_NAME;
    files.package = files.mime + "/packages/" + MIME_PACKAGE_NAME;
    files.icon = data + "/icons/hicolor/scalable/apps/" + ICON_FILE_NAME;
    return files;
}

// The user's copies of ours hide the installed registration: they go, and the desktop's
// databases of the user's folders follow.
void RemoveUserCopies()
{
    const UserFiles files = UserFilePaths();
    const bool entryGone =
        IsViewerWrittenEntry(ReadWhole(files.entry)) && ::unlink(files.entry.c_str()) == 0;
    const bool packageGone = RemoveIfEqual(files.package, MimePackageText());
    RemoveIfEqual(files.icon, ICON_SVG_TEXT);
    if (packageGone)
        RunDesktopTool("update-mime-database", {files.mime});
    if (entryGone)
        RunDesktopTool("update-desktop-database", {files.applications});
}

}  // namespace

std::string DataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

std::string ExecArgument(std::string_view executable)
{
    // Inside a quoted Exec argument, '"', '`', '$' and '\' take a backslash; '%' is doubled as
    // every literal percent sign of an Exec line is.
    std::string quoted = "\"";
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The line is then a string value of the desktop entry, whose own escapes apply on top.
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\t')
            value += "\\t";
        else if (c == '\r')
            value += "\\r";
        else
            value += c;
    }
    return value;
}

std::string DesktopEntryText(std::string_view executable)
{
    // The installed line's program is replaced; its arguments (the field code) stay.
    std::string entry = DESKTOP_ENTRY_TEXT;
    const std::string value = ExecValue(entry);
    const size_t start = entry.find(std::string(kExecKey) + value) + kExecKey.size();
    const size_t arguments = value.find(' ');
    entry.replace(
        start, arguments == std::string::npos ? value.size() : arguments, ExecArgument(executable));
    return entry;
}

std::string MimePackageText() { return MIME_PACKAGE_TEXT; }

std::optional<std::string> InstalledRegistrationFolder(const std::string& executable)
{
    for (const std::string& folder :
        SplitPathList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
        const std::string entry = ReadWhole(folder + "/applications/" + DESKTOP_ENTRY_NAME);
        if (entry.empty())
            continue;
        // The first folder holding the entry is the one the desktop uses.
        if (entry == DESKTOP_ENTRY_TEXT &&
            StartsExecutable(ExecProgram(ExecValue(entry)), executable) &&
            ReadWhole(folder + "/mime/packages/" + MIME_PACKAGE_NAME) == MimePackageText())
            return folder;
        return std::nullopt;
    }
    return std::nullopt;
}

bool WriteFileAssociations(const std::string& executable)
{
    const UserFiles files = UserFilePaths();
    bool changed = WriteIfDifferent(files.entry, DesktopEntryText(executable));
    changed = WriteIfDifferent(files.package, MimePackageText()) || changed;
    changed = WriteIfDifferent(files.icon, ICON_SVG_TEXT) || changed;
    if (!changed)
        return false;
    RunDesktopTool("update-mime-database", {files.mime});
    RunDesktopTool("update-desktop-database", {files.applications});
    RunDesktopTool("xdg-mime", {"default", DESKTOP_ENTRY_NAME, KEY_FILE_TYPE, PALM_KEY_FILE_TYPE});
    return true;
}

Registration RegisterFileAssociations(const std::string& executable)
{
    if (UnsafeRegistrationPlace(executable))
        return Registration::UnsafePlace;
    if (InstalledRegistrationFolder(executable)) {
        RemoveUserCopies();
        return Registration::Installed;
    }
    return WriteFileAssociations(executable) ? Registration::UserWritten
                                             : Registration::UserUnchanged;
}
