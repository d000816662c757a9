// A folder's entries are read once; stat is asked only for the files taken (and for entries whose
// type the file system does not tell), so that listing costs about one system call per key file.
#include "archive/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string ChildPath(const std::string& folder, const char* name)
{
    std::string path;
    path.reserve(folder.size() + 1 + std::strlen(name));
    path += folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

void AddEntry(int folderFd, const std::string& folder, const char* name, unsigned char type,
    const WalkSettings& settings, FolderListing& listing)
{
    struct stat info { };
    if (type == DT_UNKNOWN) {
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        type = S_ISDIR(info.st_mode) ? DT_DIR
            : S_ISLNK(info.st_mode)  ? DT_LNK
            : S_ISREG(info.st_mode)  ? DT_REG
                                     : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
        if (!settings.recursive || ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        listing.entries.push_back({std::string(name) + "/", true,
            {ChildPath(folder, name), false, {}},
            {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}});
        return;
    }
    if (type != DT_REG && type != DT_LNK)
        return;  // FIFOs, devices and sockets are never taken
    if (!settings.allFiles && !HasKeyFileName(name))
        return;
    FoundFile file{ChildPath(folder, name), false, {}};
    if (type == DT_REG && !settings.identities) {
        file.regular = true;
    } else if (::fstatat(folderFd, name, &info, 0) == 0) {
        if (!S_ISREG(info.st_mode))
            return;  // a link to a folder (not followed) or to a special file
        file.regular = true;
        file.identity = IdentityOf(info);
    } else if (type != DT_LNK) {
        return;  // gone since the listing
    }
    // A dangling link with a key file's name stays, so that its refusal is reported.
    listing.entries.push_back({name, false, std::move(file), {}});
}

}  // namespace

FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FolderListing ListFolder(const std::string& folder, const WalkSettings& settings)
{
    FolderListing listing;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (entries == nullptr) {
        listing.error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return listing;
    }
    listing.entries.reserve(128);  // most folders of an archive at once
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            AddEntry(fd, folder, name, entry->d_type, settings, listing);
    }
    ::closedir(entries);
    std::sort(listing.entries.begin(), listing.entries.end(),
        [](const ListedEntry& a, const ListedEntry& b) { return a.order < b.order; });
    return listing;
}
