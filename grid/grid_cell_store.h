// The grid's cells, row after row, in blocks of a fixed number of rows. A row's cells lie
// together (a row is one pointer and a column count), and growing the grid never moves the
// cells already made: a table that shows rows as they are read grows by thousands of rows a
// second, and moving every cell at each doubling of one block held the user interface thread
// for a tenth of a second and more once it held tens of thousands of rows.
#pragma once

#include <cstddef>
#include <vector>

#include "grid/grid_cell.h"

class GridCellStore {
public:
    size_t Rows() const { return rows_; }
    size_t Columns() const { return columns_; }

    // The Columns() cells of a row (row < Rows()).
    GridCell* Row(size_t row)
    {
        return blocks_[row / kRowsPerBlock].data() + (row % kRowsPerBlock) * columns_;
    }
    const GridCell* Row(size_t row) const
    {
        return blocks_[row / kRowsPerBlock].data() + (row % kRowsPerBlock) * columns_;
    }

    // A row of fresh cells after the last. Out of memory it throws std::bad_alloc and nothing
    // changes.
    GridCell* AppendRow();
    // A row of fresh cells before row `at`; the rows from there on move down by one. Throws as
    // AppendRow.
    void InsertRow(size_t at);
    // Room for the blocks of `rows` rows to be listed without the list growing again.
    void ReserveRows(size_t rows);
    // Forgets the rows from `rows` on. Their blocks stay for rows to come, as a vector keeps its
    // room when it shrinks: a table emptied and filled again needs no new memory.
    void TruncateRows(size_t rows);
    // Gives every row `count` cells: the first of a row's cells keep their place in it, new ones
    // are fresh. Widening throws as AppendRow.
    void SetColumns(size_t count);
    // No rows and no columns.
    void Clear();

    template <typename Visit> void ForEachCell(Visit visit)
    {
        if (columns_ == 0)
            return;
        for (size_t row = 0; row < rows_; ++row) {
            GridCell* cells = Row(row);
            for (size_t column = 0; column < columns_; ++column)
                visit(cells[column]);
        }
    }

private:
    // A block's room is taken from the system as address space and touched only as rows fill
    // it, so a large block costs a small grid nothing.
    static constexpr size_t kRowsPerBlock = 4096;
    using CellBlock = std::vector<GridCell>;  // its room reserved once, never outgrown

    void AddBlock();

    // Each block has room for kRowsPerBlock rows of columns_ cells and holds the cells of its
    // rows; the blocks past the last row's are empty. No blocks without columns.
    std::vector<CellBlock> blocks_;
    size_t rows_ = 0;
    size_t columns_ = 0;
};
