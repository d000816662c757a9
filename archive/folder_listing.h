// One folder of a key archive, listed: its files (the ones the walk takes) with their identities,
// and its subfolders, sorted so that a walk going into each subfolder where its name stands meets
// the files in byte-wise order of path. Listing touches nothing but the folder and the stat of
// its entries, so folders can be listed on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_walk.h"

struct stat;

// The identity of a stat.
FileIdentity IdentityOf(const struct stat& info);

// A folder as the file system knows it: met twice (a bind mount), it is walked once.
struct FolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    friend auto operator<=>(const FolderId&, const FolderId&) = default;
};

struct ListedEntry {
    // The name, with a "/" after a folder's, so that sorting by it puts everything in byte-wise
    // path order ("a.key" < "a/…" < "a0.key").
    std::string order;
    bool folder = false;
    FoundFile file;     // a file to take; for a folder, its path in file.path
    FolderId folderId;  // a folder's
};

struct FolderListing {
    std::vector<ListedEntry> entries;  // sorted by order
    std::string error;                 // why the folder could not be listed; empty when it was
};

FolderListing ListFolder(const std::string& folder, const WalkSettings& settings);
