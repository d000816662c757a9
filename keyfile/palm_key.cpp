// Palm key databases: recognised by size alone. The 88 bytes of database header, record-list
// entry and gap are not examined; the file must end exactly after the record, which makes every
// file of 416 bytes a plain record and every file of 422 bytes a tagged one.
#include <cstring>

#include "keyfile/byte_fields.h"
#include "keyfile/key_file.h"
#include "keyfile/key_file_access.h"

std::optional<PalmKeyRecord> ReadPalmKey(const char* path, uint32_t recordLength)
{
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
    key.daysOfUse = Be16(record + 2);
    key.expiry.raw = Be16(record + 4);
    key.serialNumber = FieldText(record + 8, 128);
    key.licenceInfo = FieldText(record + 136, 128);
    return key;
}
