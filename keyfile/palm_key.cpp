// Palm key databases: recognised by size alone. The 88 bytes of database header, record-list
// entry and gap are not examined; the file must end exactly after the record, which makes every
// file of 416 bytes a plain record and every file of 422 bytes a tagged one.
#include <cstring>

#include "keyfile/key_file.h"
#include "keyfile/key_file_access.h"

namespace {

uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

std::string FieldText(const uint8_t* field, size_t width) {
    const void* zero = std::memchr(field, 0, width);
    const size_t length = zero ? static_cast<const uint8_t*>(zero) - field : width;
    return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

std::optional<PalmKeyRecord> ReadPalmKey(const char* path, uint32_t recordLength) {
    if (recordLength != PALM_RECORD_LENGTH && recordLength != PALM_TAGGED_RECORD_LENGTH)
        return std::nullopt;
    KeyFileAccess file(path);
    uint8_t header[PALM_HEADER_LENGTH];
    uint8_t record[PALM_TAGGED_RECORD_LENGTH];
    uint8_t beyond;
    if (!file.ReadExactly(header, sizeof header) || !file.ReadExactly(record, recordLength) ||
        file.Read(&beyond, 1) != 0)
        return std::nullopt;

    PalmKeyRecord key;
    key.daysOfUse = BigEndian16(record + 2);
    key.expiry.raw = BigEndian16(record + 4);
    key.serialNumber = FieldText(record + 8, 128);
    key.licenceInfo = FieldText(record + 136, 128);
    return key;
}
