// The forms of clavora-info --map, and the rows' sources: which field of the container, or which
// node of the key tree, each grid row is filled from.
#include "tools/info_map.h"

#include <cstdio>
#include <utility>

#include "present/key_schema.h"
#include "tools/json_text.h"

namespace {

using Path = std::vector<PropId>;

// The node each row of a tree key shows; a serial number is the three-part one or an old text.
std::optional<Path> TreeRowPath(KeyRow row)
{
    // These rows are read from a direct child of the key root. ROW_PERSONAL points at the whole
    // ID_CUSTOMER node, not at a single customer field.
    static const std::pair<KeyRow, PropId> kKeyRows[] = {{ROW_DESCRIPTION, KEY_DESCRIPTION},
        {ROW_VERSION, KEY_VERSION}, {ROW_CREATED, KEY_CREATED},
        {ROW_REQUEST_GUID, KEY_REQUEST_GUID}, {ROW_PARENT_GUID, KEY_PARENT_GUID},
        {ROW_PARENT_NUMBER, KEY_PARENT_NUMBER}, {ROW_CATEGORY, KEY_CATEGORY},
        {ROW_LICENCE_TYPE, KEY_LICENCE_TYPE}, {ROW_TRIAL, KEY_TRIAL}, {ROW_PERSONAL, ID_CUSTOMER},
        {ROW_DAYS_OF_USE, KEY_DAYS_OF_USE}, {ROW_EXPIRY, KEY_EXPIRY},
        {ROW_LICENCE_COUNT, KEY_LICENCE_COUNT}, {ROW_SUPPORT, KEY_SUPPORT},
        {ROW_APPLICATION_ID, KEY_APPLICATION_ID}, {ROW_APPLICATION_NAME, KEY_APPLICATION_NAME},
        {ROW_PRODUCT_ID, KEY_PRODUCT_ID}, {ROW_PRODUCT_VERSION, KEY_PRODUCT_VERSION},
        {ROW_PURCHASE_FORM, KEY_PURCHASE_FORM}, {ROW_SALES_CHANNEL, KEY_SALES_CHANNEL},
        {ROW_PARTNER_ID, KEY_PARTNER_ID}, {ROW_PARTNER_NAME, KEY_PARTNER_NAME},
        {ROW_RESELLER, KEY_RESELLER}};
    // Customer rows sit one level deeper, under ID_CUSTOMER, so their paths have three parts.
    static const std::pair<KeyRow, PropId> kCustomerRows[] = {{ROW_COMPANY, CUSTOMER_COMPANY},
        {ROW_NAME, CUSTOMER_NAME}, {ROW_COUNTRY, CUSTOMER_COUNTRY}, {ROW_CITY, CUSTOMER_CITY},
        {ROW_ADDRESS, CUSTOMER_ADDRESS}, {ROW_PHONE, CUSTOMER_PHONE}, {ROW_FAX, CUSTOMER_FAX},
        {ROW_EMAIL, CUSTOMER_EMAIL}, {ROW_WEB_SITE, CUSTOMER_WEB_SITE}};
    // This is a linear scan. A row in neither table, such as ROW_SERIAL, which RowSource handles
    // itself, yields nullopt.
    for (const auto& [shown, id] : kKeyRows)
        if (shown == row)
            return Path{ID_KEY_ROOT, id};
    for (const auto& [shown, id] : kCustomerRows)
        if (shown == row)
            return Path{ID_KEY_ROOT, ID_CUSTOMER, id};
    return std::nullopt;
}

// The field each row of a fixed container shows, by the map's field names.
const char* FieldOfRow(KeyContainerKind kind, KeyRow row)
{
    // Each field string must match a key of KeyMap::fields exactly, because RowSource looks the
    // row up by this name.
    struct RowField {
        KeyRow row;
        const char* field;
    };
    // PalmRecord and PalmTaggedRecord share this table.
    static constexpr RowField kPalm[] = {
        {ROW_SERIAL, "serial"}, {ROW_DAYS_OF_USE, "days of use"}, {ROW_EXPIRY, "expiry"}};
    static constexpr RowField kLegacy[] = {{ROW_SERIAL, "serial"}, {ROW_EXPIRY, "expiry"}};
    // Most ZnkfFile rows come from numbered tags, and the description row comes from the "magic"
    // field. A row missing from this table gets no source.
    static constexpr RowField kZnkf[] = {{ROW_DESCRIPTION, "magic"}, {ROW_VERSION, "version"},
        {ROW_SERIAL, "serial"}, {ROW_CREATED, "created"}, {ROW_REQUEST_GUID, "request guid"},
        {ROW_PARENT_NUMBER, "parent number"}, {ROW_CATEGORY, "category"},
        {ROW_LICENCE_TYPE, "licence type"}, {ROW_PERSONAL, "personal"},
        {ROW_DAYS_OF_USE, "days of use"}, {ROW_EXPIRY, "expires"}, {ROW_SUPPORT, "support"},
        {ROW_APPLICATION_ID, "application id"}, {ROW_APPLICATION_NAME, "tag 4"},
        {ROW_PRODUCT_ID, "product id"}, {ROW_PRODUCT_VERSION, "tag 5"},
        {ROW_PURCHASE_FORM, "tag 6"}, {ROW_SALES_CHANNEL, "tag 7"}, {ROW_PARTNER_ID, "tag 17"},
        {ROW_PARTNER_NAME, "tag 18"}, {ROW_RESELLER, "tag 19"}, {ROW_COMPANY, "tag 9"},
        {ROW_NAME, "tag 8"}, {ROW_COUNTRY, "tag 16"}, {ROW_CITY, "tag 15"}, {ROW_ADDRESS, "tag 10"},
        {ROW_PHONE, "tag 12"}, {ROW_FAX, "tag 14"}, {ROW_EMAIL, "tag 11"},
        {ROW_WEB_SITE, "tag 13"}};
    // Returns nullptr when the row is not in the given table; RowSource turns that into nullopt.
    auto find = [row](const auto& table) -> const char* {
        for (const RowField& entry : table)
            if (entry.row == row)
                return entry.field;
        return nullptr;
    };
    switch (kind) {
    case KeyContainerKind::PalmRecord:
    case KeyContainerKind::PalmTaggedRecord:
        return find(kPalm);
    case KeyContainerKind::ZnkfFile:
        return find(kZnkf);
    case KeyContainerKind::LegacyFile:
        return find(kLegacy);
    // Tree keys have no named fields, because their sources are node paths. A TreeFile kind
    // therefore falls through to nullptr.
    case KeyContainerKind::TreeFile:
        break;
    }
    return nullptr;
}

std::string Hex(uint64_t value)
{
    // Pads to at least four hex digits: 26 prints as 0x001A and 70000 as 0x11170. Twenty-four
    // bytes hold the widest value, which is "0x", sixteen digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(value));
    return text;
}

void AppendSourceJson(std::string& out, const KeyMap& map, const std::optional<ByteSource>& source)
{
    // A missing source is written as JSON null, so every row array keeps its four elements.
    if (!source) {
        out += "null";
        return;
    }
    out += "{\"level\": ";
    // source->level indexes map.levels. The JSON gets that level's name, not the index.
    AppendJsonString(out, map.levels[source->level].name);
    out += ", \"offset\": " + std::to_string(source->offset) +
        ", \"length\": " + std::to_string(source->length) + "}";
}

}  // namespace

