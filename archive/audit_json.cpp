// The JSON form of a record. Numbers stay numbers (size, days_left, licences) and absent values
// are null, so that a script can tell "no expiry" from an empty text.
#include "archive/audit_json.h"

#include <charconv>

#include "archive/json_array.h"
#include "tools/json_text.h"

namespace {

// Appends the members of one object; the first comes without a comma before it.
class Members {
public:
    explicit Members(std::string& out) : out_(out) { }

    void Key(const char* name)
    {
        // The first member goes in without a comma and each later one after ", ", so three calls
        // give {"a": 1, "b": 2, "c": 3} once the caller has written the brace. The name is
        // appended as given, with no escaping.
        out_ += first_ ? "\"" : ", \"";
        first_ = false;
        out_ += name;
        out_ += "\": ";
    }
    void Text(const char* name, const std::string& text, bool present)
    {
        Key(name);
        // When present is false the text is ignored and null is written, so a refused record shows
        // null for its company rather than "".
        if (present)
            AppendJsonString(out_, text);
        else
            out_ += "null";
    }
    void Date(const char* name, const std::optional<CalendarDate>& date)
    {
        Key(name);
        // The date is written in quotes exactly as IsoDateText gives it, without passing through
        // AppendJsonString.
        if (date)
            out_.append("\"").append(IsoDateText(*date)).append("\"");
        else
            out_ += "null";
    }
    template <typename Number> void Integer(const char* name, const std::optional<Number>& number)
    {
        Key(name);
        if (!number) {
            out_ += "null";
            return;
        }
        // 24 chars hold any 64-bit integer: the most negative takes 20 chars with its sign, and
        // the largest unsigned value takes 20 digits.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
        out_.append(digits, end);
    }
    void Bool(const char* name, bool value)
    {
        Key(name);
        out_ += value ? "true" : "false";
    }
    void Texts(const char* name, const std::vector<std::string>& texts)
    {
        Key(name);
        AppendJsonTextArray(out_, texts);
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

void AppendAuditJsonLine(std::string& out, const AuditRecord& r)
{
    out += '{';
    Members m(out);
    m.Text("path", r.path, true);
    m.Bool("ok", r.ok);
    // A reason is written only for a refused record; the key's own fields below are written only
    // for an accepted one, and are null otherwise.
    m.Text("reason", r.reason, !r.ok);
    m.Text("kind", r.kind, r.ok);
    m.Text("serial", r.serial, r.ok);
    m.Text("key_type", r.keyType, r.ok);
    m.Text("licence_type", r.licenceType, r.ok);
    m.Date("created", r.created);
    m.Date("expires", r.expires);
    m.Integer("days_left", r.daysLeft);
    m.Text("state", KeyStateName(r.state), true);
    m.Integer("licences", r.licences);
    m.Text("application", r.application, r.ok);
    m.Texts("products", r.products);
    m.Text("company", r.company, r.ok);
    m.Text("reseller", r.reseller, r.ok);
    // The size is always present; it is wrapped in an optional only to reuse Integer.
    m.Integer("size", std::optional<uint64_t>(r.size));
    m.Text("sha256", r.sha256, !r.sha256.empty());
    m.Texts("same_serial", r.sameSerial);
    // The record ends with a newline, so that appended records follow one per line.
    out += "}\n";
}

std::string AuditJsonLine(const AuditRecord& record)
{
    std::string out;
    AppendAuditJsonLine(out, record);
    return out;
}
