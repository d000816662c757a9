// The anchor layout.
#include "app/anchor_layout.h"

#include "platform/dialog.h"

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

void CAnchorLayout::Add(const Dialog& dialog, int controlId, Anchors anchors)
{
    entries_.push_back(
        AnchorEntry{controlId, dialog.ItemRect(controlId), dialog.ClientRect(), anchors});
}

void CAnchorLayout::Apply(Dialog& dialog) const
{
    const Rect client = dialog.ClientRect();
    for (const AnchorEntry& entry : entries_)
        dialog.MoveItem(entry.controlId, AnchoredRect(entry, client), true);
}
