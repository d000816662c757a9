// GridInputState: what a grid keeps while the user works it with mouse and keyboard — the mouse
// mode with its points and cells, the auto-scroll timer, the border being dragged, the header
// sort, the drop-target cell — and the windows that serve the input: the title tip, the in-place
// editor (with editors that have closed but whose messages are still being handled), the drop
// target and the tracking line of a border drag.
#pragma once

#include "grid/grid_cell.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCellEditor;
class CCellTextTip;
class CGridDropSink;
class DropRegistration;
class TrackingLine;

// Mouse modes: what the left button is doing. The numbers are part of the grid's interface.
enum GridMouseMode : int {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COLUMNS = 2,
    MOUSE_SELECT_ROWS = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_BORDER = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COLUMN_BORDER = 8,
    MOUSE_SIZING_COLUMN = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
};

// The auto-scroll timer's id and period while a selection is dragged.
constexpr uintptr_t GRID_AUTOSCROLL_TIMER = 513;
// The in-place editor's control id.
constexpr int GRID_EDITOR_ID = 8;

struct GridInputState {
    GridInputState();
    ~GridInputState();
    GridInputState(const GridInputState&) = delete;
    GridInputState& operator=(const GridInputState&) = delete;

    GridMouseMode mouseMode = MOUSE_NOTHING;
    Point buttonDownPoint;
    Point lastMousePoint;
    CellRef buttonDownCell;
    CellRef anchor;
    uintptr_t timerId = 0;
    unsigned autoScrollPeriod = 25;
    // The row or column whose border is dragged, and where it starts (its top or left edge).
    int sizedIndex = -1;
    int sizedStart = 0;
    CellRef dropTarget;
    bool sortAscending = true;
    int sortColumn = -1;

    std::unique_ptr<CCellTextTip> titleTip;
    std::unique_ptr<CCellEditor> editor;
    std::vector<std::unique_ptr<CCellEditor>> closedEditors;
    std::unique_ptr<CGridDropSink> dropSink;
    std::unique_ptr<DropRegistration> dropRegistration;
    std::unique_ptr<TrackingLine> trackingLine;
};
