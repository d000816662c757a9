// CGridCtrl in-place editing: opening the editor over an editable cell, taking its text back
// when it ends, and carrying on in the next cell when Tab or a navigation key ended it. Every
// change of a cell's text by the user (editing, Delete, cut, paste) is announced to the parent
// between GN_EDITSTARTING and GN_EDITENDED and marks the cell modified.
#include "grid/grid_ctrl.h"

#include "grid/grid_cell_editor.h"
#include "platform/edit_window.h"

void CGridCtrl::BeginCellEdit(int row, int column, unsigned firstKey)
{
    ScrollIntoView(row, column);
    Rect bounds;
    if (!IsValid(row, column) || !CanEditCell(row, column) || !IsCellShown(row, column) ||
        !CellTextBounds(row, column, bounds))
        return;
    NotifyParent(row, column, GN_EDITSTARTING);
    const std::string text = CellText(row, column);
    const uint32_t format = CellFormat(row, column);
    const unsigned style = (format & DT_RIGHT) ? ES_RIGHT
        : (format & DT_CENTER)                 ? ES_CENTER
                                               : ES_LEFT;
    CreateCellEditor(bounds, style, GRID_EDITOR_ID, row, column, text, firstKey);
}

void CGridCtrl::CreateCellEditor(const Rect& rect, unsigned style, int id, int row, int column,
    std::string_view text, unsigned firstKey)
{
    // An editor still open (it cannot be, as it holds the focus, unless a host opened one
    // directly) is ended first.
    if (input_.editor)
        RetireEditor(input_.editor.get());
    input_.editor = std::make_unique<CCellEditor>();
    if (!input_.editor->Create(*this, rect, style, id, row, column, text, firstKey)) {
        input_.editor.reset();
        return;
    }
    // Assistive technology names the edit after the cell's headings.
    std::string name;
    for (int fixed = 0; fixed < fixedColumnCount_ && row >= fixedRowCount_; ++fixed)
        name += (name.empty() ? "" : " ") + CellText(row, fixed);
    for (int fixed = 0; fixed < fixedRowCount_ && column >= fixedColumnCount_; ++fixed)
        name += (name.empty() ? "" : " ") + CellText(fixed, column);
    input_.editor->SetAccessibleName(name);
}

bool CGridCtrl::FinishCellEdit(int row, int column, std::string_view text)
{
    if (!IsValid(row, column))
        return false;
    if (CellText(row, column) != text) {
        SetCellText(row, column, text);
        MarkModified(true, row, column);
    }
    RepaintCell(row, column);
    NotifyParent(row, column, GN_EDITENDED);
    return true;
}

intptr_t CGridCtrl::OnNotify(int controlId, NotifyHeader& header)
{
    // Only the grid's own editor sends this payload.
    if (controlId != GRID_EDITOR_ID || header.code != GN_EDITENDED ||
        !dynamic_cast<CCellEditor*>(header.from))
        return Window::OnNotify(controlId, header);
    const auto& ended = reinterpret_cast<const CellEditNotify&>(header);
    // The editor closes after this message; it is freed once its own handling has returned.
    RetireEditor(header.from);
    FinishCellEdit(ended.data.row, ended.data.column, ended.data.text);
    const unsigned exitKey = ended.data.param;
    if (exitKey == VK_TAB || (exitKey >= VK_PRIOR && exitKey <= VK_DOWN)) {
        OnKeyDown(exitKey);
        BeginCellEdit(focus_.row, focus_.column, exitKey);
    }
    return 0;
}

void CGridCtrl::RetireEditor(Window* editor)
{
    if (!input_.editor || input_.editor.get() != editor)
        return;
    input_.closedEditors.push_back(std::move(input_.editor));
    Post([this] { input_.closedEditors.clear(); });
}

void CGridCtrl::EditCellText(int row, int column, std::string_view text)
{
    NotifyParent(row, column, GN_EDITSTARTING);
    SetCellText(row, column, text);
    MarkModified(true, row, column);
    NotifyParent(row, column, GN_EDITENDED);
}
