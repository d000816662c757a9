// GridLayout: the geometry of rows and columns for given sizes, fixed counts, scroll positions
// and client size.
#include "grid/grid_layout.h"

#include <algorithm>
#include <climits>

int GridAxisLayout::FixedExtent() const
{
    // The offsets are summed as 64-bit values; the fixed extent is capped at INT_MAX so it still
    // fits a pixel coordinate.
    return int(std::min<int64_t>(sizes.Offset(fixed), INT_MAX));
}

// Sizes from the first scrollable one are added while their sum is below the scroll position and
// the index is below the last.
int GridAxisLayout::FirstScrolled() const
{
    // Unscrolled, or with at most one index after the fixed ones, the first scrollable index is
    // the one shown.
    if (position <= 0 || fixed >= sizes.Count() - 1)
        return fixed;
    const int reached = sizes.FirstStartingAtOrAfter(sizes.Offset(fixed) + position, fixed + 1);
    // The cap keeps the result a real index even when the position reaches past the last size.
    return std::min(reached, sizes.Count() - 1);
}

int GridAxisLayout::LastShown(int first, int& end) const
{
    const int start = FixedExtent();
    end = start;
    if (first >= sizes.Count())
        return sizes.Count() - 1;
    // base turns an offset into a screen coordinate: an index shows at Offset(index) - base. With
    // a fixed extent of 20 and Offset(first) of 100, base is 80, and a client edge of 300 becomes
    // offset 379.
    const int64_t base = sizes.Offset(first) - start;
    // The first index that reaches the client edge is the last one shown.
    int last = sizes.FirstEndingAfter(base + clientExtent - 1, first);
    // No index reaches the edge, so the grid ends early: end is where the last size ends on
    // screen, never past the client edge.
    if (last >= sizes.Count()) {
        last = sizes.Count() - 1;
        end = int(std::min<int64_t>(sizes.Offset(sizes.Count()) - base, clientExtent));
    } else {
        end = clientExtent;
    }
    return last;
}

int GridAxisLayout::IndexAt(int coordinate, int first, bool allowFixed) const
{
    if (coordinate < 0)
        return -1;
    const int64_t fixedExtent = sizes.Offset(fixed);
    if (coordinate < fixedExtent)
        return allowFixed ? sizes.FirstEndingAfter(coordinate, 0) : -1;
    // Scrolled coordinates are shifted by the offset of `first`. With a fixed extent of 20 and
    // Offset(first) of 100, a coordinate of 50 looks up offset 130.
    const int64_t scrolled = sizes.Offset(first) + (coordinate - fixedExtent);
    const int found = sizes.FirstEndingAfter(scrolled, first);
    return found < sizes.Count() ? found : -1;
}

bool GridAxisLayout::Start(int index, int first, int& start) const
{
    if (index < fixed) {
        start = int(sizes.Offset(index));
        return true;
    }
    if (index < first)
        return false;
    // With a fixed extent of 20, Offset(first) of 100 and Offset(index) of 160, the index starts
    // at 80.
    start = int(sizes.Offset(fixed) + sizes.Offset(index) - sizes.Offset(first));
    return true;
}

CellRef GridLayout::TopLeftScrollable() const
{
    return CellRef{rows.FirstScrolled(), columns.FirstScrolled()};
}

CellSpan GridLayout::VisibleScrollable(Rect* covered) const
{
    const CellRef topLeft = TopLeftScrollable();
    int right = 0;
    int bottom = 0;
    const int maxRow = rows.LastShown(topLeft.row, bottom);
    const int maxColumn = columns.LastShown(topLeft.column, right);
    if (covered)
        *covered = Rect{0, 0, right, bottom};
    return CellSpan{topLeft.row, topLeft.column, maxRow, maxColumn};
}

bool GridLayout::CellOrigin(const CellRef& cell, Point& origin) const
{
    if (cell.row < 0 || cell.row >= rows.sizes.Count() || cell.column < 0 ||
        cell.column >= columns.sizes.Count())
        return false;
    const CellRef topLeft = TopLeftScrollable();
    return columns.Start(cell.column, topLeft.column, origin.x) &&
        rows.Start(cell.row, topLeft.row, origin.y);
}

bool GridLayout::CellBounds(const CellRef& cell, Rect& bounds) const
{
    Point origin;
    if (!CellOrigin(cell, origin))
        return false;
    // The rectangle is inclusive: a cell 30 wide at x = 10 has right = 39.
    bounds = Rect{origin.x, origin.y, origin.x + columns.sizes[cell.column] - 1,
        origin.y + rows.sizes[cell.row] - 1};
    return true;
}

CellRef GridLayout::CellAt(Point point, bool allowFixed) const
{
    const CellRef topLeft = TopLeftScrollable();
    return CellRef{rows.IndexAt(point.y, topLeft.row, allowFixed),
        columns.IndexAt(point.x, topLeft.column, allowFixed)};
}

bool GridLayout::IsShown(const CellRef& cell) const
{
    Point origin;
    return CellOrigin(cell, origin) && origin.x < columns.clientExtent &&
        origin.y < rows.clientExtent;
}
