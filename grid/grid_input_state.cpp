// The grid's input windows: the title tip and the drop target are made when the grid gets its
// window, and the tip is offered for the cell under a resting pointer.
#include "grid/grid_ctrl.h"

#include "grid/grid_cell_editor.h"
#include "grid/grid_drop_sink.h"
#include "grid/grid_title_tip.h"
#include "platform/drag_drop.h"
#include "platform/tracking_line.h"

GridInputState::GridInputState() = default;
GridInputState::~GridInputState() = default;

void CGridCtrl::OnAttached() { CreateInputWindows(); }

void CGridCtrl::CreateInputWindows()
{
    if (!Exists())
        return;
    if (titleTips_ && !input_.titleTip) {
        input_.titleTip = std::make_unique<CCellTextTip>();
        input_.titleTip->Create(*this);
    }
    if (!input_.dropRegistration) {
        if (!input_.dropSink)
            input_.dropSink = std::make_unique<CGridDropSink>(*this);
        input_.dropRegistration = RegisterDropTarget(*this, *input_.dropSink);
    }
}

void CGridCtrl::HideTitleTip()
{
    if (input_.titleTip)
        input_.titleTip->HideTip();
}

void CGridCtrl::OfferTitleTip(Point point)
{
    if (!input_.titleTip)
        return;
    const CellRef cell = CellAtPoint(point, true);
    Rect textBounds;
    Rect bounds;
    if (!IsValid(cell) || !CellTextBounds(cell.row, cell.column, textBounds) ||
        !CellBounds(cell.row, cell.column, bounds))
        return;
    const LogFont font = CellFont(cell.row, cell.column);
    input_.titleTip->ShowTip(textBounds, TitleTipText(cell.row, cell.column), 0, bounds, &font);
}
