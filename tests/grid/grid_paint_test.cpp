// Grid painting checked pixel by pixel on offscreen renders: background regions, grid lines per
// setting, raised and sunken fixed cells, focus frame, selection highlight, drop target,
// default and cell colours, clip-box limits, double buffering, and the picture at a device
// pixel ratio of 2 being the 1× picture scaled by exactly 2.
#include "grid_screen_fixture.h"

#include "platform/system_metrics.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF RED = Rgb(255, 0, 0);
constexpr COLORREF BLACK = Rgb(0, 0, 0);

// 4 rows × 3 columns, one fixed row and column, in a 200 × 100 client area:
// columns at x 0-49 (fixed), 50-99, 100-149; rows at y 0-19 (fixed), 20-39, 40-59, 60-79.
ScreenGrid SmallGrid() { return ScreenGrid(4, 3, 1, 1); }

// With no rows or columns every pixel is empty area; sampling every ninth pixel keeps the loop
// short, and ASSERT stops at the first mismatch instead of reporting each sampled pixel.
TEST(GridPaint, EmptyGridPaintsOnlyTheEmptyAreaColour)
{
    ScreenGrid screen(0, 0, 0, 0);
    const QImage picture = screen.Render();
    for (int y = 0; y < picture.height(); y += 9)
        for (int x = 0; x < picture.width(); x += 9)
            ASSERT_EQ(PixelAt(picture, x, y), screen.grid->EmptyAreaColor()) << x << "," << y;
}

