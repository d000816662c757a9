// What the desktop says about itself: system colours (GetSysColor), the message font of the
// non-client metrics, and the wheel scroll lines.
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"

// The colour for a COLOR_* index from the application palette; without a running GUI
// application the classic desktop colours stand in. Unknown indices give 0 (black).
COLORREF SysColor(int index);

// The desktop's general font as a font description; without a running GUI application a
// 9-point (12-pixel) normal sans-serif description.
LogFont MessageFont();

// Lines scrolled per wheel notch (3 without a running GUI application).
int WheelScrollLines();
