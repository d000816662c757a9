// CGridCtrl border dragging: the pointer over a column border in the fixed rows (or a row
// border in the fixed columns) can drag it, with an inverted line following the pointer, or
// double-click it to fit the column or row to its contents. The desktop confines the pointer to
// the client area beyond the sized column's left (the sized row's top) edge while it drags; here
// the dragged edge is clamped to that area instead, so a width or height never goes below zero.
#include "grid/grid_ctrl.h"

#include "platform/tracking_line.h"

#include <algorithm>

namespace {

// The border lines are two pixels wide, centred on the pointer.
constexpr int TRACKING_LINE_WIDTH = 2;

// A cell along one axis: its index and its first and last pixel.
struct CellExtent {
    int index;
    int first;
    int last;
};

enum class NearBorder { None, Before, After };

// Which border of the cell a coordinate is within `range` pixels of: the one before it (its left
// or top edge) or the one after it (its right or bottom edge). The edge before index 0 is the
// grid's edge, not a border.
NearBorder BorderNear(int coordinate, const CellExtent& cell, int range)
{
    if (coordinate - cell.first <= range && cell.index != 0)
        return NearBorder::Before;
    if (cell.last + 1 - coordinate <= range)
        return NearBorder::After;
    return NearBorder::None;
}

}  // namespace

// Column borders are found in the fixed rows, row borders in the fixed columns.
bool CGridCtrl::OverBorder(bool columns, Point point, int* sized) const
{
    if (columns ? point.y >= FrozenRowsHeight() : point.x >= FrozenColumnsWidth())
        return false;
    const CellRef cell = CellAtPoint(point, true);
    Rect bounds;
    if (!IsValid(cell) || !CellBounds(cell.row, cell.column, bounds))
        return false;
    const CellExtent extent = columns ? CellExtent{cell.column, bounds.left, bounds.right}
                                      : CellExtent{cell.row, bounds.top, bounds.bottom};
    const NearBorder side =
        BorderNear(columns ? point.x : point.y, extent, resizeCaptureRange_);
    if (sized)
        *sized = side == NearBorder::Before ? extent.index - 1 : extent.index;
    return side != NearBorder::None;
}

void CGridCtrl::SetHoverModeAt(Point point)
{
    if (columnResizingAllowed_ && OverBorder(true, point, nullptr)) {
        SetCursorShape(IDC_SIZEWE);
        input_.mouseMode = MOUSE_OVER_COLUMN_BORDER;
    } else if (rowResizingAllowed_ && OverBorder(false, point, nullptr)) {
        SetCursorShape(IDC_SIZENS);
        input_.mouseMode = MOUSE_OVER_ROW_BORDER;
    } else if (input_.mouseMode != MOUSE_NOTHING) {
        SetCursorShape(IDC_ARROW);
        input_.mouseMode = MOUSE_NOTHING;
    }
}

void CGridCtrl::StartBorderDrag(Point point)
{
    const bool columns = input_.mouseMode == MOUSE_OVER_COLUMN_BORDER;
    input_.mouseMode = columns ? MOUSE_SIZING_COLUMN : MOUSE_SIZING_ROW;
    input_.sizedIndex = -1;
    int sized = -1;
    if (!OverBorder(columns, point, &sized))
        return;
    Point origin;
    const CellRef cell = input_.buttonDownCell;
    if (!(columns ? CellOrigin(cell.row, sized, origin) : CellOrigin(sized, cell.column, origin)))
        return;
    input_.sizedIndex = sized;
    input_.sizedStart = columns ? origin.x : origin.y;
    ShowTrackingLine(ClampToSizedArea(point));
}

Point CGridCtrl::ClampToSizedArea(Point point) const
{
    const Rect client = ClientRect();
    Point clamped{std::clamp(point.x, client.left, std::max(client.left, client.right - 1)),
        std::clamp(point.y, client.top, std::max(client.top, client.bottom - 1))};
    if (input_.mouseMode == MOUSE_SIZING_COLUMN)
        clamped.x = std::max(clamped.x, input_.sizedStart);
    else
        clamped.y = std::max(clamped.y, input_.sizedStart);
    return clamped;
}

void CGridCtrl::ShowTrackingLine(Point at)
{
    if (!input_.trackingLine)
        input_.trackingLine = std::make_unique<TrackingLine>();
    const Rect client = ClientRect();
    const int half = TRACKING_LINE_WIDTH / 2;
    input_.trackingLine->Show(*this,
        input_.mouseMode == MOUSE_SIZING_COLUMN
            ? Rect{at.x - half, client.top, at.x - half + TRACKING_LINE_WIDTH, client.bottom}
            : Rect{client.left, at.y - half, client.right, at.y - half + TRACKING_LINE_WIDTH});
}

void CGridCtrl::TrackBorder(Point point)
{
    if (input_.sizedIndex >= 0)
        ShowTrackingLine(ClampToSizedArea(point));
}

void CGridCtrl::FinishBorderDrag(Point point)
{
    if (input_.trackingLine)
        input_.trackingLine->Hide();
    if (input_.sizedIndex < 0)
        return;
    const Point end = ClampToSizedArea(point);
    const Point down = input_.buttonDownPoint;
    if (end == down)
        return;
    if (input_.mouseMode == MOUSE_SIZING_COLUMN)
        SetColumnWidth(input_.sizedIndex, end.x - input_.sizedStart);
    else
        SetRowHeight(input_.sizedIndex, end.y - input_.sizedStart);
    UpdateScrollBars();
    InvalidateGrid();
}

void CGridCtrl::FitBorderAt(Point point)
{
    int sized = -1;
    if (input_.mouseMode == MOUSE_OVER_COLUMN_BORDER) {
        if (OverBorder(true, point, &sized))
            FitColumn(sized);
    } else if (OverBorder(false, point, &sized)) {
        FitRow(sized);
    }
    InvalidateGrid();
}
