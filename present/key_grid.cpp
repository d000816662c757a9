// Building and addressing the key grid's rows.
#include "present/key_grid.h"

#include <algorithm>

#include "grid/grid_ctrl.h"
#include "platform/system_metrics.h"
#include "present/key_rows.h"
#include "present/string_table.h"

namespace {

// Headings are centred and ordinary cells left-aligned. Both are vertically centred on a single
// line, so a long value does not wrap.
constexpr uint32_t kHeadingFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr uint32_t kRowFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

// The row of a caption id, or -1 when there is none or it is a heading (empty caption cell).
int ValueRow(const CGridCtrl& grid, int captionId)
{
    // For example, ROW_EXPIRY (15015) maps to row 15. The empty caption test works because
    // AddCaptionRow writes a heading's title into column 1 and leaves column 0 empty.
    int row = captionId - ROW_GENERAL;
    if (row < 0 || row >= grid.RowTotal() || grid.CellText(row, 0).empty())
        return -1;
    return row;
}

bool StoreText(CGridCtrl& grid, int row, int column, std::string_view text, uint32_t format)
{
    CellData data;
    data.row = row;
    data.column = column;
    // The mask limits StoreCell to the text and the format, so colours and fonts set earlier on
    // the cell stay.
    data.mask = GCF_TEXT | GCF_FORMAT;
    data.text = std::string(text);
    data.format = format;
    return grid.StoreCell(data);
}

bool AddCaptionRow(CGridCtrl& grid, std::string_view caption)
{
    int row = grid.AddRow("");
    if (row < 0)
        return false;
    // The tilde is stripped from the title. Column 0 stays empty, which is how ValueRow,
    // ClearRowValues and GreyRowValues tell a heading apart.
    if (caption.starts_with('~')) {
        StoreHeadingCell(grid, row, 1, caption.substr(1));
    } else {
        StoreRowCell(grid, row, 0, caption);
        StoreRowCell(grid, row, 1, "");
    }
    // Every row's value cell starts read-only, headings included; SetRowReadOnly later opens the
    // few rows the user may edit.
    return grid.SetCellState(row, 1, grid.CellState(row, 1) | GCS_READONLY);
}

}  // namespace

void StoreHeadingCell(CGridCtrl& grid, int row, int column, std::string_view title)
{
    StoreText(grid, row, column, title, kHeadingFormat);
    // The fixed background makes a heading look like the frozen caption column.
    grid.SetCellBackColor(row, column, grid.FixedBackColor());
    LogFont font = grid.CellFont(row, column);
    font.weight = FW_BOLD;
    grid.SetCellFont(row, column, font);
}

void StoreRowCell(CGridCtrl& grid, int row, int column, std::string_view text)
{
    StoreText(grid, row, column, text, kRowFormat);
}

bool SetUpKeyGrid(CGridCtrl& grid, bool cardTemplatePresent, int rememberSeller)
{
    grid.SetEditingAllowed(true);
    grid.ClearSelection();
    grid.SetSelectionEnabled(true);
    grid.ClearSelection();
    grid.SetWholeRowSelection(false);
    grid.SetRowResizingAllowed(false);
    grid.SetColumnResizingAllowed(true);
    grid.SetEmptyAreaColor(SysColor(COLOR_WINDOW));
    grid.SetSortOnHeaderClick(false);
    grid.SetDragDropAllowed(false);

    if (!grid.SetRowTotal(0) || !grid.SetColumnTotal(2) || !grid.SetFrozenRows(0) ||
        !grid.SetFrozenColumns(1))
        return false;

    // Rows are added until the string table has no text for the next id. A gap in the run of
    // caption ids would therefore end the grid early.
    for (int id = ROW_GENERAL; !LoadText(id).empty(); ++id) {
        if (!cardTemplatePresent && id == ROW_AGREEMENT)
            break;
        if (!AddCaptionRow(grid, LoadText(id)))
            return false;
    }

    // Without a display nothing can be measured; the rows keep their default sizes then.
    grid.FitAllRows();
    grid.FitColumn(0);
    // The caption width is taken after column 0 has been fitted to its texts.
    int captionWidth = grid.ColumnWidth(0);
    // The rows just added may have brought the vertical scroll bar.
    grid.SettleScrollBars();
    // The value column fills the rest of the client width but is never narrower than the caption
    // column. With a client width of 500 and captions of 120 it gets 380; with 200 it gets max(80,
    // 120) = 120.
    grid.SetColumnWidth(1, std::max(grid.ClientRect().Width() - captionWidth, captionWidth));

    int sellerRow = ROW_RESELLER - ROW_GENERAL;
    // The RowTotal check covers a grid that was built with fewer rows than the reseller's offset.
    if (rememberSeller >= 1 && grid.RowTotal() > sellerRow) {
        std::string caption = grid.CellText(sellerRow, 0);
        if (!caption.empty())
            grid.SetCellText(sellerRow, 0, caption + " *");
    }

    if (cardTemplatePresent) {
        // These two rows are the only ones whose values the user can type; card printing reads
        // them back from the grid.
        SetRowReadOnly(grid, ROW_LICENCE_OWNER, false);
        SetRowReadOnly(grid, ROW_SALE_DATE, false);
    }
    return true;
}

void ClearRowValues(CGridCtrl& grid)
{
    // Rows with an empty caption are headings, so their titles in column 1 are kept.
    for (int row = 0; row < grid.RowTotal(); ++row)
        if (!grid.CellText(row, 0).empty())
            grid.SetCellText(row, 1, "");
    grid.Invalidate();
}

bool SetRowValue(CGridCtrl& grid, int captionId, std::string_view text)
{
    int row = ValueRow(grid, captionId);
    if (row < 0)
        return false;
    grid.SetCellText(row, 1, text);
    // Resetting the colour undoes an earlier GreyRowValues for this row.
    grid.SetCellTextColor(row, 1, grid.TextColor());
    grid.Invalidate();
    return true;
}

void GreyRowValues(CGridCtrl& grid)
{
    // A COLORREF is laid out as 0x00BBGGRR, so equal red, green and blue give a mid grey.
    constexpr COLORREF kGrey = 0x00808080;
    for (int row = 0; row < grid.RowTotal(); ++row)
        if (!grid.CellText(row, 0).empty())
            grid.SetCellTextColor(row, 1, kGrey);
    grid.Invalidate();
}

std::string GetRowValue(const CGridCtrl& grid, int captionId)
{
    int row = ValueRow(grid, captionId);
    return row < 0 ? std::string() : grid.CellText(row, 1);
}

bool SetRowReadOnly(CGridCtrl& grid, int captionId, bool readOnly)
{
    int row = ValueRow(grid, captionId);
    if (row < 0)
        return false;
    grid.SetCellState(row, 1, readOnly ? grid.CellState(row, 1) | GCS_READONLY : 0);
    return true;
}
