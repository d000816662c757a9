// Building and turning the folder list.
#include "app/folder_list.h"

#include <strings.h>

#include "datatree/file_io.h"
#include "platform/wildcard_files.h"

namespace {

// The directory and a name joined as the folder list writes full names; an empty directory is
// the current folder and adds nothing.
std::string Joined(const std::string& directory, const std::string& name)
{
    if (directory.empty() || directory.back() == '/' || directory.back() == '\\')
        return directory + name;
    return directory + "/" + name;
}

}  // namespace

void FolderList::Build(const std::string& path)
{
    entries_.clear();
    // Room for the whole path: a directory never fails for being long.
    std::string directory(path.size() + 2, '\0');
    if (Path_GetDirectory(path.c_str(), directory.data(), directory.size()) != FE_OK)
        directory[0] = '\0';
    directory.resize(directory.find('\0'));

    const char* extension = Path_FindExtension(path.c_str(), 0);
    const std::string pattern = std::string("*") + (extension != nullptr ? extension : ".*");
    for (const std::string& name : MatchingNames(directory, pattern)) {
        std::string full = Joined(directory, name);
        // The same file written in another case counts as the path itself.
        if (strcasecmp(full.c_str(), path.c_str()) != 0)
            entries_.push_back(std::move(full));
    }
    entries_.push_back(path);
}

std::optional<std::string> FolderList::Next()
{
    if (!CanStep())
        return std::nullopt;
    std::string shown = entries_.front();
    entries_.erase(entries_.begin());
    entries_.push_back(shown);
    return shown;
}

std::optional<std::string> FolderList::Previous()
{
    if (!CanStep())
        return std::nullopt;
    std::string shown = entries_[entries_.size() - 2];
    entries_.insert(entries_.begin(), entries_.back());
    entries_.pop_back();
    return shown;
}
