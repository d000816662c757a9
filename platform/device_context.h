// DeviceContext: the stand-in for a GDI device context. It carries the selected font
// description and answers text measurements; over a QPainter it belongs to whatever the painter
// draws on (widget, image, printer), and the measuring-only form uses the screen's font metrics.
// Logical units are device pixels (MM_TEXT) unless MM_HIMETRIC is set; font selection and the
// measures work in MM_TEXT, drawing in either mode.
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

// GetTextMetrics' answer, in logical units.
struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // height above the em square inside the cell
    int externalLeading = 0;  // extra space the face asks for between lines
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    int overhang = 0;
};

class DeviceContext {
public:
    // A context that only measures, with the screen's metrics. Null when there is no Qt GUI
    // application to ask — the caller then has "no device context".
    static std::unique_ptr<DeviceContext> ForMeasuring();
    // A context over a painter that stays active for the context's lifetime.
    explicit DeviceContext(QPainter& painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Selects a font made from the description and returns the description it replaced.
    // A new context starts with the desktop's message font.
    LogFont SelectFont(const LogFont& font);
    const LogFont& SelectedFont() const;

    // Extent of a single line of UTF-8 text in the selected font: advance width and cell height.
    Size GetTextExtent(std::string_view utf8) const;
    TextMetrics GetTextMetrics() const;

    // Drawing state. A context starts as GDI's do: MM_TEXT, black text on an opaque white
    // background, a black one-pixel pen and a white brush.
    int SetMapMode(int mode);
    int GetMapMode() const;
    Point LPtoDP(Point logical) const;
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);
    LogPen SelectPen(const LogPen& pen);
    LogBrush SelectBrush(const LogBrush& brush);
    // SaveDC returns the new save level; RestoreDC takes a level, or -1 for the latest.
    int SaveDC();
    bool RestoreDC(int level);

    // Outline with the pen, interior with the brush; like GDI the figure stops short of its
    // right and bottom device edges. Lines and fills are not antialiased.
    void Rectangle(int left, int top, int right, int bottom);

    // UTF-8 text laid out in the rectangle by DT_* flags and clipped to it, in the selected font
    // whose height and width count in the current mapping mode. Vertical alignment applies to
    // DT_SINGLELINE text only; DT_WORDBREAK breaks lines between words; without DT_NOPREFIX "&x"
    // underlines x and "&&" prints one ampersand; DT_CALCRECT draws nothing and fits the
    // rectangle's right and bottom to the text. Returns the text's height in logical units (with
    // DT_VCENTER or DT_BOTTOM, from the rectangle's top to the bottom of the text).
    int DrawText(std::string_view utf8, Rect& rect, uint32_t format);

private:
    DeviceContext();
    struct Backend;
    std::unique_ptr<Backend> backend_;
};
