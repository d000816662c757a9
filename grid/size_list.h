// SizeList: the heights of a grid's rows or the widths of its columns, with their running total
// and the offset at which each one starts. Offsets are summed on demand and kept until a size
// before them changes, so that finding the row at a scroll position or under a point is a binary
// search even in a grid of a million rows, and appending rows stays linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SizeList {
public:
    int Count() const { return int(sizes_.size()); }
    int operator[](int index) const { return sizes_[size_t(index)]; }
    int64_t Total() const { return total_; }

    void Set(int index, int size);
    void Append(int size);
    void Insert(int index, int size);
    void Erase(int index);
    // Keeps the first `count` sizes.
    void Truncate(int count);
    void Clear();
    void Reserve(size_t count) { sizes_.reserve(count); }
    void Swap(int a, int b);

    // The sum of the sizes before index, for 0 <= index <= Count().
    int64_t Offset(int index) const;
    // The first index i >= from whose offset is at least `offset`; Count() when there is none.
    int FirstStartingAtOrAfter(int64_t offset, int from) const;
    // The first index i >= from that ends beyond `offset` (Offset(i + 1) > offset); Count()
    // when there is none.
    int FirstEndingAfter(int64_t offset, int from) const;

private:
    void Changed(int index);
    void SumUpTo(int index) const;

    std::vector<int> sizes_;
    int64_t total_ = 0;
    // offsets_[i] = Offset(i) for i < offsets_.size(); entries past a changed size are dropped.
    mutable std::vector<int64_t> offsets_;
};
