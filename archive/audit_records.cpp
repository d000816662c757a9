/*
 * Allocates the store's blocks as anonymous memory mappings aligned to their own size, and builds
 * every record of a block at once. Add appends a block only when all places are in use, and
 * Truncate drops whole blocks past the count kept. Each block's deleter destroys all its records
 * before unmapping.
 */
#include "archive/audit_records.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

AuditRecords::Block AuditRecords::NewBlock()
{
    // Twice the size mapped, so that a stretch aligned to the huge page can be kept.
    void* mapped = ::mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    // Rounds up to the next multiple of kBlockBytes, a power of two, so the double-sized mapping
    // always contains one whole aligned block.
    const uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    // The unused front and back are unmapped; their sizes always add up to kBlockBytes.
    if (const uintptr_t tail = start + 2 * kBlockBytes - (aligned + kBlockBytes); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + kBlockBytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, kBlockBytes, MADV_HUGEPAGE);
    auto* records = static_cast<AuditRecord*>(block);
    std::uninitialized_value_construct_n(records, kPerBlock);
    return Block(records);
}

void AuditRecords::Unmap::operator()(AuditRecord* block) const
{
    std::destroy_n(block, kPerBlock);
    ::munmap(block, kBlockBytes);
}

AuditRecords::AuditRecords(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Add();
}

AuditRecord& AuditRecords::Add()
{
    if (count_ == blocks_.size() * kPerBlock)
        blocks_.push_back(NewBlock());
    ++count_;
    return (*this)[count_ - 1];
}

void AuditRecords::Truncate(size_t count)
{
    if (count >= count_)
        return;
    // Blocks past the last one kept go whole; in that one the places cut are emptied.
    blocks_.resize((count + kPerBlock - 1) / kPerBlock);
    // Places past count_ already hold empty records, so only those between count and count_ are
    // reset.
    for (size_t i = count; i < std::min(count_, blocks_.size() * kPerBlock); ++i)
        (*this)[i] = AuditRecord();
    count_ = count;
}
