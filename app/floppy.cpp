// The floppy folder, its probe and the copy onto it.
#include "app/floppy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/settings.h"
#include "platform/replace_file.h"
#include "platform/wildcard_files.h"

namespace {

std::string WithoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool IsFolder(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path made absolute, with links and ".." resolved as far as it exists.
std::filesystem::path Resolved(const std::string& path)
{
    std::error_code error;
    std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::path(path).lexically_normal() : resolved;
}

}  // namespace

std::string FloppyFolder()
{
    std::string folder = SettingsFile::Load().GetText("FloppyFolder");
    if (folder.empty()) {
        const char* variable = std::getenv("CLAVORA_FLOPPY");
        folder = variable != nullptr && variable[0] != '\0' ? variable : "/media/floppy";
    }
    return WithoutTrailingSlash(folder);
}

int ProbeFloppy(std::string& path)
{
    const std::string folder = FloppyFolder();
    int count = 0;
    for (const std::string& name : MatchingNames(folder, "*.key")) {
        const std::string candidate = folder + "/" + name;
        if (IsFolder(candidate))
            continue;
        if (count++ == 0)
            path = candidate;
    }
    return count;
}

bool IsOnFloppy(const std::string& path)
{
    if (path.empty())
        return false;
    const std::filesystem::path folder = Resolved(FloppyFolder());
    const std::filesystem::path key = Resolved(path);
    // Inside means below the folder: the folder's parts are a proper prefix of the key's.
    auto [folderEnd, keyAt] = std::mismatch(folder.begin(), folder.end(), key.begin(), key.end());
    return folderEnd == folder.end() && keyAt != key.end();
}

std::string CopyFileToFloppy(const std::string& source, const std::string& name)
{
    // The name comes from the key path text; anything that would leave the floppy folder is no
    // file name.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return SystemMessage(EINVAL);
    const int error = CopyFileReplacing(source, FloppyFolder() + "/" + name, 0644);
    return error == 0 ? std::string() : SystemMessage(error);
}
