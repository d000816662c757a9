// The Palm database around the key record is written as a real one would be (header, one
// record-list entry pointing at the record), although the reader looks only at the record.
#include "support/palm_writer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kHeaderLength = 78;
constexpr size_t kRecordStart = 88;  // header, one 8-byte record-list entry, 2-byte gap
constexpr size_t kTextField = 128;

void StoreText(Bytes& out, size_t offset, const std::string& text)
{
    std::memcpy(out.data() + offset, text.data(), std::min(text.size(), kTextField));
}
}  // namespace

uint16_t PalmDateOf(int year, int month, int day)
{
    return static_cast<uint16_t>(((year - 1904) & 0x7F) << 9 | (month & 0x0F) << 5 | (day & 0x1F));
}

Bytes WritePalmKey(const PalmKeyDescription& key)
{
    Bytes out(kRecordStart + key.recordLength, 0);
    std::memcpy(out.data(), key.databaseName.data(), std::min<size_t>(key.databaseName.size(), 31));
    StoreBe16(out, 34, 1);                        // version
    std::memcpy(out.data() + 60, "Key ", 4);      // type
    std::memcpy(out.data() + 64, "TvKy", 4);      // creator
    StoreBe16(out, kHeaderLength - 2, 1);         // one record
    StoreBe32(out, kHeaderLength, kRecordStart);  // record-list entry: offset of the record

    const size_t r = kRecordStart;
    StoreBe16(out, r + 0, static_cast<uint16_t>(key.recordLength));
    StoreBe16(out, r + 2, key.daysOfUse);
    StoreBe16(out, r + 4, key.expiry);
    StoreText(out, r + 8, key.serialNumber);
    StoreText(out, r + 136, key.licenceInfo);
    if (key.recordLength == 334) {
        StoreBe16(out, r + 264, 1);
        std::memcpy(out.data() + r + 266, "TXP ", 4);
    }
    return out;
}
