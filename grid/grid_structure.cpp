// CGridCtrl size and structure: row and column counts, fixed counts, inserted rows, and the
// life of cell objects. The cells lie in one block, row after row; a grid made large at once
// reserves exactly what it needs, so it is never copied into a block twice its size, while a grid
// that grows batch by batch grows its block twofold, so the batches do not copy it each time.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <new>

GridCell CGridCtrl::CreateCellObject(int row, int column)
{
    GridCell cell;
    cell.font = sharedDefaultFont_;
    if (const GridCell* above = row > 0 ? Cell(row - 1, column) : nullptr)
        cell.format = above->format;
    return cell;
}

void CGridCtrl::DisposeCellObject(GridCell& cell, int row, int column)
{
    SetCellState(row, column, 0);
    cell.text.clear();
}

void CGridCtrl::DisposeRow(int row)
{
    for (int column = 0; column < columnCount_; ++column)
        DisposeCellObject(*Cell(row, column), row, column);
}

void CGridCtrl::SwapRowCells(int a, int b)
{
    GridCell* first = Cell(a, 0);
    GridCell* second = Cell(b, 0);
    if (first && second && a != b)
        std::swap_ranges(first, first + columnCount_, second);
}

// Removes rows count … last, disposing their cells from the bottom up.
void CGridCtrl::DropRowsFrom(int count)
{
    while (RowTotal() > count) {
        DisposeRow(RowTotal() - 1);
        --rowCount_;
    }
    cells_.TruncateRows(size_t(rowCount_));
    rowHeights_.Truncate(count);
}

// Removes columns count … last from every row, moving the cells that stay together.
void CGridCtrl::DropColumnsFrom(int count)
{
    for (int row = 0; row < RowTotal(); ++row)
        for (int column = columnCount_ - 1; column >= count; --column)
            DisposeCellObject(*Cell(row, column), row, column);
    cells_.SetColumns(size_t(count));
    columnWidths_.Truncate(count);
    columnCount_ = count;
}

bool CGridCtrl::SetRowTotal(int count)
{
    if (count < 0)
        return false;
    int oldCount = RowTotal();
    if (count == oldCount)
        return true;
    if (count < fixedRowCount_)
        fixedRowCount_ = count;
    if (focus_.row >= count)
        SetFocusedCell(-1, -1);
    if (count < oldCount) {
        DropRowsFrom(count);
    } else {
        try {
            rowHeights_.Reserve(size_t(count));
            cells_.ReserveRows(size_t(count));
            for (int row = oldCount; row < count; ++row) {
                GridCell* cells = cells_.AppendRow();  // whole, or not at all
                rowHeights_.Append(defaultRowHeight_);
                ++rowCount_;
                for (int column = 0; column < columnCount_; ++column)
                    cells[column] = CreateCellObject(row, column);
            }
        } catch (const std::bad_alloc&) {
            DropRowsFrom(oldCount);
            return false;
        }
    }
    UpdateScrollBars();
    InvalidateGrid();
    return true;
}

bool CGridCtrl::ReserveRows(int count)
{
    if (count < 0)
        return false;
    try {
        cells_.ReserveRows(size_t(count));
        rowHeights_.Reserve(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CGridCtrl::SetColumnTotal(int count)
{
    if (count < 0)
        return false;
    int oldCount = columnCount_;
    if (count == oldCount)
        return true;
    if (count < fixedColumnCount_)
        fixedColumnCount_ = count;
    if (focus_.column >= count)
        SetFocusedCell(-1, -1);
    if (count < oldCount) {
        DropColumnsFrom(count);
    } else {
        try {
            columnWidths_.Reserve(size_t(count));
            cells_.SetColumns(size_t(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The new cells are made top down, so that each finds the new cell above it made.
        for (int column = oldCount; column < count; ++column)
            columnWidths_.Append(defaultColumnWidth_);
        columnCount_ = count;
        for (int row = 0; row < RowTotal(); ++row)
            for (int column = oldCount; column < count; ++column)
                *Cell(row, column) = CreateCellObject(row, column);
    }
    UpdateScrollBars();
    InvalidateGrid();
    return true;
}

bool CGridCtrl::SetFrozenRows(int count)
{
    if (count < 0)
        return false;
    if (RowTotal() < count && !SetRowTotal(count))
        return false;
    if (focus_.row >= 0 && focus_.row < count)
        SetFocusedCell(-1, -1);
    fixedRowCount_ = count;
    InvalidateGrid();
    return true;
}

bool CGridCtrl::SetFrozenColumns(int count)
{
    if (count < 0)
        return false;
    if (columnCount_ < count && !SetColumnTotal(count))
        return false;
    if (focus_.column >= 0 && focus_.column < count)
        SetFocusedCell(-1, -1);
    fixedColumnCount_ = count;
    InvalidateGrid();
    return true;
}

int CGridCtrl::AddRow(std::string_view heading, int before)
{
    if (before >= RowTotal())
        return -1;
    ClearSelection();
    if (columnCount_ == 0 && !SetColumnTotal(1))
        return -1;
    int row = before < 0 ? RowTotal() : before;
    try {
        cells_.InsertRow(size_t(row));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    rowHeights_.Insert(row, 0);
    ++rowCount_;
    for (int column = 0; column < columnCount_; ++column)
        *Cell(row, column) = CreateCellObject(row, column);
    Cell(row, 0)->text.assign(heading);
    rowHeights_.Set(row, MeasureText(heading, true).cy);
    if (focus_.row != -1 && row <= focus_.row)
        ++focus_.row;
    UpdateScrollBars();
    return row;
}

void CGridCtrl::RemoveAllCells()
{
    ClearSelection();
    columnWidths_.Clear();
    rowHeights_.Clear();
    for (int row = 0; row < RowTotal(); ++row)
        DisposeRow(row);
    cells_.Clear();
    rowCount_ = 0;
    focus_ = CellRef{};
    fixedRowCount_ = 0;
    columnCount_ = 0;
    fixedColumnCount_ = 0;
    UpdateScrollBars();
}
