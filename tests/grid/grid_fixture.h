// Test fixtures for the grid: a parent window that records the grid's notifications, and a
// snapshot of everything a grid holds, for "changed nothing" checks.
#pragma once

#include "grid/grid_ctrl.h"

#include <QWidget>

#include <algorithm>
#include <vector>

// One recorded notification; the defaulted equality lets tests compare whole event lists at once.
struct GridEvent {
    int controlId;
    int32_t code;
    int row;
    int column;
    friend bool operator==(const GridEvent&, const GridEvent&) = default;
};

// Acts as the grid's parent. Each notification it receives is appended to events in arrival order
// and answered with 0, so tests clear events after setup and then compare only what follows.
class RecordingParent : public Window {
public:
    // The window is backed by its own member widget, which lives exactly as long as this parent.
    RecordingParent() { AttachWidget(&widget_); }
    intptr_t OnNotify(int controlId, NotifyHeader& header) override
    {
        const GridNotify& notify = GridNotifyOf(header);
        events.push_back(GridEvent{controlId, notify.header.code, notify.row, notify.column});
        return 0;
    }
    std::vector<GridEvent> events;

private:
    QWidget widget_;
};

// Holds everything a test compares to prove that a call changed nothing. The defaulted equality
// compares every field, so any difference in counts, sizes, cell contents, focus, selection or the
// modified flag makes two snapshots unequal.
struct GridSnapshot {
    int rows, columns, fixedRows, fixedColumns;
    std::vector<int> heights, widths;
    std::vector<std::string> texts;
    std::vector<uint32_t> states, formats, params;
    std::vector<int> images;
    std::vector<COLORREF> backColors, textColors;
    std::vector<LogFont> fonts;
    CellRef focus;
    std::vector<std::pair<int, int>> selection;
    bool modified;
    friend bool operator==(const GridSnapshot&, const GridSnapshot&) = default;
};

inline GridSnapshot Snapshot(const CGridCtrl& grid)
{
    // Brace order must follow the field order: the ten empty vectors are heights through fonts,
    // then come the focus, the empty selection and the modified flag.
    GridSnapshot shot{grid.RowTotal(), grid.ColumnTotal(), grid.FrozenRows(), grid.FrozenColumns(),
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, grid.FocusedCell(), {}, grid.IsModified()};
    for (int row = 0; row < grid.RowTotal(); ++row)
        shot.heights.push_back(grid.RowHeight(row));
    for (int column = 0; column < grid.ColumnTotal(); ++column)
        shot.widths.push_back(grid.ColumnWidth(column));
    // Per-cell vectors are filled row by row, so in a 4 × 3 grid cell (1, 2) sits at index 1 * 3 +
    // 2 = 5.
    for (int row = 0; row < grid.RowTotal(); ++row) {
        for (int column = 0; column < grid.ColumnTotal(); ++column) {
            CellData data;
            data.row = row;
            data.column = column;
            data.mask = 0xFF;
            grid.FetchCell(data);
            shot.texts.push_back(data.text);
            shot.states.push_back(data.state);
            shot.formats.push_back(data.format);
            shot.params.push_back(data.param);
            shot.images.push_back(data.image);
            shot.backColors.push_back(data.backColor);
            shot.textColors.push_back(data.textColor);
            shot.fonts.push_back(data.font);
        }
    }
    for (const CellRef& cell : grid.Selection())
        shot.selection.emplace_back(cell.row, cell.column);
    // Sorted so that two snapshots agree whatever order Selection returns its cells in.
    std::sort(shot.selection.begin(), shot.selection.end());
    return shot;
}

// Texts of one column from top to bottom.
inline std::vector<std::string> ColumnTexts(const CGridCtrl& grid, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < grid.RowTotal(); ++row)
        texts.push_back(grid.CellText(row, column));
    return texts;
}
