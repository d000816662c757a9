// DeviceContext: the stand-in for a GDI device context. It carries the selected font
// description and answers text measurements; over a QPainter it belongs to whatever the painter
// draws on (widget, image, printer), a memory context owns an off-screen image that is copied to
// another context (double buffering), and the measuring-only form uses the screen's font
// metrics. Logical units are pixels (MM_TEXT) unless MM_HIMETRIC is set; font selection, the
// measures, the clip box, lines, fills, edges and copies work in MM_TEXT, the other drawing in
// either mode. On a surface with a device pixel ratio of 2 a logical pixel is 2 × 2 device
// pixels: one-pixel lines and edges cover whole logical pixels, text is drawn at full resolution.
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"

#include <memory>
#include <string_view>

class QImage;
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

// DrawEdge: which borders (outer and inner, raised or sunken) on which sides.
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;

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
    // A context over a painter that stays active for the context's lifetime. Its clip box is
    // the painter's clip, within the widget, image or page it paints on.
    explicit DeviceContext(QPainter& painter);
    // A memory context compatible with `like` (same device pixel ratio) holding an image of
    // area's size whose window origin is area's top-left corner: it is drawn on in the logical
    // coordinates of `like`, and its clip box is `area`. Null when `like` draws on nothing or
    // the image cannot be had.
    static std::unique_ptr<DeviceContext> CreateCompatible(
        const DeviceContext& like, const Rect& area);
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

    // The smallest rectangle around what may be drawn on; empty for a measuring context.
    Rect GetClipBox() const;

    // Outline with the pen, interior with the brush; like GDI the figure stops short of its
    // right and bottom device edges. Lines and fills are not antialiased.
    void Rectangle(int left, int top, int right, int bottom);
    // Fills the rectangle, right and bottom edge excluded, with a solid colour.
    void FillRect(const Rect& rect, COLORREF colour);
    // A line with the selected pen from the current position up to, not including, (x, y),
    // which becomes the current position. A null pen draws nothing.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // One-pixel 3D borders inside the rectangle in the system colours: the outer border on the
    // rectangle's edge, the inner one a pixel further in; the top and left sides in the light
    // (raised) or dark (sunken) colour, the right and bottom sides, corners included, in the other.
    void DrawEdge(const Rect& rect, unsigned edge, unsigned sides);
    // The image at its own logical size (its pixels divided by its device pixel ratio).
    void DrawImage(const QImage& image, Point topLeft);
    // SRCCOPY of a memory context's pixels from sourceOrigin onward to `destination`, pixel for
    // pixel; false when the source is not a memory context.
    bool BitBlt(const Rect& destination, const DeviceContext& source, Point sourceOrigin);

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