std::optional<ByteSource> RowSource(const KeyMap& map, KeyRow row)
{
    // A map with no kind means no container accepted the file, so no row can be traced.
    if (!map.kind)
        return std::nullopt;
    if (*map.kind == KeyContainerKind::TreeFile) {
        if (row == ROW_SERIAL) {
            // The legacy serial node is tried before KEY_SERIAL, and the first one present wins. A
            // key holding neither node has no source for its serial.
            for (PropId id : {KEY_LEGACY_SERIAL, KEY_SERIAL})
                if (auto found = map.nodes.find(Path{ID_KEY_ROOT, id}); found != map.nodes.end())
                    return found->second;
            return std::nullopt;
        }
        const std::optional<Path> path = TreeRowPath(row);
        if (!path)
            return std::nullopt;
        // The node map is keyed by the full path from ID_KEY_ROOT, so the lookup needs the exact
        // two- or three-part path.
        const auto found = map.nodes.find(*path);
        return found == map.nodes.end() ? std::nullopt : std::optional(found->second);
    }
    const char* field = FieldOfRow(*map.kind, row);
    if (!field)
        return std::nullopt;
    const auto found = map.fields.find(field);
    // A field that the table names but the map did not record yields nullopt, just as a row the
    // table lacks does.
    return found == map.fields.end() ? std::nullopt : std::optional(found->second);
}

