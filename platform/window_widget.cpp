// WindowWidget: Qt events in, Window messages out.
#include "platform/window_widget.h"

#include "platform/accessible_table.h"
#include "platform/device_context.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Beyond this many separate rectangles in an update region, painting their bounding box at once
// is cheaper than painting each.
constexpr int MAX_SEPARATE_PAINT_RECTS = 8;

unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

Point ClientPoint(const QMouseEvent& event)
{
    QPoint point = event.position().toPoint();
    return Point{point.x(), point.y()};
}

}  // namespace

unsigned VirtualKeyOf(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return unsigned(key);  // Qt numbers letters and digits by their ASCII codes too
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + unsigned(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

namespace {

// The scroll request a scroll bar action stands for; -1 for actions that request nothing.
int ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return -1;
    }
}

}  // namespace

WindowWidget::WindowWidget(Window& window, QWidget* parent)
    : QAbstractScrollArea(parent), window_(&window)
{
    InstallAccessibleTables();
    setFrameShape(QFrame::NoFrame);
    // A click focuses the window only when its handler takes the focus, as on the desktop.
    setFocusPolicy(Qt::TabFocus);
    // Mouse moves arrive without a button held too; the window paints every pixel itself.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys go through the input method first, so that Chinese can be typed straight onto a
    // window that takes characters (a grid cell) rather than only into an editor already open.
    setAttribute(Qt::WA_InputMethodEnabled);
    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* scrollBar = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
        connect(scrollBar, &QAbstractSlider::actionTriggered, this,
            [this, bar](int action) { ScrollRequested(bar, action); });
        connect(scrollBar, &QAbstractSlider::sliderPressed, this, [this, bar] {
            if (window_)
                lastTrack_[bar] = window_->GetScrollInfo(bar).pos;
        });
        connect(
            scrollBar, &QAbstractSlider::sliderReleased, this, [this, bar] { ThumbReleased(bar); });
    }
    window.AttachWidget(this);
}

WindowWidget::~WindowWidget()
{
    if (window_ && window_->Widget() == this) {
        window_->ReleaseCapture();
        window_->DetachWidget();
    }
}

void WindowWidget::Forget()
{
    window_ = nullptr;
    hide();
}

void WindowWidget::ShowScrollState(int bar, const ScrollInfo& info)
{
    QScrollBar* scrollBar = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    // Qt's range ends where the last page starts; Windows' ends at the last position shown.
    const int page = int(std::min<unsigned>(info.page, unsigned(INT32_MAX)));
    scrollBar->setRange(info.min, std::max(info.min, info.max - std::max(page - 1, 0)));
    scrollBar->setPageStep(std::max(page, 1));
    scrollBar->setValue(info.pos);
}

void WindowWidget::TakeFont(const LogFont& font)
{
    takingFont_ = true;
    setFont(MakeQFont(font));
    takingFont_ = false;
}

void WindowWidget::ScrollRequested(int bar, int action)
{
    const int code = ScrollCodeOf(action);
    if (!window_ || code < 0)
        return;
    QScrollBar* scrollBar = bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    const int track = scrollBar->sliderPosition();
    // Qt has moved the slider already. Put it back: only the window's handler moves it.
    scrollBar->setSliderPosition(window_->GetScrollInfo(bar).pos);
    if (code == SB_THUMBTRACK)
        lastTrack_[bar] = track;
    if (bar == SB_VERT)
        window_->OnVScroll(code, track);
    else
        window_->OnHScroll(code, track);
    scrollBar->setSliderPosition(window_->GetScrollInfo(bar).pos);
}

void WindowWidget::ThumbReleased(int bar)
{
    if (!window_)
        return;
    if (bar == SB_VERT) {
        window_->OnVScroll(SB_THUMBPOSITION, lastTrack_[bar]);
        window_->OnVScroll(SB_ENDSCROLL, 0);
    } else {
        window_->OnHScroll(SB_THUMBPOSITION, lastTrack_[bar]);
        window_->OnHScroll(SB_ENDSCROLL, 0);
    }
}

bool WindowWidget::event(QEvent* event)
{
    // The desktop's colours changed: the system colour change message. Qt tells a widget
    // without a palette of its own through a palette change as the application palette spreads.
    const bool desktopColours = event->type() == QEvent::ApplicationPaletteChange ||
        (event->type() == QEvent::PaletteChange && !testAttribute(Qt::WA_SetPalette));
    if (desktopColours && window_)
        window_->OnSysColorChange();
    return QAbstractScrollArea::event(event);
}

void WindowWidget::paintEvent(QPaintEvent* event)
{
    if (!window_)
        return;
    QPainter painter(viewport());
    const auto paintPart = [&](const QRect& part) {
        painter.save();
        painter.setClipRect(part);
        DeviceContext dc(painter);
        window_->OnPaint(dc);
        painter.restore();
    };
    // Two cells far apart (an old and a new focus cell) are painted on their own, not together
    // with everything between them.
    const QRegion& region = event->region();
    if (region.rectCount() <= MAX_SEPARATE_PAINT_RECTS) {
        for (const QRect& part : region)
            paintPart(part);
    } else {
        paintPart(region.boundingRect());
    }
}

void WindowWidget::resizeEvent(QResizeEvent*)
{
    // Qt reports the scroll area's and the viewport's size alike; the window's size is its
    // client area's, told once per change.
    const QSize size = viewport()->size();
    if (!window_ || size == reportedSize_)
        return;
    reportedSize_ = size;
    window_->OnSize(size.width(), size.height());
}

