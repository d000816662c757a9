// Parsing the audit's options. Each value is checked where it is read, so a usage error names
// the option at fault.
#include "tools/audit_options.h"

#include <charconv>

#include "tools/info_options.h"

namespace {

// Accepts only text that is wholly a base-10 integer no smaller than `least`: with least 1, "12"
// gives 12, while "", "12x", " 12", "+12", "0" or a value too large for int give nullopt.
std::optional<int> WholeNumber(const std::string& text, int least)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The `end` test rejects trailing characters that from_chars would otherwise leave unread, and
    // an overflow shows up as a non-zero error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least)
        return std::nullopt;
    return value;
}

}  // namespace

// Flags return 1 and leave `i` alone. A valued option moves `i` onto its value, even when that
// value is then refused, so the caller steps past both. Anything unknown returns 0 with `i` and
// `audit` untouched.
int TakeAuditOption(
    const std::vector<std::string>& arguments, size_t& i, AuditOptions& audit, std::string* error)
{
    const std::string& option = arguments[i];
    if (option == "--audit") {
        audit.enabled = true;
        return 1;
    }
    if (option == "--csv") {
        audit.csv = true;
        return 1;
    }
    if (option == "--all-files") {
        audit.allFiles = true;
        return 1;
    }
    // Only these four take a value, so the final else below can only be --db.
    const bool takesValue =
        option == "--today" || option == "--expiring" || option == "--jobs" || option == "--db";
    if (!takesValue)
        return 0;
    // The option is the last argument, so there is no value to read and `i` stays on the option.
    if (i + 1 == arguments.size()) {
        *error = option + " needs a value";
        return -1;
    }
    const std::string& value = arguments[++i];
    if (option == "--today") {
        audit.today = ParseIsoDate(value);
        if (!audit.today) {
            *error = "--today needs a date YYYY-MM-DD, not " + value;
            return -1;
        }
    } else if (option == "--expiring") {
        std::optional<int> days = WholeNumber(value, 0);
        if (!days) {
            *error = "--expiring needs a number of days (0 or more), not " + value;
            return -1;
        }
        audit.expiringDays = *days;
    } else if (option == "--jobs") {
        std::optional<int> jobs = WholeNumber(value, 1);
        if (!jobs) {
            *error = "--jobs needs a number of threads (1 or more), not " + value;
            return -1;
        }
        audit.jobs = *jobs;
    } else {
        if (value.empty()) {
            *error = "--db needs a FILE";
            return -1;
        }
        audit.databasePath = value;
    }
    return 1;
}

// Without --audit, an audit field away from its default is refused. A value equal to the default
// cannot be told from the default, so "--expiring 30" alone passes.
bool CheckAuditOptions(const InfoOptions& options, std::string* error)
{
    const AuditOptions& audit = options.audit;
    if (!audit.enabled) {
        const bool auditOnly = audit.csv || audit.allFiles || audit.today ||
            audit.expiringDays != 30 || audit.jobs != 0 || !audit.databasePath.empty();
        // `*error` is written only on failure.
        if (auditOnly)
            *error = "--csv, --today, --expiring, --jobs, --db and --all-files go with --audit";
        return !auditOnly;
    }
    if (options.explain || !options.cardPath.empty()) {
        *error = "--audit reads whole archives: --explain and --card cannot go with it";
        return false;
    }
    if (options.json && audit.csv) {
        *error = "--json and --csv cannot go together";
        return false;
    }
    return true;
}
