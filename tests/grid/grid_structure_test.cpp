// Grid size and structure: construction, row and column counts, fixed counts, AddRow,
// RemoveAllCells and the cell object hooks.
#include "grid_fixture.h"

#include "platform/system_metrics.h"

#include <gtest/gtest.h>

namespace {

// New grids use 10-pixel rows, 30-pixel columns and no margin, with desktop colours. Every cell
// starts empty with default colours.
TEST(GridStructure, ConstructorSizesTheGridAndGivesCellsTheirDefaults)
{
    CGridCtrl grid(4, 3, 1, 2);
    EXPECT_EQ(grid.RowTotal(), 4);
    EXPECT_EQ(grid.ColumnTotal(), 3);
    EXPECT_EQ(grid.FrozenRows(), 1);
    EXPECT_EQ(grid.FrozenColumns(), 2);
    EXPECT_EQ(grid.RowHeight(3), 10);
    EXPECT_EQ(grid.ColumnWidth(2), 30);
    EXPECT_EQ(grid.Margin(), 0);
    EXPECT_EQ(grid.TextBackColor(), SysColor(COLOR_WINDOW));
    EXPECT_EQ(grid.FixedBackColor(), SysColor(COLOR_BTNFACE));
    EXPECT_EQ(grid.EmptyAreaColor(), SysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(grid.GridLineColor(), Rgb(192, 192, 192));
    EXPECT_EQ(grid.DefaultFont(), MessageFont());
    EXPECT_EQ(grid.FocusedCell(), CellRef{});

    CellData data;
    data.row = 3;
    data.column = 2;
    // Asks for every field, and image is preset to 7 so the test shows the fetch overwrites it
    // with the default of -1.
    data.mask = 0xFF;
    data.image = 7;
    ASSERT_TRUE(grid.FetchCell(data));
    EXPECT_EQ(data.state, 0u);
    EXPECT_EQ(data.format, 0u);
    EXPECT_EQ(data.text, "");
    EXPECT_EQ(data.image, -1);
    EXPECT_EQ(data.backColor, GRID_DEFAULT_COLOR);
    EXPECT_EQ(data.textColor, GRID_DEFAULT_COLOR);
    EXPECT_EQ(data.param, 0u);
    EXPECT_EQ(data.font, grid.DefaultFont());
}

// Rows added by SetRowTotal or AddRow copy the format of the cell directly above in the same
// column.
TEST(GridStructure, NewCellsTakeTheFormatOfTheCellAbove)
{
    CGridCtrl grid(2, 2, 0, 0);
    CellData data;
    data.row = 1;
    data.mask = GCF_FORMAT;
    data.format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    grid.StoreCell(data);
    data.column = 1;
    data.format = DT_RIGHT;
    grid.StoreCell(data);

    grid.SetRowTotal(4);
    EXPECT_EQ(grid.CellFormat(3, 0), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(grid.CellFormat(3, 1), DT_RIGHT);
    int appended = grid.AddRow("tail");
    EXPECT_EQ(grid.CellFormat(appended, 1), DT_RIGHT);
    // Inserting before row 0 returns 0, and the new row has no row above to copy from.
    int inserted = grid.AddRow("head", 0);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(grid.CellFormat(0, 1), 0u) << "row 0 has no cell above it";

    grid.SetColumnTotal(3);
    // A new column has no formatted cell above it, so its format is 0.
    EXPECT_EQ(grid.CellFormat(4, 2), 0u) << "a new column has nothing formatted above it";
}

// Shrinking below the fixed count lowers the fixed count to match. Raising the fixed count above
// the total adds rows or columns with default sizes.
TEST(GridStructure, FixedCountsFollowTheRowAndColumnCounts)
{
    CGridCtrl grid(5, 5, 3, 3);
    ASSERT_TRUE(grid.SetRowTotal(2));
    EXPECT_EQ(grid.FrozenRows(), 2);
    ASSERT_TRUE(grid.SetColumnTotal(1));
    EXPECT_EQ(grid.FrozenColumns(), 1);

    ASSERT_TRUE(grid.SetFrozenRows(4));
    EXPECT_EQ(grid.RowTotal(), 4);
    EXPECT_EQ(grid.FrozenRows(), 4);
    ASSERT_TRUE(grid.SetFrozenColumns(3));
    EXPECT_EQ(grid.ColumnTotal(), 3);
    EXPECT_EQ(grid.FrozenColumns(), 3);
    EXPECT_EQ(grid.RowHeight(3), grid.DefaultRowHeight());
    EXPECT_EQ(grid.ColumnWidth(2), grid.DefaultColumnWidth());
}

TEST(GridStructure, ShrinkingDropsTheFocusAndTheSelectionOfRemovedCells)
{
    RecordingParent parent;
    CGridCtrl grid(6, 3, 0, 0);
    grid.SetParent(&parent);
    grid.SetControlId(1059);
    grid.SetFocusedCell(4, 1);
    grid.SelectSpan(CellSpan{1, 0, 5, 2});
    parent.events.clear();

    // Cutting to 3 rows removes the focused cell (4,1), which reports only FOCUSCHANGING. The span
    // rows 1–5 is clipped to rows 1–2, leaving 2 × 3 = 6 cells.
    ASSERT_TRUE(grid.SetRowTotal(3));
    EXPECT_EQ(grid.FocusedCell(), CellRef{});
    EXPECT_EQ(parent.events, (std::vector<GridEvent>{{1059, GN_FOCUSCHANGING, 4, 1}}));
    EXPECT_EQ(grid.SelectedSpan(), (CellSpan{1, 0, 2, 2}));
    EXPECT_EQ(grid.Selection().size(), 6u);

    ASSERT_TRUE(grid.SetColumnTotal(1));
    EXPECT_EQ(grid.SelectedSpan(), (CellSpan{1, 0, 2, 0}));
    EXPECT_EQ(grid.TotalWidth(), grid.ColumnWidth(0));
}

// AddRow inserts before an existing row or, with no index, appends. On a grid with no columns,
// appending first creates one column.
TEST(GridStructure, AddRowOnAnEmptyGridMakesAColumnFirst)
{
    CGridCtrl grid;
    // An index equal to the row count (0 here) is not an existing row, so AddRow returns -1 and
    // creates no column.
    EXPECT_EQ(grid.AddRow("Licence", 0), -1) << "before equal to the row count is refused";
    EXPECT_EQ(grid.ColumnTotal(), 0);

    EXPECT_EQ(grid.AddRow("Licence"), 0);
    EXPECT_EQ(grid.ColumnTotal(), 1);
    EXPECT_EQ(grid.RowTotal(), 1);
    EXPECT_EQ(grid.CellText(0, 0), "Licence");
    // The appended row's height is the measured height of its text.
    EXPECT_EQ(grid.RowHeight(0), grid.MeasureText("Licence", true).cy);
    EXPECT_GT(grid.RowHeight(0), 0);

    EXPECT_EQ(grid.AddRow("Product", 0), 0);
    EXPECT_EQ(ColumnTexts(grid, 0), (std::vector<std::string>{"Product", "Licence"}));
    EXPECT_EQ(grid.TotalHeight(), grid.RowHeight(0) + grid.RowHeight(1));
    // An index of 2 with 2 rows is refused and the row count is unchanged.
    EXPECT_EQ(grid.AddRow("x", 2), -1);
    EXPECT_EQ(grid.RowTotal(), 2);
}

TEST(GridStructure, AddRowClearsSelectionAndFocus)
{
    RecordingParent parent;
    CGridCtrl grid(3, 2, 0, 0);
    grid.SetParent(&parent);
    grid.SetFocusedCell(1, 1);
    grid.SelectSpan(CellSpan{0, 0, 2, 1});
    parent.events.clear();

    grid.AddRow("new", 1);
    EXPECT_TRUE(grid.Selection().empty());
    EXPECT_EQ(grid.FocusedCell(), CellRef{});
    EXPECT_EQ(grid.CellState(2, 1), 0u) << "the old focus cell moved down and lost its bits";
    // Inserting clears focus and selection. The grid has no control id, so the FOCUSCHANGING event
    // carries 0.
    EXPECT_EQ(parent.events, (std::vector<GridEvent>{{0, GN_FOCUSCHANGING, 1, 1}}));
}

// Counts the cell hooks and gives every new cell its position as the user value.
class HookedGrid : public CGridCtrl {
public:
    // Gives each new cell row × 100 + column as its param, so the dispose hook can check it gets
    // the same coordinates.
    GridCell CreateCellObject(int row, int column) override
    {
        ++created;
        GridCell cell = CGridCtrl::CreateCellObject(row, column);
        cell.param = uint32_t(row * 100 + column);
        return cell;
    }
    void DisposeCellObject(GridCell& cell, int row, int column) override
    {
        // Records whether the disposed cell's param matches the coordinates the dispose call was
        // given.
        disposed.push_back(int(cell.param) == row * 100 + column);
        CGridCtrl::DisposeCellObject(cell, row, column);
    }
    int created = 0;
    std::vector<bool> disposed;  // whether each disposed cell came with its own address
};

// SetRowTotal(3) on a grid with no columns creates no cells. SetColumnTotal(2) then creates 3 × 2
// = 6.
TEST(GridStructure, EveryCellIsMadeAndDisposedThroughTheHooks)
{
    HookedGrid grid;
    grid.SetRowTotal(3);
    grid.SetColumnTotal(2);
    EXPECT_EQ(grid.created, 6);
    grid.SetCellState(2, 1, GCS_SELECTED);
    grid.SetCellText(2, 1, "gone");

    // Dropping row 2 disposes its two cells, each with matching coordinates.
    grid.SetRowTotal(2);
    EXPECT_EQ(grid.disposed, (std::vector<bool>{true, true}));
    EXPECT_TRUE(grid.Selection().empty()) << "disposing clears the state through SetCellState";

    // RemoveAllCells disposes the remaining 4, making 6 in all, and leaves the grid equal to a
    // newly built one.
    grid.RemoveAllCells();
    EXPECT_EQ(grid.disposed.size(), 6u);
    EXPECT_TRUE(
        std::all_of(grid.disposed.begin(), grid.disposed.end(), [](bool ok) { return ok; }));
    EXPECT_EQ(Snapshot(grid), Snapshot(CGridCtrl()));
    EXPECT_EQ(grid.TotalHeight(), 0);
    EXPECT_EQ(grid.TotalWidth(), 0);
}

}  // namespace
