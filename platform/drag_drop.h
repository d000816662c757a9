// Drag and drop of text between windows of this program and other programs: starting a drag
// from a window, and a drop target that a window registers for its client area. Effects keep
// their OLE values so that handlers read as on the desktop they come from.
#pragma once

#include "platform/clipboard.h"
#include "platform/win_types.h"

#include <memory>
#include <string>

class QDropEvent;
class Window;

constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;

// Drags the text from the window until the user drops or cancels it, offering the allowed effects
// (DROPEFFECT_ flags); the effect the target chose, DROPEFFECT_NONE when nothing was dropped or
// the window does not exist.
int DragText(Window& source, const std::string& utf8, int allowedEffects);

// What a window does with a drag over its client area. Points are in its client coordinates,
// key flags are MK_ values; each step answers the effect it would perform.
class DropTarget {
public:
    virtual ~DropTarget() = default;
    virtual int OnDragEnter(const DataOffer& data, unsigned keyFlags, Point point) = 0;
    virtual int OnDragOver(const DataOffer& data, unsigned keyFlags, Point point) = 0;
    virtual void OnDragLeave() = 0;
    // True when the data was taken.
    virtual bool OnDrop(const DataOffer& data, int effect, Point point) = 0;
};

// The registration of a drop target for a window's client area; it ends (the window no longer
// accepts drops) when this object is destroyed.
class DropRegistration {
public:
    virtual ~DropRegistration() = default;
};

// The MK_ flags of the mouse buttons and the Shift and Ctrl keys held during a drag event: what a
// drop handler asks to tell a plain drop from one with a key held.
unsigned DropKeyFlags(const QDropEvent& event);

// Null when the window does not exist.
std::unique_ptr<DropRegistration> RegisterDropTarget(Window& window, DropTarget& target);
