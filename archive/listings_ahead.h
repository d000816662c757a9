// Folders listed ahead of the walk by a thread of its own. In a re-audit through an up-to-date
// database, listing the folders and a stat of every file are most of the work; the helper lists
// the folders the walk comes to next while the walk serves the files listed. The walk alone
// decides the order in which anything is found.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "archive/folder_listing.h"

class ListingsAhead {
public:
    // Starts the helper at once on the folders given (the walk's roots).
    ListingsAhead(const std::vector<std::string>& folders, const WalkSettings& settings);
    // Stops the helper, whatever it still had to list.
    ~ListingsAhead();
    ListingsAhead(const ListingsAhead&) = delete;
    ListingsAhead& operator=(const ListingsAhead&) = delete;

    // The folder's listing: made ahead, or made now on the calling thread when the helper has
    // not begun it (waiting for it when it has). Its subfolders are asked for ahead in turn.
    FolderListing Take(const std::string& folder);

private:
    enum class State { Asked, Listing, Listed };
    struct Ahead {
        State state = State::Asked;
        FolderListing listing;
    };

    void Help();
    // Lists the folder on top of the stack that nobody has begun (unlocking meanwhile); false
    // when there is none.
    bool ListNextAsked(std::unique_lock<std::mutex>& lock);
    // Puts the listing's subfolders on the stack, the first on top, each folder once. Under mutex_.
    void AskForSubfolders(const FolderListing& listing);

    const WalkSettings settings_;

    std::mutex mutex_;  // guards the members below it
    std::condition_variable asked_;   // more to list, room to hold more, or the end
    std::condition_variable listed_;  // a listing is done
    std::unordered_map<std::string, Ahead> folders_;  // asked for and not taken yet
    std::vector<std::string> toList_;  // asked for, a stack: the last is listed next
    std::set<FolderId> askedIds_;      // each folder is asked for once, however often it is met
    size_t entriesHeld_ = 0;           // in listings made ahead and not taken yet
    bool ending_ = false;
    std::thread helper_;  // last: started once everything above exists
};
