// "ZNKF" tagged-record key files. Every length read from the file is checked against what the
// file still holds before anything is read, allocated or skipped: a record that claims more is
// not part of a "ZNKF" key, and the file goes on to the next container.
#include <cstring>

#include "keyfile/byte_fields.h"
#include "keyfile/key_file.h"
#include "keyfile/container_attempt.h"
#include "keyfile/key_file_access.h"

namespace {

// ReadHeader reads fields up to offset 100: the 40-byte request text starts at offset 60. So a
// file shorter than this is refused once its first four bytes match.
constexpr uint32_t kHeaderLength = 100;
// Each record header is 8 little-endian bytes: 16-bit flags, 16-bit tag, 32-bit length.
constexpr uint32_t kRecordHeaderLength = 8;
// Only records of an unrecognised tag look at this bit. With it set, nothing follows the header
// and the length is not skipped.
constexpr uint16_t kNoPayloadFlag = 0x0001;
// A record with this tag stops the loop whatever its flags and length say, and any bytes after it
// are never read.
constexpr uint16_t kEndTag = 0xFFFF;

// Tags 2 to 5, 8 to 16, 18 and 19 hold text payloads. Any other tag gives null, so ReadZnkfKey
// goes on to try NumberField.
std::u16string* TextField(ZnkfKeyRecord& key, uint16_t tag)
{
    switch (tag) {
    case 2:
        return &key.licenceInfo;
    case 3:
        return &key.supportInfo;
    case 4:
        return &key.applicationName;
    case 5:
        return &key.productVersion;
    case 8:
        return &key.customerName;
    case 9:
        return &key.customerCompany;
    case 10:
        return &key.customerAddress;
    case 11:
        return &key.customerEmail;
    case 12:
        return &key.customerPhone;
    case 13:
        return &key.customerWebSite;
    case 14:
        return &key.customerFax;
    case 15:
        return &key.customerCity;
    case 16:
        return &key.customerCountry;
    case 18:
        return &key.partnerName;
    case 19:
        return &key.reseller;
    default:
        return nullptr;
    }
}

// For tags 6, 7 and 17 the record's length field is itself the value, and no payload bytes are
// read for them.
uint32_t* NumberField(ZnkfKeyRecord& key, uint16_t tag)
{
    switch (tag) {
    case 6:
        return &key.purchaseForm;
    case 7:
        return &key.salesChannel;
    case 17:
        return &key.partnerId;
    default:
        return nullptr;
    }
}

// h must hold kHeaderLength bytes. The magic is at 0 to 3, the little-endian 32-bit fields sit at
// offsets 4 to 56, and version and daysOfUse are taken as signed.
void ReadHeader(const uint8_t* h, ZnkfKeyRecord& key)
{
    std::memcpy(key.magic.data(), h, 4);
    key.version = static_cast<int32_t>(Le32(h + 4));
    key.created = Le32(h + 8);
    key.serial = {Le32(h + 12), Le32(h + 16), Le32(h + 20)};
    key.applicationId = Le32(h + 24);
    key.productId = Le32(h + 28);
    key.licenceType = Le32(h + 32);
    key.daysOfUse = static_cast<int32_t>(Le32(h + 36));
    key.expires = Le32(h + 40);
    key.support = Le32(h + 44);
    key.personal = Le32(h + 48);
    key.category = Le32(h + 52);
    key.parentNumber = Le32(h + 56);
    key.requestGuid = FieldText(h + 60, 40);
}

// The stored text is the payload followed by two zero bytes, read as 16-bit units up to the
// first zero unit; an odd last byte becomes a unit of its own with a zero high byte.
std::u16string UnitsOf(const std::string& payload)
{
    std::u16string text;
    for (size_t i = 0; i < payload.size(); i += 2) {
        const auto low = static_cast<uint8_t>(payload[i]);
        // For example, the 3-byte payload 41 00 42 gives the units 0x0041 and then 0x0042 from the
        // odd last byte.
        const auto high = i + 1 < payload.size() ? static_cast<uint8_t>(payload[i + 1]) : 0;
        const char16_t unit = static_cast<char16_t>(low | high << 8);
        // Units after the first zero unit are dropped even when the payload goes on.
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

// Prefix shared by the record refusals; a record at offset 100 with tag 3 reads "\"ZNKF\" record
// at offset 100 (tag 3)".
std::string RecordAt(uint32_t offset, uint16_t tag)
{
    return "\"ZNKF\" record at offset " + std::to_string(offset) + " (tag " + std::to_string(tag) +
        ")";
}

}  // namespace

std::optional<ZnkfKeyRecord> ReadZnkfKey(const char* path, std::string* notRecognised)
{
    KeyFileAccess file(path);
    return ReadZnkfKey(file, notRecognised);
}

std::optional<ZnkfKeyRecord> ReadZnkfKey(KeyFileAccess& file, std::string* notRecognised)
{
    // A refusal with a reason means the file started with "ZNKF" but is damaged. Returning nullopt
    // without touching *notRecognised means the magic itself did not match.
    auto refuse = [&](std::string why) -> std::optional<ZnkfKeyRecord> {
        if (notRecognised)
            *notRecognised = std::move(why);
        return std::nullopt;
    };
    uint8_t header[kHeaderLength];
    // Rewinding first makes the header read start at byte 0 wherever the file stood. A failed
    // rewind gives 0 bytes, which counts as no "ZNKF" magic.
    const uint32_t got = file.Rewind() ? file.Read(header, kHeaderLength) : 0;
    if (got < 4 || std::memcmp(header, "ZNKF", 4) != 0)
        return std::nullopt;
    // For example, a 60-byte file that starts with "ZNKF" is refused with "60 of 100 bytes".
    if (got < kHeaderLength)
        return refuse("\"ZNKF\" header cut short: " + std::to_string(got) + " of 100 bytes");

    ZnkfKeyRecord key;
    ReadHeader(header, key);
    // Limits are gathered in file order and reversed once at the end, so the last limit record in
    // the file ends up first.
    std::vector<LimitEntry> limitsInFileOrder;
    for (;;) {
        // The record's own offset, taken before its header is read; the first record is at offset
        // 100.
        const uint32_t at = file.Position();
        uint8_t record[kRecordHeaderLength];
        if (!file.ReadExactly(record, kRecordHeaderLength))
            return refuse(
                "\"ZNKF\" file ends at offset " + std::to_string(at) + " before its end record");
        const uint16_t flags = Le16(record);
        const uint16_t tag = Le16(record + 2);
        const uint32_t length = Le32(record + 4);
        if (tag == kEndTag)
            break;

        if (std::u16string* text = TextField(key, tag)) {
            // The length is compared with what is left before the string is allocated. A length of
            // 0x7FFFFFFF with 20 bytes left is refused without allocating anything.
            if (length > file.Remaining())
                return refuse(RecordAt(at, tag) + ": text length " + std::to_string(length) +
                    " exceeds the " + std::to_string(file.Remaining()) + " bytes left in the file");
            std::string payload(length, '\0');
            if (!file.ReadExactly(payload.data(), length))
                return refuse(RecordAt(at, tag) + ": text cannot be read");
            *text = UnitsOf(payload);
        } else if (uint32_t* number = NumberField(key, tag)) {
            *number = length;
        } else if (tag == 1) {
            // A limit record always supplies an 8-byte entry, a 32-bit value and a signed 32-bit
            // value, whatever its length field says.
            uint8_t entry[8];
            if (!file.ReadExactly(entry, sizeof entry))
                return refuse(RecordAt(at, tag) + ": limit entry cut short by the end of the file");
            limitsInFileOrder.push_back({Le32(entry), static_cast<int32_t>(Le32(entry + 4))});
        } else if (!(flags & kNoPayloadFlag)) {
            // Lengths from 0x80000000 up are refused without calling Skip. An unknown record
            // flagged as having no payload skips nothing.
            if (length >= 0x80000000u || !file.Skip(length))
                return refuse(RecordAt(at, tag) + ": cannot skip " + std::to_string(length) +
                    " bytes, " + std::to_string(file.Remaining()) + " left in the file");
        }
    }
    // Each limit record goes to the front of the list.
    key.limits.assign(limitsInFileOrder.rbegin(), limitsInFileOrder.rend());
    // Reached only through the end record; the flags of known tags are never consulted.
    return key;
}
