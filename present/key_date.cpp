// Tree dates: decoding, the plausibility rule and the short date.
#include "present/key_date.h"

#include "datatree/datatree.h"
#include "platform/short_date.h"
#include "present/win_format.h"

namespace {

// The bytes are combined little-endian whatever the host's byte order: the bytes 0x34, 0x12 give
// 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Each field takes two bytes in the struct's order (year, month, weekday, day). The weekday is
// decoded but nothing here reads it.
TreeDate DecodeTreeDate(const uint8_t (&bytes)[8])
{
    return {Le16(bytes), Le16(bytes + 2), Le16(bytes + 4), Le16(bytes + 6)};
}

bool ReadTreeDate(TreeNode* tree, const PropId* path, TreeDate* date)
{
    TreeNode* node = DT_FindNode(tree, path);
    uint8_t bytes[8];
    // Only the size is checked: any own value of exactly eight bytes decodes as a date. On failure
    // *date is left untouched.
    if (node == nullptr ||
        DT_GetValue(DT_FindProp(node, nullptr, 0), bytes, sizeof bytes) != sizeof bytes)
        return false;
    *date = DecodeTreeDate(bytes);
    return true;
}

bool IsPlausibleDate(const TreeDate& date)
{
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 &&
        date.year >= 1070 && date.year <= 2037;
}

std::string FormatShortDate(const TreeDate& date)
{
    std::string text = FormatUserShortDate(date.year, date.month, date.day);
    return text.empty() ? FormatNumericDate(date) : text;
}

std::string FormatNumericDate(const TreeDate& date)
{
    // The numbers are not zero-padded, so month 3 shows as 3 rather than 03.
    return FormatNumbers("%d-%d-%d", {date.year, date.month, date.day});
}
