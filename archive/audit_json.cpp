// The JSON form of a record. Numbers stay numbers (size, days_left, licences) and absent values
// are null, so that a script can tell "no expiry" from an empty text.
#include "archive/audit_json.h"

#include "archive/json_array.h"
#include "tools/json_text.h"

namespace {

void Key(std::string& out, const char* name)
{
    out += out.size() == 1 ? "\"" : ", \"";
    out += name;
    out += "\": ";
}

void Text(std::string& out, const char* name, const std::string& text, bool present)
{
    Key(out, name);
    if (present)
        AppendJsonString(out, text);
    else
        out += "null";
}

void Date(std::string& out, const char* name, const std::optional<CalendarDate>& date)
{
    Text(out, name, date ? IsoDateText(*date) : std::string(), date.has_value());
}

template <typename Number>
void OptionalNumber(std::string& out, const char* name, const std::optional<Number>& number)
{
    Key(out, name);
    out += number ? std::to_string(*number) : "null";
}

}  // namespace

std::string AuditJsonLine(const AuditRecord& r)
{
    std::string out;
    out.reserve(768);  // a whole line, mostly: grown step by step it was copied six times
    out += "{";
    Text(out, "path", r.path, true);
    Key(out, "ok");
    out += r.ok ? "true" : "false";
    Text(out, "reason", r.reason, !r.ok);
    Text(out, "kind", r.kind, r.ok);
    Text(out, "serial", r.serial, r.ok);
    Text(out, "key_type", r.keyType, r.ok);
    Text(out, "licence_type", r.licenceType, r.ok);
    Date(out, "created", r.created);
    Date(out, "expires", r.expires);
    OptionalNumber(out, "days_left", r.daysLeft);
    Text(out, "state", KeyStateName(r.state), true);
    OptionalNumber(out, "licences", r.licences);
    Text(out, "application", r.application, r.ok);
    Key(out, "products");
    out += JsonTextArray(r.products);
    Text(out, "company", r.company, r.ok);
    Text(out, "reseller", r.reseller, r.ok);
    Key(out, "size");
    out += std::to_string(r.size);
    Text(out, "sha256", r.sha256, !r.sha256.empty());
    Key(out, "same_serial");
    out += JsonTextArray(r.sameSerial);
    out += "}\n";
    return out;
}
