// Window: the stand-in for the framework's window class. It links a window to its parent and
// owner, carries its control id, knows whether a native (Qt) window backs it, keeps its scroll
// bar state, delivers notifications to the parent, offers the window services (invalidation,
// focus, capture, timers, cursors, coordinates, posted messages), and declares the message
// handlers that the Qt backend (WindowWidget) calls; tests may call them directly. A handler the
// class does not override does nothing, which is the default handling of a window without
// behaviour of its own.
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"
#include "platform/window_codes.h"

#include <cstdint>
#include <functional>
#include <memory>

class DeviceContext;
class QWidget;
class Window;

// The notification header every WM_NOTIFY payload starts with (NMHDR): the sending window, its
// control id and the notification code. Payloads embed it as their first member.
struct NotifyHeader {
    Window* from = nullptr;
    uintptr_t id = 0;
    int32_t code = 0;
};

// Scroll bar state (SCROLLINFO without its size and mask fields).
struct ScrollInfo {
    int min = 0;
    int max = 0;
    unsigned page = 0;
    int pos = 0;
};
constexpr unsigned SIF_RANGE = 0x01;
constexpr unsigned SIF_PAGE = 0x02;
constexpr unsigned SIF_POS = 0x04;

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Window* Parent() const { return parent_; }
    void SetParent(Window* parent) { parent_ = parent; }
    // Notifications go to the owner when there is one, else to the parent.
    Window* Owner() const { return owner_; }
    void SetOwner(Window* owner) { owner_ = owner; }
    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // The native window. The object exists as a window only while a widget is attached and alive.
    void AttachWidget(QWidget* widget);
    void DetachWidget();
    // Lets go of the native window: detached and hidden now, deleted by Qt once the events under
    // way are done, as a window may be destroyed from inside one of its own handlers.
    void DetachWidgetLater();
    QWidget* Widget() const;
    bool Exists() const { return Widget() != nullptr; }
    // The part of the native window the client area lies on: the viewport of a scroll area,
    // else the widget itself. Client coordinates, painting and the mouse belong to it.
    QWidget* ClientWidget() const;
    // The window a widget (or its viewport) backs; null for any other widget.
    static Window* FromWidget(const QWidget* widget);
    // Takes over the native window of another object (subclassing): from now on its messages
    // come to this object. False when `from` has no window.
    bool SubclassWindow(Window& from);

    // Marks all or part of the client area for repainting; nothing while there is no window.
    void Invalidate();
    void InvalidateRect(const Rect& rect);
    // (0, 0, width, height) of the client area as it is now; empty while there is no window.
    Rect ClientRect() const;
    // Delivers what Qt has queued for this window's scroll bars: it shows or hides a bar for a
    // new range through a queued call, so a client size asked for right after a range change
    // (a column sized to the client width) would still hold a bar that is going, or lack one
    // that is coming. Code that sizes to the client area after changing a range calls this
    // first, as a window's client area changes at once; painting and hit testing never need to.
    void SettleScrollBars();
    // Moves the pixels of `area` by (dx, dy) within it and marks the uncovered strip for
    // repainting (ScrollWindow with a scroll and clip rectangle).
    void ScrollWindow(int dx, int dy, const Rect& area);

    // Keyboard focus and mouse capture. Taking the capture from another window tells that window
    // through OnCaptureChanged, as does releasing it.
    void SetFocus();
    bool HasFocus() const;
    static Window* FocusWindow();
    void SetCapture();
    void ReleaseCapture();  // only when this window holds the capture
    bool HasCapture() const;
    static Window* CaptureWindow();

    // Timers call OnTimer(id) every `milliseconds` while the window exists; setting an id again
    // restarts it. False while there is no window.
    bool SetTimer(uintptr_t id, unsigned milliseconds);
    bool KillTimer(uintptr_t id);

    // The pointer shape over the client area (IDC_ value) until the next mouse move; a move
    // resets it to the arrow unless OnSetCursor answers true.
    void SetCursorShape(int cursorId);
    Point ClientToScreen(Point point) const;
    Point ScreenToClient(Point point) const;
    // The pointer's position in screen coordinates.
    static Point CursorPos();
    // Whether Shift, Ctrl, Alt (VK_SHIFT, VK_CONTROL, VK_MENU) or the left button (VK_LBUTTON)
    // was held at the input event being handled (GetKeyState); false for other keys.
    static bool KeyHeld(unsigned virtualKey);

    // Runs `message` later on the user interface thread, when the window still exists then
    // (PostMessage to oneself). Nothing is posted while there is no window.
    void Post(std::function<void()> message);

    // The set-font message (WM_SETFONT): OnSetFont, and the native window takes the font.
    void SetFont(const LogFont& font, bool redraw);

    // Scroll bar state, clamped as Windows clamps it: the page to 0 … max - min + 1 and the
    // position to min … max - max(page - 1, 0).
    void SetScrollInfo(int bar, const ScrollInfo& info, unsigned mask);
    ScrollInfo GetScrollInfo(int bar) const;

    // Sends a notification (WM_NOTIFY) with this window's control id to the owner, or the parent
    // when there is no owner, provided that window exists; returns its answer, 0 when not sent.
    intptr_t SendNotifyToParent(NotifyHeader& header);

    // Message handlers.
    virtual intptr_t OnNotify(int controlId, NotifyHeader& header);
    virtual void OnPaint(DeviceContext& dc);
    virtual void OnSize(int width, int height);
    virtual void OnLButtonDown(unsigned keyFlags, Point point);
    virtual void OnLButtonUp(unsigned keyFlags, Point point);
    virtual void OnLButtonDblClk(unsigned keyFlags, Point point);
    virtual void OnMouseMove(unsigned keyFlags, Point point);
    virtual bool OnMouseWheel(unsigned keyFlags, int delta, Point point);  // delta in 120 units
    virtual void OnKeyDown(unsigned virtualKey);
    virtual void OnChar(unsigned character);
    // Where text typed now would appear, for an input method's candidate list to sit beside;
    // false when the window has no such place.
    virtual bool OnGetCaretRect(Rect& rect) const;
    // The text an input method is composing, in UTF-8, shown where it would be typed; empty
    // when the composition ended (committed or cancelled).
    virtual void OnComposition(const std::string& text);
    virtual void OnTimer(uintptr_t timerId);
    virtual void OnHScroll(int code, int trackPos);
    virtual void OnVScroll(int code, int trackPos);
    virtual bool OnSetCursor();
    virtual void OnCaptureChanged(Window* newCapture);
    virtual unsigned OnGetDlgCode();
    virtual void OnSetFont(const LogFont& font, bool redraw);
    virtual const LogFont* OnGetFont() const;  // null: the system font
    virtual void OnSysColorChange();
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // A command (WM_COMMAND) from a control: its id, notification code and window.
    virtual void OnCommand(int id, int code, Window* control);
    // The object has just been given its native window, made for it or taken over
    // (WM_CREATE, or the subclassing of an existing window).
    virtual void OnAttached();

private:
    struct Native;
    std::unique_ptr<Native> native_;
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    int controlId_ = 0;
    ScrollInfo scroll_[2];
};
