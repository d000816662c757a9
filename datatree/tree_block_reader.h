// The byte source of the tree stream reader: serves bytes from a memory buffer or from a work
// buffer refilled by a read callback, and verifies the CRC-32 check word that follows every
// `interval` stream bytes.
#pragma once

#include "datatree/datatree.h"

// Why a read came short, and where; the first cause found is kept.
struct BlockFailure {
    enum Kind { None, Ended, SourceFailed, SourceOverran, CheckWordDiffers };
    Kind kind = None;
    uint64_t at =
        0;  // stream offset of the end of the data, of the failed refill, or of the check word
    bool inCheckWord = false;  // Ended: the data ended inside a check word
    uint32_t stored = 0;       // CheckWordDiffers: the word in the stream
    uint32_t computed = 0;     // CheckWordDiffers: the register over the block
    uint32_t delivered = 0;    // SourceOverran: what the callback claimed to deliver
};

class BlockReader {
public:
    // Memory form when read is NULL (buffer holds the whole stream), else callback form.
    BlockReader(
        void* buffer, uint32_t size, int (*read)(void*, uint32_t, uint32_t*, void*), void* context);

    // Reads exactly n bytes, verifying every check word met on the way; false on a short read,
    // a callback failure or a check word that differs from the register.
    bool ReadExact(void* destination, uint32_t n);
    // The next unread byte, not consumed; false at the end of the data.
    bool Peek(uint8_t* byte) const;

    // Takes the interval found in the stream header and starts the first block's register.
    void StartBlocks(uint32_t interval);
    // Verifies the check word that closes a last, partly filled block.
    bool Finish();

    // A function told the stream offset of every check word read, for a map of the stream.
    void TellCheckWords(void (*seen)(uint64_t at, void* context), void* context)
    {
        checkWordSeen_ = seen;
        checkWordContext_ = context;
    }

    uint64_t Consumed() const { return total_; }
    uint32_t Capacity() const { return capacity_; }
    const BlockFailure& Failure() const { return failure_; }

private:
    void Fail(const BlockFailure& failure);
    uint32_t Read(unsigned char* destination, uint32_t n);
    uint32_t Fetch(unsigned char* destination, uint32_t n, bool counted);
    bool CheckBlock(uint32_t kept);
    void FoldPendingBytes();

    unsigned char* buffer_;
    uint32_t capacity_;
    uint32_t dataEnd_;
    uint64_t total_ = 0;
    uint32_t offset_;
    uint32_t crc_;
    uint32_t counter_ = 0;
    uint32_t interval_ = 1020;
    bool armed_ = true;
    bool refilled_ = false;
    int (*read_)(void*, uint32_t, uint32_t*, void*);
    void* context_;
    // Counted bytes from here to offset_ are not yet in crc_: folding them in at block ends and
    // refills lets the table run over long runs instead of a few bytes per field.
    uint32_t pendingFrom_;
    BlockFailure failure_;
    void (*checkWordSeen_)(uint64_t at, void* context) = nullptr;
    void* checkWordContext_ = nullptr;
};
