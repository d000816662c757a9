// CGridCtrl geometry: the layout of its rows and columns for the current sizes, scroll positions
// and client area (GridLayout), the cell bounds right of an image, and bringing a cell into view.
#include "grid/grid_ctrl.h"

GridLayout CGridCtrl::Layout() const
{
    const Rect client = ClientRect();
    return GridLayout{
        .rows = {.sizes = rowHeights_,
            .fixed = fixedRowCount_,
            .position = GetScrollInfo(SB_VERT).pos,
            .clientExtent = client.bottom},
        .columns = {.sizes = columnWidths_,
            .fixed = fixedColumnCount_,
            .position = GetScrollInfo(SB_HORZ).pos,
            .clientExtent = client.right}};
}

CellRef CGridCtrl::TopLeftScrollableCell() const { return Layout().TopLeftScrollable(); }

CellSpan CGridCtrl::VisibleScrollableSpan(Rect* covered) const
{
    return Layout().VisibleScrollable(covered);
}

// The cell must exist as a cell too, not only as a row height and a column width: while rows or
// columns are being dropped the size lists are cut last.
bool CGridCtrl::CellOrigin(int row, int column, Point& origin) const
{
    return IsValid(row, column) && Layout().CellOrigin(CellRef{row, column}, origin);
}

bool CGridCtrl::CellBounds(int row, int column, Rect& bounds) const
{
    return IsValid(row, column) && Layout().CellBounds(CellRef{row, column}, bounds);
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
    return Layout().CellAt(point, allowFixed);
}

bool CGridCtrl::IsCellShown(int row, int column) const
{
    return Exists() && IsValid(row, column) && Layout().IsShown(CellRef{row, column});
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
