// PaintContext: the drawing side of a GDI device context over a QPainter — mapping modes, text
// and background colours, fonts in logical units, DrawText with GDI's format flags, pens,
// brushes and rectangles, saved states. The card draws through it in hundredths of a
// millimetre (MM_HIMETRIC) on printers, PDF files and images alike.
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"

#include <memory>
#include <string_view>

class QPainter;

// Mapping modes.
constexpr int MM_TEXT = 1;      // one logical unit per device pixel, y downward
constexpr int MM_HIMETRIC = 3;  // 0.01 mm per logical unit, y upward

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Pen and brush styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;

// Pens and brushes are values, selected like fonts: selecting one returns the one it replaced.
struct LogPen {
    int style = PS_SOLID;
    int width = 0;  // logical units; 0 is one device pixel whatever the mapping
    COLORREF colour = 0;
    friend bool operator==(const LogPen&, const LogPen&) = default;
};

struct LogBrush {
    int style = BS_SOLID;
    COLORREF colour = 0;
    friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

class PaintContext {
public:
    // Over a painter that stays active for the context's lifetime. The context starts as GDI's
    // do: MM_TEXT, black text on an opaque white background, a black one-pixel pen, a white brush
    // and the desktop's message font.
    explicit PaintContext(QPainter& painter);
    ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    int SetMapMode(int mode);
    int GetMapMode() const;
    Point LPtoDP(Point logical) const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);

    // The font's height and width are logical units of the mapping mode at the time of drawing.
    LogFont SelectFont(const LogFont& font);
    LogPen SelectPen(const LogPen& pen);
    LogBrush SelectBrush(const LogBrush& brush);

    // Outline with the pen, interior with the brush; like GDI the figure stops short of its
    // right and bottom device edges.
    void Rectangle(int left, int top, int right, int bottom);

    // UTF-8 text laid out in the rectangle by DT_* flags and clipped to it. Vertical alignment
    // applies to DT_SINGLELINE text only; DT_WORDBREAK breaks lines at word boundaries; without
    // DT_NOPREFIX "&x" underlines x and "&&" prints one ampersand; DT_CALCRECT only measures and
    // fits the rectangle to the text. Returns the text's height in logical units (with DT_VCENTER
    // or DT_BOTTOM, the offset from the rectangle's top to the bottom of the text).
    int DrawText(std::string_view utf8, Rect& rect, uint32_t format);

    // SaveDC returns the new save level; RestoreDC takes a level, or -1 for the latest.
    int SaveDC();
    bool RestoreDC(int level);

private:
    struct State;
    QPainter& painter_;
    std::unique_ptr<State> state_;
};
