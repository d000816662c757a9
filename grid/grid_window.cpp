// The grid's side of its window: notifications to the parent, scroll ranges, invalidation and
// the device context used for measuring. Each step does nothing while there is no window or
// while drawing is disabled.
#include "grid/grid_ctrl.h"

#include <algorithm>

void CGridCtrl::NotifyParent(int row, int column, int32_t code)
{
    GridNotify notify;
    notify.header = NotifyHeader{this, uintptr_t(ControlId()), code};
    notify.row = row;
    notify.column = column;
    SendNotifyToParent(notify.header);
}

void CGridCtrl::UpdateScrollBars()
{
    if (!CanDraw())
        return;
    Rect client = ClientRect();
    int fixedHeight = FrozenRowsHeight();
    int fixedWidth = FrozenColumnsWidth();
    if (fixedHeight >= client.Height() || fixedWidth >= client.Width())
        return;
    int verticalPage = client.Height() - fixedHeight;
    int horizontalPage = client.Width() - fixedWidth;
    int64_t verticalContent = int64_t(TotalHeight()) - fixedHeight;
    int64_t horizontalContent = int64_t(TotalWidth()) - fixedWidth;
    vScrollMax_ = verticalContent > verticalPage ? int(verticalContent - 1) : 0;
    hScrollMax_ = horizontalContent > horizontalPage ? int(horizontalContent - 1) : 0;
    SetScrollInfo(
        SB_VERT, ScrollInfo{0, vScrollMax_, unsigned(verticalPage), 0}, SIF_RANGE | SIF_PAGE);
    SetScrollInfo(
        SB_HORZ, ScrollInfo{0, hScrollMax_, unsigned(horizontalPage), 0}, SIF_RANGE | SIF_PAGE);
}

void CGridCtrl::InvalidateGrid()
{
    if (CanDraw())
        Invalidate();
}

// The model does not know where a cell lands on screen; a changed cell is brought up to date
// by repainting the client area, which the paint code limits to what it must draw.
void CGridCtrl::RepaintCell(int row, int column)
{
    if (CanDraw() && IsValid(row, column))
        Invalidate();
}

void CGridCtrl::RepaintFixedCellsOfColumn(int column)
{
    for (int row = 0; row < fixedRowCount_; ++row)
        RepaintCell(row, column);
}

void CGridCtrl::RepaintFixedCellsOfRow(int row)
{
    for (int column = 0; column < fixedColumnCount_; ++column)
        RepaintCell(row, column);
}

// Text measures are the same on the window and on the screen, so a measuring context serves
// with and without a window.
std::unique_ptr<DeviceContext> CGridCtrl::AcquireDC() const
{
    return DeviceContext::ForMeasuring();
}
