// The grid's layout as a value, with no window: the first scrolled row and column, the rows and
// columns on screen with the area they cover, cell origins and bounds, the cell under a point and
// whether a cell is shown, for uneven sizes, scroll positions inside a row and grids too small to
// fill the client area.
#include "grid/grid_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Appends each value in order, so Sizes({20, 20}) is a list of two sizes of 20.
SizeList Sizes(std::initializer_list<int> sizes)
{
    SizeList list;
    for (int size : sizes)
        list.Append(size);
    return list;
}

// Rows 10, 20, 30, 40, 50 high (the first fixed) and columns 100, 30, 30, 30 wide (the first
// fixed), in a client area 160 wide and 70 high.
const SizeList ROWS = Sizes({10, 20, 30, 40, 50});
// Scrolled columns end at 100 + 3 × 30 = 190 and scrolled rows at 150, both past the 160 × 70
// client area, so scrolling can move both.
const SizeList COLUMNS = Sizes({100, 30, 30, 30});

// vertical is the rows' position and horizontal the columns'; positions count pixels of the
// scrolled cells, as the cases bear out: 20 passes row 1 exactly and 30 passes column 1.
GridLayout Layout(int vertical, int horizontal, int width = 160, int height = 70)
{
    return GridLayout{.rows = {.sizes = ROWS, .fixed = 1, .position = vertical, .clientExtent = height},
        .columns = {.sizes = COLUMNS, .fixed = 1, .position = horizontal, .clientExtent = width}};
}

TEST(GridLayout, ScrollPositionsPickTheFirstScrolledCellAndTheSpanOnScreen)
{
    struct Case {
        int vertical, horizontal;
        CellRef topLeft;
        CellSpan span;
        Rect covered;
        const char* what;
    };
    // A span lists first row, first column, last row, last column. Unscrolled, row 3 starts at y
    // 60, under 70, and column 2 ends at x 159, so the span is {1, 1, 3, 2}; at {90, 60} rows 1-3
    // (90 pixels) and columns 1-2 (60) are passed, leaving row 4 ending at y 60 and column 3 at x
    // 130.
    const Case cases[] = {
        {0, 0, {1, 1}, {1, 1, 3, 2}, {0, 0, 160, 70}, "unscrolled: rows to the client's bottom"},
        {20, 30, {2, 2}, {2, 2, 3, 3}, {0, 0, 160, 70}, "one row and one column scrolled past"},
        {1, 1, {2, 2}, {2, 2, 3, 3}, {0, 0, 160, 70}, "a position inside a row: the next one"},
        {90, 60, {4, 3}, {4, 3, 4, 3}, {0, 0, 130, 60}, "the last row and column stop short"},
        {5000, 5000, {4, 3}, {4, 3, 4, 3}, {0, 0, 130, 60}, "never past the last"},
    };
    for (const Case& tested : cases) {
        const GridLayout layout = Layout(tested.vertical, tested.horizontal);
        EXPECT_EQ(layout.TopLeftScrollable(), tested.topLeft) << tested.what;
        Rect covered;
        // VisibleScrollable also writes the area its cells cover through the pointer, cut at the
        // client area when the cells run past it.
        EXPECT_EQ(layout.VisibleScrollable(&covered), tested.span) << tested.what;
        EXPECT_EQ(covered, tested.covered) << tested.what;
    }
}

TEST(GridLayout, GridsSmallerThanTheClientAreaAndFixedOnlyGrids)
{
    const SizeList none;
    const SizeList two = Sizes({20, 20});
    struct Case {
        const SizeList& rows;
        int fixedRows;
        CellSpan span;
        Rect covered;
        const char* what;
    };
    // Two rows of 20 end at y 40. With both fixed, first row 2 exceeds last row 1, which marks an
    // empty span; with no rows the span runs from 0 to -1 and covers no height.
    const Case cases[] = {
        {two, 1, {1, 1, 1, 2}, {0, 0, 160, 40}, "the cells end above the client's bottom"},
        {two, 2, {2, 1, 1, 2}, {0, 0, 160, 40}, "fixed rows only: an empty span of rows"},
        {none, 0, {0, 1, -1, 2}, {0, 0, 160, 0}, "no rows at all"},
    };
    for (const Case& tested : cases) {
        const GridLayout layout{
            .rows = {.sizes = tested.rows, .fixed = tested.fixedRows, .clientExtent = 70},
            .columns = {.sizes = COLUMNS, .fixed = 1, .clientExtent = 160}};
        Rect covered;
        EXPECT_EQ(layout.VisibleScrollable(&covered), tested.span) << tested.what;
        EXPECT_EQ(covered, tested.covered) << tested.what;
    }
}

