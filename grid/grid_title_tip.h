// CCellTextTip: the title tip of a grid — a pop-up of window class "ZTitleTip" that shows the
// whole text of a cell whose text is cut off, laid exactly over the cell's text. It appears at
// once when the pointer rests on such a cell (no delay, no timer), and goes as soon as the
// pointer leaves the cell, a key or button is pressed or the grid scrolls. It never takes a
// click: the grid beneath gets every button press and move.
#pragma once

#include "platform/log_font.h"
#include "platform/tip_window.h"

#include <optional>
#include <string>
#include <string_view>

constexpr char TITLE_TIP_WINDOW_CLASS[] = "ZTitleTip";

class CCellTextTip : public TipWindow {
public:
    CCellTextTip();

    // Makes the tip's (hidden) window for the grid; false when the grid has no window.
    bool Create(Window& grid);
    // Offers the tip for a text drawn in `textRect` (inclusive, the grid's client coordinates)
    // `offset` pixels in, in `font` (the grid's font when none): it shows when the padded text
    // is wider than the rectangle. `hoverRect` (the text rectangle when empty) is where the
    // pointer may go while the tip stays. Nothing while a tip is shown or no window of the
    // program has the keyboard focus.
    void ShowTip(const Rect& textRect, std::string_view text, int offset, const Rect& hoverRect,
        const LogFont* font);
    void HideTip();
    // The pointer moved to `point` of the grid's client area: outside the hover rectangle the
    // tip goes.
    void PointerMovedTo(Point point);

    std::string_view ShownText() const { return text_; }
    const Rect& HoverRect() const { return hoverRect_; }

    void OnPaint(DeviceContext& dc) override;

private:
    Rect hoverRect_;
    std::string text_;
    std::optional<LogFont> font_;
};
