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
#include <algorithm>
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
    // What a folder's listing gave: a file to take, or a folder to walk into (its path in
    // file.path). `order` is the name, with a "/" after a folder's, so that sorting by it puts
    // everything in byte-wise path order ("a.key" < "a/…" < "a0.key").
    struct Listed {
        std::string order;
        bool folder = false;
        FoundFile file;
    };
    using Listing = std::vector<Listed>;

    // Folders are walked from a stack of listings rather than by recursion: any depth, and one
    // open folder at a time (a listing is read whole, its entries looked at, and the folder
    // closed). Each listing is sorted and the walk goes into a folder where it stands among its
    // neighbours, so that files come in byte-wise order of path.
    void Folders(const std::string& root, const struct stat& info)
    {
        seen_.insert({info.st_dev, info.st_ino});
        std::vector<std::pair<Listing, size_t>> stack;
        stack.emplace_back(List(root), 0);
        while (!stack.empty() && !stopped_) {
            auto& [listing, next] = stack.back();
            if (next == listing.size()) {
                stack.pop_back();
                continue;
            }
            Listed& entry = listing[next++];
            if (entry.folder)
                stack.emplace_back(List(entry.file.path), 0);  // `entry` is not used past this
            else
                Take(std::move(entry.file));
        }
    }

    Listing List(const std::string& folder)
    {
        Listing listing;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* entries = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (entries == nullptr) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (observer_)
                observer_->FolderSkipped(folder, std::strerror(error));
            return listing;
        }
        while (const dirent* entry = ::readdir(entries)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                Entry(fd, folder, name, entry->d_type, listing);
        }
        ::closedir(entries);
        std::sort(listing.begin(), listing.end(),
            [](const Listed& a, const Listed& b) { return a.order < b.order; });
        return listing;
    }

    void Entry(int folderFd, const std::string& folder, const char* name, unsigned char type,
        Listing& listing)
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
                listing.push_back(
                    {std::string(name) + "/", true, {ChildPath(folder, name), false, {}}});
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
        listing.push_back({name, false, std::move(file)});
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
