// Grid sorting: byte order, whole rows moving with their heights, equal texts left alone.
#include "grid_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Column 0 holds the sort keys, column 1 a tag naming the row's original position.
std::unique_ptr<CGridCtrl> KeyedGrid(const std::vector<std::string>& keys, int fixedRows)
{
    // Heights of 100 + row mark each row, so a sort can be checked to move heights along with
    // texts.
    auto grid = std::make_unique<CGridCtrl>(int(keys.size()), 2, fixedRows, 0);
    for (int row = 0; row < int(keys.size()); ++row) {
        grid->SetCellText(row, 0, keys[row]);
        grid->SetCellText(row, 1, std::to_string(row));
        grid->SetRowHeight(row, 100 + row);
    }
    return grid;
}

// Keys compare by byte value, not by locale: digits sort before capitals and capitals before lower
// case. The multibyte key sorts last, and "10" comes before "9". The fixed header row is left out
// of the sort.
TEST(GridSort, SortsByBytesNotByLocale)
{
    auto keyed = KeyedGrid({"header", "b", "B", "\xC3\xA1", "a", "10", "9"}, 1);
    CGridCtrl& grid = *keyed;
    ASSERT_TRUE(grid.SortByColumn(0, true));
    EXPECT_EQ(ColumnTexts(grid, 0),
        (std::vector<std::string>{"header", "10", "9", "B", "a", "b", "\xC3\xA1"}));
    // The original row numbers show each whole row moved, for example row 5 ("10") now sits first
    // below the header.
    EXPECT_EQ(ColumnTexts(grid, 1), (std::vector<std::string>{"0", "5", "6", "2", "4", "1", "3"}));
    // Row 5's height, 105, moved with it to row 1.
    EXPECT_EQ(grid.RowHeight(1), 105) << "heights travel with their rows";

    ASSERT_TRUE(grid.SortByColumn(0, false));
    EXPECT_EQ(ColumnTexts(grid, 0),
        (std::vector<std::string>{"header", "\xC3\xA1", "b", "a", "B", "9", "10"}));
}

// Nine equal keys, sorted ascending and then descending, must keep their original order. Both
// sorts leave equal keys unexchanged.
TEST(GridSort, EqualTextsAreNeverExchanged)
{
    auto keyed = KeyedGrid(std::vector<std::string>(9, "same"), 0);
    CGridCtrl& grid = *keyed;
    ASSERT_TRUE(grid.SortRowRange(0, true, 0, -1));
    ASSERT_TRUE(grid.SortRowRange(0, false, 0, -1));
    EXPECT_EQ(ColumnTexts(grid, 1),
        (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

// SortRowRange sorts only rows first to last in the given column. Rows 1–3 (d, c, b) become b, c,
// d, and rows 0 and 4 are untouched.
TEST(GridSort, SortRowRangeTouchesOnlyItsRange)
{
    auto keyed = KeyedGrid({"e", "d", "c", "b", "a"}, 0);
    CGridCtrl& grid = *keyed;
    ASSERT_TRUE(grid.SortRowRange(0, true, 1, 3));
    EXPECT_EQ(ColumnTexts(grid, 0), (std::vector<std::string>{"e", "b", "c", "d", "a"}));
    // A range of a single row is refused.
    EXPECT_FALSE(grid.SortRowRange(0, true, 3, 3)) << "one row is no range";
    // Column 2 does not exist in this two-column grid, so the sort is refused.
    EXPECT_FALSE(grid.SortRowRange(2, true, 0, -1));
}

// 20,000 rows drawn from 15 distinct keys stress the handling of duplicates. The result must be
// ordered, each row's tag must still match its own key, and the tags must form a permutation.
TEST(GridSort, ManyDuplicatesSortToAnOrderedPermutation)
{
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int row = 0; row < 20000; ++row)
        keys.push_back(std::string(1, char('a' + random() % 5)) + std::to_string(random() % 3));
    auto keyed = KeyedGrid(keys, 0);
    CGridCtrl& grid = *keyed;
    ASSERT_TRUE(grid.SortByColumn(0, true));

    std::vector<std::string> sorted = ColumnTexts(grid, 0);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    std::vector<int> tags;
    for (int row = 0; row < grid.RowTotal(); ++row) {
        int tag = std::stoi(grid.CellText(row, 1));
        EXPECT_EQ(keys[tag], sorted[row]);
        tags.push_back(tag);
    }
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end()) << "every row once";
}

// 50,000 zero-padded keys, so byte order matches numeric order. They are sorted once from fully
// reversed input and again from already sorted input; the second sort must change nothing.
TEST(GridSort, AlreadySortedAndReversedInputsSortWithoutDeepRecursion)
{
    std::vector<std::string> keys;
    for (int row = 0; row < 50000; ++row) {
        char key[16];
        std::snprintf(key, sizeof key, "%08d", 50000 - row);
        keys.push_back(key);
    }
    auto keyed = KeyedGrid(keys, 0);
    CGridCtrl& grid = *keyed;
    ASSERT_TRUE(grid.SortByColumn(0, true));
    std::vector<std::string> sorted = ColumnTexts(grid, 0);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    ASSERT_TRUE(grid.SortByColumn(0, true));
    EXPECT_EQ(ColumnTexts(grid, 0), sorted);
}

}  // namespace
