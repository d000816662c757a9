// The overview's grid: texts from the table, header sorting, state colours, the reason's tip and
// opening a row.
#include "app/overview_grid.h"

#include "grid/grid_title_tip.h"

#include <algorithm>

RowColours StateColours(KeyState state)
{
    switch (state) {
    case KeyState::Expired:
        return RowColours{Rgb(192, 0, 0), GRID_DEFAULT_COLOR};
    case KeyState::Expiring:
        return RowColours{GRID_DEFAULT_COLOR, Rgb(255, 214, 120)};
    case KeyState::Refused:
        return RowColours{Rgb(128, 128, 128), GRID_DEFAULT_COLOR};
    case KeyState::Valid:
    case KeyState::NoExpiry:
        break;
    }
    return RowColours{};
}

COverviewGrid::COverviewGrid(OverviewTable& table) : CGridCtrl(1, kOverviewColumnCount, 1, 0),
    table_(table)
{
    SetEditingAllowed(false);
    SetWholeRowSelection(true);
    SetSortOnHeaderClick(true);
    SetRowResizingAllowed(false);
}

const OverviewRow* COverviewGrid::RowAt(int gridRow) const
{
    if (gridRow < FrozenRows() || size_t(gridRow - FrozenRows()) >= table_.ShownCount())
        return nullptr;
    return &table_.ShownRow(size_t(gridRow - FrozenRows()));
}

std::string COverviewGrid::CellText(int row, int column) const
{
    if (!IsValid(row, column))
        return {};
    if (row < FrozenRows())
        return std::string(OverviewColumnTitle(OverviewColumn(column)));
    const OverviewRow* shown = RowAt(row);
    return shown ? OverviewCellText(*shown, OverviewColumn(column)) : std::string();
}

void COverviewGrid::ShowTableRows(size_t mostNewRows)
{
    const size_t wanted = table_.ShownCount() + size_t(FrozenRows());
    const size_t have = size_t(RowTotal());
    const size_t rows = wanted > have ? have + std::min(wanted - have, mostNewRows) : wanted;
    if (rows != have)
        SetRowTotal(int(rows));
    Invalidate();
}

bool COverviewGrid::ShowsAllRows() const
{
    return size_t(RowTotal()) == table_.ShownCount() + size_t(FrozenRows());
}

void COverviewGrid::SortOnHeader(OverviewColumn column)
{
    const OverviewRow* focused = RowAt(FocusedCell().row);
    const std::string focusedPath = focused ? focused->record.path : std::string();
    const int focusedColumn = FocusedCell().column;
    ClearSelection();
    table_.SortBy(table_.SortAfterClickOn(column));
    if (!focusedPath.empty()) {
        if (std::optional<size_t> shown = table_.FindShown(focusedPath)) {
            const int row = int(*shown) + FrozenRows();
            SetFocusedCell(row, focusedColumn);
            SelectSpan(CellSpan{row, 0, row, ColumnTotal() - 1});
        }
    }
    Invalidate();
}

// The grid's own header sort orders cell texts byte by byte, which puts "10" before "9" and
// "2024/10/1" before "2024/9/30"; the table knows what each column holds.
void COverviewGrid::FixedRowClicked(const CellRef& cell)
{
    if (!IsValid(cell) || cell.row >= FrozenRows() || !SortOnHeaderClick()) {
        CGridCtrl::FixedRowClicked(cell);
        return;
    }
    SetCursorShape(IDC_WAIT);
    SortOnHeader(OverviewColumn(cell.column));
}

// The state's colours are set on the cell as it is drawn: a row's cells follow whichever key is
// shown in it after a sort or a filter, with nothing to move.
bool COverviewGrid::PaintCell(DeviceContext& dc, int row, int column, Rect rect)
{
    if (const OverviewRow* shown = RowAt(row)) {
        const RowColours colours = StateColours(shown->record.state);
        SetCellTextColor(row, column, colours.text);
        SetCellBackColor(row, column, colours.background);
    }
    return CGridCtrl::PaintCell(dc, row, column, rect);
}

void COverviewGrid::OnLButtonDblClk(unsigned keyFlags, Point point)
{
    // A double-click on a column border fits the column; anywhere else on a row it opens it.
    const bool onBorder = MouseMode() == MOUSE_OVER_COLUMN_BORDER ||
        MouseMode() == MOUSE_SIZING_COLUMN || MouseMode() == MOUSE_OVER_ROW_BORDER ||
        MouseMode() == MOUSE_SIZING_ROW;
    CGridCtrl::OnLButtonDblClk(keyFlags, point);
    if (onBorder)
        return;
    const CellRef cell = CellAtPoint(point, false);
    if (const OverviewRow* shown = RowAt(cell.row); shown && open_)
        open_(shown->record.path);
}

bool COverviewGrid::OpenFocusedRow()
{
    const OverviewRow* shown = RowAt(FocusedCell().row);
    if (!shown || !open_)
        return false;
    open_(shown->record.path);
    return true;
}

// Over the state cell of a refused file the tip says why the file was refused, wherever the
// grid would have offered the cell's own (cut) text.
void COverviewGrid::OnMouseMove(unsigned keyFlags, Point point)
{
    CGridCtrl::OnMouseMove(keyFlags, point);
    CCellTextTip* tip = TitleTip();
    if (!tip || !TitleTips() || MouseMode() != MOUSE_NOTHING || (keyFlags & MK_LBUTTON))
        return;
    const CellRef cell = CellAtPoint(point, false);
    const OverviewRow* shown = RowAt(cell.row);
    if (!shown || cell.column != int(OverviewColumn::State) || shown->record.ok ||
        shown->record.reason.empty())
        return;
    if (tip->IsVisible() && tip->ShownText().find(shown->record.reason) != std::string_view::npos)
        return;
    Rect textBounds;
    Rect bounds;
    if (!CellTextBounds(cell.row, cell.column, textBounds) ||
        !CellBounds(cell.row, cell.column, bounds))
        return;
    const LogFont font = CellFont(cell.row, cell.column);
    tip->HideTip();
    tip->ShowTip(textBounds, shown->record.reason, 0, bounds, &font);
}
