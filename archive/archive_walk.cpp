// The walk goes through the folders depth first, in the order of their sorted listings, and
// alone decides what is found and in which order; listings made ahead on another thread only
// save it the time.
#include "archive/archive_walk.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "archive/audit_observer.h"
#include "archive/folder_listing.h"
#include "archive/listings_ahead.h"

namespace {

bool IsFolder(const std::string& path, struct stat& info)
{
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class Walk {
public:
    Walk(const WalkSettings& settings, ListingsAhead* ahead,
        const std::function<void(FoundFile)>& take, AuditObserver* observer)
        : settings_(settings), ahead_(ahead), take_(take), observer_(observer)
    {
    }

    void Root(const std::string& root)
    {
        struct stat info { };
        if (IsFolder(root, info)) {
            seen_.insert({static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)});
            Folders(root);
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
    // Folders are walked from a stack of listings rather than by recursion: any depth, and no
    // folder held open.
    void Folders(const std::string& root)
    {
        std::vector<std::pair<FolderListing, size_t>> stack;
        stack.emplace_back(List(root), 0);
        while (!stack.empty() && !stopped_) {
            auto& [listing, next] = stack.back();
            if (next == listing.entries.size()) {
                stack.pop_back();
                continue;
            }
            ListedEntry& entry = listing.entries[next++];
            if (entry.folder)
                stack.emplace_back(List(entry.file.path), 0);  // `entry` is not used past this
            else
                Take(std::move(entry.file));
        }
    }

    // The folder's listing, its skipping reported. Its subfolders are seen from now on: one met
    // before is left out, and one met again deeper down will be.
    FolderListing List(const std::string& folder)
    {
        FolderListing listing = ahead_ ? ahead_->Take(folder) : ListFolder(folder, settings_);
        if (!listing.error.empty() && observer_)
            observer_->FolderSkipped(folder, listing.error);
        std::vector<ListedEntry>& entries = listing.entries;
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].folder && !seen_.insert(entries[i].folderId).second)
                continue;
            if (kept != i)
                entries[kept] = std::move(entries[i]);
            ++kept;
        }
        entries.resize(kept);
        return listing;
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
    ListingsAhead* ahead_;
    const std::function<void(FoundFile)>& take_;
    AuditObserver* observer_;
    size_t found_ = 0;
    std::set<FolderId> seen_;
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

ArchiveWalk::ArchiveWalk(std::vector<std::string> roots, const WalkSettings& settings)
    : roots_(std::move(roots)), settings_(settings)
{
    if (!settings_.listAhead)
        return;
    std::vector<std::string> folders;
    struct stat info { };
    for (const std::string& root : roots_)
        if (IsFolder(root, info))
            folders.push_back(root);
    ahead_ = std::make_unique<ListingsAhead>(folders, settings_);
}

ArchiveWalk::~ArchiveWalk() = default;

void ArchiveWalk::Run(const std::function<void(FoundFile)>& take, AuditObserver* observer)
{
    Walk walk(settings_, ahead_.get(), take, observer);
    for (const std::string& root : roots_) {
        if (walk.Stopped())
            break;
        walk.Root(root);
    }
}
