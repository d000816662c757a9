// CGridCtrl selection and focus: the focus cell with its notifications, selecting spans of
// cells, the modified marks and the edit permission.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <vector>

CellRef CGridCtrl::SetFocusedCell(int row, int column)
{
    // The focus before any change is returned in every case, including the early returns.
    CellRef previous = focus_;
    CellRef target{row, column};
    if (target == focus_)
        return previous;
    // A target equal to a default CellRef is let through so the focus can be cleared; any other
    // invalid target leaves the focus as it was.
    if (target != CellRef{} && !IsValid(target))
        return previous;
    if (IsValid(focus_)) {
        NotifyParent(focus_.row, focus_.column, GN_FOCUSCHANGING);
        SetCellState(
            focus_.row, focus_.column, CellState(focus_.row, focus_.column) & ~GCS_FOCUSED);
        RepaintCell(focus_.row, focus_.column);
        // The headers of a column or row the focus stays in are repainted below for the new cell
        // anyway.
        if (focus_.column != column)
            RepaintFixedCellsOfColumn(focus_.column);
        if (focus_.row != row)
            RepaintFixedCellsOfRow(focus_.row);
    }
    // Set before the repaints so the fixed cells paint their focus line from the new focus.
    focus_ = target;
    if (IsValid(focus_)) {
        SetCellState(row, column, CellState(row, column) | GCS_FOCUSED);
        RepaintCell(row, column);
        RepaintFixedCellsOfColumn(column);
        RepaintFixedCellsOfRow(row);
        NotifyParent(row, column, GN_FOCUSCHANGED);
        AnnounceFocusedCell(*this, row, column);
    }
    return previous;
}

void CGridCtrl::SelectSpan(const CellSpan& span)
{
    if (!selectionEnabled_)
        return;
    // Taken apart first: clearing a cell's bit removes it from the set being walked.
    std::vector<CellRef> selected(selection_.begin(), selection_.end());
    for (const CellRef& cell : selected) {
        SetCellState(cell.row, cell.column, CellState(cell.row, cell.column) & ~GCS_SELECTED);
        selection_.erase(cell);  // also an entry whose cell lost its bit some other way
        // Cells inside the new span are repainted by the loop below once their bit is set again.
        if (!span.Contains(cell))
            RepaintCell(cell.row, cell.column);
    }
    // Unless only single rows are selected, the cells in previousSelection_ get their selected bit
    // back.
    if (!singleRowSelection_) {
        for (const CellRef& cell : previousSelection_) {
            SetCellState(cell.row, cell.column, CellState(cell.row, cell.column) | GCS_SELECTED);
            RepaintCell(cell.row, cell.column);
        }
    }
    if (IsValid(span)) {
        for (int row = span.minRow; row <= span.maxRow; ++row) {
            for (int column = span.minColumn; column <= span.maxColumn; ++column) {
                uint32_t state = CellState(row, column);
                // Cells already selected, such as those just restored from previousSelection_, are
                // skipped so each is repainted once.
                if (state & GCS_SELECTED)
                    continue;
                SetCellState(row, column, state | GCS_SELECTED);
                RepaintCell(row, column);
            }
        }
    }
    AnnounceSelectionChanged(*this);
}

void CGridCtrl::ClearSelection()
{
    SelectSpan(CellSpan{});
    SetFocusedCell(-1, -1);
}

void CGridCtrl::SelectEntireGrid()
{
    SelectSpan(CellSpan{fixedRowCount_, fixedColumnCount_, RowTotal() - 1, columnCount_ - 1});
}

CellSpan CGridCtrl::SelectedSpan() const
{
    // Starts inverted, so an empty selection returns a span whose minimum lies past its maximum;
    // cells (2,3) and (4,1) give {2, 1, 4, 3}.
    CellSpan span{RowTotal(), columnCount_, -1, -1};
    for (const CellRef& cell : selection_) {
        span.minRow = std::min(span.minRow, cell.row);
        span.minColumn = std::min(span.minColumn, cell.column);
        span.maxRow = std::max(span.maxRow, cell.row);
        span.maxColumn = std::max(span.maxColumn, cell.column);
    }
    return span;
}

// Row or column 0 (or below) addresses the grid as a whole rather than a cell.
bool CGridCtrl::MarkModified(bool modified, int row, int column)
{
    if (row <= 0 || column <= 0) {
        gridModified_ = modified;
    } else {
        GridCell* cell = Cell(row, column);
        if (!cell)
            return false;
        if (modified) {
            cell->state |= GCS_MODIFIED;
            gridModified_ = true;
        } else {
            cell->state &= ~GCS_MODIFIED;
        }
    }
    // Once the grid counts as unmodified, every cell's mark goes too; clearing one cell's mark
    // leaves the grid modified.
    if (!gridModified_)
        cells_.ForEachCell([](GridCell& cell) { cell.state &= ~GCS_MODIFIED; });
    return true;
}

bool CGridCtrl::CanEditCell(int row, int column) const
{
    const GridCell* cell = Cell(row, column);
    // Editing needs an existing cell, editing allowed grid-wide and no read-only bit on the cell.
    return cell && editingAllowed_ && !(cell->state & GCS_READONLY);
}
