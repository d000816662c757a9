// CGridCtrl row heights and column widths, fitting them to their contents, and measuring.
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <climits>

namespace {

// Row and column totals are 64-bit sums, so a grid whose sizes add up past INT_MAX reports INT_MAX
// rather than a wrapped value; two heights of 2,000,000,000 give INT_MAX, not a negative number.
int ClampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

int CGridCtrl::RowHeight(int row) const
{
    // -1 marks an index out of range; a stored height is never negative, since SetRowHeight
    // refuses negative values.
    return row >= 0 && row < RowTotal() ? rowHeights_[row] : -1;
}

int CGridCtrl::ColumnWidth(int column) const
{
    return column >= 0 && column < columnCount_ ? columnWidths_[column] : -1;
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    // Refusing negative sizes keeps the offsets in SizeList non-decreasing, which its binary
    // searches depend on.
    if (row < 0 || row >= RowTotal() || height < 0)
        return false;
    rowHeights_.Set(row, height);
    // The scroll ranges depend on the total height, so every change to a height refreshes them.
    UpdateScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount_ || width < 0)
        return false;
    columnWidths_.Set(column, width);
    UpdateScrollBars();
    return true;
}

int CGridCtrl::FrozenRowsHeight() const
{
    return GridAxisLayout{.sizes = rowHeights_, .fixed = fixedRowCount_}.FixedExtent();
}

int CGridCtrl::FrozenColumnsWidth() const
{
    return GridAxisLayout{.sizes = columnWidths_, .fixed = fixedColumnCount_}.FixedExtent();
}

int CGridCtrl::TotalHeight() const { return ClampToInt(rowHeights_.Total()); }

int CGridCtrl::TotalWidth() const { return ClampToInt(columnWidths_.Total()); }

bool CGridCtrl::FitColumn(int column)
{
    if (column < 0 || column >= columnCount_)
        return false;
    auto dc = AcquireDC();
    if (!dc)
        return false;
    // Starting at 0 gives a column in a grid with no rows a width of 0. Fixed rows are measured
    // too, so a heading can widen the column; cells measuring 40, 75 and 60 give 75.
    int width = 0;
    for (int row = 0; row < RowTotal(); ++row)
        width = std::max(width, MeasureCell(row, column, *dc).cx);
    return SetColumnWidth(column, width);
}

// Takes the context from its caller, so FitAllRows acquires one context for all rows instead of
// one per row; callers have already checked the row.
void CGridCtrl::FitRowWith(int row, DeviceContext& dc)
{
    int height = 0;
    for (int column = 0; column < columnCount_; ++column)
        height = std::max(height, MeasureCell(row, column, dc).cy);
    // A grid with no columns gets a height of 0 here.
    SetRowHeight(row, height);
}

bool CGridCtrl::FitRow(int row)
{
    if (row < 0 || row >= RowTotal())
        return false;
    auto dc = AcquireDC();
    if (!dc)
        return false;
    FitRowWith(row, *dc);
    return true;
}

bool CGridCtrl::FitAllRows()
{
    auto dc = AcquireDC();
    if (!dc)
        return false;
    for (int row = 0; row < RowTotal(); ++row)
        FitRowWith(row, *dc);
    return true;
}

bool CGridCtrl::HasImage(const GridCell& cell) const
{
    return imageList_ && cell.image >= 0 && cell.image < imageList_->ImageCount();
}

Size CGridCtrl::ImageSize(const GridCell& cell) const
{
    if (!HasImage(cell))
        return Size{};
    Rect bounds = imageList_->ImageRect(cell.image);
    // ImageRect bounds include both edges, so a rectangle from 0 to 15 is 16 pixels wide.
    return Size{bounds.right - bounds.left + 1, bounds.bottom - bounds.top + 1};
}

Size CGridCtrl::MeasureCell(int row, int column, DeviceContext& dc)
{
    const GridCell* cell = Cell(row, column);
    if (!cell)
        return Size{};
    // Measures with a copy, so making fixed cells semibold never changes the font the cell points
    // to, which new cells share.
    LogFont font = *cell->font;
    if (row < fixedRowCount_ || column < fixedColumnCount_)
        font.weight = FW_SEMIBOLD;
    LogFont previous = dc.SelectFont(font);
    Size text = dc.GetTextExtent(CellText(row, column));
    // Restores the earlier font, so the shared context is unchanged for the next cell FitRowWith
    // measures.
    dc.SelectFont(previous);
    Size image = ImageSize(*cell);
    // The width is text plus four margins plus the image; the height is whichever is larger, text
    // plus two margins or the image. With margin 2, text 50×14 and image 16×16, that gives 74×18.
    return Size{text.cx + 4 * margin_ + image.cx, std::max(text.cy + 2 * margin_, image.cy)};
}

Size CGridCtrl::MeasureText(std::string_view text, bool semiBold)
{
    auto dc = AcquireDC();
    if (!dc)
        return Size{};
    // A semibold measure always starts from the default font, even when a grid font is set; AddRow
    // uses it for a heading's row height.
    LogFont font = semiBold ? defaultFont_ : gridFont_.value_or(defaultFont_);
    if (semiBold)
        font.weight = FW_SEMIBOLD;
    dc->SelectFont(font);
    Size extent = dc->GetTextExtent(text);
    return Size{extent.cx + 2 * margin_, extent.cy + 2 * margin_};
}