TEST(GridPaint, BackgroundRegionsAndRaisedFixedCells)
{
    ScreenGrid screen = SmallGrid();
    const CGridCtrl& grid = *screen.grid;
    const QImage picture = screen.Render();
    struct Probe {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    // Raised fixed cells take the light colour on their top and left edges and the dark one on
    // their right and bottom; the dark right edge reaches the top-right corner (99, 0) while the
    // bottom-left corner (50, 19) is left to the fill. Scrollable cells give their last column and
    // row of pixels to the grid lines, so x 99 and y 39 are lines.
    const Probe probes[] = {
        {175, 50, grid.EmptyAreaColor(), "right of the last column"},
        {20, 90, grid.EmptyAreaColor(), "below the last row"},
        {175, 90, grid.EmptyAreaColor(), "below and right"},
        {70, 30, grid.TextBackColor(), "inside a scrollable cell"},
        {25, 30, grid.FixedBackColor(), "inside a fixed column cell"},
        {70, 10, grid.FixedBackColor(), "inside a fixed row cell"},
        {70, 0, SysColor(COLOR_BTNHIGHLIGHT), "raised: top edge light"},
        {50, 10, SysColor(COLOR_BTNHIGHLIGHT), "raised: left edge light"},
        {99, 10, SysColor(COLOR_3DDKSHADOW), "raised: right edge dark"},
        {70, 19, SysColor(COLOR_3DDKSHADOW), "raised: bottom edge dark"},
        {99, 0, SysColor(COLOR_3DDKSHADOW), "raised: the dark edge takes the top-right corner"},
        {50, 19, grid.FixedBackColor(), "raised: the bottom-left corner stays background"},
        {99, 30, grid.GridLineColor(), "vertical grid line on a column's last pixel"},
        {70, 39, grid.GridLineColor(), "horizontal grid line on a row's last pixel"},
        {149, 79, grid.GridLineColor(), "the last cell's corner"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(PixelAt(picture, probe.x, probe.y), probe.colour) << probe.what;
}

TEST(GridPaint, GridLinesFollowTheSetting)
{
    struct Case {
        int setting;
        bool vertical, horizontal;
    };
    // The cases read setting 1 as horizontal lines only, 2 as vertical only and 3 as both; (99,
    // 39) lies on both lines, so either one draws it. (49, 5) is the fixed corner cell's last
    // column.
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const Case& tested : cases) {
        ScreenGrid screen = SmallGrid();
        screen.grid->SetGridLines(tested.setting);
        const QImage picture = screen.Render();
        const COLORREF line = screen.grid->GridLineColor();
        const COLORREF blank = screen.grid->TextBackColor();
        EXPECT_EQ(PixelAt(picture, 99, 30), tested.vertical ? line : blank) << tested.setting;
        EXPECT_EQ(PixelAt(picture, 70, 39), tested.horizontal ? line : blank) << tested.setting;
        EXPECT_EQ(PixelAt(picture, 99, 39), tested.vertical || tested.horizontal ? line : blank)
            << tested.setting;
        EXPECT_NE(PixelAt(picture, 49, 5), line) << "never between fixed cells";
    }
}

TEST(GridPaint, FocusCellIsFramedAndItsHeadersSunken)
{
    ScreenGrid screen = SmallGrid();
    screen.grid->SetFocusedCell(2, 2);  // x 100-149, y 40-59
    const QImage picture = screen.Render();
    const CGridCtrl& grid = *screen.grid;
    // The black frame takes the cell's first pixel at x 100 and y 40 and stops at 148 and 58, one
    // short of the grid lines at 149 and 59.
    EXPECT_EQ(PixelAt(picture, 100, 45), BLACK);
    EXPECT_EQ(PixelAt(picture, 148, 45), BLACK);
    EXPECT_EQ(PixelAt(picture, 120, 40), BLACK);
    EXPECT_EQ(PixelAt(picture, 120, 58), BLACK);
    EXPECT_EQ(PixelAt(picture, 149, 45), grid.GridLineColor())
        << "the frame stays inside the lines";
    EXPECT_EQ(PixelAt(picture, 120, 50), grid.TextBackColor());

    // The focus row's and column's headers are sunken; the others stay raised.
    EXPECT_EQ(PixelAt(picture, 0, 45), SysColor(COLOR_3DDKSHADOW));
    // Row 2's header (x 0-49, y 40-59) is dark on its left and top edges and light on its right
    // and bottom, the reverse of raised; column 2's header (x 100-149) likewise has a dark left
    // edge at 100 and a light right one at 149.
    EXPECT_EQ(PixelAt(picture, 25, 40), SysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(picture, 49, 45), SysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(picture, 25, 59), SysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(picture, 100, 10), SysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(picture, 149, 10), SysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(picture, 0, 25), SysColor(COLOR_BTNHIGHLIGHT)) << "row 1's header is raised";
    // Column 1's header likewise keeps the raised light left edge.
    EXPECT_EQ(PixelAt(picture, 50, 10), SysColor(COLOR_BTNHIGHLIGHT));
}

TEST(GridPaint, CellsAreFilledToTheirLastPixelWhereNoGridLineCoversIt)
{
    // A selected cell (x 50-99, y 20-39) beside a red one (x 100-149): without a vertical line
    // their fills meet with no seam of the text background; without a horizontal line each
    // fill reaches the row below. Grid lines, where drawn, still take the last pixel.
    struct Case {
        int setting;
        bool vertical, horizontal;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const Case& tested : cases) {
        ScreenGrid screen = SmallGrid();
        CGridCtrl& grid = *screen.grid;
        grid.SetGridLines(tested.setting);
        grid.SetCellBackColor(1, 2, RED);
        // before is taken without the selection, so repainting only cell (1, 1) on its copy must
        // reproduce the full picture.
        const QImage before = screen.Render();
        grid.SetCellState(1, 1, GCS_SELECTED);
        const QImage picture = screen.Render();
        const COLORREF line = grid.GridLineColor();
        const COLORREF highlight = SysColor(COLOR_HIGHLIGHT);
        EXPECT_EQ(PixelAt(picture, 99, 30), tested.vertical ? line : highlight) << tested.setting;
        EXPECT_EQ(PixelAt(picture, 70, 39), tested.horizontal ? line : highlight) << tested.setting;
        EXPECT_EQ(PixelAt(picture, 99, 39), tested.vertical || tested.horizontal ? line : highlight)
            << tested.setting;
        // The red neighbour's last pixels show the same rule: red wherever no line is drawn.
        EXPECT_EQ(PixelAt(picture, 149, 30), tested.vertical ? line : RED) << tested.setting;
        EXPECT_EQ(PixelAt(picture, 120, 39), tested.horizontal ? line : RED) << tested.setting;

        // Repainting just the changed cell gives the same picture.
        QImage repainted = before.copy();
        {
            // The painter and context are scoped so both end before the image is compared.
            QPainter painter(&repainted);
            DeviceContext dc(painter);
            grid.RepaintCell(1, 1, &dc);
        }
        EXPECT_EQ(repainted, picture) << tested.setting;
    }
}

// Dark text pixels inside a cell, its borders left out.
int InkIn(const QImage& picture, const QRect& cell)
{
    // Counts pixels darker than mid grey in the cell inset by 2 on every side, which leaves out
    // one-pixel edges, lines and frames; the 50 × 20 header at x 100 is scanned over x 102-147, y
    // 2-17.
    int ink = 0;
    for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y)
        for (int x = cell.left() + 2; x <= cell.right() - 2; ++x)
            ink += qGray(picture.pixel(x, y)) < 128;
    return ink;
}

TEST(GridPaint, HeadersOfTheFocusRowAndColumnAreSemiBold)
{
    ScreenGrid screen = SmallGrid();
    for (CellRef header : {CellRef{0, 1}, CellRef{0, 2}, CellRef{2, 0}})
        screen.grid->SetCellText(header.row, header.column, "MMMM");
    const QImage plain = screen.Render();
    screen.grid->SetFocusedCell(2, 2);
    const QImage focused = screen.Render();
    const QRect column1(50, 0, 50, 20), column2(100, 0, 50, 20), row2(0, 40, 50, 20);
    // With no ink the later comparisons would only compare zeros, so this guards them. A bolder
    // weight must add more than 10 %: with 40 plain pixels, more than 44 (40 × 11 / 10 in
    // integers).
    ASSERT_GT(InkIn(plain, column2), 20) << "the header text is drawn";
    EXPECT_GT(InkIn(focused, column2), InkIn(plain, column2) * 11 / 10);
    EXPECT_GT(InkIn(focused, row2), InkIn(plain, row2) * 11 / 10);
    EXPECT_EQ(InkIn(focused, column1), InkIn(plain, column1)) << "other headers keep their weight";
}

TEST(GridPaint, SelectionIsHighlightedUnlessTheCellHasTheFocus)
{
    ScreenGrid screen = SmallGrid();
    // Row 1's columns 1 and 2 are selected and column 2's cell has the focus: it shows the text
    // background inside its black frame at x 100, while (1, 1) is highlighted up to its grid line
    // at x 99 and row 2 stays plain.
    screen.grid->SelectSpan(CellSpan{1, 1, 1, 2});
    screen.grid->SetFocusedCell(1, 2);
    const QImage picture = screen.Render();
    EXPECT_EQ(PixelAt(picture, 70, 30), SysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PixelAt(picture, 99, 30), screen.grid->GridLineColor());
    EXPECT_EQ(PixelAt(picture, 120, 30), screen.grid->TextBackColor())
        << "a selected focus cell shows as the focus cell";
    EXPECT_EQ(PixelAt(picture, 100, 30), BLACK);
    EXPECT_EQ(PixelAt(picture, 70, 50), screen.grid->TextBackColor());
}

TEST(GridPaint, DropTargetIsFramed)
{
    ScreenGrid screen = SmallGrid();
    screen.grid->SetCellState(3, 1, GCS_DROPTARGET);  // x 50-99, y 60-79
    const QImage picture = screen.Render();
    // The frame is black on the left (50), right (98, inside the line at 99) and bottom (78)
    // edges, and the inside keeps the text background.
    EXPECT_EQ(PixelAt(picture, 50, 70), BLACK);
    EXPECT_EQ(PixelAt(picture, 98, 70), BLACK);
    EXPECT_EQ(PixelAt(picture, 70, 78), BLACK);
    EXPECT_EQ(PixelAt(picture, 70, 70), screen.grid->TextBackColor());
}

// Whether any pixel of the cell rectangle (exclusive) has the text colour's hue.
bool HasTextIn(const QImage& picture, const QRect& area, bool blue)
{
    // A pixel counts as text when its red and green are below 100; blue above 200 marks blue text
    // and below 100 dark text. The 49 × 19 rectangles end at x + 48 and y + 18, one short of the
    // grid lines.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const bool dark = qRed(pixel) < 100 && qGreen(pixel) < 100;
            if (dark && (blue ? qBlue(pixel) > 200 : qBlue(pixel) < 100))
                return true;
        }
    }
    return false;
}

