// The window placement that the main window keeps between runs, and its application to a Qt
// top-level window. The rectangle is the window's normal (restored) geometry in screen
// coordinates, without the frame: frame sizes are known only once the window manager has framed
// the window, so a rectangle that includes them would drift by the frame at every round trip.
//
// A stored rectangle is hand-editable and outlives monitors, so it is used only when it makes
// sense on the screens there are now: it must have a positive size; it is cut to the available
// area of the screen it mostly lies on (the primary screen when it lies on none) and moved into
// that area with room above it for the title bar. Anything else keeps the template's place: an
// inverted or empty rectangle would give an invisible window, a huge one a window of gigabytes,
// one off every screen a title bar nobody can reach — and every later start would hand its key
// to that window.
#pragma once

#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

struct WindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool maximized = false;

    // A rectangle with a positive width and height; anything else is no rectangle.
    bool HasRectangle() const
    {
        return int64_t{right} > int64_t{left} && int64_t{bottom} > int64_t{top};
    }
    bool operator==(const WindowPlacement&) const = default;
};

// What the placement's rectangle becomes on screens whose available areas are given, the
// primary screen's first: nullopt when there is no rectangle or no screen. titleBar is the room
// kept above the rectangle for the frame's title bar; minimum is the window's smallest size,
// which wins over a screen too small for it.
std::optional<QRect> FitToScreens(const WindowPlacement& placement,
    const std::vector<QRect>& availableAreas, int titleBar, QSize minimum);

// Before the window is shown: moves it to the stored rectangle, fitted to the screens there
// are, when there is one, and makes it show maximized when the placement says so.
void ApplyPlacement(QWidget& window, const WindowPlacement& placement);

// At the close request: the normal rectangle, and whether the window is maximized — also when it
// is minimized from the maximized state, since restoring it would maximize it again.
WindowPlacement CapturePlacement(const QWidget& window);
