#include "archive/audit_records.h"

#include <algorithm>

AuditRecords::AuditRecords(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Add();
}

AuditRecord& AuditRecords::Add()
{
    if (count_ == blocks_.size() * kPerBlock)
        blocks_.push_back(std::make_unique<AuditRecord[]>(kPerBlock));
    ++count_;
    return (*this)[count_ - 1];
}

void AuditRecords::Truncate(size_t count)
{
    for (size_t i = count; i < count_; ++i)
        (*this)[i] = AuditRecord();
    count_ = std::min(count, count_);
    blocks_.resize((count_ + kPerBlock - 1) / kPerBlock);
}
