// CGridCtrl as an accessible table: every cell's text, the fixed rows and columns as headers,
// the focus cell and the selection, read live from the grid.
#include "grid/grid_ctrl.h"

#include <algorithm>

std::string CGridCtrl::AccessibleCellText(int row, int column) const
{
    return CellText(row, column);
}

// On an invalid focus it returns false and leaves row and column as the caller had them.
bool CGridCtrl::AccessibleFocusCell(int& row, int& column) const
{
    if (!IsValid(focus_))
        return false;
    row = focus_.row;
    column = focus_.column;
    return true;
}

bool CGridCtrl::AccessibleCellSelected(int row, int column) const
{
    // A cell outside the grid has state 0, so it reads as not selected.
    return CellState(row, column) & GCS_SELECTED;
}

std::vector<AccessibleCell> CGridCtrl::AccessibleSelectedCells() const
{
    std::vector<AccessibleCell> cells;
    cells.reserve(selection_.size());
    for (const CellRef& cell : selection_)
        cells.push_back(AccessibleCell{cell.row, cell.column});
    // The selection set has no order, so the cells are sorted by row and then by column: (2,5),
    // (1,7), (1,3) come out as (1,3), (1,7), (2,5).
    std::sort(cells.begin(), cells.end(), [](const AccessibleCell& a, const AccessibleCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

Rect CGridCtrl::AccessibleCellRect(int row, int column) const
{
    Rect bounds;
    if (!IsCellShown(row, column) || !CellBounds(row, column, bounds))
        return Rect{};
    const Rect client = ClientRect();
    // The cell bounds are inclusive, so adding one makes right and bottom exclusive. They are then
    // cut at the client area: a bounds right of 99 with a client right of 80 gives 80.
    return Rect{bounds.left, bounds.top, std::min(bounds.right + 1, client.right),
        std::min(bounds.bottom + 1, client.bottom)};
}

bool CGridCtrl::AccessibleCellAt(Point point, int& row, int& column) const
{
    const CellRef cell = CellAtPoint(point, true);
    if (!IsValid(cell))
        return false;
    row = cell.row;
    column = cell.column;
    return true;
}