void WindowWidget::LeftButton(QMouseEvent* event, void (Window::*message)(unsigned, Point))
{
    if (!window_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    (window_->*message)(MouseKeyFlags(event->buttons(), event->modifiers()), ClientPoint(*event));
}

void WindowWidget::mousePressEvent(QMouseEvent* event)
{
    LeftButton(event, &Window::OnLButtonDown);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    LeftButton(event, &Window::OnLButtonUp);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    LeftButton(event, &Window::OnLButtonDblClk);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!window_)
        return;
    // The set-cursor message comes first; unanswered, the pointer is the class's arrow. The
    // desktop sends none while the window holds the capture, so a border being dragged keeps
    // the sizing pointer it started with.
    if (!window_->HasCapture() && !window_->OnSetCursor())
        viewport()->setCursor(Qt::ArrowCursor);
    window_->OnMouseMove(MouseKeyFlags(event->buttons(), event->modifiers()), ClientPoint(*event));
}

void WindowWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (!window_ || delta == 0) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    const bool taken = window_->OnMouseWheel(
        MouseKeyFlags(event->buttons(), event->modifiers()), delta, Point{global.x(), global.y()});
    event->setAccepted(taken);
}

bool WindowWidget::WindowTakesKey(int key)
{
    // Only a dialog has a dialog manager taking keys away from its controls.
    if (!window()->inherits("QDialog"))
        return true;
    const unsigned wanted = window_->OnGetDlgCode();
    if (wanted & DLGC_WANTALLKEYS)
        return true;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return wanted & DLGC_WANTARROWS;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return wanted & DLGC_WANTTAB;
    default:
        return true;
    }
}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    // Keys with Alt are system keys on the desktop (menus, mnemonics), not the window's.
    if (!window_ || (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    if (!WindowTakesKey(event->key())) {
        // Qt moves the focus on Tab only without Ctrl; the dialog manager moves it on every Tab
        // the window does not ask for, so Ctrl+Tab leaves a window that keeps plain Tab (a grid
        // moving between its cells) and nothing traps the keyboard.
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (tab) {
            const bool backwards =
                event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
            QAbstractScrollArea::focusNextPrevChild(!backwards);
        }
        event->setAccepted(tab);
        return;
    }
    const unsigned virtualKey = VirtualKeyOf(event->key());
    if (virtualKey)
        window_->OnKeyDown(virtualKey);
    // Then the character message, when the key makes one (Delete makes none on the desktop).
    if (virtualKey == VK_TAB) {
        window_->OnChar(u'\t');
    } else if (virtualKey != VK_DELETE) {
        for (char32_t character : event->text().toUcs4())
            window_->OnChar(unsigned(character));
    }
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event)
{
    // The composition is the window's to show (a grid shows it on the focus cell). The committed
    // text is typed at once, so that the editor it opens has the focus before the next key
    // comes. Typing may move the focus, and an input method that still holds the composition
    // commits it again on that focus change: a commit that arrives while one is being typed is
    // that same text, and is dropped.
    event->accept();
    if (typingCommit_)
        return;
    if (window_)
        window_->OnComposition(event->preeditString().toStdString());
    if (event->commitString().isEmpty())
        return;
    typingCommit_ = true;
    TypeCommitted(event->commitString());
    typingCommit_ = false;
}

void WindowWidget::TypeCommitted(const QString& text)
{
    // The characters go to the window as the desktop sends a composed text. When one moves the
    // focus, the rest goes to the new focus as the same commit, so nothing is lost or doubled.
    for (qsizetype at = 0; at < text.size() && window_;) {
        if (QApplication::focusWidget() != this) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled)) {
                QInputMethodEvent rest;
                rest.setCommitString(text.mid(at));
                QApplication::sendEvent(focus, &rest);
            }
            return;
        }
        char32_t character = text[at++].unicode();
        if (QChar::isHighSurrogate(character) && at < text.size() && text[at].isLowSurrogate())
            character = QChar::surrogateToUcs4(char16_t(character), text[at++].unicode());
        window_->OnChar(unsigned(character));
    }
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return window_ != nullptr;
    case Qt::ImCursorRectangle: {
        Rect caret;
        if (window_ && window_->OnGetCaretRect(caret))
            return QRect(viewport()->mapTo(this, QPoint(caret.left, caret.top)),
                QSize(caret.Width(), caret.Height()));
        return QAbstractScrollArea::inputMethodQuery(query);
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

bool WindowWidget::focusNextPrevChild(bool next)
{
    // A window that takes Tab gets it as a key instead of losing the focus to the next control.
    if (window_ && (window_->OnGetDlgCode() & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void WindowWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (window_)
        window_->OnSetFocus();
}

void WindowWidget::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (window_)
        window_->OnKillFocus();
}

void WindowWidget::changeEvent(QEvent* event)
{
    // A font handed down from the parent reaches the window as the set-font message until the
    // window has a font of its own (which a grid's per-cell fonts depend on).
    if (event->type() == QEvent::FontChange && window_ && !takingFont_ &&
        !testAttribute(Qt::WA_SetFont))
        window_->OnSetFont(LogFontFromQFont(font()), true);
    QAbstractScrollArea::changeEvent(event);
}
