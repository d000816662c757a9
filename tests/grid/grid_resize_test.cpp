// Border dragging and fitting under real mouse events: the pointer over a border in the fixed
// rows or columns, dragging it with the tracking line, the dragged edge clamped at the sized
// column's left (row's top) edge with the sizing pointer kept, a release where the drag began,
// and double-click fitting and editing.
#include "grid_input_fixture.h"

#include "platform/tracking_line.h"

namespace {

// The border between columns 1 and 2 lies after x = 99 (columns are 50 wide); row borders
// after every 20 pixels.
constexpr int HEADER_Y = 10;

TEST(GridResize, ThePointerOverABorderInTheFixedRowsFindsIt)
{
    struct Case {
        QPoint point;
        int mode;
        const char* what;
    };
    const Case cases[] = {
        {{98, HEADER_Y}, MOUSE_OVER_COLUMN_BORDER, "within 3 pixels of a right edge"},
        {{102, HEADER_Y}, MOUSE_OVER_COLUMN_BORDER, "within 3 pixels of a left edge"},
        {{75, HEADER_Y}, MOUSE_NOTHING, "the middle of a header"},
        {{1, HEADER_Y}, MOUSE_NOTHING, "the grid's own left edge is no border"},
        {{98, 50}, MOUSE_NOTHING, "column borders only in the fixed rows"},
        {{25, 39}, MOUSE_OVER_ROW_BORDER, "a row border in the fixed column"},
        {{75, 39}, MOUSE_NOTHING, "row borders only in the fixed columns"},
    };
    for (const Case& tested : cases) {
        InputGrid screen;
        screen.Hover(tested.point);
        EXPECT_EQ(screen.grid->MouseMode(), tested.mode) << tested.what;
    }
    InputGrid locked;
    locked.grid->SetColumnResizingAllowed(false);
    locked.Hover(QPoint(98, HEADER_Y));
    EXPECT_EQ(locked.grid->MouseMode(), MOUSE_NOTHING) << "column resizing off";
}

TEST(GridResize, DraggingAColumnBorderSetsTheWidthWhereItIsReleased)
{
    InputGrid screen;
    screen.Hover(QPoint(99, HEADER_Y));
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, QPoint(99, HEADER_Y));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_SIZING_COLUMN);
    QTest::mouseMove(screen.Viewport(), QPoint(130, HEADER_Y + 30));
    EXPECT_EQ(screen.Viewport()->cursor().shape(), Qt::SizeHorCursor)
        << "the sizing pointer stays while the grid holds the capture";
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, QPoint(130, HEADER_Y + 30));
    EXPECT_EQ(screen.Viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(screen.grid->ColumnWidth(1), 80) << "130 - the column's left edge at 50";
    EXPECT_EQ(screen.grid->ColumnWidth(2), 50);
    EXPECT_EQ(screen.grid->FocusedCell(), CellRef{}) << "a border drag moves no focus";
    EXPECT_TRUE(screen.grid->Selection().empty());

    // Column 1 now ends at x = 129: from the left edge of column 2 the column before it, 1, is
    // sized.
    screen.Hover(QPoint(131, HEADER_Y));
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, QPoint(131, HEADER_Y));
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, QPoint(150, HEADER_Y));
    EXPECT_EQ(screen.grid->ColumnWidth(1), 100);
    EXPECT_EQ(screen.grid->ColumnWidth(2), 50);
}

TEST(GridResize, TheTrackingLineFollowsAndTheEdgeIsClampedAtTheColumnStart)
{
    InputGrid screen;
    screen.Hover(QPoint(99, HEADER_Y));
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, QPoint(99, HEADER_Y));
    QTest::mouseMove(screen.Viewport(), QPoint(120, HEADER_Y));
    QWidget* line = nullptr;
    for (QWidget* child : screen.Viewport()->findChildren<QWidget*>())
        if (child->isVisible() && child->height() == 100 && child->width() == 2)
            line = child;
    ASSERT_NE(line, nullptr) << "a two-pixel line across the client area";
    EXPECT_EQ(line->geometry().left(), 119);

    QTest::mouseMove(screen.Viewport(), QPoint(10, HEADER_Y));
    EXPECT_EQ(line->geometry().left(), 49) << "not left of the sized column's left edge";
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, QPoint(10, HEADER_Y));
    EXPECT_EQ(screen.grid->ColumnWidth(1), 0) << "never below zero";
    EXPECT_FALSE(line->isVisible());
}

TEST(GridResize, ReleasingWhereTheDragBeganLeavesTheSize)
{
    InputGrid screen;
    screen.Hover(QPoint(97, HEADER_Y));
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, QPoint(97, HEADER_Y));
    QTest::mouseMove(screen.Viewport(), QPoint(140, HEADER_Y));
    QTest::mouseMove(screen.Viewport(), QPoint(97, HEADER_Y));
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, QPoint(97, HEADER_Y));
    EXPECT_EQ(screen.grid->ColumnWidth(1), 50);
}

