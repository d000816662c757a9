// Builds Palm key databases (416 or 422 bytes) from a readable description, for tests and samples.
#pragma once

#include <cstdint>
#include <string>

#include "support/byte_order.h"

// A Palm OS date: bits 15-9 year - 1904, bits 8-5 month, bits 4-0 day.
uint16_t PalmDateOf(int year, int month, int day);

struct PalmKeyDescription {
    uint32_t recordLength = 328;  // 328 (plain record) or 334 (tagged "TXP " record)
    uint16_t daysOfUse = 0;
    uint16_t expiry = 0;       // PalmDateOf(...)
    std::string serialNumber;  // bytes as stored (code page 936); cut to the 128-byte field
    std::string licenceInfo;   // likewise
    std::string databaseName = "TavrixKey";
};

// The whole file: database header, one record-list entry, the gap, then the key record.
Bytes WritePalmKey(const PalmKeyDescription& key);
