// The string table and the code tables: which ids have texts, the gaps and blanks of the product
// names, and the lookups' fallbacks and bounds.
#include <gtest/gtest.h>

#include <set>

#include "present/code_tables.h"
#include "present/string_table.h"

namespace {

TEST(StringTable, ProductNamesHaveTheirGapsAndBlanks)
{
    std::set<int> named, blank;
    // Product names live at 11000 plus the product number; a text of one space marks a blank name,
    // kept apart from an id with no text.
    for (int id = 11000; id <= 11099; ++id) {
        std::string_view text = LoadText(id);
        if (text == " ")
            blank.insert(id);
        else if (!text.empty())
            named.insert(id);
    }
    std::set<int> expectedNamed, expectedBlank{11079, 11085, 11086, 11087, 11088, 11089};
    for (int id = 11016; id <= 11024; ++id)
        expectedNamed.insert(id);
    for (int id = 11032; id <= 11064; ++id)
        expectedNamed.insert(id);
    expectedNamed.insert(11067);
    for (int id = 11069; id <= 11089; ++id)
        if (!expectedBlank.count(id))
            expectedNamed.insert(id);
    EXPECT_EQ(named, expectedNamed);
    EXPECT_EQ(blank, expectedBlank);
}

TEST(StringTable, CaptionsRunWithoutGapFrom15000To15041)
{
    // 42 caption ids with texts, and the ids on either side have none.
    for (int id = 15000; id <= 15041; ++id)
        EXPECT_FALSE(LoadText(id).empty()) << id;
    EXPECT_TRUE(LoadText(15042).empty());
    EXPECT_TRUE(LoadText(14999).empty());
}

TEST(StringTable, MessagesAndUnknownIds)
{
    EXPECT_EQ(LoadText(IDS_NOT_A_KEY_FILE), "文件“%s”不是Tavrix的密钥文件，或者密钥文件已经损坏。");
    EXPECT_EQ(LoadText(IDS_KEY_FILE_FILTER), "Tavrix密钥文件|*.key;*.pdb|所有文件(*.*)|*.*||");
    // Zero, negative and far-off ids give empty text.
    EXPECT_TRUE(LoadText(0).empty());
    EXPECT_TRUE(LoadText(-1).empty());
    EXPECT_TRUE(LoadText(1000000).empty());
}

TEST(CodeTables, EachTableHasTextsExactlyForItsCodes)
{
    struct Table {
        CodeTable table;
        int first, last;
    };
    for (Table t : {Table{CT_YES_NO, 0, 1}, Table{CT_LICENCE_TYPE, 1, 5},
             Table{CT_PURCHASE_FORM, 1, 4}, Table{CT_SALES_CHANNEL, 1, 9}, Table{CT_CATEGORY, 1, 4},
             Table{CT_KEY_TYPE, 0, 4}, Table{CT_LIMIT, 0, 6}}) {
        // Probing -1 to 12 shows every table has texts for exactly its own inclusive range.
        for (int code = -1; code <= 12; ++code)
            EXPECT_EQ(!CodeText(t.table, code).empty(), code >= t.first && code <= t.last)
                << t.table << "+" << code;
    }
}

TEST(CodeTables, CodesOutsideTheirTableNeverReachANeighbour)
{
    EXPECT_EQ(CodeText(CT_LIMIT, 0), "未知");
    EXPECT_EQ(CodeText(CT_LIMIT, 7), "");
    EXPECT_EQ(CodeText(CT_CATEGORY, -99), "");  // would be sales channel 1
    EXPECT_EQ(CodeText(CT_YES_NO, 101), "");    // would be licence type 1
    // A code wider than 32 bits is rejected too.
    EXPECT_EQ(CodeText(CT_LICENCE_TYPE, 4294967295LL), "");
}

TEST(CodeTables, ProductNameFallsBackToTheNewModuleText)
{
    EXPECT_EQ(ProductName(25), "新模块(更新您的程序)");
    EXPECT_EQ(ProductName(79), " ");
    // ProductName reads LoadText(11000 + n) within the product range; an empty text outside the
    // blanks, or any number outside that range, gives the new-module text.
    EXPECT_EQ(ProductName(16), LoadText(11016));
    EXPECT_EQ(ProductName(5000), "新模块(更新您的程序)");  // 16000 is "否", not a product
    EXPECT_EQ(ProductName(-1), "新模块(更新您的程序)");
}

TEST(CodeTables, YesNoAndEditions)
{
    // Any nonzero value, negative ones included, counts as yes.
    EXPECT_EQ(YesNoText(0), "否");
    EXPECT_EQ(YesNoText(-7), "是");
    // Only 10, 20 and 30 have edition texts; any other value is printed as its number.
    EXPECT_EQ(EditionText(10), "低 - 不能更改设置");
    EXPECT_EQ(EditionText(20), "中 - 不含网络功能");
    EXPECT_EQ(EditionText(30), "全功能");
    EXPECT_EQ(EditionText(25), "25");
    EXPECT_EQ(EditionText(-1), "-1");
}

}  // namespace
