// CGridCtrl and the keyboard: the edit shortcuts, moving the focus cell with the arrows, Tab
// (wrapping from the last column to the next row), Page Up / Down, Home and End, Shift extending
// the selection from its anchor, Delete emptying an editable cell, typed characters starting the
// in-place editor, and which keys the grid asks the dialog manager for.
#include "grid/grid_ctrl.h"

#include "grid/grid_commands.h"

#include <algorithm>

unsigned CGridCtrl::OnGetDlgCode()
{
    if (handlesTabKey_ && !KeyHeld(VK_CONTROL))
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CGridCtrl::OnKeyDown(unsigned virtualKey)
{
    HideTitleTip();
    if (!IsValid(focus_))
        return;
    const bool shift = KeyHeld(VK_SHIFT);
    if (KeyHeld(VK_CONTROL)) {
        switch (virtualKey) {
        case VK_INSERT:
        case 'C':
            RunEditCommand(ID_EDIT_COPY);
            break;
        case 'A':
            RunEditCommand(ID_EDIT_SELECT_ALL);
            break;
        case 'V':
            RunEditCommand(ID_EDIT_PASTE);
            break;
        case 'X':
            RunEditCommand(ID_EDIT_CUT);
            break;
        default:
            break;
        }
    } else if (shift) {
        if (virtualKey == VK_INSERT)
            RunEditCommand(ID_EDIT_PASTE);
        else if (virtualKey == VK_DELETE)
            RunEditCommand(ID_EDIT_CUT);
    }
    // The shortcuts may have cleared the focus (a cut of the focus cell keeps it; a paste or
    // select-all too), but be safe for overrides that do.
    if (!IsValid(focus_))
        return;

    const int firstRow = fixedRowCount_;
    const int firstColumn = fixedColumnCount_;
    const int lastRow = RowTotal() - 1;
    const int lastColumn = columnCount_ - 1;
    CellRef next = focus_;
    bool wrapped = false;
    switch (virtualKey) {
    case VK_TAB:
        if (!shift) {
            if (next.column < lastColumn) {
                ++next.column;
            } else if (next.row < lastRow) {
                next = CellRef{next.row + 1, firstColumn};
                wrapped = true;
            }
        } else {
            if (next.column > firstColumn) {
                --next.column;
            } else if (next.row > firstRow) {
                next = CellRef{next.row - 1, lastColumn};
                wrapped = true;
            }
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const int topBefore = TopLeftScrollableCell().row;
        OnVScroll(virtualKey == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
        const int moved = TopLeftScrollableCell().row - topBefore;
        if (moved == 0)
            next.row = virtualKey == VK_PRIOR ? firstRow : lastRow;
        else
            next.row = std::clamp(next.row + moved, firstRow, lastRow);
        break;
    }
    case VK_END:
        OnVScroll(SB_BOTTOM, 0);
        next.row = lastRow;
        break;
    case VK_HOME:
        OnVScroll(SB_TOP, 0);
        next.row = firstRow;
        break;
    case VK_LEFT:
        if (next.column > firstColumn)
            --next.column;
        break;
    case VK_UP:
        if (next.row > firstRow)
            --next.row;
        break;
    case VK_RIGHT:
        if (next.column < lastColumn)
            ++next.column;
        break;
    case VK_DOWN:
        if (next.row < lastRow)
            ++next.row;
        break;
    case VK_DELETE:
        if (CanEditCell(focus_.row, focus_.column)) {
            EditCellText(focus_.row, focus_.column, "");
            RepaintCell(focus_.row, focus_.column);
        }
        break;
    default:
        break;
    }
    if (next == focus_ || !IsValid(next))
        return;

    if (input_.mouseMode == MOUSE_NOTHING) {
        previousSelection_.clear();
        input_.mouseMode = wholeRowSelection_ ? MOUSE_SELECT_ROWS : MOUSE_SELECT_CELLS;
        if (!shift || virtualKey == VK_TAB)
            input_.anchor = next;
        SelectByMode(next);
        input_.mouseMode = MOUSE_NOTHING;
    }
    SetFocusedCell(next.row, next.column);
    if (IsCellShown(next.row, next.column))
        return;
    ScrollIntoView(next.row, next.column);
    switch (virtualKey) {
    case VK_LEFT:
        OnHScroll(SB_LINELEFT, 0);
        break;
    case VK_RIGHT:
        OnHScroll(SB_LINERIGHT, 0);
        break;
    case VK_UP:
        OnVScroll(SB_LINEUP, 0);
        break;
    case VK_DOWN:
        OnVScroll(SB_LINEDOWN, 0);
        break;
    case VK_TAB:
        if (!wrapped) {
            OnHScroll(shift ? SB_LINELEFT : SB_LINERIGHT, 0);
        } else {
            OnVScroll(shift ? SB_LINEUP : SB_LINEDOWN, 0);
            SetScrollInfo(SB_HORZ, ScrollInfo{0, 0, 0, shift ? hScrollMax_ : 0}, SIF_POS);
        }
        break;
    default:
        break;
    }
    InvalidateGrid();
}

bool CGridCtrl::OnGetCaretRect(Rect& rect) const
{
    // Typing opens the editor over the focus cell.
    return IsValid(focus_) && IsCellShown(focus_.row, focus_.column) &&
        CellBounds(focus_.row, focus_.column, rect);
}

void CGridCtrl::OnComposition(const std::string& text)
{
    // Only where the text will be typed: a cell that cannot be edited takes none.
    const std::string shown = IsValid(focus_) && CanEditCell(focus_.row, focus_.column) ? text : "";
    if (shown == composition_)
        return;
    composition_ = shown;
    if (IsValid(focus_))
        RepaintCell(focus_.row, focus_.column);
}

void CGridCtrl::OnKillFocus()
{
    // The input method ends its composition when the focus goes; nothing of it stays on show.
    OnComposition({});
}

void CGridCtrl::OnChar(unsigned character)
{
    if (KeyHeld(VK_CONTROL) || input_.mouseMode != MOUSE_NOTHING)
        return;
    if (character == '\t' && handlesTabKey_)
        return;
    BeginCellEdit(focus_.row, focus_.column, character);
}
