// CGridCtrl and the mouse: selection by clicking and dragging (cells, whole rows, whole columns,
// everything), Shift extending from the focus cell and Ctrl keeping the earlier selection, the
// auto-scroll timer while the pointer is outside the cells, header clicks, the command to the
// owner after a release, the title tip offered on hover, and the start of editing or of a drag
// from a click on the focus cell or the selection. Border dragging is in grid_resize.cpp.
#include "grid/grid_ctrl.h"

#include "grid/grid_title_tip.h"
#include "platform/tracking_line.h"

#include <algorithm>

namespace {

bool Inside(const Rect& client, Point point)
{
    return point.x >= client.left && point.x < client.right && point.y >= client.top &&
        point.y < client.bottom;
}

}  // namespace

void CGridCtrl::OnLButtonDown(unsigned keyFlags, Point point)
{
    HideTitleTip();
    const bool hadFocus = HasFocus();
    input_.buttonDownPoint = point;
    input_.buttonDownCell = CellAtPoint(point, true);
    if (!IsValid(input_.buttonDownCell))
        return;
    const CellRef cell = input_.buttonDownCell;
    // Shift extends from the focus cell; with no focus cell there is nothing to extend.
    input_.anchor = (keyFlags & MK_SHIFT) && IsValid(focus_) ? focus_ : cell;
    SetFocus();

    if (cell == focus_) {
        input_.mouseMode = MOUSE_PREPARE_EDIT;
        return;
    }
    const bool overBorder =
        input_.mouseMode == MOUSE_OVER_COLUMN_BORDER || input_.mouseMode == MOUSE_OVER_ROW_BORDER;
    // A click on a fixed cell focuses the first scrollable cell of its row or column.
    if (!overBorder)
        SetFocusedCell(
            std::max(cell.row, fixedRowCount_), std::max(cell.column, fixedColumnCount_));
    if (dragDropAllowed_ && hadFocus && (CellState(cell.row, cell.column) & GCS_SELECTED)) {
        input_.mouseMode = MOUSE_PREPARE_DRAG;
        return;
    }

    SetCapture();
    if (input_.mouseMode == MOUSE_NOTHING)
        SetHoverModeAt(point);
    if (input_.mouseMode == MOUSE_OVER_COLUMN_BORDER || input_.mouseMode == MOUSE_OVER_ROW_BORDER) {
        StartBorderDrag(point);
    } else {
        // Ctrl keeps what is selected now: it stays selected while the new span is chosen.
        previousSelection_.clear();
        if (keyFlags & MK_CONTROL)
            previousSelection_ = selection_;
        if (cell.row < fixedRowCount_) {
            FixedRowClicked(cell);
        } else if (cell.column < fixedColumnCount_) {
            FixedColumnClicked(cell);
        } else {
            input_.mouseMode = wholeRowSelection_ ? MOUSE_SELECT_ROWS : MOUSE_SELECT_CELLS;
            SelectByMode(cell);
        }
        input_.timerId =
            SetTimer(GRID_AUTOSCROLL_TIMER, input_.autoScrollPeriod) ? GRID_AUTOSCROLL_TIMER : 0;
    }
    input_.lastMousePoint = point;
}

