// The window placement that the main window keeps between runs, and its application to a Qt
// top-level window. The rectangle is the window's normal (restored) geometry in screen
// coordinates, without the frame: frame sizes are known only once the window manager has framed
// the window, so a rectangle that includes them would drift by the frame at every round trip.
#pragma once

#include <cstdint>

class QWidget;

struct WindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool maximized = false;

    // A stored rectangle with no width or no height is no rectangle: the window keeps the place
    // its template gives it.
    bool HasRectangle() const { return right != left && bottom != top; }
    bool operator==(const WindowPlacement&) const = default;
};

// Before the window is shown: moves it to the stored rectangle when there is one, and makes it
// show maximized when the placement says so.
void ApplyPlacement(QWidget& window, const WindowPlacement& placement);

// At the close request: the normal rectangle, and whether the window is maximized — also when it
// is minimized from the maximized state, since restoring it would maximize it again.
WindowPlacement CapturePlacement(const QWidget& window);
