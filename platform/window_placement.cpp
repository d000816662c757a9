// Window placement on Qt top-level widgets.
#include "platform/window_placement.h"

#include <QWidget>

void ApplyPlacement(QWidget& window, const WindowPlacement& placement)
{
    if (placement.HasRectangle())
        window.setGeometry(placement.left, placement.top, placement.right - placement.left,
            placement.bottom - placement.top);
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
