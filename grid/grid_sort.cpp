// CGridCtrl sorting: a quicksort of row ranges on one column's texts in byte order.
#include "grid/grid_ctrl.h"

#include <utility>

bool CGridCtrl::SortByColumn(int column, bool ascending)
{
    if (column < 0 || column >= columnCount_)
        return false;  // before clearing anything: a refused sort changes nothing
    ClearSelection();
    return SortRowRange(column, ascending, fixedRowCount_, -1);
}

bool CGridCtrl::SortRowRange(int column, bool ascending, int low, int high)
{
    if (high == -1)
        high = RowTotal() - 1;
    if (column < 0 || column >= columnCount_ || low < 0 || high >= RowTotal() || low >= high)
        return false;
    SortRows(column, ascending, low, high);
    return true;
}

// Texts compare byte by byte (std::string orders bytes as unsigned), with no locale collation.
// Rows with equal texts are never exchanged, so their order is left to chance, not kept.
// The smaller part is sorted by recursion and the larger by the loop, so the stack stays
// logarithmic even on inputs that split badly; the exchanges are the same either way.
void CGridCtrl::SortRows(int column, bool ascending, int low, int high)
{
    while (low < high) {
        const std::string pivot = CellText((low + high) / 2, column);
        auto before = [&](int row) {
            int order = CellText(row, column).compare(pivot);
            return ascending ? order < 0 : order > 0;
        };
        auto after = [&](int row) {
            int order = CellText(row, column).compare(pivot);
            return ascending ? order > 0 : order < 0;
        };
        int i = low;
        int j = high;
        while (i <= j) {
            while (i < high && before(i))
                ++i;
            while (j > low && after(j))
                --j;
            if (i <= j) {
                if (CellText(i, column) != CellText(j, column)) {
                    SwapRowCells(i, j);
                    rowHeights_.Swap(i, j);
                }
                ++i;
                --j;
            }
        }
        if (j - low < high - i) {
            SortRows(column, ascending, low, j);
            low = i;
        } else {
            SortRows(column, ascending, i, high);
            high = j;
        }
    }
}
