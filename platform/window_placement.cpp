// Window placement on Qt top-level widgets.
#include "platform/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Rectangles in 64 bits: stored values span the whole 32-bit range, and so do their differences.
struct Span {
    int64_t left, top, right, bottom;  // right and bottom exclusive
};

int64_t OverlapArea(const Span& a, const QRect& b)
{
    const int64_t width = std::min(a.right, int64_t{b.left()} + b.width()) -
        std::max(a.left, int64_t{b.left()});
    const int64_t height = std::min(a.bottom, int64_t{b.top()} + b.height()) -
        std::max(a.top, int64_t{b.top()});
    return width > 0 && height > 0 ? width * height : 0;
}

// The start of an extent of length inside [areaStart, areaStart + areaLength): as near to start
// as fits; at the area's start when the extent is longer than the area.
int64_t FitStart(int64_t start, int64_t length, int64_t areaStart, int64_t areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

std::optional<QRect> FitToScreens(const WindowPlacement& placement,
    const std::vector<QRect>& availableAreas, int titleBar, QSize minimum)
{
    if (!placement.HasRectangle() || availableAreas.empty())
        return std::nullopt;
    const Span stored{placement.left, placement.top, placement.right, placement.bottom};

    QRect area = availableAreas.front();
    int64_t best = 0;
    for (const QRect& candidate : availableAreas) {
        if (const int64_t overlap = OverlapArea(stored, candidate); overlap > best) {
            best = overlap;
            area = candidate;
        }
    }
    // The title bar lies above the rectangle: the part of the area below it takes the window.
    titleBar = std::clamp(titleBar, 0, std::max(0, area.height() - 1));
    const QRect below = area.adjusted(0, titleBar, 0, 0);

    const int64_t width = std::max<int64_t>(
        std::min<int64_t>(stored.right - stored.left, below.width()), minimum.width());
    const int64_t height = std::max<int64_t>(
        std::min<int64_t>(stored.bottom - stored.top, below.height()), minimum.height());
    const int64_t left = FitStart(stored.left, width, below.left(), below.width());
    const int64_t top = FitStart(stored.top, height, below.top(), below.height());
    return QRect(int(left), int(top), int(width), int(height));
}

void ApplyPlacement(QWidget& window, const WindowPlacement& placement)
{
    std::vector<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.push_back(screen->availableGeometry());
    // The frame is not known before the window manager has framed the window; the style's title
    // bar height is the room a title bar takes on most desktops.
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (std::optional<QRect> fitted =
            FitToScreens(placement, areas, titleBar, window.minimumSize()))
        window.setGeometry(*fitted);
    if (placement.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

WindowPlacement CapturePlacement(const QWidget& window)
{
    const bool maximized = (window.windowState() & Qt::WindowMaximized) != 0;
    const QRect normal =
        maximized || window.isMinimized() ? window.normalGeometry() : window.geometry();
    return {normal.left(), normal.top(), normal.left() + normal.width(),
        normal.top() + normal.height(), maximized};
}
