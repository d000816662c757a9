// Pairing two presented keys: list items by ID and occurrence, rows of grids of unequal length,
// and the compare window's rows with and without the equal ones.
#include <gtest/gtest.h>

#include "present/key_compare.h"

namespace {

PresentedKey Key(std::vector<ListItem> limits, std::string licenceInfo = {})
{
    PresentedKey key;
    key.rows = {{15000, "", "普通"}, {15001, "类型", "标准"}, {15010, "", "许可"},
        {15011, "许可类型", "商业"}};
    key.limits = std::move(limits);
    key.licenceInfo = std::move(licenceInfo);
    return key;
}

TEST(KeyCompare, ListItemsPairByIdAndOccurrence)
{
    // A limit code may stand twice in a list ("ZNKF" keys list entries as they come): the first
    // with the first, the second with the second; the rest is only on its side.
    const ListComparison limits = CompareKeys(
        Key({{"1", "节点", "5"}, {"6", "通信", "10"}, {"6", "通信", "20"}, {"3", "通信日", "7"}}),
        Key({{"6", "通信", "10"}, {"2", "信箱", "1"}, {"6", "通信", "25"},
            {"6", "通信", "30"}})).limits;
    EXPECT_EQ(limits.OnlyA(), (std::vector<ListItem>{{"1", "节点", "5"}, {"3", "通信日", "7"}}));
    EXPECT_EQ(limits.OnlyB(), (std::vector<ListItem>{{"2", "信箱", "1"}, {"6", "通信", "30"}}));
    const std::vector<ItemChange> changed = limits.Changed();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].id, "6");
    EXPECT_EQ(changed[0].a[2], "20");
    EXPECT_EQ(changed[0].b[2], "25");
    EXPECT_EQ(limits.DifferenceCount(), 5);
}

TEST(KeyCompare, RowsMissingOnOneSideCompareAsEmpty)
{
    PresentedKey shorter = Key({});
    shorter.rows.pop_back();
    const KeyComparison comparison = CompareKeys(Key({}), shorter);
    ASSERT_EQ(comparison.rows.size(), 4u);
    EXPECT_EQ(comparison.rows[3].a, "商业");
    EXPECT_EQ(comparison.rows[3].b, "");
    EXPECT_EQ(comparison.DifferenceCount(), 1);
}

TEST(KeyCompare, WindowRowsKeepTheHeadingsOfSectionsWithDifferences)
{
    PresentedKey b = Key({{"1", "节点", "9"}}, "第一行\r\n第二行");
    b.rows[3].value = "试用";
    const KeyComparison comparison = CompareKeys(Key({{"1", "节点", "5"}}, "第一行"), b);
    using Line = std::tuple<std::string, std::string, std::string, bool>;
    auto lines = [&](bool onlyDifferences) {
        std::vector<Line> out;
        for (const CompareLine& line : CompareLines(comparison, onlyDifferences))
            out.emplace_back(line.caption, line.a, line.b, line.differs);
        return out;
    };
    EXPECT_EQ(lines(true),
        (std::vector<Line>{{"", "许可", "", false}, {"许可类型", "商业", "试用", true},
            {"", "限制", "", false}, {"1 节点", "5", "9", true}, {"", "信息", "", false},
            {"授权信息", "第一行", "第一行⏎第二行", true}}));
    const std::vector<Line> all = lines(false);
    // The 4 grid rows, the heading of the empty product list, the limits' heading and its limit,
    // the panes' heading and both panes.
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all[0], (Line{"", "普通", "", false}));
    EXPECT_EQ(all[1], (Line{"类型", "标准", "标准", false}));
    EXPECT_EQ(all[4], (Line{"", "产品", "", false}));
    EXPECT_EQ(all[9], (Line{"支持信息", "", "", false}));
}

}  // namespace
