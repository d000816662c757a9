// Window: the stand-in for the framework's window class. It links a window to its parent and
// owner, carries its control id, knows whether a native (Qt) window backs it, keeps its scroll
// bar state, delivers notifications to the parent, and declares the message handlers that the
// Qt backend calls (tests may call them directly). A handler the class does not override does
// nothing, which is the default handling of a window without behaviour of its own.
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"

#include <cstdint>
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
    QWidget* Widget() const;
    bool Exists() const { return Widget() != nullptr; }

    // Marks all or part of the client area for repainting; nothing while there is no window.
    void Invalidate();
    void InvalidateRect(const Rect& rect);
    // (0, 0, width, height) of the native window; empty while there is no window.
    Rect ClientRect() const;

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
    virtual void OnTimer(uintptr_t timerId);
    virtual void OnHScroll(int code, int trackPos);
    virtual void OnVScroll(int code, int trackPos);
    virtual bool OnSetCursor();
    virtual void OnCaptureChanged(Window* newCapture);
    virtual unsigned OnGetDlgCode();
    virtual void OnSetFont(const LogFont& font, bool redraw);
    virtual const LogFont* OnGetFont() const;  // null: the system font
    virtual void OnSysColorChange();

private:
    struct Native;
    std::unique_ptr<Native> native_;
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    int controlId_ = 0;
    ScrollInfo scroll_[2];
};
