// Code tables: key files store classifications as small integer codes; the code of table base
// has the text of string id base + code. Also the fixed edition level texts of the product list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum CodeTable : int {
    CT_YES_NO = 16000,
    CT_LICENCE_TYPE = 16100,
    CT_PURCHASE_FORM = 16200,
    CT_SALES_CHANNEL = 16300,
    CT_CATEGORY = 16400,
    CT_KEY_TYPE = 16500,
    CT_LIMIT = 16600,
    CT_PRODUCT = 11000,
};

// Codes of the key type table (row 15001), chosen from the container, not read from the key.
enum KeyTypeCode : int {
    KEY_TYPE_OLD = 0,
    KEY_TYPE_STANDARD = 1,
    KEY_TYPE_PALM = 2,
    KEY_TYPE_TX_PALM = 3,
    KEY_TYPE_PDA = 4,
};

// The text of code in table; the empty text when the table has none for it.
std::string_view CodeText(CodeTable table, int64_t code);

// "是" for a non-zero number, "否" for zero.
std::string_view YesNoText(int64_t number);

// The name of an application code; "新模块(更新您的程序)" when the code has no name of its own.
std::string_view ProductName(int64_t code);

// Edition level of a product entry: 10, 20 and 30 have names, any other level shows as its number.
std::string EditionText(int32_t level);
