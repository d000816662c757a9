// Every grid operation given an invalid row, column, cell or count returns its failure value
// and leaves the grid exactly as it was.
#include "grid_fixture.h"

#include "platform/device_context.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Operations that take only a row or only a column ignore the other argument, so the same table of
// invalid cells serves them all.
struct Operation {
    const char* name;
    std::function<bool(CGridCtrl&, int row, int column)>
        failed;  // true: the failure value came back
};

// A failed CellFont is recognised by the grid's default font coming back.
bool IsDefaultFont(const CGridCtrl& grid, const LogFont& font)
{
    return font == grid.DefaultFont();
}

// Built once on first use. The grid is 4 × 3, so a single-index operation given a valid row 0–3 or
// column 0–2 counts as passing without a call, since an invalid cell such as (0, -1) still names a
// real row.
const std::vector<Operation>& CellOperations()
{
    static const std::vector<Operation> operations = {
        {"StoreCell",
            [](CGridCtrl& g, int r, int c) {
                CellData data;
                data.row = r;
                data.column = c;
                data.mask = 0xFF;
                data.text = "x";
                // The state is set as well as the text, so a store that went through would also
                // show up in the snapshot's selection.
                data.state = GCS_SELECTED;
                return !g.StoreCell(data);
            }},
        {"FetchCell",
            [](CGridCtrl& g, int r, int c) {
                CellData data;
                data.row = r;
                data.column = c;
                data.mask = 0xFF;
                // The text is preset so the check also proves that a failing fetch leaves the text
                // it was given alone.
                data.text = "kept";
                return !g.FetchCell(data) && data.text == "kept";
            }},
        {"SetCellText", [](CGridCtrl& g, int r, int c) { return !g.SetCellText(r, c, "x"); }},
        {"CellText", [](CGridCtrl& g, int r, int c) { return g.CellText(r, c).empty(); }},
        {"SetCellState",
            [](CGridCtrl& g, int r, int c) { return !g.SetCellState(r, c, GCS_SELECTED); }},
        {"CellState", [](CGridCtrl& g, int r, int c) { return g.CellState(r, c) == 0; }},
        {"CellFormat", [](CGridCtrl& g, int r, int c) { return g.CellFormat(r, c) == 0; }},
        {"CellImage", [](CGridCtrl& g, int r, int c) { return g.CellImage(r, c) == -1; }},
        {"SetCellBackColor",
            [](CGridCtrl& g, int r, int c) { return !g.SetCellBackColor(r, c, 1); }},
        {"SetCellTextColor",
            [](CGridCtrl& g, int r, int c) { return !g.SetCellTextColor(r, c, 1); }},
        {"SetCellFont", [](CGridCtrl& g, int r, int c) { return !g.SetCellFont(r, c, LogFont{}); }},
        {"CellFont", [](CGridCtrl& g, int r, int c) { return IsDefaultFont(g, g.CellFont(r, c)); }},
        {"MeasureCell",
            [](CGridCtrl& g, int r, int c) {
                auto dc = DeviceContext::ForMeasuring();
                return g.MeasureCell(r, c, *dc) == Size{};
            }},
        {"SetFocusedCell",
            [](CGridCtrl& g, int r, int c) {
                // The test focuses 2, 2 beforehand, so getting 2, 2 back means the focus stayed.
                return g.SetFocusedCell(r, c) == (CellRef{2, 2});
            }},
        {"MarkModified",
            [](CGridCtrl& g, int r, int c) {
                // Only cells with both coordinates above 0 reach the call; the others pass without
                // one.
                return r <= 0 || c <= 0 || !g.MarkModified(true, r, c);
            }},
        {"CanEditCell", [](CGridCtrl& g, int r, int c) { return !g.CanEditCell(r, c); }},
        {"RowHeight",
            [](CGridCtrl& g, int r, int) { return r >= 0 && r < 4 ? true : g.RowHeight(r) == -1; }},
        {"ColumnWidth",
            [](CGridCtrl& g, int, int c) {
                return c >= 0 && c < 3 ? true : g.ColumnWidth(c) == -1;
            }},
        {"SetRowHeight",
            [](CGridCtrl& g, int r, int) {
                // A negative size must fail at every index. A size of 5 is tried only at an
                // invalid index, because at a valid one it would succeed and change the grid.
                return !g.SetRowHeight(r, -5) && ((r >= 0 && r < 4) || !g.SetRowHeight(r, 5));
            }},
        {"SetColumnWidth",
            [](CGridCtrl& g, int, int c) {
                return !g.SetColumnWidth(c, -5) && ((c >= 0 && c < 3) || !g.SetColumnWidth(c, 5));
            }},
        {"FitRow", [](CGridCtrl& g, int r, int) { return r >= 0 && r < 4 ? true : !g.FitRow(r); }},
        {"FitColumn",
            [](CGridCtrl& g, int, int c) { return c >= 0 && c < 3 ? true : !g.FitColumn(c); }},
        {"SortRowRange",
            [](CGridCtrl& g, int, int c) {
                return c >= 0 && c < 3 ? true : !g.SortRowRange(c, true, 0, -1);
            }},
        {"SortByColumn",
            [](CGridCtrl& g, int, int c) {
                return c >= 0 && c < 3 ? true : !g.SortByColumn(c, false);
            }},
    };
    return operations;
}

