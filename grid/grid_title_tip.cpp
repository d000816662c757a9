// CCellTextTip: measuring, placing and drawing the tip.
#include "grid/grid_title_tip.h"

#include "platform/device_context.h"
#include "platform/window_class.h"

CCellTextTip::CCellTextTip()
{
    // Registers the class only once, however many tips are made.
    if (!IsWindowClassRegistered(TITLE_TIP_WINDOW_CLASS))
        RegisterWindowClass(
            TITLE_TIP_WINDOW_CLASS, [] { return std::make_unique<CCellTextTip>(); });
}

bool CCellTextTip::Create(Window& grid) { return TipWindow::Create(grid); }

void CCellTextTip::ShowTip(const Rect& textRect, std::string_view text, int offset,
    const Rect& hoverRect, const LogFont* font)
{
    if (textRect.right < textRect.left || textRect.bottom < textRect.top || !Over())
        return;
    // Stored before the visibility check, so a tip already shown still follows the latest hover
    // rectangle.
    hoverRect_ = hoverRect.right < hoverRect.left ? textRect : hoverRect;
    if (IsVisible() || !ProgramHasFocus())
        return;
    auto dc = DeviceContext::ForMeasuring();
    if (!dc)
        return;
    const LogFont* shownFont = font ? font : Over()->OnGetFont();
    if (shownFont)
        dc->SelectFont(*shownFont);
    const std::string padded = " " + std::string(text) + " ";
    const Size extent = dc->GetTextExtent(padded);
    const int overhang = dc->GetTextMetrics().overhang;
    // The offset is counted on both sides. For a text rectangle from 0 to 100 with offset 3, an
    // extent of 80 sums to 86, which fits within 97, so no tip appears; an extent of 95 sums to
    // 101 and shows the tip.
    if (textRect.left + offset + extent.cx + overhang + offset <= textRect.right - offset)
        return;
    text_ = padded;
    // Kept as a copy, so painting does not depend on the caller's pointer staying valid.
    font_ = shownFont ? std::optional<LogFont>(*shownFont) : std::nullopt;
    const Point topLeft = Over()->ClientToScreen(Point{textRect.left + offset, textRect.top});
    const int width = extent.cx + overhang + offset;
    // The rectangle is inclusive, hence the +1.
    const int height = textRect.bottom - textRect.top + 1;
    ShowAt(Rect{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height});
}

void CCellTextTip::HideTip() { Hide(); }

void CCellTextTip::PointerMovedTo(Point point)
{
    if (!IsVisible())
        return;
    // The hover rectangle includes its edges, so the tip stays while the pointer is on the border.
    if (point.x < hoverRect_.left || point.x > hoverRect_.right || point.y < hoverRect_.top ||
        point.y > hoverRect_.bottom)
        HideTip();
}

void CCellTextTip::OnPaint(DeviceContext& dc)
{
    if (font_)
        dc.SelectFont(*font_);
    dc.SetBkMode(TRANSPARENT);
    Rect rect = ClientRect();
    dc.DrawText(text_, rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}
