// Code table lookups through the string table.
#include "present/code_tables.h"

#include "present/string_table.h"

std::string_view CodeText(CodeTable table, int64_t code)
{
    // Codes come from key files and may be anything a 32-bit field holds. A code outside its own
    // table has no text: added to the base it would land in a neighbouring table and show, say,
    // a sales channel as a category.
    int64_t span = table == CT_PRODUCT ? 1000 : 100;
    return code >= 0 && code < span ? LoadText(static_cast<int>(table + code)) : std::string_view{};
}

std::string_view YesNoText(int64_t number) { return CodeText(CT_YES_NO, number != 0 ? 1 : 0); }

std::string_view ProductName(int64_t code)
{
    std::string_view name = CodeText(CT_PRODUCT, code);
    return name.empty() ? LoadText(IDS_NEW_MODULE) : name;
}

std::string EditionText(int32_t level)
{
    switch (level) {
    case 10:
        return "低 - 不能更改设置";
    case 20:
        return "中 - 不含网络功能";
    case 30:
        return "全功能";
    default:
        return std::to_string(level);
    }
}
