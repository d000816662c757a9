// Grid row heights and column widths: sums, fitting to contents, measuring, scroll ranges.
#include "grid_fixture.h"

#include "platform/device_context.h"
#include "platform/system_metrics.h"

#include <gtest/gtest.h>

namespace {

// A fixed font, so measured widths do not depend on the grid's default font.
LogFont TestFont()
{
    LogFont font;
    font.height = -15;
    font.weight = FW_NORMAL;
    font.SetFaceName("Liberation Sans");
    return font;
}

// Measures text the same way the grid's cells are measured, for building expected values.
int TextWidth(const LogFont& font, std::string_view text)
{
    auto dc = DeviceContext::ForMeasuring();
    dc->SelectFont(font);
    return dc->GetTextExtent(text).cx;
}

// Heights of 10, 20, 30 and 40 with two frozen rows give 30 frozen and 100 total. Widths of 100,
// 101 and 102 with one frozen column give 100 frozen and 303 total.
TEST(GridSizes, SumsCoverFixedAndAllRowsAndColumns)
{
    CGridCtrl grid(4, 3, 2, 1);
    for (int row = 0; row < 4; ++row)
        grid.SetRowHeight(row, 10 * (row + 1));
    for (int column = 0; column < 3; ++column)
        grid.SetColumnWidth(column, 100 + column);
    EXPECT_EQ(grid.FrozenRowsHeight(), 30);
    EXPECT_EQ(grid.TotalHeight(), 100);
    EXPECT_EQ(grid.FrozenColumnsWidth(), 100);
    EXPECT_EQ(grid.TotalWidth(), 303);
    // Setting row 0 to zero succeeds and takes its 10 out of the total: 100 - 10 = 90.
    EXPECT_TRUE(grid.SetRowHeight(0, 0)) << "a zero height is a height";
    EXPECT_EQ(grid.TotalHeight(), 90);
}

// Fixed cells are measured in semibold and scrollable cells in the cell font. Width is the text
// plus four margins; height is one line of text plus two margins.
TEST(GridSizes, MeasureCellUsesSemiBoldInFixedCellsAndCountsMargins)
{
    CGridCtrl grid(2, 2, 1, 0);
    grid.OnSetFont(TestFont(), false);
    grid.SetCellText(0, 1, "Serial number");
    grid.SetCellText(1, 1, "Serial number");
    auto dc = DeviceContext::ForMeasuring();

    LogFont semiBold = TestFont();
    semiBold.weight = FW_SEMIBOLD;
    Size fixed = grid.MeasureCell(0, 1, *dc);
    Size scrollable = grid.MeasureCell(1, 1, *dc);
    EXPECT_EQ(fixed.cx, TextWidth(semiBold, "Serial number") + 4 * grid.Margin());
    EXPECT_EQ(scrollable.cx, TextWidth(TestFont(), "Serial number") + 4 * grid.Margin());
    auto probe = DeviceContext::ForMeasuring();
    probe->SelectFont(TestFont());
    EXPECT_EQ(scrollable.cy, probe->GetTextExtent("x").cy + 2 * grid.Margin());
    // MeasureCell switches fonts on the device context it is given but leaves it with its earlier
    // font selected again.
    EXPECT_EQ(dc->SelectedFont(), MessageFont()) << "the caller's font is selected back";
}

// An image list with two entries, each with the rect 0..39 by 0..59, which the measure test
// expects to count as 40 by 60. Drawing does nothing.
class SquareImages : public GridImageList {
public:
    int ImageCount() const override { return 2; }
    Rect ImageRect(int) const override { return Rect{0, 0, 39, 59}; }
    void Draw(DeviceContext&, int, Point) const override { }
};

TEST(GridSizes, MeasureCellAddsAKnownImage)
{
    CGridCtrl grid(1, 1, 0, 0);
    grid.OnSetFont(TestFont(), false);
    auto dc = DeviceContext::ForMeasuring();
    Size plain = grid.MeasureCell(0, 0, *dc);
    SquareImages images;
    grid.SetImageList(&images);
    // A cell's default image is -1, so setting a list alone changes no measure.
    EXPECT_EQ(grid.MeasureCell(0, 0, *dc), plain) << "image -1 shows nothing";

    CellData data;
    data.mask = GCF_IMAGE;
    data.image = 1;
    grid.StoreCell(data);
    // A known image adds its 40-pixel width to the text width, and the cell becomes 60 high, the
    // image's height.
    EXPECT_EQ(grid.MeasureCell(0, 0, *dc), (Size{plain.cx + 40, 60}));
    data.image = 2;
    grid.StoreCell(data);
    // Index 2 is past the list's two images, so it is ignored as if there were no image.
    EXPECT_EQ(grid.MeasureCell(0, 0, *dc), plain) << "an index the list does not know";
}

// Fitting sets each size to the largest MeasureCell result in that column or row. The 40-high font
// in row 2 makes it the tallest row.
TEST(GridSizes, FitColumnAndRowsTakeTheLargestMeasure)
{
    CGridCtrl grid(3, 2, 0, 0);
    grid.OnSetFont(TestFont(), false);
    grid.SetCellText(0, 1, "short");
    grid.SetCellText(1, 1, "a much longer value text");
    LogFont big = TestFont();
    big.height = -40;
    grid.SetCellFont(2, 0, big);
    grid.SetCellText(2, 0, "X");

    auto dc = DeviceContext::ForMeasuring();
    ASSERT_TRUE(grid.FitColumn(1));
    EXPECT_EQ(grid.ColumnWidth(1), grid.MeasureCell(1, 1, *dc).cx);
    ASSERT_TRUE(grid.FitAllRows());
    EXPECT_EQ(grid.RowHeight(2), grid.MeasureCell(2, 0, *dc).cy);
    EXPECT_GT(grid.RowHeight(2), grid.RowHeight(0));
    EXPECT_EQ(grid.TotalHeight(), grid.RowHeight(0) + grid.RowHeight(1) + grid.RowHeight(2));

    // With no rows there is nothing to measure, so the fitted width is 0 and the call still
    // succeeds.
    CGridCtrl empty(0, 1, 0, 0);
    ASSERT_TRUE(empty.FitColumn(0));
    EXPECT_EQ(empty.ColumnWidth(0), 0);
}

// Ranges are recomputed when a size changes, but only with a widget attached and drawing enabled.
// Until then they stay 0.
TEST(GridSizes, ScrollRangesAreSetOnlyWhileTheWindowExistsAndDraws)
{
    CGridCtrl grid(20, 3, 1, 1);  // rows 10 high, columns 30 wide
    EXPECT_EQ(grid.VerticalScrollMax(), 0);

    QWidget widget;
    widget.resize(60, 100);
    grid.AttachWidget(&widget);
    grid.SetDrawingEnabled(false);
    // Changing a size is what triggers the recompute, and here it is skipped because drawing is
    // off.
    grid.SetRowHeight(0, 10);
    EXPECT_EQ(grid.VerticalScrollMax(), 0) << "drawing disabled";

    grid.SetDrawingEnabled(true);
    // The same change again, now with drawing on, so the ranges are computed: 20 rows × 10 minus
    // the 10-pixel fixed row leaves 190 against a page of 100 - 10 = 90.
    grid.SetRowHeight(0, 10);
    EXPECT_EQ(grid.VerticalScrollMax(), 190 - 1);   // 190 pixels below the fixed row, page 90
    // Columns: 3 × 30 minus the 30-pixel fixed column leaves 60 against a page of 60 - 30 = 30.
    EXPECT_EQ(grid.HorizontalScrollMax(), 60 - 1);  // 60 pixels right of the fixed column, page 30
    ScrollInfo vertical = grid.GetScrollInfo(SB_VERT);
    EXPECT_EQ(vertical.max, 189);
    EXPECT_EQ(vertical.page, 90u);

    grid.SetColumnWidth(0, 60);  // the fixed column fills the whole width: nothing is recomputed
    EXPECT_EQ(grid.HorizontalScrollMax(), 59);
    grid.SetColumnWidth(0, 10);
    grid.SetColumnWidth(2, 0);
    // With the fixed column at 10 and column 2 at 0, only column 1's 30 pixels scroll. That fits
    // the page of 60 - 10 = 50, so the maximum is 0.
    EXPECT_EQ(grid.HorizontalScrollMax(), 0) << "30 pixels of content fit the page of 50";
}

}  // namespace
