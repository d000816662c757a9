// CGridCtrl size and structure: row and column counts, fixed counts, inserted rows, and the
// life of cell objects.
#include "grid/grid_ctrl.h"

#include <new>

std::unique_ptr<GridCell> CGridCtrl::CreateCellObject(int row, int column)
{
    auto cell = std::make_unique<GridCell>();
    cell->font = sharedDefaultFont_;
    if (row > 0 && row - 1 < RowTotal() && column < int(rows_[row - 1].size()))
        cell->format = rows_[row - 1][column]->format;
    return cell;
}

void CGridCtrl::DisposeCellObject(GridCell& cell, int row, int column)
{
    SetCellState(row, column, 0);
    cell.text.clear();
}

void CGridCtrl::DisposeRow(int row)
{
    Row& cells = rows_[row];
    for (int column = 0; column < int(cells.size()); ++column)
        DisposeCellObject(*cells[column], row, column);
}

// Removes rows count … last, disposing their cells from the bottom up.
void CGridCtrl::DropRowsFrom(int count)
{
    while (RowTotal() > count) {
        DisposeRow(RowTotal() - 1);
        rows_.pop_back();
    }
    rowHeights_.Truncate(count);
}

// Removes columns count … last from every row; rows that were never widened lose nothing.
void CGridCtrl::DropColumnsFrom(int count)
{
    for (int row = 0; row < RowTotal(); ++row) {
        Row& cells = rows_[row];
        for (int column = int(cells.size()) - 1; column >= count; --column) {
            DisposeCellObject(*cells[column], row, column);
            cells.pop_back();
        }
    }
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
            rows_.reserve(size_t(count));
            rowHeights_.Reserve(size_t(count));
            for (int row = oldCount; row < count; ++row) {
                rows_.emplace_back();
                rowHeights_.Append(defaultRowHeight_);
                Row& cells = rows_.back();
                cells.reserve(size_t(columnCount_));
                for (int column = 0; column < columnCount_; ++column)
                    cells.push_back(CreateCellObject(row, column));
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
            for (int column = oldCount; column < count; ++column)
                columnWidths_.Append(defaultColumnWidth_);
            columnCount_ = count;
            // Top down, so that each new cell finds the new cell above it already made.
            for (int row = 0; row < RowTotal(); ++row) {
                Row& cells = rows_[row];
                cells.reserve(size_t(count));
                for (int column = oldCount; column < count; ++column)
                    cells.push_back(CreateCellObject(row, column));
            }
        } catch (const std::bad_alloc&) {
            DropColumnsFrom(oldCount);
            return false;
        }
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
    rows_.insert(rows_.begin() + row, Row{});
    rowHeights_.Insert(row, 0);
    try {
        Row& cells = rows_[row];
        cells.reserve(size_t(columnCount_));
        for (int column = 0; column < columnCount_; ++column)
            cells.push_back(CreateCellObject(row, column));
    } catch (const std::bad_alloc&) {
        DisposeRow(row);
        rows_.erase(rows_.begin() + row);
        rowHeights_.Erase(row);
        return -1;
    }
    rows_[row][0]->text.assign(heading);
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
    rows_.clear();
    focus_ = CellRef{};
    fixedRowCount_ = 0;
    columnCount_ = 0;
    fixedColumnCount_ = 0;
    UpdateScrollBars();
}
