// The grid's cell blocks: rows keep their cells through growth, insertion, narrowing and
// widening, whatever block the rows fall in; and a row never moves while rows are added after it
// (a table shown as it is read adds rows while the user looks at the first ones).
#include "grid/grid_cell_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Name(size_t row, size_t column)
{
    // Long enough to live outside the cell record, so that a lost or doubled text shows.
    return "row " + std::to_string(row) + " column " + std::to_string(column) + " of the store";
}

void Fill(GridCellStore& store, size_t rows)
{
    for (size_t row = store.Rows(); row < rows; ++row) {
        GridCell* cells = store.AppendRow();
        for (size_t column = 0; column < store.Columns(); ++column)
            cells[column].text.assign(Name(row, column));
    }
}

// Each row's texts, "" for a fresh cell, "|" between cells.
std::vector<std::string> Texts(GridCellStore& store)
{
    std::vector<std::string> rows;
    for (size_t row = 0; row < store.Rows(); ++row) {
        std::string texts;
        for (size_t column = 0; column < store.Columns(); ++column)
            texts += (column ? "|" : "") + store.Row(row)[column].text.str();
        rows.push_back(texts);
    }
    return rows;
}

std::vector<std::string> Expected(size_t rows, size_t columns, size_t written)
{
    std::vector<std::string> texts;
    for (size_t row = 0; row < rows; ++row) {
        std::string line;
        for (size_t column = 0; column < columns; ++column)
            line += (column ? "|" : "") + (column < written ? Name(row, column) : std::string());
        texts.push_back(line);
    }
    return texts;
}

TEST(GridCellStoreTest, RowsStayWhereTheyAreWhileRowsAreAdded)
{
    GridCellStore store;
    store.SetColumns(14);
    Fill(store, 1);
    const GridCell* first = store.Row(0);
    Fill(store, 10000);
    EXPECT_EQ(store.Row(0), first);
    EXPECT_EQ(Texts(store), Expected(10000, 14, 14));
}

TEST(GridCellStoreTest, ReshapingKeepsEveryRowsCells)
{
    // Row counts on both sides of a block's edge.
    for (size_t rows : {0u, 1u, 255u, 256u, 257u, 700u}) {
        SCOPED_TRACE(rows);
        GridCellStore store;
        store.SetColumns(3);
        Fill(store, rows);

        store.SetColumns(5);  // wider: new fresh cells at the end of each row
        EXPECT_EQ(Texts(store), Expected(rows, 5, 3));
        store.SetColumns(2);  // narrower
        EXPECT_EQ(Texts(store), Expected(rows, 2, 2));
        Fill(store, rows + 300);  // rows added after narrowing start fresh
        EXPECT_EQ(Texts(store), Expected(rows + 300, 2, 2));

        store.TruncateRows(rows / 2);
        EXPECT_EQ(Texts(store), Expected(rows / 2, 2, 2));
        Fill(store, rows);  // rows made again past a truncation hold no old text
        EXPECT_EQ(Texts(store), Expected(rows, 2, 2));
    }
}

TEST(GridCellStoreTest, InsertedRowsMoveTheRestDown)
{
    GridCellStore store;
    store.SetColumns(2);
    Fill(store, 300);
    store.InsertRow(0);
    store.InsertRow(256);  // across a block's edge
    std::vector<std::string> expected = Expected(300, 2, 2);
    expected.insert(expected.begin(), "|");
    expected.insert(expected.begin() + 256, "|");
    EXPECT_EQ(Texts(store), expected);
}

TEST(GridCellStoreTest, RowsWithoutColumnsGetCellsWhenColumnsCome)
{
    GridCellStore store;
    Fill(store, 300);  // no columns: rows are only counted
    store.InsertRow(10);
    EXPECT_EQ(store.Rows(), 301u);
    store.SetColumns(1);
    EXPECT_EQ(Texts(store), std::vector<std::string>(301, ""));
    store.Row(300)[0].text.assign("last");
    EXPECT_EQ(store.Row(300)[0].text.str(), "last");
    store.SetColumns(0);
    store.Clear();
    EXPECT_EQ(store.Rows(), 0u);
}

}  // namespace
