// CCellEditor: opening by first key, exits, growth and the end-of-edit report.
#include "grid/grid_cell_editor.h"

#include "grid/grid_notify.h"

#include <algorithm>

bool CCellEditor::Create(Window& grid, const Rect& rect, unsigned style, int id, int row,
    int column, std::string_view text, unsigned firstKey)
{
    const LogFont* font = grid.OnGetFont();
    // The inclusive text bounds become the edit's rectangle as they stand, so the cell's last
    // pixel column and row (its grid lines) stay in sight.
    if (!EditWindow::Create(grid, rect, style, font ? *font : LogFont{}, text, id))
        return false;
    grid_ = &grid;
    row_ = row;
    column_ = column;
    startText_ = std::string(text);
    exitKey_ = 0;
    exitOnNavigation_ = firstKey != VK_LBUTTON;
    closing_ = false;
    SetFocus();
    if (firstKey == VK_LBUTTON || firstKey == VK_RETURN) {
        SetSel(-1, -1);
    } else if (firstKey == VK_BACK) {
        SetSel(-1, -1);
        SendChar(VK_BACK);
    } else if (firstKey == VK_TAB || (firstKey >= 32 && firstKey <= 40)) {
        SetSel(0, -1);
    } else {
        SetSel(0, -1);
        SendChar(firstKey);
    }
    return true;
}

bool CCellEditor::OnEditKey(unsigned virtualKey, bool ctrl)
{
    switch (virtualKey) {
    case VK_TAB:
    case VK_RETURN:
        EndWith(virtualKey);
        return true;
    case VK_ESCAPE:
        SetText(startText_);
        EndWith(VK_ESCAPE);
        return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (exitOnNavigation_ || ctrl) {
            EndWith(virtualKey);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CCellEditor::EndWith(unsigned exitKey)
{
    exitKey_ = exitKey;
    if (grid_)
        grid_->SetFocus();
}

void CCellEditor::OnTextEdited()
{
    if (!grid_)
        return;
    const Size needed = MeasureText(Text() + "  ");
    Rect rect = WindowRect();
    if (needed.cx <= rect.Width())
        return;
    rect.right = std::min(rect.left + needed.cx, grid_->ClientRect().right);
    MoveWindow(rect);
}

void CCellEditor::OnKillFocus()
{
    if (closing_)
        return;
    closing_ = true;
    CellEditNotify notify;
    notify.header = NotifyHeader{this, uintptr_t(ControlId()), GN_EDITENDED};
    notify.data.row = row_;
    notify.data.column = column_;
    notify.data.mask = GCF_TEXT | GCF_PARAM;
    notify.data.text = Text();
    notify.data.param = exitKey_;
    Window* target = Owner() ? Owner() : Parent();
    if (target && target->Exists())
        target->OnNotify(ControlId(), notify.header);
    // WM_CLOSE: the native edit goes at once; the object is freed by the grid that made it.
    DestroyWindow();
}
