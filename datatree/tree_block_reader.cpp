// Check-word blocks of the tree stream: a byte counter runs over header and record bytes; each time
// it reaches the interval a 4-byte check word follows, holding the CRC register over the block.
#include "datatree/tree_block_reader.h"

#include "datatree/crc32.h"

#include <algorithm>
#include <cstring>

BlockReader::BlockReader(
    void* buffer, uint32_t size, int (*read)(void*, uint32_t, uint32_t*, void*), void* context)
    : buffer_(static_cast<unsigned char*>(buffer)), capacity_(size), dataEnd_(size),
      // With a callback the buffer counts as used up, so the first read fills it.
      offset_(read ? size : 0), crc_(CRC32_PRESET), read_(read), context_(context),
      pendingFrom_(offset_)
{
}

void BlockReader::FoldPendingBytes()
{
    if (interval_ != 0)
        crc_ = Crc32Update(crc_, buffer_ + pendingFrom_, offset_ - pendingFrom_);
    pendingFrom_ = offset_;
}

void BlockReader::StartBlocks(uint32_t interval)
{
    FoldPendingBytes();
    interval_ = interval;
    crc_ = CRC32_PRESET;
}

bool BlockReader::ReadExact(void* destination, uint32_t n)
{
    return Read(static_cast<unsigned char*>(destination), n) == n;
}

bool BlockReader::Peek(uint8_t* byte) const
{
    if (offset_ >= dataEnd_)
        return false;
    *byte = buffer_[offset_];
    return true;
}

uint32_t BlockReader::Read(unsigned char* destination, uint32_t n)
{
    uint32_t done = 0;
    // Each pass either completes a block (and checks its word) or serves the rest of the request.
    while (n > 0) {
        if (interval_ == 0 || !armed_ || uint64_t(counter_) + n < interval_)
            return done + Fetch(destination + done, n, true);
        const uint32_t completing = interval_ - counter_;
        armed_ = false;
        const uint32_t got = Fetch(destination + done, completing, true);
        FoldPendingBytes();
        const uint32_t kept = crc_;
        armed_ = true;
        counter_ = 0;
        if (got < completing || !CheckBlock(kept))
            return 0;
        done += completing;
        n -= completing;
    }
    return done;
}

void BlockReader::Fail(const BlockFailure& failure)
{
    if (failure_.kind == BlockFailure::None)
        failure_ = failure;
}

bool BlockReader::CheckBlock(uint32_t kept)
{
    const uint64_t at = total_;
    unsigned char word[4];
    if (Fetch(word, 4, false) < 4)
        return false;
    const uint32_t stored = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
        uint32_t(word[3]) << 24;
    if (stored != kept) {
        Fail(
            {.kind = BlockFailure::CheckWordDiffers, .at = at, .stored = stored, .computed = kept});
        return false;
    }
    crc_ = CRC32_PRESET;
    counter_ = 0;
    if (checkWordSeen_)
        checkWordSeen_(at, checkWordContext_);
    return true;
}

bool BlockReader::Finish()
{
    FoldPendingBytes();
    if (interval_ == 0 || counter_ == 0 || crc_ == CRC32_PRESET)
        return true;
    return CheckBlock(crc_);
}

uint32_t BlockReader::Fetch(unsigned char* destination, uint32_t n, bool counted)
{
    if (!counted)
        FoldPendingBytes();
    uint32_t copied = 0;
    for (;;) {
        const uint32_t take = std::min(dataEnd_ - offset_, n - copied);
        std::memcpy(destination + copied, buffer_ + offset_, take);
        offset_ += take;
        total_ += take;
        copied += take;
        if (counted && interval_ != 0)
            counter_ += take;
        if (!counted)
            pendingFrom_ = offset_;
        if (offset_ == dataEnd_) {
            // Refill as soon as the buffer is used up, so that a following Peek sees the next byte.
            if (refilled_ && dataEnd_ == 0) {
                Fail({.kind = BlockFailure::Ended, .at = total_, .inCheckWord = !counted});
                return 0;
            }
            FoldPendingBytes();
            refilled_ = true;
            dataEnd_ = offset_ = pendingFrom_ = 0;
            if (read_) {
                uint32_t delivered = 0;
                if (!read_(buffer_, capacity_, &delivered, context_)) {
                    Fail({.kind = BlockFailure::SourceFailed, .at = total_});
                    return 0;
                }
                if (delivered > capacity_) {
                    Fail({.kind = BlockFailure::SourceOverran,
                        .at = total_,
                        .delivered = delivered});
                    return 0;
                }
                dataEnd_ = delivered;
            }
        }
        if (copied == n)
            return copied;
    }
}
