// Window base: links, native widget, window services, scroll bar state and notifications.
#include "platform/window.h"

#include "platform/window_widget.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

// The property by which a widget names the window it backs.
constexpr char WINDOW_PROPERTY[] = "clavoraWindow";

// The window holding the mouse capture; one per process, as on the desktop.
Window* captureHolder = nullptr;

// The window pointer is stored untyped as a widget property, which FromWidget reads back; passing
// null removes the link.
void MarkWidget(QWidget* widget, Window* window)
{
    if (widget)
        widget->setProperty(WINDOW_PROPERTY, QVariant::fromValue(static_cast<void*>(window)));
}

// Painting and the mouse reach a scroll area's viewport, not the area itself; any other widget, or
// null, comes back as it is.
QWidget* ClientOf(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area->viewport();
    return widget;
}

Qt::CursorShape CursorShapeOf(int cursorId)
{
    switch (cursorId) {
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    default:
        // Any cursor id not listed gives the arrow.
        return Qt::ArrowCursor;
    }
}

}  // namespace

struct Window::Native {
    QPointer<QWidget> widget;  // clears itself when Qt destroys the widget
    // Context of posted messages and parent of the timers: destroyed with the window object,
    // which drops whatever is still queued for it.
    QObject context;
    // Timers by id, each a child of context, so that they go with the window object even when Qt
    // destroys the widget first.
    std::map<uintptr_t, QTimer*> timers;
};

Window::Window() : native_(std::make_unique<Native>()) { }

Window::~Window()
{
    // Releasing clears the process-wide capture holder, so it never names a destroyed window.
    ReleaseCapture();
    // The backing widget forgets this object only while it still delivers to it; after subclassing
    // it belongs to another window.
    if (auto* backing = qobject_cast<WindowWidget*>(Widget()); backing && backing->Target() == this)
        backing->Forget();
    DetachWidget();
}

void Window::AttachWidget(QWidget* widget)
{
    // Both the widget and its viewport are marked, so FromWidget finds the window from whichever
    // of them an event came to; OnAttached runs only for a real widget.
    DetachWidget();
    native_->widget = widget;
    MarkWidget(widget, this);
    MarkWidget(ClientOf(widget), this);
    if (widget)
        OnAttached();
}

void Window::DetachWidget()
{
    QWidget* widget = Widget();
    // The marks are cleared only while they name this window, so a window that has taken the
    // widget over keeps its link.
    if (widget && FromWidget(widget) == this) {
        MarkWidget(widget, nullptr);
        MarkWidget(ClientOf(widget), nullptr);
    }
    // A window without a widget has no timers: each one is deleted with the link.
    for (auto& [id, timer] : native_->timers)
        delete timer;
    native_->timers.clear();
    native_->widget = nullptr;
}

void Window::DetachWidgetLater()
{
    // The widget is kept before DetachWidget clears the pointer to it.
    QWidget* widget = Widget();
    DetachWidget();
    if (widget) {
        widget->hide();
        // Qt deletes it once the event being handled has returned, so a handler that destroys its
        // own window keeps running on a live widget.
        widget->deleteLater();
    }
}

QWidget* Window::Widget() const { return native_->widget.data(); }

QWidget* Window::ClientWidget() const { return ClientOf(Widget()); }

Window* Window::FromWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // A widget that never had the property gives a null pointer.
    return static_cast<Window*>(widget->property(WINDOW_PROPERTY).value<void*>());
}

bool Window::SubclassWindow(Window& from)
{
    QWidget* widget = from.Widget();
    if (!widget || &from == this)
        return false;
    // The scroll state is copied first and stored after AttachWidget, so it wins over anything
    // OnAttached set.
    ScrollInfo scroll[2] = {from.scroll_[0], from.scroll_[1]};
    from.ReleaseCapture();
    from.DetachWidget();
    // From now on the backing widget calls this object's handlers.
    if (auto* backing = qobject_cast<WindowWidget*>(widget))
        backing->Retarget(*this);
    AttachWidget(widget);
    scroll_[SB_HORZ] = scroll[SB_HORZ];
    scroll_[SB_VERT] = scroll[SB_VERT];
    return true;
}

