#include "archive/listings_ahead.h"

#include <sys/stat.h>

#include <utility>

namespace {

// The helper pauses while it holds this many entries the walk has not taken: a few megabytes.
constexpr size_t kMostEntriesHeld = 32768;

}  // namespace

ListingsAhead::ListingsAhead(const std::vector<std::string>& folders, const WalkSettings& settings)
    : settings_(settings)
{
    // The roots are listed in the order given, so the first the walk needs comes first.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        if (folders_.try_emplace(*folder).second)
            toList_.push_back(*folder);
    helper_ = std::thread([this] { Help(); });
}

ListingsAhead::~ListingsAhead()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    asked_.notify_all();
    helper_.join();
}

void ListingsAhead::AskForSubfolders(const FolderListing& listing)
{
    for (const ListedEntry& entry : listing.entries)
        if (entry.folder && askedIds_.insert(entry.folderId).second &&
            folders_.try_emplace(entry.file.path).second)
            toList_.push_back(entry.file.path);
}

void ListingsAhead::Help()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        asked_.wait(lock, [&] {
            return ending_ || (!toList_.empty() && entriesHeld_ < kMostEntriesHeld);
        });
        if (ending_)
            return;
        std::string folder = std::move(toList_.back());
        toList_.pop_back();
        auto ahead = folders_.find(folder);
        if (ahead == folders_.end() || ahead->second.state != State::Asked)
            continue;  // taken by the walk meanwhile
        ahead->second.state = State::Listing;
        lock.unlock();
        FolderListing listing = ListFolder(folder, settings_);
        lock.lock();
        AskForSubfolders(listing);
        entriesHeld_ += listing.entries.size();
        ahead = folders_.find(folder);  // the map may have grown meanwhile
        ahead->second.listing = std::move(listing);
        ahead->second.state = State::Listed;
        listed_.notify_all();
    }
}

FolderListing ListingsAhead::Take(const std::string& folder)
{
    std::unique_lock lock(mutex_);
    auto ahead = folders_.find(folder);
    if (ahead == folders_.end() || ahead->second.state == State::Asked) {
        if (ahead != folders_.end())
            folders_.erase(ahead);  // the helper passes it by
        lock.unlock();
        FolderListing listing = ListFolder(folder, settings_);
        lock.lock();
        AskForSubfolders(listing);
        lock.unlock();
        asked_.notify_one();
        return listing;
    }
    Ahead& made = ahead->second;  // stays where it is while the map grows; an iterator may not
    listed_.wait(lock, [&] { return made.state == State::Listed; });
    FolderListing listing = std::move(made.listing);
    folders_.erase(folder);
    entriesHeld_ -= listing.entries.size();
    lock.unlock();
    asked_.notify_one();
    return listing;
}