void CGridCtrl::OnMouseMove(unsigned keyFlags, Point point)
{
    if (input_.mouseMode != MOUSE_DRAGGING && !Inside(ClientRect(), point))
        return;
    if (input_.titleTip)
        input_.titleTip->PointerMovedTo(point);
    const bool leftHeld = keyFlags & MK_LBUTTON;
    if (!leftHeld || input_.mouseMode == MOUSE_NOTHING) {
        SetHoverModeAt(point);
        if (input_.mouseMode == MOUSE_NOTHING && titleTips_)
            OfferTitleTip(point);
        input_.lastMousePoint = point;
        return;
    }
    if (!IsValid(input_.buttonDownCell)) {
        input_.lastMousePoint = point;
        return;
    }
    switch (input_.mouseMode) {
    case MOUSE_SELECT_COLUMNS:
    case MOUSE_SELECT_ROWS:
    case MOUSE_SELECT_CELLS: {
        const CellRef cell = CellAtPoint(point, true);
        if (IsValid(cell) && cell != focus_) {
            SelectByMode(cell);
            if (cell.row >= fixedRowCount_ && cell.column >= fixedColumnCount_)
                SetFocusedCell(cell.row, cell.column);
        }
        break;
    }
    case MOUSE_SIZING_ROW:
    case MOUSE_SIZING_COLUMN:
        TrackBorder(point);
        break;
    case MOUSE_PREPARE_DRAG:
        StartSelectionDrag();
        break;
    default:
        break;
    }
    input_.lastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(unsigned, Point point)
{
    StopMouseTracking();
    switch (input_.mouseMode) {
    case MOUSE_PREPARE_EDIT:
        BeginCellEdit(focus_.row, focus_.column, VK_LBUTTON);
        break;
    case MOUSE_PREPARE_DRAG:
        // The button went up without a drag.
        ClearSelection();
        break;
    case MOUSE_SIZING_ROW:
    case MOUSE_SIZING_COLUMN:
        FinishBorderDrag(point);
        break;
    default:
        break;
    }
    input_.mouseMode = MOUSE_NOTHING;
    SetCursorShape(IDC_ARROW);
    // The cells a Ctrl-click kept are part of the selection now; held on to, they would come
    // back after every later clearing of the selection.
    previousSelection_.clear();
    if (IsValid(input_.buttonDownCell))
        PostCommandToOwner();
    // The desktop follows a released capture with a move at the pointer, which finds a border
    // under it again; without it a double-click on a border would find no border to fit.
    if (Inside(ClientRect(), point))
        SetHoverModeAt(point);
}

void CGridCtrl::OnLButtonDblClk(unsigned, Point point)
{
    HideTitleTip();
    // Qt delivers the second press of a double-click before the double-click itself, and that
    // press has begun a border drag; on the desktop the double-click replaces it. The drag
    // ends unfinished and the border is fitted.
    if (input_.mouseMode == MOUSE_SIZING_COLUMN || input_.mouseMode == MOUSE_SIZING_ROW) {
        StopMouseTracking();
        if (input_.trackingLine)
            input_.trackingLine->Hide();
        input_.mouseMode = input_.mouseMode == MOUSE_SIZING_COLUMN ? MOUSE_OVER_COLUMN_BORDER
                                                                   : MOUSE_OVER_ROW_BORDER;
    }
    if (input_.mouseMode == MOUSE_OVER_COLUMN_BORDER || input_.mouseMode == MOUSE_OVER_ROW_BORDER) {
        FitBorderAt(point);
        return;
    }
    // Likewise a second press that began a selection or prepared an edit: what it selected
    // stays, as the first press selected it already, and the double-click acts as in mode 0.
    switch (input_.mouseMode) {
    case MOUSE_SELECT_ALL:
    case MOUSE_SELECT_COLUMNS:
    case MOUSE_SELECT_ROWS:
    case MOUSE_SELECT_CELLS:
    case MOUSE_PREPARE_EDIT:
        StopMouseTracking();
        input_.mouseMode = MOUSE_NOTHING;
        break;
    default:
        break;
    }
    if (input_.mouseMode != MOUSE_NOTHING)
        return;
    const CellRef cell = input_.buttonDownCell;
    if (IsValid(cell) && cell.row >= fixedRowCount_ && cell.column >= fixedColumnCount_) {
        BeginCellEdit(focus_.row, focus_.column, VK_LBUTTON);
    } else if (wholeRowSelection_ && IsValid(cell) && cell.row >= fixedRowCount_ &&
        cell.column < fixedColumnCount_) {
        BeginCellEdit(cell.row, cell.column, VK_LBUTTON);
    }
}

bool CGridCtrl::OnSetCursor()
{
    switch (input_.mouseMode) {
    case MOUSE_OVER_ROW_BORDER:
        SetCursorShape(IDC_SIZENS);
        break;
    case MOUSE_OVER_COLUMN_BORDER:
        SetCursorShape(IDC_SIZEWE);
        break;
    case MOUSE_DRAGGING:
        break;
    default:
        SetCursorShape(IDC_ARROW);
        break;
    }
    return true;
}

void CGridCtrl::OnCaptureChanged(Window* newCapture)
{
    if (newCapture == this)
        return;
    if (input_.timerId) {
        KillTimer(input_.timerId);
        input_.timerId = 0;
    }
    if (input_.mouseMode == MOUSE_DRAGGING)
        input_.mouseMode = MOUSE_NOTHING;
}

void CGridCtrl::OnTimer(uintptr_t timerId)
{
    if (timerId != GRID_AUTOSCROLL_TIMER)
        return;
    const Point point = ScreenToClient(CursorPos());
    const Rect client = ClientRect();
    const int x = std::clamp(point.x, client.left, client.right);
    const int y = std::clamp(point.y, client.top, client.bottom);
    if (point.y > client.bottom) {
        OnKeyDown(VK_DOWN);
        SelectByMode(CellAtPoint(Point{x, client.bottom}, true));
    } else if (point.y < FrozenRowsHeight()) {
        OnKeyDown(VK_UP);
        SelectByMode(CellAtPoint(Point{x, FrozenRowsHeight() + 1}, true));
    }
    if (point.x > client.right) {
        OnKeyDown(VK_RIGHT);
        SelectByMode(CellAtPoint(Point{client.right, y}, true));
    } else if (point.x < FrozenColumnsWidth()) {
        OnKeyDown(VK_LEFT);
        SelectByMode(CellAtPoint(Point{FrozenColumnsWidth() + 1, y}, true));
    }
}

void CGridCtrl::FixedRowClicked(const CellRef& cell)
{
    if (!IsValid(cell))
        return;
    if (!wholeRowSelection_) {
        input_.mouseMode =
            cell.column < fixedColumnCount_ ? MOUSE_SELECT_ALL : MOUSE_SELECT_COLUMNS;
        SelectByMode(cell);
    } else if (sortOnHeaderClick_) {
        SetCursorShape(IDC_WAIT);
        if (cell.column == input_.sortColumn) {
            input_.sortAscending = !input_.sortAscending;
        } else {
            input_.sortColumn = cell.column;
            input_.sortAscending = true;
        }
        SortByColumn(cell.column, input_.sortAscending);
        InvalidateGrid();
    }
}

void CGridCtrl::FixedColumnClicked(const CellRef& cell)
{
    input_.mouseMode = cell.row < fixedRowCount_ ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROWS;
    SelectByMode(cell);
}

void CGridCtrl::SelectByMode(const CellRef& cell)
{
    if (!selectionEnabled_ || !IsValid(cell))
        return;
    const CellRef& anchor = input_.anchor;
    const int lastRow = RowTotal() - 1;
    const int lastColumn = columnCount_ - 1;
    switch (input_.mouseMode) {
    case MOUSE_SELECT_ALL:
        SelectEntireGrid();
        break;
    case MOUSE_SELECT_COLUMNS:
        if (cell.column >= fixedColumnCount_)
            SelectSpan(CellSpan{fixedRowCount_,
                std::max(std::min(anchor.column, cell.column), fixedColumnCount_), lastRow,
                std::max(anchor.column, cell.column)});
        break;
    case MOUSE_SELECT_ROWS:
        if (cell.row < fixedRowCount_)
            break;
        if (singleRowSelection_ && wholeRowSelection_)
            SelectSpan(CellSpan{cell.row, fixedColumnCount_, cell.row, lastColumn});
        else
            SelectSpan(CellSpan{std::max(std::min(anchor.row, cell.row), fixedRowCount_),
                fixedColumnCount_, std::max(anchor.row, cell.row), lastColumn});
        break;
    case MOUSE_SELECT_CELLS:
        if (cell.row >= fixedRowCount_ && cell.column >= fixedColumnCount_)
            SelectSpan(
                CellSpan{std::min(anchor.row, cell.row), std::min(anchor.column, cell.column),
                    std::max(anchor.row, cell.row), std::max(anchor.column, cell.column)});
        break;
    default:
        break;
    }
}

void CGridCtrl::StopMouseTracking()
{
    ReleaseCapture();
    if (input_.timerId) {
        KillTimer(input_.timerId);
        input_.timerId = 0;
    }
}

void CGridCtrl::PostCommandToOwner()
{
    Window* target = Owner() ? Owner() : Parent();
    if (!target)
        return;
    const int id = ControlId();
    Post([this, target, id] {
        if (target->Exists())
            target->OnCommand(id, 0, this);
    });
}
