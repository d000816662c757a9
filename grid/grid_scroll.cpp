// CGridCtrl scrolling and window changes: scroll bar requests, the wheel, the size message and
// the desktop's colour change. The scroll positions live in the window's scroll bars; the
// picture is row- and column-snapped, its first scrollable row and column picked by them.
#include "grid/grid_ctrl.h"

#include "platform/system_metrics.h"

#include <algorithm>
#include <cstdlib>

void CGridCtrl::OnVScroll(int code, int trackPos) { Scroll(SB_VERT, code, trackPos); }

void CGridCtrl::OnHScroll(int code, int trackPos) { Scroll(SB_HORZ, code, trackPos); }

void CGridCtrl::Scroll(int bar, int code, int trackPos)
{
    HideTitleTip();
    if (!HasFocus())
        SetFocus();
    const bool vertical = bar == SB_VERT;
    const SizeList& sizes = vertical ? rowHeights_ : columnWidths_;
    const int fixed = vertical ? fixedRowCount_ : fixedColumnCount_;
    const int maximum = vertical ? vScrollMax_ : hScrollMax_;
    const int fixedExtent = vertical ? FrozenRowsHeight() : FrozenColumnsWidth();
    const Rect client = ClientRect();
    const int clientEnd = vertical ? client.bottom : client.right;
    const int page = clientEnd - fixedExtent;
    // Everything below the fixed rows, or right of the fixed columns.
    const Rect scrollable = vertical ? Rect{0, fixedExtent, client.right, client.bottom}
                                     : Rect{fixedExtent, 0, client.right, client.bottom};
    const int position = GetScrollInfo(bar).pos;
    const auto firstShown = [&] {
        const CellRef topLeft = TopLeftScrollableCell();
        return vertical ? topLeft.row : topLeft.column;
    };
    const int first = firstShown();
    const auto moveTo = [&](int target) {
        SetScrollInfo(bar, ScrollInfo{0, 0, 0, target}, SIF_POS);
    };
    // A line scroll moves the picture by the rows or columns that left or entered the screen and
    // repaints the strip it uncovers. A position that moved within a row moves nothing.
    const auto shiftPicture = [&] {
        const int64_t distance = sizes.Offset(firstShown()) - sizes.Offset(first);
        if (distance == 0)
            return;
        if (std::llabs(distance) >= page) {
            InvalidateRect(scrollable);
            return;
        }
        const int shift = int(distance);
        if (vertical)
            ScrollWindow(0, -shift, scrollable);
        else
            ScrollWindow(-shift, 0, scrollable);
        const int stripStart = shift > 0 ? clientEnd - shift : fixedExtent;
        const int stripEnd = shift > 0 ? clientEnd : fixedExtent - shift;
        InvalidateRect(vertical ? Rect{0, stripStart, client.right, stripEnd}
                                : Rect{stripStart, 0, stripEnd, client.bottom});
    };

    switch (code) {
    case SB_LINEUP:
        if (position >= 1 && first > fixed) {
            moveTo(std::max(0, position - sizes[first - 1]));
            shiftPicture();
        }
        break;
    case SB_LINEDOWN:
        if (position < maximum && first < sizes.Count()) {
            moveTo(position + sizes[first]);  // the scroll bar stops it at its last page
            shiftPicture();
        }
        break;
    case SB_PAGEUP:
        if (position >= 1) {
            moveTo(std::max(0, position - page));
            InvalidateRect(scrollable);
        }
        break;
    case SB_PAGEDOWN:
        if (position < maximum) {
            moveTo(std::min(maximum, position + page));
            InvalidateRect(scrollable);
        }
        break;
    case SB_TOP:
        if (position > 0) {
            moveTo(0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (position < maximum) {
            moveTo(maximum);
            Invalidate();
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        moveTo(trackPos);
        if (firstShown() != first)
            InvalidateRect(scrollable);
        break;
    default:
        break;
    }
}

bool CGridCtrl::OnMouseWheel(unsigned, int delta, Point)
{
    // Each notch is one page, or the desktop's number of lines, posted as scroll requests.
    const bool pages = wheelScrollLines_ == -1;
    const int64_t requests = pages ? delta / 120 : int64_t(delta) * wheelScrollLines_ / 120;
    const int code =
        requests > 0 ? (pages ? SB_PAGEUP : SB_LINEUP) : (pages ? SB_PAGEDOWN : SB_LINEDOWN);
    for (int64_t i = 0; i < std::llabs(requests); ++i)
        Post([this, code] { OnVScroll(code, 0); });
    return false;  // and on to the default handling, which hands it to the parent
}

void CGridCtrl::OnSize(int, int)
{
    if (handlingSize_)
        return;
    handlingSize_ = true;
    if (Exists()) {
        // An in-place editor (a child window with the focus) ends when the grid takes the
        // focus back. Focus elsewhere in the dialog stays where the user put it.
        if (Window* focus = FocusWindow(); focus && focus != this && focus->Parent() == this)
            SetFocus();
        UpdateScrollBars();
        Invalidate();
    }
    handlingSize_ = false;
}

void CGridCtrl::OnSysColorChange()
{
    const COLORREF windowText = SysColor(COLOR_WINDOWTEXT);
    const COLORREF window = SysColor(COLOR_WINDOW);
    const COLORREF buttonFace = SysColor(COLOR_BTNFACE);
    const COLORREF buttonShadow = SysColor(COLOR_BTNSHADOW);
    // Colours still at the desktop's old values follow it; colours the host chose stay.
    if (textColor_ == sysWindowTextColor_)
        textColor_ = windowText;
    if (fixedTextColor_ == sysWindowTextColor_)
        fixedTextColor_ = windowText;
    if (textBackColor_ == sysWindowColor_)
        textBackColor_ = window;
    if (emptyAreaColor_ == sysBtnShadowColor_)
        emptyAreaColor_ = buttonShadow;
    if (fixedBackColor_ == sysBtnFaceColor_)
        fixedBackColor_ = buttonFace;
    sysWindowTextColor_ = windowText;
    sysWindowColor_ = window;
    sysBtnFaceColor_ = buttonFace;
    sysBtnShadowColor_ = buttonShadow;
    InvalidateGrid();
}
