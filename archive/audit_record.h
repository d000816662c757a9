// One file of an audited key archive: what the audit found in it, field for field as
// `clavora-info --audit --json` writes it, plus the identity by which the archive database
// recognises a file that has not changed since it was last read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/calendar_date.h"

enum class KeyState {
    Valid,     // expires later than the expiring window
    Expiring,  // 0 <= days left <= the expiring window
    Expired,   // days left < 0
    NoExpiry,  // read, but the key has no expiry date
    Refused,   // not read: no container accepts the file, or it cannot be read at all
};

// "valid", "expiring", "expired", "no_expiry", "refused": the names in JSON, CSV and the database.
const char* KeyStateName(KeyState state);

// The file as it was when read. Two looks at the same path with the same identity see the same
// bytes (short of a writer that restores the modification time), so the database keeps a record
// for as long as the identity stays.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;  // modification time, nanoseconds since 1970

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct AuditRecord {
    std::string path;    // as found under the PATH given
    bool ok = false;     // read by a container
    std::string reason;  // why not, when !ok
    std::string kind;    // container name, when ok
    std::string serial;
    std::string keyType;
    std::string licenceType;
    std::optional<CalendarDate> created;
    std::optional<CalendarDate> expires;
    std::optional<int> daysLeft;
    KeyState state = KeyState::Refused;
    std::optional<long long> licences;
    std::string application;
    std::vector<std::string> products;
    std::string company;
    std::string reseller;
    uint64_t size = 0;
    std::string sha256;  // empty when the file could not be read at all
    std::vector<std::string> sameSerial;
    FileIdentity identity;
};

// What state and days left follow from a record's expiry date, today and the expiring window
// (in days). Refused records stay refused.
void SetKeyState(AuditRecord& record, const CalendarDate& today, int expiringDays);