int WriteKeyMap(const std::string& path, bool json, KeyView& view, const PresentContext& context,
    std::FILE* out, std::FILE* err)
{
    std::string unreadable;
    // When no map comes back, the reason left in unreadable goes to err, nothing is written to
    // out, and the status is 1.
    const std::optional<KeyMap> map = MapKeyFile(path.c_str(), &unreadable);
    if (!map) {
        const std::string text = "clavora-info: " + path + ": " + unreadable + "\n";
        std::fwrite(text.data(), 1, text.size(), err);
        return 1;
    }
    // The context is copied, so the caller's reading mode stays untouched. Only the copy switches
    // to the salvage reading, and that presentation fills view for the rows.
    PresentContext salvage = context;
    salvage.reading = KeyReading::Salvage;
    // The presentation's result is not checked; the exit status depends on the map alone.
    PresentKeyFile(view, path, salvage);
    const std::string text = json ? MapJson(path, *map, view) : MapText(path, *map, view);
    std::fwrite(text.data(), 1, text.size(), out);
    // The status is 1 when no container accepted the file or the map records damage, even though
    // the report has been written.
    return map->kind && !map->damage ? 0 : 1;
}

std::string MapJson(const std::string& path, const KeyMap& map, const KeyView& view)
{
    std::string out = "{\"path\": ";
    AppendJsonString(out, path);
    out += ", \"kind\": ";
    if (map.kind)
        AppendJsonString(out, KeyContainerName(*map.kind));
    else
        out += "null";
    out += ", \"levels\": [";
    for (size_t i = 0; i < map.levels.size(); ++i) {
        out += i == 0 ? "{\"name\": " : ", {\"name\": ";
        AppendJsonString(out, map.levels[i].name);
        out += ", \"size\": " + std::to_string(map.levels[i].size) + "}";
    }
    out += "], \"regions\": [";
    for (size_t i = 0; i < map.regions.size(); ++i) {
        const MapRegion& region = map.regions[i];
        out += i == 0 ? "{\"level\": " : ", {\"level\": ";
        AppendJsonString(out, map.levels[region.level].name);
        out += ", \"offset\": " + std::to_string(region.offset) +
            ", \"length\": " + std::to_string(region.length) + ", \"what\": ";
        AppendJsonString(out, region.what);
        out += '}';
    }
    out += "], \"rows\": [";
    const CGridCtrl& grid = view.grid;
    // Grid row i carries the row id ROW_GENERAL + i, which is the id RowSource is asked about.
    for (int row = 0; row < grid.RowTotal(); ++row) {
        const auto id = static_cast<KeyRow>(ROW_GENERAL + row);
        const std::string value = grid.CellText(row, 1);
        out += row == 0 ? "[" : ", [";
        out += std::to_string(id) + ", ";
        AppendJsonString(out, grid.CellText(row, 0));
        out += ", ";
        AppendJsonString(out, value);
        out += ", ";
        // Heading rows (empty caption) and rows with an empty value get a null source. These are
        // the same rows MapText leaves out.
        const bool hasValue = !grid.CellText(row, 0).empty() && !value.empty();
        AppendSourceJson(out, map, hasValue ? RowSource(map, id) : std::nullopt);
        out += ']';
    }
    out += "], \"damaged\": ";
    if (map.damage) {
        out += "{\"container\": ";
        AppendJsonString(out, KeyContainerName(map.damage->container));
        out += ", \"reason\": ";
        AppendJsonString(out, map.damage->reason);
        out += ", \"offset\": ";
        // A damage record with no known offset writes null for it.
        out += map.damage->offset ? std::to_string(*map.damage->offset) : "null";
        out += '}';
    } else {
        out += "null";
    }
    out += "}\n";
    return out;
}

std::string MapText(const std::string& path, const KeyMap& map, const KeyView& view)
{
    std::string out =
        "文件: " + path + "\n格式: " + (map.kind ? KeyContainerName(*map.kind) : "(无)") + "\n";
    // Damage is reported first, but the regions are still listed after it.
    if (map.damage)
        out += "已损坏：" + map.damage->reason + "\n";
    for (const MapRegion& region : map.regions)
        out += map.levels[region.level].name + " " + Hex(region.offset) + " +" +
            std::to_string(region.length) + " " + region.what + "\n";
    out += "\n[来源]\n";
    const CGridCtrl& grid = view.grid;
    for (int row = 0; row < grid.RowTotal(); ++row) {
        const std::string caption = grid.CellText(row, 0);
        const std::string value = grid.CellText(row, 1);
        // Headings and empty rows are skipped, since they have no value to trace.
        if (caption.empty() || value.empty())
            continue;
        const std::optional<ByteSource> source =
            RowSource(map, static_cast<KeyRow>(ROW_GENERAL + row));
        // A row with a value but no recorded source is marked "(presentation)". This covers values
        // the presentation derives and fields the map lacks.
        out += caption + ": " + value + " <- " +
            (source ? map.levels[source->level].name + " " + Hex(source->offset) + " +" +
                        std::to_string(source->length)
                    : std::string("(presentation)")) +
            "\n";
    }
    return out;
}
