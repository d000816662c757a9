// SizeList: sizes, their total and their offsets summed on demand.
#include "grid/size_list.h"

#include <algorithm>
#include <utility>

// offsets_[index] sums only the sizes before index, so a change at index keeps entries 0 to index.
void SizeList::Changed(int index)
{
    // Offsets up to and including this index's own start stay right.
    if (offsets_.size() > size_t(index) + 1)
        offsets_.resize(size_t(index) + 1);
}

// Extends the cached offsets lazily from the last known one. For sizes 10, 20 and 30 the offsets
// are 0, 10, 30 and 60.
void SizeList::SumUpTo(int index) const
{
    if (offsets_.empty())
        offsets_.push_back(0);
    offsets_.reserve(sizes_.size() + 1);
    for (size_t i = offsets_.size(); i <= size_t(index); ++i)
        offsets_.push_back(offsets_[i - 1] + sizes_[i - 1]);
}

void SizeList::Set(int index, int size)
{
    total_ += int64_t(size) - sizes_[size_t(index)];
    sizes_[size_t(index)] = size;
    Changed(index);
}

// No invalidation is needed: the offsets of earlier entries, and the start of the new one, are
// unchanged.
void SizeList::Append(int size)
{
    sizes_.push_back(size);
    total_ += size;
}

void SizeList::Insert(int index, int size)
{
    sizes_.insert(sizes_.begin() + index, size);
    total_ += size;
    Changed(index);
}

void SizeList::Erase(int index)
{
    total_ -= sizes_[size_t(index)];
    sizes_.erase(sizes_.begin() + index);
    Changed(index);
}

void SizeList::Truncate(int count)
{
    while (Count() > count) {
        total_ -= sizes_.back();
        sizes_.pop_back();
    }
    Changed(count);
}

void SizeList::Clear()
{
    sizes_.clear();
    // Offsets are cleared outright, because Changed would keep offsets_[0].
    offsets_.clear();
    total_ = 0;
}

void SizeList::Swap(int a, int b)
{
    std::swap(sizes_[size_t(a)], sizes_[size_t(b)]);
    // Every offset after the smaller index may shift.
    Changed(std::min(a, b));
}

int64_t SizeList::Offset(int index) const
{
    SumUpTo(index);
    return offsets_[size_t(index)];
}

int SizeList::FirstStartingAtOrAfter(int64_t offset, int from) const
{
    if (from >= Count())
        return Count();
    // end() - 1 leaves out Offset(Count()), so a miss returns Count(). For offsets 0, 10, 30 and
    // offset 15, the result is index 2.
    SumUpTo(Count());
    // Offsets never decrease: sizes are not negative.
    auto found = std::lower_bound(offsets_.begin() + from, offsets_.end() - 1, offset);
    return int(found - offsets_.begin());
}

int SizeList::FirstEndingAfter(int64_t offset, int from) const
{
    if (from >= Count())
        return Count();
    SumUpTo(Count());
    // The first offset above `offset`, minus one, is the entry spanning it. For offset 15 that is
    // 30 at index 2, so the result is 1; past the total it returns Count().
    auto found = std::upper_bound(offsets_.begin() + from + 1, offsets_.end(), offset);
    return int(found - offsets_.begin()) - 1;
}
