// CGridCtrl drag and drop of cell text: dragging the selection out (a move cuts it), and text
// dragged in from this or another grid or program, highlighting the editable cell it would land
// on and pasting it there as the paste command does. Nothing of it happens unless the grid allows
// drag and drop.
#include "grid/grid_ctrl.h"

#include "grid/grid_drop_sink.h"

int CGridDropSink::OnDragEnter(const DataOffer& data, unsigned keyFlags, Point point)
{
    return grid_.DragDropAllowed() ? grid_.OnDragEnter(data, keyFlags, point) : DROPEFFECT_NONE;
}

int CGridDropSink::OnDragOver(const DataOffer& data, unsigned keyFlags, Point point)
{
    return grid_.DragDropAllowed() ? grid_.OnDragOver(data, keyFlags, point) : DROPEFFECT_NONE;
}

void CGridDropSink::OnDragLeave()
{
    if (grid_.DragDropAllowed())
        grid_.OnDragLeave();
}

bool CGridDropSink::OnDrop(const DataOffer& data, int effect, Point point)
{
    return grid_.DragDropAllowed() && grid_.OnDrop(data, effect, point);
}

void CGridCtrl::StartSelectionDrag()
{
    std::optional<std::string> text = CopySelectionData();
    if (!text)
        return;
    const CellSpan span = SelectedSpan();
    NotifyParent(span.minRow, span.minColumn, GN_BEGINDRAG);
    input_.mouseMode = MOUSE_DRAGGING;
    StopMouseTracking();
    const int effect = DragText(*this, *text, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (effect == DROPEFFECT_MOVE)
        CutSelection();
    // The drag held the pointer: it ends the way a lost capture ends the drag mode.
    input_.mouseMode = MOUSE_NOTHING;
}

// The effect a drop on an editable cell would have: Ctrl copies, otherwise the text moves.
static int DropEffectFor(unsigned keyFlags)
{
    return (keyFlags & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::SetDropTarget(const CellRef& cell)
{
    if (cell == input_.dropTarget)
        return;
    if (IsValid(input_.dropTarget)) {
        const CellRef old = input_.dropTarget;
        SetCellState(old.row, old.column, CellState(old.row, old.column) & ~GCS_DROPTARGET);
        RepaintCell(old.row, old.column);
    }
    input_.dropTarget = cell;
    if (IsValid(cell)) {
        SetCellState(cell.row, cell.column, CellState(cell.row, cell.column) | GCS_DROPTARGET);
        RepaintCell(cell.row, cell.column);
    }
}

int CGridCtrl::OnDragEnter(const DataOffer& data, unsigned keyFlags, Point point)
{
    if (!data.OffersText())
        return DROPEFFECT_NONE;
    const CellRef cell = CellAtPoint(point, false);
    if (!IsValid(cell) || !CanEditCell(cell.row, cell.column)) {
        SetDropTarget(CellRef{});
        input_.dropTarget = cell;
        return DROPEFFECT_NONE;
    }
    SetDropTarget(cell);
    return DropEffectFor(keyFlags);
}

int CGridCtrl::OnDragOver(const DataOffer& data, unsigned keyFlags, Point point)
{
    if (!editingAllowed_ || !data.OffersText())
        return DROPEFFECT_NONE;
    const CellRef cell = CellAtPoint(point, false);
    if (!IsValid(cell)) {
        SetDropTarget(CellRef{});
        return DROPEFFECT_NONE;
    }
    // Over a cell that cannot take the text the highlight stays where it was.
    if (!CanEditCell(cell.row, cell.column))
        return DROPEFFECT_NONE;
    SetDropTarget(cell);
    return DropEffectFor(keyFlags);
}

void CGridCtrl::OnDragLeave() { SetDropTarget(CellRef{}); }

bool CGridCtrl::OnDrop(const DataOffer& data, int, Point)
{
    const CellRef cell = input_.dropTarget;
    if (!CanEditCell(cell.row, cell.column))
        return false;
    input_.mouseMode = MOUSE_NOTHING;
    SetDropTarget(CellRef{});
    return PasteTextAt(cell, data);
}
