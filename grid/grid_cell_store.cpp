// GridCellStore: a block is made when the first row of its own comes; with no columns there are
// no cells and no blocks, however many rows.
#include "grid/grid_cell_store.h"

#include <algorithm>
#include <utility>

void GridCellStore::AddBlock()
{
    CellBlock block;
    block.reserve(kRowsPerBlock * columns_);
    blocks_.push_back(std::move(block));
}

GridCell* GridCellStore::AppendRow()
{
    if (columns_ == 0) {
        ++rows_;
        return nullptr;
    }
    const size_t block = rows_ / kRowsPerBlock;
    if (block == blocks_.size())
        AddBlock();
    blocks_[block].resize(blocks_[block].size() + columns_);  // within its room: never moves
    ++rows_;
    return Row(rows_ - 1);
}

void GridCellStore::InsertRow(size_t at)
{
    AppendRow();
    if (columns_ == 0)
        return;
    for (size_t row = rows_ - 1; row > at; --row)
        std::move(Row(row - 1), Row(row - 1) + columns_, Row(row));
    std::fill_n(Row(at), columns_, GridCell{});
}

void GridCellStore::ReserveRows(size_t rows)
{
    blocks_.reserve((rows + kRowsPerBlock - 1) / kRowsPerBlock);
}

void GridCellStore::TruncateRows(size_t rows)
{
    if (rows >= rows_)
        return;
    for (size_t block = rows / kRowsPerBlock; block < blocks_.size(); ++block) {
        const size_t first = block * kRowsPerBlock;
        blocks_[block].resize((std::max(rows, first) - first) * columns_);
    }
    rows_ = rows;
}

void GridCellStore::SetColumns(size_t count)
{
    if (count == columns_)
        return;
    if (count == 0) {
        blocks_.clear();
    } else if (count < columns_) {
        // Narrower rows fit in the room of their blocks: each row moves up to its new place, in
        // row order so that nothing is overwritten before it has moved.
        for (CellBlock& block : blocks_) {
            const size_t rows = block.size() / columns_;
            for (size_t row = 1; row < rows; ++row)
                std::move(&block[row * columns_], &block[row * columns_ + count],
                    &block[row * count]);
            block.resize(rows * count);
        }
    } else {
        // Wider rows need blocks with more room, all made before any cell moves.
        std::vector<CellBlock> wider((rows_ + kRowsPerBlock - 1) / kRowsPerBlock);
        for (CellBlock& block : wider)
            block.reserve(kRowsPerBlock * count);
        for (size_t i = 0; i < wider.size(); ++i) {
            const size_t rows = std::min(kRowsPerBlock, rows_ - i * kRowsPerBlock);
            wider[i].resize(rows * count);
            if (columns_ > 0)
                for (size_t row = 0; row < rows; ++row)
                    std::move(&blocks_[i][row * columns_], &blocks_[i][(row + 1) * columns_],
                        &wider[i][row * count]);
        }
        blocks_.swap(wider);
    }
    columns_ = count;
}

void GridCellStore::Clear()
{
    blocks_.clear();
    rows_ = 0;
    columns_ = 0;
}
