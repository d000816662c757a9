// Open addressing with linear probing over identifiers masked to their compared bits. Bit 31 is
// never part of a compared identifier, so a slot with it set is free.
//
// The hash is simple tabulation (a random table per identifier byte, the four looked-up words
// combined by xor), filled once per process from the clock and the program's addresses. With
// such a hash linear probing takes constant expected time on any set of keys, and a file cannot
// be made to collide on purpose, since its author cannot know the tables.
#include "datatree/tree_id_index.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;

struct Tabulation {
    uint32_t byByte[4][256];
};

// splitmix64: spreads one seed over the tables.
uint64_t NextRandom(uint64_t* state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Tabulation MakeTables()
{
    int onStack = 0;
    uint64_t state =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        reinterpret_cast<uintptr_t>(&onStack) ^
        (uint64_t(reinterpret_cast<uintptr_t>(&MakeTables)) << 17);
    Tabulation tables;
    for (auto& table : tables.byByte)
        for (uint32_t& word : table)
            word = static_cast<uint32_t>(NextRandom(&state) >> 32);
    return tables;
}

uint32_t Hash(PropId id)
{
    static const Tabulation tables = MakeTables();
    return tables.byByte[0][id & 0xFF] ^ tables.byByte[1][(id >> 8) & 0xFF] ^
        tables.byByte[2][(id >> 16) & 0xFF] ^ tables.byByte[3][id >> 24];
}

PropId IdOf(const TreeNode* node) { return node->own.id; }
PropId IdOf(const PropEntry* entry) { return entry->prop.id; }

}  // namespace

IdIndex::Outcome IdIndex::Add(const TreeNode* first, PropId id) { return AddTo(first, id); }
IdIndex::Outcome IdIndex::Add(const PropEntry* first, PropId id) { return AddTo(first, id); }

template <typename Entry> IdIndex::Outcome IdIndex::AddTo(const Entry* first, PropId id)
{
    if (capacity == 0 && entries < kScanLimit) {
        for (const Entry* entry = first; entry; entry = entry->next)
            if (SameId(IdOf(entry), id))
                return Repeated;
        ++entries;
        return Added;
    }
    if (capacity == 0) {
        // The list outgrows scanning: index what it holds so far.
        if (!Resize(2 * kScanLimit))
            return OutOfMemory;
        for (const Entry* entry = first; entry; entry = entry->next)
            Insert(IdOf(entry));
    }
    // Keep the table at most three quarters full, so that probe runs stay short.
    if (4 * (uint64_t(used) + 1) > 3 * uint64_t(capacity) && !Resize(2 * capacity))
        return OutOfMemory;
    if (!Insert(id))
        return Repeated;
    ++entries;
    return Added;
}

bool IdIndex::Insert(PropId id)
{
    id &= PID_COMPARED_BITS;
    const uint32_t mask = capacity - 1;
    for (uint32_t at = Hash(id) & mask;; at = (at + 1) & mask) {
        if (slots[at] == id)
            return false;
        if (slots[at] == kFreeSlot) {
            slots[at] = id;
            ++used;
            return true;
        }
    }
}

bool IdIndex::Resize(uint32_t newCapacity)
{
    auto* grown = static_cast<uint32_t*>(TreeAlloc(sizeof(uint32_t) * size_t(newCapacity)));
    if (!grown)
        return false;
    std::fill(grown, grown + newCapacity, kFreeSlot);
    uint32_t* old = slots;
    const uint32_t oldCapacity = capacity;
    slots = grown;
    capacity = newCapacity;
    used = 0;
    for (uint32_t i = 0; i < oldCapacity; ++i)
        if (old[i] != kFreeSlot)
            Insert(old[i]);
    TreeFree(old);
    return true;
}

void IdIndex::Release()
{
    TreeFree(slots);
    *this = IdIndex{};
}
