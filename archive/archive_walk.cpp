// The walk reads each folder's entries once and asks stat only for the files it takes (and for
// entries whose type the file system does not tell), so that a walk over an archive costs about
// one system call per key file.
#include "archive/archive_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "archive/audit_observer.h"

namespace {

FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::string ChildPath(const std::string& folder, const char* name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

class Walk {
public:
    Walk(const WalkSettings& settings, const std::function<void(FoundFile)>& take,
        AuditObserver* observer)
        : settings_(settings), take_(take), observer_(observer)
    {
    }

    void Root(const std::string& root)
    {
        struct stat info { };
        if (::stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            Folders(root, info);
            return;
        }
        FoundFile file{root, false, {}};
        if (::stat(root.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            file.regular = true;
            file.identity = IdentityOf(info);
        }
        Take(std::move(file));
    }

    bool Stopped() const { return stopped_; }

private:
    // Folders are walked from a list rather than by recursion: any depth, and one open folder at a
    // time.
    void Folders(const std::string& root, const struct stat& info)
    {
        std::vector<std::string> pending{root};
        seen_.insert({info.st_dev, info.st_ino});
        while (!pending.empty() && !stopped_) {
            std::string folder = std::move(pending.back());
            pending.pop_back();
            Folder(folder, pending);
        }
    }

    void Folder(const std::string& folder, std::vector<std::string>& pending)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (listing == nullptr) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (observer_)
                observer_->FolderSkipped(folder, std::strerror(error));
            return;
        }
        while (const dirent* entry = ::readdir(listing)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            Entry(fd, folder, name, entry->d_type, pending);
            if (stopped_)
                break;
        }
        ::closedir(listing);
    }

    void Entry(int folderFd, const std::string& folder, const char* name, unsigned char type,
        std::vector<std::string>& pending)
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
            if (!settings_.recursive)
                return;
            if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                seen_.insert({info.st_dev, info.st_ino}).second)
                pending.push_back(ChildPath(folder, name));
            return;
        }
        if (type != DT_REG && type != DT_LNK)
            return;  // FIFOs, devices and sockets are never taken
        if (!settings_.allFiles && !HasKeyFileName(name))
            return;
        FoundFile file{ChildPath(folder, name), false, {}};
        if (type == DT_REG && !settings_.identities) {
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
        Take(std::move(file));
    }

    void Take(FoundFile file)
    {
        take_(std::move(file));
        if (observer_ && ++found_ % 256 == 0) {
            observer_->FilesFound(found_);
            stopped_ = observer_->StopRequested();
        }
    }

    const WalkSettings& settings_;
    const std::function<void(FoundFile)>& take_;
    AuditObserver* observer_;
    size_t found_ = 0;
    std::set<std::pair<dev_t, ino_t>> seen_;
    bool stopped_ = false;
};

}  // namespace

bool HasKeyFileName(const std::string& name)
{
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return false;
    std::string extension = name.substr(name.size() - 3);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == "key" || extension == "pdb";
}

void WalkArchive(const std::vector<std::string>& roots, const WalkSettings& settings,
    const std::function<void(FoundFile)>& take, AuditObserver* observer)
{
    Walk walk(settings, take, observer);
    for (const std::string& root : roots) {
        if (walk.Stopped())
            break;
        walk.Root(root);
    }
}
