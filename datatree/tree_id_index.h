// The repeated-identifier check of the tree stream reader: one list (a node's children, or its
// properties) refuses an identifier it already holds, compared on bits 0-30. Scanning the list
// for every new entry would make a list of n entries cost n * n / 2 comparisons, which a crafted
// file of a few MiB turns into minutes; so a list that grows past a few entries gets a hash table
// of its identifiers, and each new entry then costs amortised constant time.
#pragma once

#include "datatree/tree_record.h"

// Plain data with an explicit Release, so that the reader's stack of open lists can move it
// with the rest of a level. The table comes from the tree allocator and holds at most 8/3 slots
// of 4 bytes per entry (4 slots per entry while a full table is copied into one twice its size);
// lists of up to kScanLimit entries take no memory at all.
struct IdIndex {
    enum Outcome { Added, Repeated, OutOfMemory };
    static constexpr uint32_t kScanLimit = 32;

    // Takes id as the list's next entry unless an entry of the list has it already. first is the
    // head of the list as linked so far; the caller links the new entry after this call.
    Outcome Add(const TreeNode* first, PropId id);
    Outcome Add(const PropEntry* first, PropId id);
    // Frees the table; the index is then empty, ready for another list.
    void Release();

    uint32_t* slots = nullptr;
    uint32_t capacity = 0;  // a power of two; 0 while the list is short enough to scan
    uint32_t used = 0;      // identifiers in the table
    uint32_t entries = 0;   // entries admitted to the list

private:
    template <typename Entry> Outcome AddTo(const Entry* first, PropId id);
    bool Insert(PropId id);
    bool Resize(uint32_t newCapacity);
};
