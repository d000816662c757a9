// Grid focus and selection: notifications, spans, the modified marks and edit permission.
#include "grid_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a 5×4 grid with one fixed row and column. Notifications go to a recording parent
// under control id 1059. The parent is declared first, so it is built before the grid and outlives
// it.
class GridSelection : public testing::Test {
protected:
    GridSelection() : grid(5, 4, 1, 1)
    {
        grid.SetParent(&parent);
        grid.SetControlId(1059);
    }
    RecordingParent parent;
    CGridCtrl grid;
};

TEST_F(GridSelection, MovingTheFocusNotifiesTheOldCellThenTheNewOne)
{
    // SetFocusedCell returns the cell that had the focus before, which is empty the first time.
    EXPECT_EQ(grid.SetFocusedCell(2, 3), CellRef{});
    EXPECT_EQ(grid.SetFocusedCell(4, 1), (CellRef{2, 3}));
    EXPECT_EQ(grid.CellState(2, 3), 0u);
    EXPECT_EQ(grid.CellState(4, 1), GCS_FOCUSED);
    // The first move sends only FOCUSCHANGED for the new cell. The second sends FOCUSCHANGING for
    // the cell losing the focus, then FOCUSCHANGED for the one gaining it.
    EXPECT_EQ(parent.events,
        (std::vector<GridEvent>{{1059, GN_FOCUSCHANGED, 2, 3}, {1059, GN_FOCUSCHANGING, 2, 3},
            {1059, GN_FOCUSCHANGED, 4, 1}}));
    parent.events.clear();
    // Setting the focused cell again returns that same cell and sends nothing.
    EXPECT_EQ(grid.SetFocusedCell(4, 1), (CellRef{4, 1}));
    EXPECT_TRUE(parent.events.empty()) << "the same cell again changes nothing";
}

// Once an owner is set, it alone receives notifications and the parent gets none.
TEST_F(GridSelection, NotificationsGoToTheOwnerBeforeTheParent)
{
    RecordingParent owner;
    grid.SetOwner(&owner);
    grid.SetFocusedCell(1, 1);
    EXPECT_TRUE(parent.events.empty());
    EXPECT_EQ(owner.events.size(), 1u);
}

TEST_F(GridSelection, ClearSelectionAlsoRemovesTheFocus)
{
    grid.SetFocusedCell(3, 2);
    grid.SelectSpan(CellSpan{2, 1, 3, 2});
    EXPECT_EQ(grid.CellState(3, 2), GCS_FOCUSED | GCS_SELECTED);
    parent.events.clear();

    grid.ClearSelection();
    EXPECT_TRUE(grid.Selection().empty());
    EXPECT_EQ(grid.FocusedCell(), CellRef{});
    EXPECT_EQ(grid.CellState(3, 2), 0u);
    // Only the cell losing the focus is reported; no FOCUSCHANGED follows, since no cell gains it.
    EXPECT_EQ(parent.events, (std::vector<GridEvent>{{1059, GN_FOCUSCHANGING, 3, 2}}));
}

TEST_F(GridSelection, SelectSpanReplacesTheSelection)
{
    grid.SelectSpan(CellSpan{1, 1, 2, 2});
    grid.SelectSpan(CellSpan{2, 2, 4, 3});
    // Rows 2–4 by columns 2–3 make 3 × 2 = 6 cells, and cell (1,1) from the first span is dropped.
    EXPECT_EQ(grid.Selection().size(), 6u);
    EXPECT_EQ(grid.CellState(1, 1), 0u);
    EXPECT_EQ(grid.SelectedSpan(), (CellSpan{2, 2, 4, 3}));

    grid.SelectSpan(CellSpan{3, 3, 2, 3});  // min above max: just clears
    EXPECT_TRUE(grid.Selection().empty());
    // An empty selection reports its span inverted: the row and column counts as the minimum and
    // -1 as the maximum.
    EXPECT_EQ(grid.SelectedSpan(), (CellSpan{5, 4, -1, -1}));

    grid.SelectEntireGrid();
    // Only the non-fixed cells are selected: rows 1–4 by columns 1–3, 12 cells.
    EXPECT_EQ(grid.SelectedSpan(), (CellSpan{1, 1, 4, 3}));
    EXPECT_EQ(grid.Selection().size(), 12u);

    grid.SetSelectionEnabled(false);
    grid.SelectSpan(CellSpan{});
    // With selection disabled, SelectSpan leaves the existing 12 cells in place instead of
    // clearing them.
    EXPECT_EQ(grid.Selection().size(), 12u) << "selection disabled";
}

// SelectSpan clears only the cells in its selection set. A SELECTED bit written straight into a
// cell's state is not in that set, so it survives.
TEST_F(GridSelection, SelectSpanDropsCellsSelectedOnlyThroughStoreCell)
{
    CellData data;
    data.row = 1;
    data.column = 1;
    data.mask = GCF_STATE;
    data.state = GCS_SELECTED;
    grid.StoreCell(data);
    grid.SelectSpan(CellSpan{3, 3, 3, 3});
    EXPECT_EQ(grid.Selection(), (CellSet{{3, 3}}));
    EXPECT_EQ(grid.CellState(1, 1), GCS_SELECTED) << "not in the set, so not cleared";
}

TEST_F(GridSelection, MarkModified)
{
    // Marking any cell sets the grid-wide modified flag as well as the cell's bit.
    grid.MarkModified(true, 2, 1);
    grid.MarkModified(true, 3, 3);
    EXPECT_TRUE(grid.IsModified());
    EXPECT_EQ(grid.CellState(2, 1), GCS_MODIFIED);

    grid.MarkModified(false, 2, 1);
    EXPECT_EQ(grid.CellState(2, 1), 0u);
    EXPECT_TRUE(grid.IsModified()) << "clearing one cell leaves the grid flag";
    EXPECT_EQ(grid.CellState(3, 3), GCS_MODIFIED);

    // Row 0 with true sets no cell bit.
    grid.MarkModified(true, 0, 2);  // row 0 addresses the grid
    EXPECT_EQ(grid.CellState(0, 2), 0u);
    grid.SetCellState(4, 2, GCS_MODIFIED | GCS_READONLY);
    // Row 0 with false clears the grid flag and the MODIFIED bit of every cell, leaving other bits
    // such as READONLY.
    grid.MarkModified(false, 0, 0);
    EXPECT_FALSE(grid.IsModified());
    EXPECT_EQ(grid.CellState(3, 3), 0u);
    EXPECT_EQ(grid.CellState(4, 2), GCS_READONLY);
}

// A cell is editable only while editing is allowed on the grid and the cell lacks the READONLY
// bit.
TEST_F(GridSelection, CanEditCellNeedsEditingAndNoReadOnlyBit)
{
    grid.SetCellState(2, 2, GCS_READONLY);
    EXPECT_TRUE(grid.CanEditCell(2, 1));
    EXPECT_FALSE(grid.CanEditCell(2, 2));
    grid.SetEditingAllowed(false);
    EXPECT_FALSE(grid.CanEditCell(2, 1));
}

}  // namespace
