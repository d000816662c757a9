// Taking the key path from the command line.
#include "app/command_line.h"

#include <filesystem>

// Joins argv[1] onward with single blanks, e.g. {"prog", "My", "Key.key"} gives "My Key.key"; with
// argc of 1 or less the text is empty.
std::string CommandLineText(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

std::string FirstInstancePath(std::string_view commandLine)
{
    // Every leading and trailing double quote is dropped, e.g. "\"\"a b\"" gives "a b"; a text of
    // only quotes gives an empty path.
    const size_t first = commandLine.find_first_not_of('"');
    if (first == std::string_view::npos)
        return {};
    return std::string(commandLine.substr(first, commandLine.find_last_not_of('"') - first + 1));
}

std::string HandOverPath(std::string_view commandLine)
{
    // Only one quote is taken from each end, and the closing one only after an opening one.
    if (!commandLine.empty() && commandLine.front() == '"') {
        commandLine.remove_prefix(1);
        if (!commandLine.empty() && commandLine.back() == '"')
            commandLine.remove_suffix(1);
    }
    if (commandLine.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(commandLine, error);
    // When the path cannot be made absolute, it is handed over as written.
    return error ? std::string(commandLine) : absolute.string();
}