TEST(GridPaint, CellColoursOverrideTheGridsAndDefaultOnesFollowIt)
{
    ScreenGrid screen = SmallGrid();
    CGridCtrl& grid = *screen.grid;
    // (1, 1) and header (0, 2) get their own background, while header (0, 1) has none and takes
    // the grid's fixed colour even though that is set after the cell colours.
    grid.SetCellBackColor(1, 1, RED);
    grid.SetCellBackColor(0, 2, RED);
    grid.SetCellText(2, 1, "MMM");
    grid.SetCellTextColor(2, 1, Rgb(0, 0, 255));
    grid.SetCellText(2, 2, "MMM");
    grid.SetFixedBackColor(Rgb(0, 128, 0));
    const QImage picture = screen.Render();
    EXPECT_EQ(PixelAt(picture, 70, 30), RED);
    EXPECT_EQ(PixelAt(picture, 120, 10), RED);
    EXPECT_EQ(PixelAt(picture, 70, 10), Rgb(0, 128, 0)) << "default: the grid's fixed colour";
    // Cell (2, 1) draws blue text; cell (2, 2), with no colour of its own, draws dark text with no
    // blue.
    EXPECT_TRUE(HasTextIn(picture, QRect(50, 40, 49, 19), true));
    EXPECT_TRUE(HasTextIn(picture, QRect(100, 40, 49, 19), false))
        << "default text colour is the grid's (window text)";
    EXPECT_FALSE(HasTextIn(picture, QRect(100, 40, 49, 19), true));
}

