// CGridCtrl geometry: where cells are on screen for the current scroll positions, which cell is
// under a point, and bringing a cell into view. Fixed rows start at y = 0 and fixed columns at
// x = 0; the scrollable area follows them, its first row and column picked by the scroll
// positions. Every lookup is a binary search over the size offsets, so a million rows cost no
// more than a hundred.
#include "grid/grid_ctrl.h"

#include <algorithm>

namespace {

// The first scrollable index on screen: sizes from the first scrollable one are added while
// their sum is below the scroll position and the index is below the last.
int FirstScrolledIndex(const SizeList& sizes, int fixed, int position)
{
    if (position <= 0 || fixed >= sizes.Count() - 1)
        return fixed;
    const int reached = sizes.FirstStartingAtOrAfter(sizes.Offset(fixed) + position, fixed + 1);
    return std::min(reached, sizes.Count() - 1);
}

// The last index on screen from `first` on, and where the drawn area ends (clamped to the
// client edge), with the scrollable area starting at `start`.
int LastShownIndex(const SizeList& sizes, int first, int start, int clientEnd, int& end)
{
    end = start;
    if (first >= sizes.Count())
        return sizes.Count() - 1;
    const int64_t base = sizes.Offset(first) - start;
    // The first index that reaches the client edge is the last one shown.
    int last = sizes.FirstEndingAfter(base + clientEnd - 1, first);
    if (last >= sizes.Count()) {
        last = sizes.Count() - 1;
        end = int(std::min<int64_t>(sizes.Offset(sizes.Count()) - base, clientEnd));
    } else {
        end = clientEnd;
    }
    return last;
}

// The index whose extent holds the coordinate, looking among fixed ones when it falls into the
// fixed area and among the scrolled ones from `first` after it; -1 when there is none.
int IndexAt(const SizeList& sizes, int fixed, int first, int coordinate, bool allowFixed)
{
    if (coordinate < 0)
        return -1;
    const int64_t fixedExtent = sizes.Offset(fixed);
    if (coordinate < fixedExtent)
        return allowFixed ? sizes.FirstEndingAfter(coordinate, 0) : -1;
    const int64_t scrolled = sizes.Offset(first) + (coordinate - fixedExtent);
    const int found = sizes.FirstEndingAfter(scrolled, first);
    return found < sizes.Count() ? found : -1;
}

// Where an index starts on screen: after the fixed ones before it, or after the fixed area and
// the scrolled ones from `first`; false when it is scrolled out before `first`.
bool Start(const SizeList& sizes, int fixed, int first, int index, int& start)
{
    if (index < fixed) {
        start = int(sizes.Offset(index));
        return true;
    }
    if (index < first)
        return false;
    start = int(sizes.Offset(fixed) + sizes.Offset(index) - sizes.Offset(first));
    return true;
}

}  // namespace

CellRef CGridCtrl::TopLeftScrollableCell() const
{
    return CellRef{FirstScrolledIndex(rowHeights_, fixedRowCount_, GetScrollInfo(SB_VERT).pos),
        FirstScrolledIndex(columnWidths_, fixedColumnCount_, GetScrollInfo(SB_HORZ).pos)};
}

CellSpan CGridCtrl::VisibleScrollableSpan(Rect* covered) const
{
    const CellRef topLeft = TopLeftScrollableCell();
    const Rect client = ClientRect();
    int right = 0;
    int bottom = 0;
    const int maxRow =
        LastShownIndex(rowHeights_, topLeft.row, FrozenRowsHeight(), client.bottom, bottom);
    const int maxColumn =
        LastShownIndex(columnWidths_, topLeft.column, FrozenColumnsWidth(), client.right, right);
    if (covered)
        *covered = Rect{0, 0, right, bottom};
    return CellSpan{topLeft.row, topLeft.column, maxRow, maxColumn};
}

bool CGridCtrl::CellOrigin(int row, int column, Point& origin) const
{
    if (!IsValid(row, column))
        return false;
    const CellRef topLeft = TopLeftScrollableCell();
    return Start(columnWidths_, fixedColumnCount_, topLeft.column, column, origin.x) &&
        Start(rowHeights_, fixedRowCount_, topLeft.row, row, origin.y);
}

bool CGridCtrl::CellBounds(int row, int column, Rect& bounds) const
{
    Point origin;
    if (!CellOrigin(row, column, origin))
        return false;
    bounds =
        Rect{origin.x, origin.y, origin.x + ColumnWidth(column) - 1, origin.y + RowHeight(row) - 1};
    return true;
}

bool CGridCtrl::CellTextBounds(int row, int column, Rect& bounds) const
{
    if (!CellBounds(row, column, bounds))
        return false;
    const GridCell& cell = *Cell(row, column);
    if (HasImage(cell))
        bounds.left += margin_ + ImageSize(cell).cx + 1;
    return true;
}

CellRef CGridCtrl::CellAtPoint(Point point, bool allowFixed) const
{
    const CellRef topLeft = TopLeftScrollableCell();
    return CellRef{IndexAt(rowHeights_, fixedRowCount_, topLeft.row, point.y, allowFixed),
        IndexAt(columnWidths_, fixedColumnCount_, topLeft.column, point.x, allowFixed)};
}

bool CGridCtrl::IsCellShown(int row, int column) const
{
    Point origin;
    if (!Exists() || !CellOrigin(row, column, origin))
        return false;
    const Rect client = ClientRect();
    return origin.x < client.right && origin.y < client.bottom;
}

void CGridCtrl::ScrollIntoView(int row, int column)
{
    if (!IsValid(row, column))
        return;
    const CellSpan visible = VisibleScrollableSpan();
    if (row >= fixedRowCount_) {
        for (int line = row; line < visible.minRow; ++line)
            OnVScroll(SB_LINEUP, 0);
        for (int line = visible.maxRow; line < row; ++line)
            OnVScroll(SB_LINEDOWN, 0);
    }
    if (column >= fixedColumnCount_) {
        for (int line = column; line < visible.minColumn; ++line)
            OnHScroll(SB_LINELEFT, 0);
        for (int line = visible.maxColumn; line < column; ++line)
            OnHScroll(SB_LINERIGHT, 0);
    }
    // A cell that is on screen but runs past the client edge takes one line more.
    Rect bounds;
    const Rect client = ClientRect();
    if (CellBounds(row, column, bounds)) {
        if (column >= fixedColumnCount_ && bounds.right >= client.right)
            OnHScroll(SB_LINERIGHT, 0);
        if (row >= fixedRowCount_ && bounds.bottom >= client.bottom)
            OnVScroll(SB_LINEDOWN, 0);
    }
}
