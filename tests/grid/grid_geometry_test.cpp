// Grid geometry as tables: the first scrollable cell and the visible span per scroll position,
// cell origins and bounds, the cell under a point, whether a cell is shown, and bringing a cell
// into view; and the size offsets they rest on.
#include "grid_screen_fixture.h"

#include "grid/size_list.h"

#include <gtest/gtest.h>

namespace {

// 10 rows × 6 columns of 20 × 50 pixels, one fixed row and column, a 200 × 100 client area:
// the vertical page is 80 of 180 pixels, the horizontal 150 of 250; both thumbs end at 100.
ScreenGrid TenBySix() { return ScreenGrid(10, 6, 1, 1); }

// One grid is reused, and each case sets both scroll positions first. At 0, 0 the fixed row takes
// pixels 0–19 and rows 1–4 fill 20–99, while columns 1–3 fill 50–199 after the fixed column,
// giving span 1, 1 to 4, 3. At 100, 100 five rows and two columns have scrolled off, so the
// top-left cell is 6, 3 and the span runs to the last cell.
TEST(GridGeometry, TopLeftCellAndVisibleSpanFollowTheScrollPositions)
{
    struct Case {
        int vertical, horizontal;
        CellRef topLeft;
        CellSpan span;
        Rect covered;
    };
    const Case cases[] = {
        {0, 0, {1, 1}, {1, 1, 4, 3}, {0, 0, 200, 100}},
        {20, 50, {2, 2}, {2, 2, 5, 4}, {0, 0, 200, 100}},
        {5, 1, {2, 2}, {2, 2, 5, 4}, {0, 0, 200, 100}},  // inside a row: the next one
        {100, 100, {6, 3}, {6, 3, 9, 5}, {0, 0, 200, 100}},
    };
    ScreenGrid screen = TenBySix();
    for (const Case& tested : cases) {
        screen.ScrollTo(SB_VERT, tested.vertical);
        screen.ScrollTo(SB_HORZ, tested.horizontal);
        EXPECT_EQ(screen.grid->TopLeftScrollableCell(), tested.topLeft) << tested.vertical;
        Rect covered;
        EXPECT_EQ(screen.grid->VisibleScrollableSpan(&covered), tested.span) << tested.vertical;
        EXPECT_EQ(covered, tested.covered) << tested.vertical;
    }
}

// A 3 × 2 grid is only 100 by 60 pixels, so the covered area ends there rather than at the client
// edge. A grid of fixed cells only reports an empty span, with each minimum above its maximum,
// while still covering its 100 × 40 fixed area.
TEST(GridGeometry, CoveredAreaStopsAtTheLastCellAndSpansOfFixedOnlyGridsAreEmpty)
{
    ScreenGrid small(3, 2, 1, 1);
    Rect covered;
    EXPECT_EQ(small.grid->VisibleScrollableSpan(&covered), (CellSpan{1, 1, 2, 1}));
    EXPECT_EQ(covered, (Rect{0, 0, 100, 60}));

    ScreenGrid fixedOnly(2, 2, 2, 2);
    const CellSpan span = fixedOnly.grid->VisibleScrollableSpan(&covered);
    EXPECT_GT(span.minRow, span.maxRow);
    EXPECT_GT(span.minColumn, span.maxColumn);
    EXPECT_EQ(covered, (Rect{0, 0, 100, 40}));
}

// With allowFixed false, a fixed coordinate comes back as -1 while a scrollable one is kept, so
// (60, 10) gives (-1, 1). Pixels 49, 19 and 50, 20 are the last of cell 0, 0 and the first of cell
// 1, 1. After scrolling to 20, 50, y = 30 hits row 2 while x = 25 still hits fixed column 0.
TEST(GridGeometry, CellAtPoint)
{
    struct Case {
        int vertical, horizontal;
        Point point;
        bool allowFixed;
        CellRef cell;
    };
    const Case cases[] = {
        {0, 0, {10, 10}, true, {0, 0}},
        {0, 0, {10, 10}, false, {-1, -1}},
        {0, 0, {60, 10}, false, {-1, 1}},
        {0, 0, {49, 19}, true, {0, 0}},
        {0, 0, {50, 20}, true, {1, 1}},
        {0, 0, {199, 99}, true, {4, 3}},
        {0, 0, {-1, 5}, true, {0, -1}},
        {0, 0, {60, 400}, true, {-1, 1}},  // below the last row
        {20, 50, {60, 30}, true, {2, 2}},
        {20, 50, {25, 30}, true, {2, 0}},  // fixed column, scrolled row
        {100, 100, {199, 99}, true, {9, 5}},
    };
    ScreenGrid screen = TenBySix();
    for (const Case& tested : cases) {
        screen.ScrollTo(SB_VERT, tested.vertical);
        screen.ScrollTo(SB_HORZ, tested.horizontal);
        EXPECT_EQ(screen.grid->CellAtPoint(tested.point, tested.allowFixed), tested.cell)
            << tested.point.x << "," << tested.point.y << " at " << tested.vertical;
    }
    ScreenGrid narrow(3, 3, 1, 1);
    // Three 50-pixel columns end at x = 150, so x = 175 has no column; y = 50 still lands in row
    // 2, which spans 40 to 59.
    EXPECT_EQ(narrow.grid->CellAtPoint(Point{175, 50}), (CellRef{2, -1}))
        << "right of the last column";
}

// Bounds are inclusive, so a cell at left 100 and top 60 ends at 149, 79. A cell can have an
// origin yet not be shown, as row 5 does when it starts at y = 100, the client height. Cells
// scrolled off have no origin, and a row index equal to the count has neither an origin nor
// bounds.
TEST(GridGeometry, OriginsBoundsAndShownCells)
{
    struct Case {
        int vertical, horizontal;
        CellRef cell;
        bool hasOrigin;
        Rect bounds;  // inclusive
        bool shown;
    };
    const Case cases[] = {
        {0, 0, {0, 0}, true, {0, 0, 49, 19}, true}, {0, 0, {3, 2}, true, {100, 60, 149, 79}, true},
        {0, 0, {0, 3}, true, {150, 0, 199, 19}, true},
        {0, 0, {4, 3}, true, {150, 80, 199, 99}, true},
        {0, 0, {5, 1}, true, {50, 100, 99, 119}, false},  // starts at the bottom edge
        {0, 0, {1, 4}, true, {200, 20, 249, 39}, false},
        {20, 50, {1, 1}, false, {}, false},  // scrolled out above and left
        {20, 50, {0, 1}, false, {}, false}, {20, 50, {2, 2}, true, {50, 20, 99, 39}, true},
        {20, 50, {2, 0}, true, {0, 20, 49, 39}, true},
        {0, 0, {10, 0}, false, {}, false},  // no such row
    };
    ScreenGrid screen = TenBySix();
    for (const Case& tested : cases) {
        screen.ScrollTo(SB_VERT, tested.vertical);
        screen.ScrollTo(SB_HORZ, tested.horizontal);
        const CellRef& cell = tested.cell;
        Point origin;
        Rect bounds;
        EXPECT_EQ(screen.grid->CellOrigin(cell.row, cell.column, origin), tested.hasOrigin)
            << cell.row << "," << cell.column;
        EXPECT_EQ(screen.grid->CellBounds(cell.row, cell.column, bounds), tested.hasOrigin);
        if (tested.hasOrigin) {
            EXPECT_EQ(bounds, tested.bounds) << cell.row << "," << cell.column;
        }
        EXPECT_EQ(screen.grid->IsCellShown(cell.row, cell.column), tested.shown)
            << cell.row << "," << cell.column;
    }

    CGridCtrl windowless(3, 3, 1, 1);
    Point origin;
    EXPECT_TRUE(windowless.CellOrigin(1, 1, origin)) << "geometry needs no window";
    EXPECT_FALSE(windowless.IsCellShown(1, 1)) << "but showing does";
}

// A one-image list whose image draws nothing.
class OneImage : public GridImageList {
public:
    int ImageCount() const override { return 1; }
    Rect ImageRect(int) const override { return Rect{0, 0, 15, 15}; }  // 16 × 16
    void Draw(DeviceContext&, int, Point) const override { }
};

// At scroll 0, 0, cell 2, 2 spans x 100–149. With image 0 the text starts after the margin, the
// 16-pixel image and one more pixel. Index 1 is beyond the single image, so the text gets the
// whole cell again, as it does with no image.
TEST(GridGeometry, TextBoundsStartRightOfAKnownImage)
{
    ScreenGrid screen = TenBySix();
    OneImage images;
    screen.grid->SetImageList(&images);
    Rect bounds;
    ASSERT_TRUE(screen.grid->CellTextBounds(2, 2, bounds));
    EXPECT_EQ(bounds, (Rect{100, 40, 149, 59})) << "image -1: the cell bounds";
    CellData data;
    data.row = 2;
    data.column = 2;
    data.mask = GCF_IMAGE;
    data.image = 0;
    screen.grid->StoreCell(data);
    ASSERT_TRUE(screen.grid->CellTextBounds(2, 2, bounds));
    EXPECT_EQ(bounds.left, 100 + screen.grid->Margin() + 16 + 1);
    data.image = 1;  // unknown to the list
    screen.grid->StoreCell(data);
    ASSERT_TRUE(screen.grid->CellTextBounds(2, 2, bounds));
    EXPECT_EQ(bounds.left, 100);
}

// Each case starts from a fresh grid. Row 7 ends at y = 160 unscrolled and the client ends at 100,
// so 60 pixels (three rows) of scrolling are needed. A fixed row is always shown, so the vertical
// position stays put.
TEST(GridGeometry, ScrollIntoViewScrollsByLinesUntilTheCellIsShown)
{
    struct Case {
        CellRef from;  // scroll positions as (vertical, horizontal)
        CellRef cell;
        CellRef position;
    };
    const Case cases[] = {
        {{0, 0}, {7, 1}, {60, 0}},       // three rows down
        {{0, 0}, {4, 3}, {0, 0}},        // ends exactly at the client edge: shown whole
        {{100, 100}, {2, 2}, {20, 50}},  // up and left
        {{40, 0}, {0, 1}, {40, 0}},      // fixed row: no vertical scrolling
        {{0, 0}, {9, 5}, {100, 100}},
    };
    for (const Case& tested : cases) {
        ScreenGrid screen = TenBySix();
        screen.ScrollTo(SB_VERT, tested.from.row);
        screen.ScrollTo(SB_HORZ, tested.from.column);
        screen.grid->ScrollIntoView(tested.cell.row, tested.cell.column);
        EXPECT_EQ((CellRef{screen.Position(SB_VERT), screen.Position(SB_HORZ)}), tested.position)
            << tested.cell.row << "," << tested.cell.column;
        EXPECT_TRUE(screen.grid->IsCellShown(tested.cell.row, tested.cell.column));
    }

    // Column 3 spans 150–199 but the client ends at 180; one 50-pixel line moves it to 100–149,
    // wholly inside.
    ScreenGrid narrow(10, 6, 1, 1, 180, 100);  // column 3 is cut at x = 180
    narrow.grid->ScrollIntoView(1, 3);
    EXPECT_EQ(narrow.Position(SB_HORZ), 50) << "a cell running past the edge takes one more line";
}

// Sizes 10, 0, 20, 5 start at 0, 10, 10 and 30 and end at 35. The first size starting at or after
// 11 is index 3 at 30. The empty size also ends at 10, so the first size ending after 10 is index
// 2. When nothing qualifies, the count comes back.
TEST(SizeList, OffsetsAndSearchesFollowEveryChange)
{
    SizeList sizes;
    for (int size : {10, 0, 20, 5})
        sizes.Append(size);
    EXPECT_EQ(sizes.Offset(4), 35);
    EXPECT_EQ(sizes.FirstStartingAtOrAfter(10, 0), 1);
    EXPECT_EQ(sizes.FirstStartingAtOrAfter(11, 0), 3);
    EXPECT_EQ(sizes.FirstStartingAtOrAfter(31, 0), 4) << "none: the count";
    EXPECT_EQ(sizes.FirstEndingAfter(10, 0), 2) << "the empty size ends at 10, not after";
    EXPECT_EQ(sizes.FirstEndingAfter(34, 0), 3);
    EXPECT_EQ(sizes.FirstEndingAfter(35, 0), 4);
    // The second argument is where the search begins: index 0 ends after 0 but is passed over.
    EXPECT_EQ(sizes.FirstEndingAfter(0, 2), 2);

    // Traced: Set gives 1, 0, 20, 5; Insert gives 1, 100, 0, 20, 5, totalling 126; Swap gives 5,
    // 100, 0, 20, 1; Erase leaves 100, 0, 20, 1; Truncate keeps 100, 0; Append makes 100, 0, 7.
    sizes.Set(0, 1);
    EXPECT_EQ(sizes.Offset(3), 21);
    sizes.Insert(1, 100);
    EXPECT_EQ(sizes.Offset(2), 101);
    EXPECT_EQ(sizes.Total(), 126);
    sizes.Swap(0, 4);
    EXPECT_EQ(sizes.Offset(1), 5);
    sizes.Erase(0);
    EXPECT_EQ(sizes.Offset(1), 100);
    sizes.Truncate(2);
    EXPECT_EQ(sizes.Total(), 100);
    EXPECT_EQ(sizes.Offset(2), 100);
    sizes.Append(7);
    EXPECT_EQ(sizes.Offset(3), 107);
    // After Clear every offset is 0, and a search on the empty list returns 0, its count.
    sizes.Clear();
    EXPECT_EQ(sizes.Offset(0), 0);
    EXPECT_EQ(sizes.FirstEndingAfter(0, 0), 0);
}

}  // namespace
