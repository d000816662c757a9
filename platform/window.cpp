// Window base: links, native widget, invalidation, scroll bar state and notifications.
#include "platform/window.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

struct Window::Native {
    QPointer<QWidget> widget;  // clears itself when Qt destroys the widget
};

Window::Window() : native_(std::make_unique<Native>()) { }

Window::~Window() = default;

void Window::AttachWidget(QWidget* widget) { native_->widget = widget; }

void Window::DetachWidget() { native_->widget = nullptr; }

QWidget* Window::Widget() const { return native_->widget.data(); }

void Window::Invalidate()
{
    if (QWidget* widget = Widget())
        widget->update();
}

void Window::InvalidateRect(const Rect& rect)
{
    if (QWidget* widget = Widget(); widget && !rect.IsEmpty())
        widget->update(rect.left, rect.top, rect.Width(), rect.Height());
}

Rect Window::ClientRect() const
{
    QWidget* widget = Widget();
    if (!widget)
        return Rect{};
    return Rect{0, 0, widget->width(), widget->height()};
}

void Window::SetScrollInfo(int bar, const ScrollInfo& info, unsigned mask)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    ScrollInfo& state = scroll_[bar];
    if (mask & SIF_RANGE) {
        state.min = info.min;
        state.max = std::max(info.min, info.max);
    }
    if (mask & SIF_PAGE)
        state.page = info.page;
    if (mask & SIF_POS)
        state.pos = info.pos;
    state.page = std::min<unsigned>(state.page, unsigned(int64_t(state.max) - state.min + 1));
    int highest = state.max - std::max(int(state.page) - 1, 0);
    state.pos = std::clamp(state.pos, state.min, std::max(state.min, highest));
}

ScrollInfo Window::GetScrollInfo(int bar) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return ScrollInfo{};
    return scroll_[bar];
}

intptr_t Window::SendNotifyToParent(NotifyHeader& header)
{
    Window* target = owner_ ? owner_ : parent_;
    if (!target || !target->Exists())
        return 0;
    return target->OnNotify(controlId_, header);
}

intptr_t Window::OnNotify(int, NotifyHeader&) { return 0; }
void Window::OnPaint(DeviceContext&) { }
void Window::OnSize(int, int) { }
void Window::OnLButtonDown(unsigned, Point) { }
void Window::OnLButtonUp(unsigned, Point) { }
void Window::OnLButtonDblClk(unsigned, Point) { }
void Window::OnMouseMove(unsigned, Point) { }
bool Window::OnMouseWheel(unsigned, int, Point) { return false; }
void Window::OnKeyDown(unsigned) { }
void Window::OnChar(unsigned) { }
void Window::OnTimer(uintptr_t) { }
void Window::OnHScroll(int, int) { }
void Window::OnVScroll(int, int) { }
bool Window::OnSetCursor() { return false; }
void Window::OnCaptureChanged(Window*) { }
unsigned Window::OnGetDlgCode() { return 0; }
void Window::OnSetFont(const LogFont&, bool) { }
const LogFont* Window::OnGetFont() const { return nullptr; }
void Window::OnSysColorChange() { }
