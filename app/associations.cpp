// The desktop entry, the MIME package and the tools that register them.
#include "app/associations.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/mime_package.h"
#include "platform/desktop_tools.h"
#include "platform/replace_file.h"

namespace {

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
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=ZN Clavora\n"
                       "Comment=Show Tavrix licence key files\n"
                       "Exec=") +
        ExecArgument(executable) +
        " %f\n"
        "MimeType=" +
        KEY_FILE_TYPE + ";" + PALM_KEY_FILE_TYPE +
        ";\n"
        "Terminal=false\n"
        "Categories=Utility;\n";
}

std::string MimePackageText() { return MIME_PACKAGE_TEXT; }

bool WriteFileAssociations(const std::string& executable)
{
    const std::string data = DataFolder();
    const std::string applications = data + "/applications";
    const std::string mime = data + "/mime";
    bool changed =
        WriteIfDifferent(applications + "/" + DESKTOP_ENTRY_NAME, DesktopEntryText(executable));
    changed =
        WriteIfDifferent(mime + "/packages/" + MIME_PACKAGE_NAME, MimePackageText()) || changed;
    if (!changed)
        return false;
    RunDesktopTool("update-mime-database", {mime});
    RunDesktopTool("update-desktop-database", {applications});
    RunDesktopTool("xdg-mime", {"default", DESKTOP_ENTRY_NAME, KEY_FILE_TYPE, PALM_KEY_FILE_TYPE});
    return true;
}
