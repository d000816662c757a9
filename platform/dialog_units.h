// Dialog units: positions in a dialog template count in quarters of the dialog font's average
// character width and eighths of its height, so a dialog grows with its font. The template's
// font is mapped to a font of this desktop that can show Chinese text, and the base units are
// measured on that real font, so no caption clips whatever the font or the screen scale.
#pragma once

#include "platform/win_types.h"

#include <string>

class QFont;

struct BaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
    friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// The desktop font that stands in for a template font: the face when the desktop has it and it
// covers Simplified Chinese, else the desktop's general font when that does, else the first
// installed face that does. The size is the template's, but never below 12 pixels (9 points),
// the smallest size at which Han characters stay legible; Chinese Windows draws its 8-point
// dialog text at that size too.
QFont DialogFont(const std::string& face, int pointSize);

// Windows' rule: x is the average width of the 52 Latin letters, rounded; y the font height.
BaseUnits MeasureBaseUnits(const QFont& font);

// MulDiv with rounding, as MapDialogRect uses it.
int DialogUnitsToPixels(int units, int baseUnit, int divisor);

// A template rectangle (x, y, cx, cy in dialog units) in pixels; each value is converted on its
// own, as Windows creates the controls of a dialog.
Rect MapDialogRect(int x, int y, int cx, int cy, BaseUnits base);
