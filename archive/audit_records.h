// The records of an audit, in blocks of a few thousand that never move: a record keeps its
// address while others are added (reading threads fill records while the walk adds more), and a
// growing archive is never copied into a larger array. 100,000 records are about 50 MB; copying
// them once more cost an up-to-date re-audit a tenth of its time.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "archive/audit_record.h"

class AuditRecords {
public:
    AuditRecords() = default;
    explicit AuditRecords(size_t count);
    // Moved from, a store is empty.
    AuditRecords(AuditRecords&& other) noexcept
        : blocks_(std::move(other.blocks_)), count_(std::exchange(other.count_, 0))
    {
    }
    AuditRecords& operator=(AuditRecords&& other) noexcept
    {
        blocks_ = std::move(other.blocks_);
        count_ = std::exchange(other.count_, 0);
        return *this;
    }

    // A new empty record at the end.
    AuditRecord& Add();
    void push_back(AuditRecord record) { Add() = std::move(record); }
    // Drops the records from count on.
    void Truncate(size_t count);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    AuditRecord& operator[](size_t i) { return blocks_[i / kPerBlock].get()[i % kPerBlock]; }
    const AuditRecord& operator[](size_t i) const
    {
        return blocks_[i / kPerBlock].get()[i % kPerBlock];
    }

    template <typename Records, typename Record> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AuditRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = Record*;
        using reference = Record&;

        Iterator() = default;
        Iterator(Records* records, size_t at) : records_(records), at_(at) { }
        Record& operator*() const { return (*records_)[at_]; }
        Record* operator->() const { return &(*records_)[at_]; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        Records* records_ = nullptr;
        size_t at_ = 0;
    };
    using iterator = Iterator<AuditRecords, AuditRecord>;
    using const_iterator = Iterator<const AuditRecords, const AuditRecord>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, count_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

private:
    // A block is one huge page of the processor (when the system grants it): a new block costs
    // one page fault rather than five hundred, which in a re-audit was a tenth of the time.
    static constexpr size_t kBlockBytes = size_t{2} << 20;
    static constexpr size_t kPerBlock = kBlockBytes / sizeof(AuditRecord);
    struct Unmap {
        void operator()(AuditRecord* block) const;
    };
    using Block = std::unique_ptr<AuditRecord, Unmap>;
    static Block NewBlock();
    std::vector<Block> blocks_;
    size_t count_ = 0;
};