TEST(GridLayout, OriginsAndBoundsOfFixedAndScrolledCells)
{
    struct Case {
        int vertical;
        CellRef cell;
        bool found;
        Rect bounds;
        bool shown;
        const char* what;
    };
    // Bounds include their last pixel: the corner is 100 × 10, so {0, 0, 99, 9}. Cells past the
    // client's right or bottom edge are still found but not shown, while rows scrolled out above
    // are not found. At vertical 50 rows 1 and 2 (20 + 30) are passed, so row 3 starts right under
    // the fixed row at y 10.
    const Case cases[] = {
        {0, {0, 0}, true, {0, 0, 99, 9}, true, "the fixed corner"},
        {0, {2, 2}, true, {130, 30, 159, 59}, true, "a scrollable cell"},
        {0, {4, 1}, true, {100, 100, 129, 149}, false, "below the client area"},
        {50, {0, 3}, true, {160, 0, 189, 9}, false, "a fixed row cell right of the client area"},
        {50, {3, 1}, true, {100, 10, 129, 49}, true, "the first row on screen after scrolling"},
        {50, {1, 1}, false, {}, false, "scrolled out above"},
        {50, {0, 1}, true, {100, 0, 129, 9}, true, "fixed rows never scroll"},
        {0, {5, 1}, false, {}, false, "past the last row"},
        {0, {1, -1}, false, {}, false, "a negative column"},
    };
    for (const Case& tested : cases) {
        const GridLayout layout = Layout(tested.vertical, 0);
        // Zeroed because bounds are only compared when a cell is found.
        Rect bounds{};
        EXPECT_EQ(layout.CellBounds(tested.cell, bounds), tested.found) << tested.what;
        if (tested.found) {
            EXPECT_EQ(bounds, tested.bounds) << tested.what;
        }
        EXPECT_EQ(layout.IsShown(tested.cell), tested.shown) << tested.what;
    }
}

TEST(GridLayout, CellUnderAPoint)
{
    struct Case {
        int vertical, horizontal;
        Point point;
        bool allowFixed;
        CellRef cell;
        const char* what;
    };
    // Pixel 99 is still column 0 and 100 is column 1. Left of the grid the row is still found
    // while the column is -1. At {90, 60} the last row ends at y 59 and the last column at x 129,
    // so {140, 65} hits nothing.
    const Case cases[] = {
        {0, 0, {5, 5}, true, {0, 0}, "the fixed corner"},
        {0, 0, {5, 5}, false, {-1, -1}, "fixed cells not allowed"},
        {0, 0, {99, 10}, true, {1, 0}, "the last pixel of a fixed column"},
        {0, 0, {100, 9}, true, {0, 1}, "the first pixel of a scrollable column"},
        {20, 30, {100, 10}, false, {2, 2}, "scrolled: the first scrolled cell"},
        {0, 0, {159, 69}, false, {3, 2}, "the client's last pixel"},
        {90, 60, {140, 65}, false, {-1, -1}, "past the last row and column"},
        {0, 0, {-1, 5}, true, {0, -1}, "left of the grid"},
    };
    for (const Case& tested : cases) {
        const GridLayout layout = Layout(tested.vertical, tested.horizontal);
        EXPECT_EQ(layout.CellAt(tested.point, tested.allowFixed), tested.cell) << tested.what;
    }
}

TEST(GridLayout, PositionsFarDownAMillionRows)
{
    SizeList rows;
    for (int row = 0; row < 1000000; ++row)
        rows.Append(row % 2 ? 30 : 10);  // pairs of 40 pixels
    // Row 0 is 10 high and row 1 30, so each pair is 40 pixels and 40 × 400000 = 16000000 passes
    // exactly 800000 rows. Rows 800000-800003 then span y 0-9, 10-39, 40-49 and 50-79, so the last
    // runs past 70 and y 45 falls in 800002.
    const GridLayout layout{.rows = {.sizes = rows, .fixed = 0, .position = 40 * 400000, .clientExtent = 70},
        .columns = {.sizes = COLUMNS, .fixed = 1, .clientExtent = 160}};
    EXPECT_EQ(layout.TopLeftScrollable().row, 800000);
    EXPECT_EQ(layout.VisibleScrollable().maxRow, 800003);
    EXPECT_EQ(layout.CellAt(Point{120, 45}, false).row, 800002);
}

}  // namespace
