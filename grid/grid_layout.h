// GridLayout: where a grid's cells lie in its client area, as a value: the row heights and column
// widths, the fixed row and column counts, the scroll positions and the client size go in; the
// first scrolled row and column, the rows and columns on screen, a cell's origin and bounds and
// the cell under a point come out. Fixed rows start at y = 0 and fixed columns at x = 0; the
// scrollable area follows them, its first row and column picked by the scroll positions. Every
// lookup is a binary search over the size offsets, so a million rows cost no more than a hundred.
// It needs no window: CGridCtrl makes one from its state for each question.
#pragma once

#include "grid/grid_cell.h"
#include "grid/size_list.h"
#include "platform/win_types.h"

// One direction of the grid: rows (heights, the vertical scroll position, the client height) or
// columns (widths, the horizontal position, the client width). The sizes are borrowed.
struct GridAxisLayout {
    const SizeList& sizes;
    int fixed = 0;          // fixed rows or columns, before the scrollable ones
    int position = 0;       // the scroll position: pixels of the scrollable area scrolled past
    int clientExtent = 0;   // the client area's height or width

    // Where the scrollable area starts: the extent of the fixed ones.
    int FixedExtent() const;
    // The first scrollable index on screen.
    int FirstScrolled() const;
    // The last index on screen from `first` on, and where the drawn extent ends (at most the
    // client edge).
    int LastShown(int first, int& end) const;
    // The index whose extent holds the coordinate: a fixed one in the fixed area (only when
    // fixed ones are allowed), else a scrolled one from `first` on; -1 when there is none.
    int IndexAt(int coordinate, int first, bool allowFixed) const;
    // Where an index starts on screen; false when it is scrolled out before `first`.
    bool Start(int index, int first, int& start) const;
};

struct GridLayout {
    GridAxisLayout rows;
    GridAxisLayout columns;

    // The left-most and top-most scrollable cell on screen.
    CellRef TopLeftScrollable() const;
    // The scrollable rows and columns on screen; `covered` receives (0, 0, right, bottom) of the
    // area the fixed and scrollable cells cover (right and bottom just outside it).
    CellSpan VisibleScrollable(Rect* covered = nullptr) const;
    // False for a cell outside the grid and a scrollable one scrolled out above or to the left.
    bool CellOrigin(const CellRef& cell, Point& origin) const;
    // The cell's inclusive rectangle.
    bool CellBounds(const CellRef& cell, Rect& bounds) const;
    // The cell under a point, -1 for a coordinate outside every cell (and, unless fixed cells
    // are allowed, inside the fixed rows or columns).
    CellRef CellAt(Point point, bool allowFixed) const;
    // Whether any part of the cell is inside the client area.
    bool IsShown(const CellRef& cell) const;
};
