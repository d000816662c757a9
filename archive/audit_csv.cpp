// CSV fields are quoted when RFC 4180 needs it (comma, quote, CR, LF). A text taken from a key
// file or a file name that starts with "=", "+", "-", "@", a tab or a CR is prefixed with "'",
// so that a spreadsheet shows it as text instead of running it as a formula: key files arrive
// by mail from anyone.
#include "archive/audit_csv.h"

#include <iterator>
#include <string_view>

namespace {

constexpr const char* kColumns[] = {"path", "ok", "reason", "kind", "serial", "key_type",
    "licence_type", "created", "expires", "days_left", "state", "licences", "application",
    "products", "company", "reseller", "size", "sha256", "same_serial"};

void Field(std::string& out, const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A text from outside: never a formula.
std::string Inert(const std::string& text)
{
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return "'" + text;
    return text;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i)
        joined += (i ? "; " : "") + texts[i];
    return joined;
}

template <typename T> std::string Optional(const std::optional<T>& value)
{
    return value ? std::to_string(*value) : std::string();
}

std::string Date(const std::optional<CalendarDate>& date)
{
    return date ? IsoDateText(*date) : std::string();
}

}  // namespace

std::string AuditCsvHeader()
{
    std::string out = CSV_BYTE_ORDER_MARK;
    for (const char* column : kColumns)
        out += (column == kColumns[0] ? "" : ",") + std::string(column);
    out += "\r\n";
    return out;
}

void AppendAuditCsvRow(std::string& out, const AuditRecord& r)
{
    const std::string fields[] = {Inert(r.path), r.ok ? "true" : "false", Inert(r.reason), r.kind,
        Inert(r.serial), Inert(r.keyType), Inert(r.licenceType), Date(r.created), Date(r.expires),
        Optional(r.daysLeft), KeyStateName(r.state), Optional(r.licences), Inert(r.application),
        Inert(Joined(r.products)), Inert(r.company), Inert(r.reseller), std::to_string(r.size),
        r.sha256, Inert(Joined(r.sameSerial))};
    static_assert(std::size(fields) == std::size(kColumns));
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0)
            out += ',';
        Field(out, fields[i]);
    }
    out += "\r\n";
}

std::string AuditCsvRow(const AuditRecord& record)
{
    std::string out;
    AppendAuditCsvRow(out, record);
    return out;
}

std::string AuditCsv(const AuditRecords& records)
{
    std::string out = AuditCsvHeader();
    for (const AuditRecord& record : records)
        AppendAuditCsvRow(out, record);
    return out;
}