// Each of these runs once with an unused cell. With 4 rows, AddRow must fail at index 4 and at
// index 9. A sort range fails when low is not below high, when high reaches the row count, or when
// low is negative.
const std::vector<Operation>& CountOperations()
{
    static const std::vector<Operation> operations = {
        {"SetRowTotal", [](CGridCtrl& g, int, int) { return !g.SetRowTotal(-1); }},
        {"SetColumnTotal", [](CGridCtrl& g, int, int) { return !g.SetColumnTotal(-2); }},
        {"SetFrozenRows", [](CGridCtrl& g, int, int) { return !g.SetFrozenRows(-1); }},
        {"SetFrozenColumns", [](CGridCtrl& g, int, int) { return !g.SetFrozenColumns(-1); }},
        {"AddRow at the row count", [](CGridCtrl& g, int, int) { return g.AddRow("x", 4) == -1; }},
        {"AddRow past the end", [](CGridCtrl& g, int, int) { return g.AddRow("x", 9) == -1; }},
        {"SortRowRange low >= high",
            [](CGridCtrl& g, int, int) { return !g.SortRowRange(0, true, 3, 1); }},
        {"SortRowRange high past the end",
            [](CGridCtrl& g, int, int) { return !g.SortRowRange(0, true, 0, 4); }},
        {"SortRowRange low below 0",
            [](CGridCtrl& g, int, int) { return !g.SortRowRange(0, true, -3, 2); }},
    };
    return operations;
}

TEST(GridInvalidInput, EveryOperationFailsAndChangesNothing)
{
    // Each cell has one coordinate that is negative, equal to the count (4 rows, 3 columns), or
    // far past it.
    const CellRef invalid[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-1, -1}, {70000, 1}, {1, 70000}};
    RecordingParent parent;
    CGridCtrl grid(4, 3, 1, 1);
    grid.SetParent(&parent);
    // Texts 0 to 11 as row * 3 + column, a read-only cell, a selection, a focus and a modified
    // cell give every snapshot field something to lose. Events are then cleared so that only those
    // of the checked operation count.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            grid.SetCellText(row, column, std::to_string(row * 3 + column));
    grid.SetCellState(3, 1, GCS_READONLY);
    grid.SelectSpan(CellSpan{1, 1, 2, 2});
    grid.SetFocusedCell(2, 2);
    grid.MarkModified(true, 3, 2);
    parent.events.clear();
    const GridSnapshot before = Snapshot(grid);

    auto check = [&](const Operation& operation, CellRef cell) {
        SCOPED_TRACE(testing::Message()
            << operation.name << " at (" << cell.row << ", " << cell.column << ")");
        EXPECT_TRUE(operation.failed(grid, cell.row, cell.column));
        // The same grid serves every check, so a change left by one operation would also fail
        // every later comparison.
        EXPECT_TRUE(Snapshot(grid) == before);
        EXPECT_TRUE(parent.events.empty());
    };
    for (const Operation& operation : CellOperations())
        for (CellRef cell : invalid)
            if (operation.name != std::string("SetFocusedCell") ||
                cell != CellRef{})  // (-1, -1) removes the focus
                check(operation, cell);
    for (const Operation& operation : CountOperations())
        check(operation, CellRef{});
}

}  // namespace
