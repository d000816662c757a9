// The anchor layout.
#include "app/anchor_layout.h"

#include "platform/dialog.h"

#include <algorithm>
#include <limits>

namespace {

// One axis: the control's start and end edges for a change of `delta` in the client's extent.
void Follow(int& start, int& end, bool startAnchored, bool endAnchored, int delta)
{
    if (endAnchored && !startAnchored)
        start += delta;
    if (endAnchored)
        end += delta;
}

}  // namespace

Rect AnchoredRect(const AnchorEntry& entry, const Rect& client)
{
    Rect rect = entry.rect;
    Follow(rect.left, rect.right, entry.anchors.left, entry.anchors.right,
        client.Width() - entry.client.Width());
    Follow(rect.top, rect.bottom, entry.anchors.top, entry.anchors.bottom,
        client.Height() - entry.client.Height());
    rect.top += entry.topInset;
    return rect;
}

void CAnchorLayout::SetTopInset(int controlId, int inset)
{
    for (AnchorEntry& entry : entries_)
        if (entry.controlId == controlId)
            entry.topInset = inset;
}

namespace {

// One axis of a control: its edges when added, and which of them follow the client's end.
struct AxisEdges {
    int start, end;
    bool startMoves, endMoves;
};

AxisEdges Horizontal(const AnchorEntry& e)
{
    return {e.rect.left, e.rect.right, e.anchors.right && !e.anchors.left, e.anchors.right};
}

AxisEdges Vertical(const AnchorEntry& e)
{
    return {e.rect.top, e.rect.bottom, e.anchors.bottom && !e.anchors.top, e.anchors.bottom};
}

bool Overlap(int startA, int endA, int startB, int endB) { return startA < endB && startB < endA; }

// How far the client may shrink along one axis (along, with across the other axis).
int ShrinkRoom(const std::vector<AnchorEntry>& entries, AxisEdges (*along)(const AnchorEntry&),
    AxisEdges (*across)(const AnchorEntry&))
{
    int room = std::numeric_limits<int>::max();
    for (const AnchorEntry& entry : entries) {
        const AxisEdges edges = along(entry);
        if (edges.endMoves && !edges.startMoves)  // it stretches: keep one pixel of it
            room = std::min(room, std::max(0, edges.end - edges.start - 1));
    }
    for (const AnchorEntry& first : entries) {
        for (const AnchorEntry& second : entries) {
            const AxisEdges a = along(first), b = along(second);
            const AxisEdges crossA = across(first), crossB = across(second);
            // Side by side on this axis, first before second: they meet when second's start
            // comes towards a first's end that stays.
            if (a.end <= b.start && Overlap(crossA.start, crossA.end, crossB.start, crossB.end) &&
                b.startMoves && !a.endMoves)
                room = std::min(room, b.start - a.end);
        }
    }
    return room;
}

}  // namespace

Size CAnchorLayout::SmallestClient() const
{
    if (entries_.empty())
        return Size{0, 0};
    const Rect& client = entries_.front().client;
    return Size{client.Width() - ShrinkRoom(entries_, Horizontal, Vertical),
        client.Height() - ShrinkRoom(entries_, Vertical, Horizontal)};
}

void CAnchorLayout::Add(const Dialog& dialog, int controlId, Anchors anchors)
{
    entries_.push_back(
        AnchorEntry{controlId, dialog.ItemRect(controlId), dialog.ClientRect(), anchors});
}

void CAnchorLayout::AddControls(const Dialog& dialog, const std::vector<AnchoredControl>& controls)
{
    for (const AnchoredControl& entry : controls)
        if (entry.control.id != -1)
            Add(dialog, entry.control.id, entry.anchors);
}

DialogTemplate SizableWindowTemplate(
    int id, std::string caption, Size size, const std::vector<AnchoredControl>& controls)
{
    DialogTemplate window;
    window.id = id;
    window.caption = std::move(caption);
    window.cx = size.cx;
    window.cy = size.cy;
    window.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
        WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    for (const AnchoredControl& entry : controls)
        window.controls.push_back(entry.control);
    return window;
}

void CAnchorLayout::Apply(Dialog& dialog) const
{
    const Rect client = dialog.ClientRect();
    for (const AnchorEntry& entry : entries_)
        dialog.MoveItem(entry.controlId, AnchoredRect(entry, client), true);
}
