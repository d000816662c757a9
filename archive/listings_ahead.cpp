// The folders still to list lie on a stack, the first subfolder of the latest listing on top, so
// the helper lists in the walk's own order, a little ahead of it. A folder the walk reaches before
// the helper does, the walk lists itself; one the helper is at, the walk helps with the next
// rather than wait. So both threads share the listing wherever the walk is, and the helper never
// holds much that the walk has not taken.
#include "archive/listings_ahead.h"

#include <utility>

namespace {

// The helper pauses while it holds this many entries the walk has not taken: a few megabytes.
constexpr size_t kMostEntriesHeld = 32768;

}  // namespace

ListingsAhead::ListingsAhead(const std::vector<std::string>& folders, const WalkSettings& settings)
    : settings_(settings)
{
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
    for (auto entry = listing.entries.rbegin(); entry != listing.entries.rend(); ++entry)
        if (entry->folder && askedIds_.insert(entry->folderId).second &&
            folders_.try_emplace(entry->file.path).second)
            toList_.push_back(entry->file.path);
}

bool ListingsAhead::ListNextAsked(std::unique_lock<std::mutex>& lock)
{
    while (!toList_.empty()) {
        std::string folder = std::move(toList_.back());
        toList_.pop_back();
        const auto asked = folders_.find(folder);
        if (asked == folders_.end() || asked->second.state != State::Asked)
            continue;  // taken by the walk meanwhile
        Ahead& ahead = asked->second;  // stays where it is while the map grows
        ahead.state = State::Listing;
        lock.unlock();
        FolderListing listing = ListFolder(folder, settings_);
        lock.lock();
        AskForSubfolders(listing);
        entriesHeld_ += listing.entries.size();
        ahead.listing = std::move(listing);
        ahead.state = State::Listed;
        listed_.notify_all();
        return true;
    }
    return false;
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
        ListNextAsked(lock);
    }
}

FolderListing ListingsAhead::Take(const std::string& folder)
{
    std::unique_lock lock(mutex_);
    const auto asked = folders_.find(folder);
    if (asked == folders_.end() || asked->second.state == State::Asked) {
        if (asked != folders_.end())
            folders_.erase(asked);  // the helper passes it by
        lock.unlock();
        FolderListing listing = ListFolder(folder, settings_);
        lock.lock();
        AskForSubfolders(listing);
        lock.unlock();
        asked_.notify_one();
        return listing;
    }
    Ahead& ahead = asked->second;
    while (ahead.state != State::Listed)
        if (!ListNextAsked(lock))
            listed_.wait(lock);
    FolderListing listing = std::move(ahead.listing);
    folders_.erase(folder);
    entriesHeld_ -= listing.entries.size();
    lock.unlock();
    asked_.notify_one();
    return listing;
}
