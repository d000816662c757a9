// Program paths on a POSIX system.
#include "platform/app_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// One file name, looked for in each candidate folder.
constexpr const char* kCardTemplateName = "Clavora.cdl";

// An empty folder becomes "/", so with HOME unset ConfigFolder gives "/.config/clavora/".
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info { };
    // stat follows symbolic links, so a link to a regular file counts and a folder does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string ExecutablePath()
{
    std::string path(4096, '\0');
    // readlink writes no terminating zero, so the returned length sets the string's size.
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return {};
    path.resize(static_cast<size_t>(length));
    return path;
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    // "/usr/bin/app" gives "/usr/bin/"; when the path cannot be read, the current folder "./".
    return path.empty() ? "./" : path.substr(0, path.rfind('/') + 1);
}

std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored and the HOME fallback is used.
    if (config != nullptr && *config == '/')
        return WithSlash(config) + "clavora/";
    const char* home = std::getenv("HOME");
    return WithSlash(home != nullptr ? home : "") + ".config/clavora/";
}

std::vector<std::string> CardTemplateCandidates()
{
    return {ExecutableFolder() + kCardTemplateName, ConfigFolder() + kCardTemplateName};
}

std::optional<std::string> FindCardTemplate()
{
    for (const std::string& candidate : CardTemplateCandidates())
        if (IsRegularFile(candidate))
            return candidate;
    return std::nullopt;
}
