// Builds "ZNKF" key files record by record, for tests and samples. Texts are given in UTF-8 and
// written as UTF-16LE, the form such files carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/byte_order.h"

struct ZnkfHeaderDescription {
    int32_t version = 1;
    uint32_t created = 0;
    uint32_t serial[3] = {0, 0, 0};
    uint32_t applicationId = 0;
    uint32_t productId = 0;
    uint32_t licenceType = 0;
    int32_t daysOfUse = 0;
    uint32_t expires = 0;
    uint32_t support = 0;
    uint32_t personal = 0;
    uint32_t category = 0;
    uint32_t parentNumber = 0;
    std::string requestGuid;  // cut to the 40-byte field
};

// Tags of the records.
enum ZnkfTag : uint16_t {
    ZNKF_LIMIT = 1,
    ZNKF_LICENCE_INFO = 2,
    ZNKF_SUPPORT_INFO = 3,
    ZNKF_APPLICATION_NAME = 4,
    ZNKF_PRODUCT_VERSION = 5,
    ZNKF_PURCHASE_FORM = 6,
    ZNKF_SALES_CHANNEL = 7,
    ZNKF_CUSTOMER_NAME = 8,
    ZNKF_CUSTOMER_COMPANY = 9,
    ZNKF_CUSTOMER_ADDRESS = 10,
    ZNKF_CUSTOMER_EMAIL = 11,
    ZNKF_CUSTOMER_PHONE = 12,
    ZNKF_CUSTOMER_WEB_SITE = 13,
    ZNKF_CUSTOMER_FAX = 14,
    ZNKF_CUSTOMER_CITY = 15,
    ZNKF_CUSTOMER_COUNTRY = 16,
    ZNKF_PARTNER_ID = 17,
    ZNKF_PARTNER_NAME = 18,
    ZNKF_RESELLER = 19,
    ZNKF_END = 0xFFFF,
};

// UTF-8 to UTF-16LE bytes (no terminator).
Bytes Utf16LeBytes(std::string_view utf8);

class ZnkfWriter {
public:
    explicit ZnkfWriter(const ZnkfHeaderDescription& header);

    ZnkfWriter& Text(uint16_t tag, std::string_view utf8);
    ZnkfWriter& Number(
        uint16_t tag, uint32_t value);  // tags 6, 7, 17: the length field is the value
    ZnkfWriter& Limit(uint32_t code, int32_t amount);
    // Any record as it lies in the file: header fields as given, then payload.
    ZnkfWriter& Record(uint16_t flags, uint16_t tag, uint32_t length, const Bytes& payload = {});
    ZnkfWriter& End();

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};
