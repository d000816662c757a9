// The options of clavora-info's archive audit:
//   clavora-info --audit [--json | --csv] [--today YYYY-MM-DD] [--expiring DAYS] [--jobs N]
//                [--db FILE] [--all-files] PATH...
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "archive/calendar_date.h"

struct InfoOptions;

struct AuditOptions {
    bool enabled = false;  // --audit
    bool csv = false;
    bool allFiles = false;
    std::optional<CalendarDate> today;  // default: the local date
    int expiringDays = 30;
    int jobs = 0;  // 0: one per core
    std::string databasePath;
};

// Takes the audit option at arguments[i], with its value (i then names the value): 1 when taken,
// 0 when arguments[i] is no audit option, -1 with *error for a bad or missing value.
int TakeAuditOption(
    const std::vector<std::string>& arguments, size_t& i, AuditOptions& audit, std::string* error);

// The audit options agree with the rest of the command line; false with *error when not.
bool CheckAuditOptions(const InfoOptions& options, std::string* error);
