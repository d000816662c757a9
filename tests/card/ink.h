// Reading back what was drawn on an image: where the ink is.
#pragma once

#include <QImage>
#include <QRect>

// The bounding box of the non-white pixels inside area (the whole image when area is empty);
// an empty rectangle when there is none.
QRect InkBounds(const QImage& image, QRect area = {});

// Pixel rectangle of a template rectangle (hundredths of a millimetre, y downward) at dpi.
QRect PixelRect(int left, int top, int right, int bottom, int dpi);
