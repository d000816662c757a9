// DrawText's work in device pixels: realising a font description at a cell height on a device,
// and laying out, aligning, clipping and drawing text by GDI's DT_* flags. DeviceContext maps
// logical units to device pixels around it.
#pragma once

#include "platform/log_font.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

class QPaintDevice;
class QPainter;

// A font on one device, with the height of its character cell and its ascent there.
struct DeviceFont {
    QFont font;
    int cellHeight = 0;
    int ascent = 0;
};

// The description's height and width are device pixels. A positive height is the whole cell,
// as GDI scales a face to it exactly.
DeviceFont RealiseFont(const LogFont& font, const QPaintDevice* device);

struct DeviceTextStyle {
    DeviceFont font;
    QColor text;
    std::optional<QColor> background;  // opaque background mode
};

struct DeviceTextExtent {
    int width = 0;   // the widest line
    int height = 0;  // all lines
    int top = 0;     // where the first line starts, from the box's top
};

// Lays the text out in box by format and, with a painter, draws it clipped to the box.
// Without a painter (or with DT_CALCRECT) it only measures on device.
DeviceTextExtent DrawDeviceText(QPainter* painter, const QPaintDevice* device,
    const DeviceTextStyle& style, const QRect& box, const QString& text, uint32_t format);
