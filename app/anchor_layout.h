// CAnchorLayout: the resize layout of the viewer's sizable windows. Each control is anchored to some of the
// client area's edges when it is added; on a resize, per axis, a control anchored to the start
// edge only stays, one anchored to the end edge only moves with it, and one anchored to both
// stretches. A control anchored to neither edge of an axis stays on that axis.
#pragma once

#include "platform/dialog_template.h"
#include "platform/win_types.h"

#include <string>
#include <vector>

class Dialog;

struct Anchors {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// A control of a sizable window's template with the edges it follows.
struct AnchoredControl {
    ControlTemplate control;
    Anchors anchors;
};

// The template of a window the user sizes: caption, window menu, sizing frame, minimise and
// maximise boxes, visible once made, with the controls in tab order. Its size is in dialog units.
DialogTemplate SizableWindowTemplate(
    int id, std::string caption, Size size, const std::vector<AnchoredControl>& controls);

struct AnchorEntry {
    int controlId = 0;
    Rect rect;    // the control in client coordinates when it was added
    Rect client;  // the dialog's client rectangle then
    Anchors anchors;
    int topInset = 0;  // pixels the control's top edge is moved down, for a line shown above it
};

// Where an entry's control goes for a client rectangle.
Rect AnchoredRect(const AnchorEntry& entry, const Rect& client);

class CAnchorLayout {
public:
    // Records the control's rectangle and the client rectangle as they are now.
    void Add(const Dialog& dialog, int controlId, Anchors anchors);
    // Adds every control of the template that has an id; one without (a label) stays where it
    // is.
    void AddControls(const Dialog& dialog, const std::vector<AnchoredControl>& controls);
    // Moves every control for the dialog's current client rectangle.
    void Apply(Dialog& dialog) const;
    // Moves the control's top edge down by inset pixels from where it was added (0: back).
    void SetTopInset(int controlId, int inset);
    // The smallest client size at which the controls keep a positive size and no two controls
    // that lie apart when they are added come to overlap: below it the window would pile its
    // controls on top of each other.
    Size SmallestClient() const;
    const std::vector<AnchorEntry>& Entries() const { return entries_; }

private:
    std::vector<AnchorEntry> entries_;
};