// Counts the cells painted.
class CountingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Each override counts its call and forwards to the grid's own painting, so the picture
    // matches an uncounted grid's.
    bool PaintCell(DeviceContext& dc, int row, int column, Rect rect) override
    {
        ++scrollable;
        return CGridCtrl::PaintCell(dc, row, column, rect);
    }
    bool PaintFixedCell(DeviceContext& dc, int row, int column, Rect rect) override
    {
        ++fixed;
        return CGridCtrl::PaintFixedCell(dc, row, column, rect);
    }
    int scrollable = 0;
    int fixed = 0;
};

TEST(GridPaint, OnlyCellsMeetingTheClipBoxArePaintedAndNothingOutsideIt)
{
    // 1000 rows, far more than fit, so painting beyond the clip would show in the counts.
    ScreenGrid screen(std::make_unique<CountingGrid>(1000, 3, 1, 1));
    auto& grid = static_cast<CountingGrid&>(*screen.grid);
    const QImage whole = screen.Render();
    // Reset so the whole render's calls are not counted.
    grid.scrollable = grid.fixed = 0;

    QImage part(200, 100, QImage::Format_RGB32);
    part.fill(Qt::magenta);
    {
        QPainter painter(&part);
        painter.setClipRect(QRect(100, 40, 50, 20));  // exactly cell (2, 2)
        DeviceContext dc(painter);
        // OnPaint draws on a painter clipped to cell (2, 2): only that cell and one fixed cell are
        // painted, the magenta outside stays, and inside the pixels match the full render.
        grid.OnPaint(dc);
    }
    EXPECT_EQ(grid.scrollable, 1);
    EXPECT_EQ(grid.fixed, 1) << "the top-left corner cell only";
    // x 99 and x 150 lie just outside the clip on its left and right.
    EXPECT_EQ(part.pixel(99, 45), QColor(Qt::magenta).rgb());
    EXPECT_EQ(part.pixel(150, 45), QColor(Qt::magenta).rgb());
    for (int y = 40; y < 60; ++y)
        for (int x = 100; x < 150; ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
}

TEST(GridPaint, DoubleBufferingChangesNothingInThePicture)
{
    ScreenGrid screen = SmallGrid();
    screen.grid->SetCellText(1, 1, "Key");
    screen.grid->SetFocusedCell(2, 1);
    screen.grid->SelectSpan(CellSpan{3, 1, 3, 2});
    const QImage buffered = screen.Render();
    // The same state drawn without the buffer must give an identical image.
    screen.grid->SetDoubleBuffering(false);
    EXPECT_EQ(screen.Render(), buffered);
}

TEST(GridPaint, AtPixelRatioTwoThePictureIsTheSameScaledByTwo)
{
    ScreenGrid screen = SmallGrid();
    screen.grid->SetFocusedCell(2, 2);
    screen.grid->SelectSpan(CellSpan{1, 1, 3, 1});
    screen.grid->SetCellState(3, 2, GCS_DROPTARGET);
    // Focus, selection and drop target are all set, so frames, highlight and edges are compared at
    // both ratios.
    const QImage single = screen.Render(1);
    const QImage twice = screen.Render(2);
    ASSERT_EQ(twice.width(), 2 * single.width());
    // Integer halving maps each 2 × 2 block to one 1× pixel: (199, 41) and (198, 40) both read
    // (99, 20).
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x)
            ASSERT_EQ(twice.pixel(x, y), single.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(GridPaint, RepaintCellMarksJustTheCellAndDrawsOnAGivenContext)
{
    ScreenGrid screen = SmallGrid();
    const QImage before = screen.Render();
    // The selection is set after before is rendered; RepaintCell with a context draws just cell
    // (2, 1) on the copy, which must then equal a full render with the selection.
    QImage image = before.copy();
    screen.grid->SetCellState(2, 1, GCS_SELECTED);
    {
        QPainter painter(&image);
        DeviceContext dc(painter);
        screen.grid->RepaintCell(2, 1, &dc);
    }
    EXPECT_EQ(image, screen.Render()) << "cell and its grid lines as the whole paint draws them";
    // (70, 50) lies inside cell (2, 1), which covers x 50-99 and y 40-59.
    EXPECT_EQ(PixelAt(image, 70, 50), SysColor(COLOR_HIGHLIGHT));
}

}  // namespace