void Window::Invalidate()
{
    if (QWidget* client = ClientWidget())
        client->update();
}

void Window::InvalidateRect(const Rect& rect)
{
    if (QWidget* client = ClientWidget(); client && !rect.IsEmpty())
        client->update(rect.left, rect.top, rect.Width(), rect.Height());
}

Rect Window::ClientRect() const
{
    QWidget* client = ClientWidget();
    if (!client)
        return Rect{};
    return Rect{0, 0, client->width(), client->height()};
}

void Window::SettleScrollBars()
{
    // Only the widget's queued calls are delivered; its other posted events keep waiting for the
    // event loop.
    if (QWidget* widget = Widget())
        QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
}

void Window::ScrollWindow(int dx, int dy, const Rect& area)
{
    if (QWidget* client = ClientWidget(); client && !area.IsEmpty())
        client->scroll(dx, dy, QRect(area.left, area.top, area.Width(), area.Height()));
}

void Window::SetFocus()
{
    if (QWidget* widget = Widget())
        widget->setFocus(Qt::OtherFocusReason);
}

bool Window::HasFocus() const
{
    QWidget* widget = Widget();
    return widget && widget->hasFocus();
}

Window* Window::FocusWindow() { return FromWidget(QApplication::focusWidget()); }

void Window::SetCapture()
{
    // No capture without a window; taking it a second time changes nothing and tells no one.
    if (!Exists() || captureHolder == this)
        return;
    // Qt keeps sending the mouse to the widget a button went down on, wherever the pointer
    // goes, which is what a drag takes the capture for; the holder is bookkeeping.
    Window* previous = std::exchange(captureHolder, this);
    if (previous)
        previous->OnCaptureChanged(this);
}

void Window::ReleaseCapture()
{
    if (captureHolder != this)
        return;
    // The holder is cleared before the handler runs, so HasCapture is already false inside
    // OnCaptureChanged.
    captureHolder = nullptr;
    OnCaptureChanged(nullptr);
}

bool Window::HasCapture() const { return captureHolder == this; }

Window* Window::CaptureWindow() { return captureHolder; }

bool Window::SetTimer(uintptr_t id, unsigned milliseconds)
{
    if (!Exists())
        return false;
    // operator[] adds a null entry for a new id; a known id reuses its timer, and start restarts
    // it.
    QTimer*& timer = native_->timers[id];
    if (!timer) {
        QTimer* made = new QTimer(&native_->context);
        // A timer dies with its window, also when Qt destroys the widget first.
        QObject::connect(made, &QTimer::timeout, &native_->context, [this, id, made] {
            // The connection's context dies with this object, so the lambda never runs after it; a
            // timer outliving the widget stops itself.
            if (Exists())
                OnTimer(id);
            else
                made->stop();
        });
        timer = made;
    }
    // QTimer takes an int: 4,000,000,000 ms becomes 2,147,483,647.
    timer->start(int(std::min<unsigned>(milliseconds, unsigned(INT32_MAX))));
    return true;
}

bool Window::KillTimer(uintptr_t id)
{
    auto found = native_->timers.find(id);
    if (found == native_->timers.end())
        return false;
    // Deleting the timer stops it, and no timeout of it arrives afterwards.
    delete found->second;
    native_->timers.erase(found);
    return true;
}

void Window::SetCursorShape(int cursorId)
{
    if (QWidget* client = ClientWidget())
        client->setCursor(QCursor(CursorShapeOf(cursorId)));
}

Point Window::ClientToScreen(Point point) const
{
    QWidget* client = ClientWidget();
    if (!client)
        return point;
    QPoint global = client->mapToGlobal(QPoint(point.x, point.y));
    return Point{global.x(), global.y()};
}

Point Window::ScreenToClient(Point point) const
{
    QWidget* client = ClientWidget();
    if (!client)
        return point;
    QPoint local = client->mapFromGlobal(QPoint(point.x, point.y));
    return Point{local.x(), local.y()};
}

Point Window::CursorPos()
{
    QPoint position = QCursor::pos();
    return Point{position.x(), position.y()};
}

