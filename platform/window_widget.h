// WindowWidget: the Qt widget that backs a Window on screen — a scroll area with the standard
// scroll bars whose viewport is the window's client area. It turns Qt's events into the Window's
// message handlers (paint, size, mouse, wheel, keys, scroll requests, focus, colour and font
// changes) and shows the scroll bar state the window keeps. The window alone decides where it
// scrolls: a scroll bar moved by the user only sends a request, and the thumb stays where the
// window's state puts it.
#pragma once

#include "platform/log_font.h"
#include "platform/window.h"

#include <QAbstractScrollArea>

// The virtual key (VK_ value) of a Qt key code, 0 for keys the program never asks about.
unsigned VirtualKeyOf(int qtKey);

class WindowWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Attaches itself to the window; the window exists from here on.
    explicit WindowWidget(Window& window, QWidget* parent = nullptr);
    ~WindowWidget() override;

    // The window the messages go to; null once the window object is gone.
    Window* Target() const { return window_; }
    // Another object takes over the window's messages (subclassing).
    void Retarget(Window& window) { window_ = &window; }
    // The window object is gone: the widget stays an inert empty area until Qt deletes it.
    void Forget();

    // Shows the window's state of one bar (SB_HORZ, SB_VERT) on the Qt scroll bar.
    void ShowScrollState(int bar, const ScrollInfo& info);
    // Takes the window's font as the widget font without feeding it back as a set-font message.
    void TakeFont(const LogFont& font);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // The window scrolls its own picture in its scroll handlers.
    void scrollContentsBy(int, int) override { }

private:
    // A left button message (down, up, double-click) with the key flags and client point.
    void LeftButton(QMouseEvent* event, void (Window::*message)(unsigned, Point));
    void ScrollRequested(int bar, int action);
    void ThumbReleased(int bar);
    // Text committed by an input method, typed as characters.
    void TypeCommitted(const QString& text);
    // False when the dialog manager takes this key instead of the window.
    bool WindowTakesKey(int key);

    Window* window_;
    QSize reportedSize_{-1, -1};
    int lastTrack_[2] = {0, 0};
    bool takingFont_ = false;
    // An input method's committed text is being typed (see inputMethodEvent).
    bool typingCommit_ = false;
};
