// COverviewGrid: the overview window's table — our grid with one fixed header row, whose texts
// come from the OverviewTable instead of being copied into its cells. Row r of the grid below
// the header is the table's shown row r - 1: sorting and filtering only reorder indices, and the
// grid repaints. A header click sorts by that column (numbers as numbers, dates by the
// calendar); expired keys are drawn in red, keys about to expire on amber, refused files in grey
// with the reason as the title tip of their state cell. A double-click on a row opens its key.
#pragma once

#include "app/overview_table.h"
#include "grid/grid_ctrl.h"

#include <functional>
#include <string>

class COverviewGrid : public CGridCtrl {
public:
    explicit COverviewGrid(OverviewTable& table);

    // What a double-click (or the window's Enter) does with a row's path.
    void SetOpenHandler(std::function<void(const std::string& path)> open)
    {
        open_ = std::move(open);
    }
    // Opens the key of the focused row; false when no row has the focus.
    bool OpenFocusedRow();

    // The table changed: as many grid rows as it shows (growing by at most `mostNewRows` at a
    // time, so that a large batch is spread over several calls), then a repaint.
    void ShowTableRows(size_t mostNewRows = SIZE_MAX);
    // Whether the grid has a row for every row the table shows.
    bool ShowsAllRows() const;
    // Sorts as a click on the column's header does; the focus stays on the same key.
    void SortOnHeader(OverviewColumn column);

    std::string CellText(int row, int column) const override;
    void FixedRowClicked(const CellRef& cell) override;
    bool PaintCell(DeviceContext& dc, int row, int column, Rect rect) override;
    void OnLButtonDblClk(unsigned keyFlags, Point point) override;
    void OnMouseMove(unsigned keyFlags, Point point) override;

private:
    // The table row of a grid row below the header; nullptr for the header and past the end.
    const OverviewRow* RowAt(int gridRow) const;

    OverviewTable& table_;
    std::function<void(const std::string&)> open_;
};

// The colours of a row in its state: text and background, GRID_DEFAULT_COLOR for the grid's own.
struct RowColours {
    COLORREF text = GRID_DEFAULT_COLOR;
    COLORREF background = GRID_DEFAULT_COLOR;
};
RowColours StateColours(KeyState state);
