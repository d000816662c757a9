// Palm key databases: recognised by size alone. The 88 bytes of database header, record-list
// entry and gap are not examined; the file must end exactly after the record, which makes every
// file of 416 bytes a plain record and every file of 422 bytes a tagged one.
#include <cstring>

#include "keyfile/byte_fields.h"
#include "keyfile/key_file.h"
#include "keyfile/container_attempt.h"
#include "keyfile/key_file_access.h"

std::optional<PalmKeyRecord> ReadPalmKey(
    KeyFileAccess& file, uint32_t recordLength, std::string* notRecognised)
{
    auto refuse = [&](std::string why) -> std::optional<PalmKeyRecord> {
        if (notRecognised)
            *notRecognised = std::move(why);
        return std::nullopt;
    };
    if (recordLength != PALM_RECORD_LENGTH && recordLength != PALM_TAGGED_RECORD_LENGTH)
        return refuse("no Palm key record is " + std::to_string(recordLength) + " bytes long");
    if (!file.IsOpen())
        return refuse(file.OpenFailure());
    uint8_t header[PALM_HEADER_LENGTH];
    uint8_t record[PALM_TAGGED_RECORD_LENGTH];
    uint8_t beyond;
    // The size alone decides; a file of another size is not read at all.
    const uint32_t expected = PALM_HEADER_LENGTH + recordLength;
    if (file.Size() != expected || !file.Rewind() || !file.ReadExactly(header, sizeof header) ||
        !file.ReadExactly(record, recordLength) || file.Read(&beyond, 1) != 0)
        return refuse("the file has " + std::to_string(file.Size()) + " bytes, not the " +
            std::to_string(expected) + " of a Palm key database");

    PalmKeyRecord key;
    key.daysOfUse = Be16(record + 2);
    key.expiry.raw = Be16(record + 4);
    key.serialNumber = FieldText(record + 8, 128);
    key.licenceInfo = FieldText(record + 136, 128);
    return key;
}

std::optional<PalmKeyRecord> ReadPalmKey(
    const char* path, uint32_t recordLength, std::string* notRecognised)
{
    KeyFileAccess file(path);
    return ReadPalmKey(file, recordLength, notRecognised);
}
