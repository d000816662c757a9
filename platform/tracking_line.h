// TrackingLine: the line that follows the pointer while a border is dragged, drawn over a
// window's client area by inverting the pixels beneath it, so it shows on any background and
// leaves the picture untouched when it moves on or goes.
#pragma once

#include "platform/win_types.h"

#include <memory>

class Window;

class TrackingLine {
public:
    TrackingLine();
    ~TrackingLine();
    TrackingLine(const TrackingLine&) = delete;
    TrackingLine& operator=(const TrackingLine&) = delete;

    // Shows the line as `rect` of the window's client area (right and bottom excluded), or moves
    // it there; nothing when the window does not exist.
    void Show(Window& over, const Rect& rect);
    void Hide();
    bool IsShown() const;
    // Where the line is; empty when it is hidden.
    Rect Where() const;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};
