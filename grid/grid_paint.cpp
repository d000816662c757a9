// CGridCtrl painting: the paint message with its off-screen buffer, then background, fixed
// cells, scrollable cells and grid lines, each limited to what meets the clip box. Cell
// rectangles are inclusive while fills exclude their right and bottom edge, as GDI's do: a cell
// is filled to its last pixel column and row, so that cells without grid lines between them
// abut with no seam, and the grid lines are drawn over that last pixel afterwards.
#include "grid/grid_ctrl.h"

#include "platform/system_metrics.h"

#include <algorithm>

namespace {

constexpr LogPen NULL_PEN{PS_NULL, 0, 0};
constexpr LogPen BLACK_PEN{PS_SOLID, 0, Rgb(0, 0, 0)};
constexpr LogBrush NULL_BRUSH{BS_NULL, 0};

COLORREF Chosen(COLORREF cellColour, COLORREF gridColour)
{
    return cellColour == GRID_DEFAULT_COLOR ? gridColour : cellColour;
}

// The fill rectangle that covers every pixel of an inclusive cell rectangle.
Rect Filled(const Rect& cell) { return Rect{cell.left, cell.top, cell.right + 1, cell.bottom + 1}; }

// A block of cells painted in one walk: its rows and columns, where its first cell's top-left
// corner lies, and whether they are fixed cells.
struct PaintedBlock {
    CellSpan cells;
    Point origin;
    bool fixed = false;
};

Rect Shrunk(const Rect& rect, int by)
{
    return Rect{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

}  // namespace

void CGridCtrl::OnPaint(DeviceContext& dc)
{
    if (doubleBuffering_) {
        // Only the clip box is drawn off screen, then copied in one block.
        const Rect clip = dc.GetClipBox();
        if (auto memory = DeviceContext::CreateCompatible(dc, clip)) {
            PaintGrid(*memory);
            dc.BitBlt(clip, *memory, Point{clip.left, clip.top});
            return;
        }
    }
    PaintGrid(dc);
}

void CGridCtrl::PaintGrid(DeviceContext& dc)
{
    const Rect clip = dc.GetClipBox();
    if (clip.IsEmpty())
        return;
    PaintBackground(dc);

    const int fixedHeight = FrozenRowsHeight();
    const int fixedWidth = FrozenColumnsWidth();
    Rect covered;
    const CellSpan visible = VisibleScrollableSpan(&covered);

    // The top-left corner: the fixed rows × fixed columns, stacked from 0.
    for (int row = 0, top = 0; row < fixedRowCount_; top += RowHeight(row), ++row) {
        for (int column = 0, left = 0; column < fixedColumnCount_;
             left += ColumnWidth(column), ++column) {
            PaintFixedCell(dc, row, column,
                Rect{left, top, left + ColumnWidth(column) - 1, top + RowHeight(row) - 1});
        }
    }

    // Each block of cells is walked from its start, skipping what lies before the clip box and
    // stopping past it.
    const auto paintBlock = [&](const PaintedBlock& block) {
        for (int row = block.cells.minRow, top = block.origin.y; row <= block.cells.maxRow; ++row) {
            const int height = RowHeight(row);
            if (top >= clip.bottom)
                break;
            const int bottom = top + height - 1;
            if (bottom >= clip.top) {
                int x = block.origin.x;
                for (int column = block.cells.minColumn; column <= block.cells.maxColumn; ++column) {
                    const int width = ColumnWidth(column);
                    if (x >= clip.right)
                        break;
                    const Rect cell{x, top, x + width - 1, bottom};
                    if (cell.right >= clip.left) {
                        if (block.fixed)
                            PaintFixedCell(dc, row, column, cell);
                        else
                            PaintCell(dc, row, column, cell);
                    }
                    x += width;
                }
            }
            top += height;
        }
    };
    const int lastFixedRow = fixedRowCount_ - 1;
    const int lastFixedColumn = fixedColumnCount_ - 1;
    paintBlock(PaintedBlock{
        .cells = {visible.minRow, 0, visible.maxRow, lastFixedColumn},
        .origin = {0, fixedHeight},
        .fixed = true});
    paintBlock(PaintedBlock{
        .cells = {0, visible.minColumn, lastFixedRow, visible.maxColumn},
        .origin = {fixedWidth, 0},
        .fixed = true});
    paintBlock(PaintedBlock{.cells = visible, .origin = {fixedWidth, fixedHeight}, .fixed = false});

    // Grid lines on the last pixel of each scrollable row and column, never between fixed cells.
    dc.SelectPen(LogPen{PS_SOLID, 0, gridLineColor_});
    if (VerticalLines()) {
        int x = fixedWidth;
        for (int column = visible.minColumn; column <= visible.maxColumn; ++column) {
            x += ColumnWidth(column);
            dc.MoveTo(x - 1, fixedHeight);
            dc.LineTo(x - 1, covered.bottom);
        }
    }
    if (HorizontalLines()) {
        int y = fixedHeight;
        for (int row = visible.minRow; row <= visible.maxRow; ++row) {
            y += RowHeight(row);
            dc.MoveTo(fixedWidth, y - 1);
            dc.LineTo(covered.right, y - 1);
        }
    }
    dc.SelectPen(NULL_PEN);
}

void CGridCtrl::PaintBackground(DeviceContext& dc)
{
    const Rect clip = dc.GetClipBox();
    const int fixedWidth = FrozenColumnsWidth();
    const int fixedHeight = FrozenRowsHeight();
    Rect covered;
    VisibleScrollableSpan(&covered);

    if (clip.left < fixedWidth && clip.top < covered.bottom)
        dc.FillRect(Rect{clip.left, clip.top, fixedWidth, covered.bottom}, fixedBackColor_);
    if (clip.top < fixedHeight && fixedWidth < clip.right && clip.left < covered.right)
        dc.FillRect(Rect{fixedWidth - 1, clip.top, covered.right, fixedHeight}, fixedBackColor_);
    const Rect scrollable{std::max(clip.left, fixedWidth), std::max(clip.top, fixedHeight),
        std::min(clip.right, covered.right), std::min(clip.bottom, covered.bottom)};
    if (!scrollable.IsEmpty())
        dc.FillRect(scrollable, textBackColor_);
    if (covered.right < clip.right)
        dc.FillRect(Rect{covered.right, clip.top, clip.right, clip.bottom}, emptyAreaColor_);
    if (covered.bottom < clip.bottom && clip.left < covered.right)
        dc.FillRect(Rect{clip.left, covered.bottom, covered.right, clip.bottom}, emptyAreaColor_);
}

void CGridCtrl::PaintCellContent(
    DeviceContext& dc, int row, int column, const GridCell& cell, Rect rect)
{
    rect.left += margin_;
    rect.right -= margin_;
    if (HasImage(cell)) {
        imageList_->Draw(dc, cell.image, Point{rect.left, rect.top});
        rect.left += margin_ + ImageSize(cell).cx + 1;
    }
    dc.DrawText(CellText(row, column), rect, cell.format);
}

bool CGridCtrl::PaintFixedCell(DeviceContext& dc, int row, int column, Rect rect)
{
    const GridCell* cell = Cell(row, column);
    if (!drawingEnabled_ || !cell)
        return false;
    dc.FillRect(Filled(rect), Chosen(cell->backColor, fixedBackColor_));
    dc.SetTextColor(Chosen(cell->textColor, fixedTextColor_));
    const int saved = dc.SaveDC();

    // The focus cell's row and column show in their headers: semi-bold and sunken.
    const bool inFocusLine = IsValid(focus_) && (row == focus_.row || column == focus_.column);
    LogFont font = *cell->font;
    if (inFocusLine)
        font.weight = FW_SEMIBOLD;
    dc.SelectFont(font);
    if (inFocusLine) {
        dc.DrawEdge(
            Rect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, BDR_SUNKENINNER, BF_RECT);
    } else {
        const LogPen previousPen = dc.SelectPen(LogPen{PS_SOLID, 0, SysColor(COLOR_BTNHIGHLIGHT)});
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.left, rect.top);
        dc.LineTo(rect.left, rect.bottom);
        dc.SelectPen(LogPen{PS_SOLID, 0, SysColor(COLOR_3DDKSHADOW)});
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.right, rect.bottom);
        dc.LineTo(rect.left, rect.bottom);
        dc.SelectPen(previousPen);
    }
    rect = Shrunk(rect, 1);