TEST(GridResize, DraggingARowBorderSetsTheHeight)
{
    InputGrid screen;
    screen.Hover(QPoint(25, 39));
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, QPoint(25, 39));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_SIZING_ROW);
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, QPoint(25, 70));
    EXPECT_EQ(screen.grid->RowHeight(1), 50);

    screen.grid->SetRowResizingAllowed(false);
    screen.Hover(QPoint(25, 69));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_NOTHING);
}

// The width FitColumn gives column 1 once one of its cells holds a long text.
int FittedWidth(CGridCtrl& grid)
{
    auto dc = DeviceContext::ForMeasuring();
    int widest = 0;
    for (int row = 0; row < grid.RowTotal(); ++row)
        widest = std::max(widest, grid.MeasureCell(row, 1, *dc).cx);
    return widest;
}

TEST(GridResize, DoubleClickingABorderFitsTheColumnBeforeIt)
{
    // The border between columns 1 and 2, from either side; a double-click alone, and as Qt
    // sends a real one: press, release, press, double-click, release.
    for (bool whole : {false, true}) {
        for (int x : {98, 101}) {
            std::unique_ptr<InputGrid> screen = std::make_unique<InputGrid>();
            screen->grid->SetCellText(4, 1, "a much longer text than fits");
            const int widest = FittedWidth(*screen->grid);
            screen->Hover(QPoint(x, HEADER_Y));
            ASSERT_EQ(screen->grid->MouseMode(), MOUSE_OVER_COLUMN_BORDER) << x;
            if (whole) {
                QTest::mouseClick(screen->Viewport(), Qt::LeftButton, {}, QPoint(x, HEADER_Y));
                QTest::mousePress(screen->Viewport(), Qt::LeftButton, {}, QPoint(x, HEADER_Y));
            }
            QTest::mouseDClick(screen->Viewport(), Qt::LeftButton, {}, QPoint(x, HEADER_Y));
            if (whole)
                QTest::mouseRelease(screen->Viewport(), Qt::LeftButton, {}, QPoint(x, HEADER_Y));
            EXPECT_EQ(screen->grid->ColumnWidth(1), widest) << x << whole;
            EXPECT_EQ(screen->grid->ColumnWidth(2), 50) << x << whole;
        }
    }
}

TEST(GridResize, DoubleClickingARowBorderFitsTheRowAbove)
{
    InputGrid rows;
    rows.grid->SetRowHeight(2, 60);
    rows.Hover(QPoint(25, 99));
    ASSERT_EQ(rows.grid->MouseMode(), MOUSE_OVER_ROW_BORDER);
    QTest::mouseDClick(rows.Viewport(), Qt::LeftButton, {}, QPoint(25, 99));
    EXPECT_LT(rows.grid->RowHeight(2), 60);
    EXPECT_GT(rows.grid->RowHeight(2), 0);
    EXPECT_EQ(rows.grid->RowHeight(3), 20);
}

TEST(GridResize, DoubleClickOnAScrollableCellEdits)
{
    InputGrid screen;
    screen.Click(2, 3);
    QTest::mouseDClick(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 3));
    ASSERT_NE(screen.Editor(), nullptr);
    EXPECT_EQ(screen.grid->CellEditor()->Column(), 3);
    screen.Key(Qt::Key_Escape);

    // The second press of a double-click on another cell makes it the focus cell first; Qt
    // then sends the press, the double-click and the release.
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    QTest::mouseDClick(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    ASSERT_NE(screen.Editor(), nullptr);
    EXPECT_EQ(screen.grid->CellEditor()->Row(), 2);
    EXPECT_FALSE(screen.grid->CellEditor()->ExitsOnNavigation()) << "opened by the mouse";
}

TEST(GridResize, WithWholeRowSelectionADoubleClickOnARowHeaderEditsIt)
{
    // In the desktop's order (press, release, double-click, release) and in Qt's, whose second
    // press selects the row again before the double-click comes.
    for (bool qtOrder : {false, true}) {
        InputGrid screen;
        screen.grid->SetWholeRowSelection(true);
        const QPoint header = screen.Centre(3, 0);
        QTest::mouseClick(screen.Viewport(), Qt::LeftButton, {}, header);
        if (qtOrder)
            QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, header);
        QTest::mouseDClick(screen.Viewport(), Qt::LeftButton, {}, header);
        QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, header);
        ASSERT_NE(screen.Editor(), nullptr) << qtOrder;
        EXPECT_EQ(screen.grid->CellEditor()->Row(), 3) << qtOrder;
        EXPECT_EQ(screen.grid->CellEditor()->Column(), 0) << qtOrder;
        EXPECT_EQ(screen.grid->MouseMode(), MOUSE_NOTHING) << qtOrder;
        EXPECT_EQ(screen.SelectedCells(), Cells(3, 1, 3, 5)) << qtOrder;
        screen.Key(Qt::Key_Escape);
    }
}

}  // namespace
