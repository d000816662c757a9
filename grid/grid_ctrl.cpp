// CGridCtrl construction, destruction, validity of addresses and the grid font.
#include "grid/grid_ctrl.h"

#include "platform/system_metrics.h"

CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns)
    : textColor_(SysColor(COLOR_WINDOWTEXT)), textBackColor_(SysColor(COLOR_WINDOW)),
      emptyAreaColor_(SysColor(COLOR_BTNSHADOW)), fixedTextColor_(SysColor(COLOR_WINDOWTEXT)),
      fixedBackColor_(SysColor(COLOR_BTNFACE)), sysWindowTextColor_(SysColor(COLOR_WINDOWTEXT)),
      sysWindowColor_(SysColor(COLOR_WINDOW)), sysBtnFaceColor_(SysColor(COLOR_BTNFACE)),
      sysBtnShadowColor_(SysColor(COLOR_BTNSHADOW)), defaultFont_(MessageFont()),
      sharedDefaultFont_(fonts_.Intern(defaultFont_)), wheelScrollLines_(::WheelScrollLines())
{
    RegisterGridWindowClass();
    SetRowTotal(rows);
    SetColumnTotal(columns);
    SetFrozenRows(fixedRows);
    SetFrozenColumns(fixedColumns);
}

// The cells go without notifications: the parent may already be gone when its grid is destroyed.
CGridCtrl::~CGridCtrl() = default;

bool CGridCtrl::IsValid(int row, int column) const
{
    return row >= 0 && row < RowTotal() && column >= 0 && column < columnCount_;
}

bool CGridCtrl::IsValid(const CellSpan& span) const
{
    // A span counts only when it is ordered and lies wholly inside the grid; minRow 3 with maxRow
    // 2 fails even though both rows exist, so the clipboard commands treat it as no selection.
    return span.minRow >= 0 && span.minColumn >= 0 && span.maxRow >= 0 && span.maxColumn >= 0 &&
        span.maxRow < RowTotal() && span.maxColumn < columnCount_ && span.minRow <= span.maxRow &&
        span.minColumn <= span.maxColumn;
}

void CGridCtrl::OnSetFont(const LogFont& font, bool)
{
    defaultFont_ = font;
    sharedDefaultFont_ = fonts_.Intern(font);
    // Every cell's font goes back to the new pooled default, so fonts set on single cells before
    // are replaced.
    cells_.ForEachCell([&](GridCell& cell) { cell.font = sharedDefaultFont_; });
    gridFont_ = font;
    if (auto dc = AcquireDC()) {
        dc->SelectFont(font);
        margin_ = dc->GetTextExtent(" ").cx;
        TextMetrics metrics = dc->GetTextMetrics();
        // For example, height 16, leading 0 and a 4-pixel margin give rows of 24 pixels.
        defaultRowHeight_ = metrics.externalLeading + 2 * margin_ + metrics.height;
        // Twelve average characters plus two margins: an average width of 7 gives 2 × (4 + 42) =
        // 92. Without a device context the old sizes stay.
        defaultColumnWidth_ = 2 * (margin_ + 6 * metrics.aveCharWidth);
    }
    InvalidateGrid();
}

// Null until OnSetFont has been given a font.
const LogFont* CGridCtrl::OnGetFont() const { return gridFont_ ? &*gridFont_ : nullptr; }
