// AccessibleTable: what a custom-painted window that shows a table of text cells tells assistive
// technology (screen readers, UI automation). A Window that also implements this interface is
// published as a table with one child per cell, its first rows and columns as headers; the
// Announce functions tell listeners what changed. No Qt here: the grid implements it.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

class Window;

struct AccessibleCell {
    int row = -1;
    int column = -1;
    friend bool operator==(const AccessibleCell&, const AccessibleCell&) = default;
};

class AccessibleTable {
public:
    virtual ~AccessibleTable() = default;
    virtual int AccessibleRowCount() const = 0;
    virtual int AccessibleColumnCount() const = 0;
    // The first rows name the columns, the first columns name the rows.
    virtual int AccessibleHeaderRowCount() const = 0;
    virtual int AccessibleHeaderColumnCount() const = 0;
    virtual std::string AccessibleCellText(int row, int column) const = 0;  // UTF-8
    // What the text alone does not say about the cell (a mark the cell's colour shows); UTF-8,
    // empty for none.
    virtual std::string AccessibleCellDescription(int, int) const { return {}; }
    // False when no cell has the focus.
    virtual bool AccessibleFocusCell(int& row, int& column) const = 0;
    virtual bool AccessibleCellSelected(int row, int column) const = 0;
    virtual std::vector<AccessibleCell> AccessibleSelectedCells() const = 0;
    // The cell's area in client coordinates (right and bottom just outside); empty when the
    // cell is not on screen.
    virtual Rect AccessibleCellRect(int row, int column) const = 0;
    // The cell under a point in client coordinates; false over no cell.
    virtual bool AccessibleCellAt(Point point, int& row, int& column) const = 0;
};

// Publishes the tables of WindowWidgets to Qt's accessibility; WindowWidget calls it.
void InstallAccessibleTables();

// Tell assistive technology, when any listens, that the focus moved to a cell, that the
// selection changed, or that a cell's text changed. Nothing happens for a window without a
// native window.
void AnnounceFocusedCell(Window& window, int row, int column);
void AnnounceSelectionChanged(Window& window);
void AnnounceCellTextChanged(Window& window, int row, int column);