    dc.SetBkMode(TRANSPARENT);
    PaintCellContent(dc, row, column, *cell, rect);
    dc.RestoreDC(saved);
    return true;
}

bool CGridCtrl::PaintCell(DeviceContext& dc, int row, int column, Rect rect)
{
    const GridCell* cell = Cell(row, column);
    if (!drawingEnabled_ || !cell)
        return false;
    const COLORREF background = Chosen(cell->backColor, textBackColor_);
    const COLORREF text = Chosen(cell->textColor, textColor_);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);

    const auto frame = [&dc](const Rect& around) {
        const LogPen previousPen = dc.SelectPen(BLACK_PEN);
        const LogBrush previousBrush = dc.SelectBrush(NULL_BRUSH);
        dc.Rectangle(around.left, around.top, around.right, around.bottom);
        dc.SelectPen(previousPen);
        dc.SelectBrush(previousBrush);
    };
    // A focus cell that is also selected shows as the focus cell.
    if (cell->state & GCS_FOCUSED) {
        dc.FillRect(Filled(rect), background);
        frame(rect);
        dc.SetTextColor(text);
        rect = Shrunk(rect, 1);
    } else if (cell->state & GCS_SELECTED) {
        dc.FillRect(Filled(rect), SysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(SysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        dc.FillRect(Filled(rect), background);
        dc.SetTextColor(text);
    }
    if (cell->state & GCS_DROPTARGET)
        frame(rect);

    // Text an input method is composing shows on the focus cell in place of its text,
    // underlined, as in any text field, until it is committed and opens the editor.
    if ((cell->state & GCS_FOCUSED) && !composition_.empty()) {
        LogFont composing = *cell->font;
        composing.underline = 1;
        dc.SelectFont(composing);
        Rect bounds{rect.left + margin_, rect.top, rect.right - margin_, rect.bottom};
        dc.DrawText(composition_, bounds, cell->format);
    } else {
        dc.SelectFont(*cell->font);
        PaintCellContent(dc, row, column, *cell, rect);
    }
    dc.RestoreDC(saved);
    return true;
}

void CGridCtrl::PaintCellGridLines(DeviceContext& dc, const Rect& rect) const
{
    const LogPen previousPen = dc.SelectPen(LogPen{PS_SOLID, 0, gridLineColor_});
    if (HorizontalLines()) {
        dc.MoveTo(rect.left, rect.bottom);
        dc.LineTo(rect.right + 1, rect.bottom);
    }
    if (VerticalLines()) {
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.right, rect.bottom + 1);
    }
    dc.SelectPen(previousPen);
}
