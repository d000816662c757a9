// The text form of an audit. Widths are counted in terminal cells, so that columns stay aligned
// under Chinese texts; a table too wide for the terminal gives up path and company width first.
#include "archive/audit_table.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

// The state names shown in the table, in Chinese; KeyStateName gives the English names.
const char* StateText(KeyState state)
{
    switch (state) {
    case KeyState::Valid:
        return "有效";
    case KeyState::Expiring:
        return "即将到期";
    case KeyState::Expired:
        return "已过期";
    case KeyState::NoExpiry:
        return "无期限";
    case KeyState::Refused:
        break;
    }
    return "无法读取";
}

// The code point at text[i] and its length in bytes; a byte that starts no sequence counts as
// one character of its own.
std::pair<uint32_t, size_t> CodePointAt(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const size_t length = lead < 0x80 ? 1
        : lead >= 0xF0                ? 4
        : lead >= 0xE0                ? 3
        : lead >= 0xC0                ? 2
                                      : 1;
    // A stray byte, or a sequence cut off by the end of the text, yields the lead byte itself as
    // the code point, so a scan always advances at least one byte.
    if (length == 1 || i + length > text.size())
        return {lead, 1};
    // The lead byte keeps 7 - length payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. Each following byte adds six bits.
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        code = code << 6 | (byte(i + k) & 0x3F);
    return {code, length};
}

size_t CellsOf(uint32_t code)
{
    if ((code >= 0x0300 && code <= 0x036F) || code == 0x200B)
        return 0;  // combining marks and zero-width space
    // Code points in the listed East Asian wide and fullwidth ranges take two cells; every other
    // code point, stray bytes included, takes one.
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
        (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
        (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
        (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
    return wide ? 2 : 1;
}

// The text cut to width cells with "…" (one cell) where it was cut: its start kept, or its end.
std::string Fit(const std::string& text, size_t width, bool keepEnd)
{
    if (DisplayWidth(text) <= width)
        return text;
    if (width == 0)
        return {};
    // Character bounds are collected first so that the end-keeping cut can walk them backwards.
    std::vector<std::pair<size_t, size_t>> characters;  // offset, length
    for (size_t i = 0; i < text.size();) {
        const size_t length = CodePointAt(text, i).second;
        characters.push_back({i, length});
        i += length;
    }
    // Starts at 1 because the ellipsis cell is counted before any character is kept. For
    // "abcdefgh" at width 5 keeping the end, e, f, g and h fit, giving "…efgh".
    size_t used = 1;
    std::string kept;
    if (keepEnd) {
        size_t from = text.size();
        for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
            const size_t cells = CellsOf(CodePointAt(text, it->first).first);
            // A wide character that would overflow stops the cut, so the result can be one cell
            // narrower than width.
            if (used + cells > width)
                break;
            used += cells;
            from = it->first;
        }
        return "…" + text.substr(from);
    }
    size_t to = 0;
    for (const auto& [offset, length] : characters) {
        const size_t cells = CellsOf(CodePointAt(text, offset).first);
        if (used + cells > width)
            break;
        used += cells;
        to = offset + length;
    }
    return text.substr(0, to) + "…";
}

std::string Padded(const std::string& text, size_t width)
{
    const size_t cells = DisplayWidth(text);
    return cells >= width ? text : text + std::string(width - cells, ' ');
}

constexpr size_t kColumns = 6;
constexpr size_t kPathColumn = 0;
constexpr size_t kCompanyColumn = 5;
constexpr size_t kGap = 2;
constexpr size_t kNarrowest = 12;  // a cut column keeps at least this many cells

using Row = std::array<std::string, kColumns>;

Row RowOf(const AuditRecord& r)
{
    // Refused records show their reason in the last column; expiry and days left stay empty when
    // the record has none.
    return {r.path, StateText(r.state), r.serial, r.expires ? IsoDateText(*r.expires) : "",
        r.daysLeft ? std::to_string(*r.daysLeft) : "", r.ok ? r.company : r.reason};
}

}  // namespace

size_t DisplayWidth(const std::string& utf8)
{
    size_t cells = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto [code, length] = CodePointAt(utf8, i);
        cells += CellsOf(code);
        i += length;
    }
    return cells;
}

std::string AuditTable(const AuditRecords& records, int expiringDays, size_t width)
{
    std::vector<Row> rows;
    rows.reserve(records.size() + 1);
    rows.push_back({"文件", "状态", "序列号", "到期时间", "剩余天数", "公司 / 原因"});
    for (const AuditRecord& record : records)
        rows.push_back(RowOf(record));

    // The header row counts too, so a column is never narrower than its title.
    std::array<size_t, kColumns> widths{};
    for (const Row& row : rows)
        for (size_t c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    if (width > 0) {
        size_t total = kGap * (kColumns - 1);
        for (size_t w : widths)
            total += w;
        // Company shrinks before path, each at most down to kNarrowest. Example: total 130 for
        // width 100, company 40, path 60: company gives min(30, 28) = 28, leaving 102, then path
        // gives 2. Columns at or below kNarrowest give nothing, so the table can stay wider than
        // width.
        for (size_t c : {kCompanyColumn, kPathColumn}) {
            if (total <= width)
                break;
            const size_t spare =
                std::min(total - width, widths[c] > kNarrowest ? widths[c] - kNarrowest : 0);
            widths[c] -= spare;
            total -= spare;
        }
    }

    std::string out;
    for (const Row& row : rows) {
        std::string line;
        for (size_t c = 0; c < kColumns; ++c) {
            const std::string cell = Fit(row[c], widths[c], c == kPathColumn);
            // The last column gets neither padding nor a gap.
            line += c + 1 == kColumns ? cell : Padded(cell, widths[c]) + std::string(kGap, ' ');
        }
        // Empty cells at the end leave the padding of earlier columns behind; it is trimmed here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    out += "\n" + AuditSummary(records, expiringDays);
    return out;
}

std::string AuditSummary(const AuditRecords& records, int expiringDays)
{
    size_t read = 0, expired = 0, expiring = 0;
    // A set, so a serial shared by three files counts once; only records with a filled sameSerial
    // add theirs.
    std::set<std::string> repeatedSerials;
    for (const AuditRecord& record : records) {
        read += record.ok ? 1 : 0;
        expired += record.state == KeyState::Expired ? 1 : 0;
        expiring += record.state == KeyState::Expiring ? 1 : 0;
        if (!record.sameSerial.empty())
            repeatedSerials.insert(record.serial);
    }
    // Refused is every record not read; expiringDays only labels the expiring count.
    return "文件: " + std::to_string(records.size()) + "\n已读取: " + std::to_string(read) +
        "\n无法读取: " + std::to_string(records.size() - read) +
        "\n已过期: " + std::to_string(expired) + "\n" + std::to_string(expiringDays) +
        " 天内到期: " + std::to_string(expiring) +
        "\n出现在多个文件中的序列号: " + std::to_string(repeatedSerials.size()) + "\n";
}
