// Ink bounding boxes on rendered images.
#include "ink.h"

#include <cmath>

QRect InkBounds(const QImage& image, QRect area)
{
    if (area.isEmpty())
        area = image.rect();
    area = area.intersected(image.rect());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // Alpha is masked off, so any pixel that is not pure white counts as ink, however
            // faint it is.
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect PixelRect(int left, int top, int right, int bottom, int dpi)
{
    // Converts hundredths of a millimetre to pixels, rounded to the nearest: at 254 dpi, 1000
    // becomes 100.
    const auto px = [dpi](int himetric) { return int(std::lround(himetric * dpi / 2540.0)); };
    // The QPoint corners are inclusive, so one is taken off the exclusive right and bottom edges.
    return QRect(QPoint(px(left), px(top)), QPoint(px(right) - 1, px(bottom) - 1));
}
