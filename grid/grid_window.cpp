// The grid's side of its window: binding to a dialog's control, notifications to the parent,
// scroll ranges, invalidation and the device context used for measuring. Each step does nothing
// while there is no window or while drawing is disabled.
#include "grid/grid_ctrl.h"

#include "platform/dialog.h"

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

void CGridCtrl::RepaintCell(int row, int column, DeviceContext* dc)
{
    Rect bounds;
    if (!drawingEnabled_ || !IsCellShown(row, column) || !CellBounds(row, column, bounds))
        return;
    if (!dc) {
        // A window here is drawn from its paint message only: the cell's pixels are marked for
        // it, and the marks of one round of changes are painted together.
        InvalidateRect(Rect{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1});
        return;
    }
    if (row < fixedRowCount_ || column < fixedColumnCount_) {
        PaintFixedCell(*dc, row, column, bounds);
    } else {
        PaintCell(*dc, row, column, bounds);
        PaintCellGridLines(*dc, bounds);
    }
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

bool BindToDialogItem(DataExchange& exchange, int controlId, CGridCtrl& grid)
{
    if (grid.Exists())
        return true;
    DDX_Control(exchange, controlId, grid);
    if (!grid.Exists())
        return false;
    const LogFont font = grid.DefaultFont();
    grid.SetFont(font, false);
    return true;
}