bool Window::KeyHeld(unsigned virtualKey)
{
    // The state comes from Qt's record of the modifiers and buttons, not from the physical keys.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    switch (virtualKey) {
    case VK_SHIFT:
        return modifiers & Qt::ShiftModifier;
    case VK_CONTROL:
        return modifiers & Qt::ControlModifier;
    case VK_MENU:
        return modifiers & Qt::AltModifier;
    case VK_LBUTTON:
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    default:
        return false;
    }
}

void Window::Post(std::function<void()> message)
{
    if (!Exists())
        return;
    // The call is queued on context, so it is dropped when the window object goes first, and
    // skipped when the widget has gone.
    QMetaObject::invokeMethod(
        &native_->context,
        [this, message = std::move(message)] {
            if (Exists())
                message();
        },
        Qt::QueuedConnection);
}

void Window::SetFont(const LogFont& font, bool redraw)
{
    // The handler sees the font before the widget takes it.
    OnSetFont(font, redraw);
    if (auto* backing = qobject_cast<WindowWidget*>(Widget()))
        backing->TakeFont(font);
}

void Window::SetScrollInfo(int bar, const ScrollInfo& info, unsigned mask)
{
    // Any other bar index is ignored.
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    ScrollInfo& state = scroll_[bar];
    if (mask & SIF_RANGE) {
        state.min = info.min;
        // A max below min is raised to min, so the range never turns negative.
        state.max = std::max(info.min, info.max);
    }
    if (mask & SIF_PAGE)
        state.page = info.page;
    if (mask & SIF_POS)
        state.pos = info.pos;
    // The range size is computed in 64 bits, as max - min + 1 overflows int for the full int
    // range; min 0, max 99 and page 150 give a page of 100.
    state.page = std::min<unsigned>(state.page, unsigned(int64_t(state.max) - state.min + 1));
    // min 0, max 99 and page 10 give a highest position of 90, so a position of 95 becomes 90; the
    // outer max keeps the upper bound of clamp at or above min.
    int highest = state.max - std::max(int(state.page) - 1, 0);
    state.pos = std::clamp(state.pos, state.min, std::max(state.min, highest));
    // The widget shows the clamped state, not the values that were asked for.
    if (auto* backing = qobject_cast<WindowWidget*>(Widget()))
        backing->ShowScrollState(bar, state);
}

ScrollInfo Window::GetScrollInfo(int bar) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return ScrollInfo{};
    return scroll_[bar];
}

intptr_t Window::SendNotifyToParent(NotifyHeader& header)
{
    // The owner comes first, even when a parent is set.
    Window* target = owner_ ? owner_ : parent_;
    if (!target || !target->Exists())
        return 0;
    // The receiver learns the sender by this window's control id, not by the header's id.
    return target->OnNotify(controlId_, header);
}

intptr_t Window::OnNotify(int, NotifyHeader&) { return 0; }
void Window::OnPaint(DeviceContext&) { }
void Window::OnSize(int, int) { }
void Window::OnLButtonDown(unsigned, Point) { }
void Window::OnLButtonUp(unsigned, Point) { }
void Window::OnLButtonDblClk(unsigned, Point) { }
void Window::OnMouseMove(unsigned, Point) { }
// The base answers not handled: false here, null from OnGetFont, 0 from OnNotify and OnGetDlgCode.
bool Window::OnMouseWheel(unsigned, int, Point) { return false; }
void Window::OnKeyDown(unsigned) { }
void Window::OnChar(unsigned) { }
bool Window::OnGetCaretRect(Rect&) const { return false; }
void Window::OnComposition(const std::string&) { }
void Window::OnTimer(uintptr_t) { }
void Window::OnHScroll(int, int) { }
void Window::OnVScroll(int, int) { }
bool Window::OnSetCursor() { return false; }
void Window::OnCaptureChanged(Window*) { }
unsigned Window::OnGetDlgCode() { return 0; }
void Window::OnSetFont(const LogFont&, bool) { }
const LogFont* Window::OnGetFont() const { return nullptr; }
void Window::OnSysColorChange() { }
void Window::OnSetFocus() { }
void Window::OnKillFocus() { }
void Window::OnCommand(int, int, Window*) { }
void Window::OnAttached() { }
