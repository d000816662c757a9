// TipWindow over a frameless tool-tip widget that is transparent for input, or passes input on
// where the desktop does not let it through.
#include "platform/tip_window.h"

#include "platform/device_context.h"
#include "platform/system_metrics.h"

#include <QApplication>
#include <QCursor>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

class TipWidget : public QWidget {
public:
    TipWidget(TipWindow& tip, QWidget* over)
        : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                  Qt::WindowTransparentForInput),
          tip_(&tip), over_(over)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
        over->installEventFilter(this);
    }
    ~TipWidget() override
    {
        if (over_)
            over_->removeEventFilter(this);
    }
    void Forget() { tip_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor background = QColor::fromRgb(ColorRed(SysColor(COLOR_INFOBK)),
            ColorGreen(SysColor(COLOR_INFOBK)), ColorBlue(SysColor(COLOR_INFOBK)));
        painter.fillRect(rect(), background);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!tip_)
            return;
        // The client area lies inside the border.
        painter.translate(1, 1);
        painter.setClipRect(QRect(0, 0, width() - 2, height() - 2));
        DeviceContext dc(painter);
        tip_->OnPaint(dc);
    }
    // A desktop that routes the pointer to the tip all the same gets every mouse event handed
    // on to the window beneath, in its coordinates; a button hides the tip first, so the
    // button's further moves and its release go to that window directly.
    void mousePressEvent(QMouseEvent* event) override { PassOn(*event, true); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { PassOn(*event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override { PassOn(*event, false); }
    void mouseMoveEvent(QMouseEvent* event) override { PassOn(*event, false); }
    void wheelEvent(QWheelEvent* event) override
    {
        hide();
        if (!over_)
            return;
        QWheelEvent passed(over_->mapFromGlobal(event->globalPosition()), event->globalPosition(),
            event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
            event->phase(), event->inverted());
        QCoreApplication::sendEvent(over_, &passed);
    }
    void PassOn(QMouseEvent& event, bool hideFirst)
    {
        if (hideFirst)
            hide();
        if (!over_)
            return;
        QMouseEvent passed(event.type(), over_->mapFromGlobal(event.globalPosition()),
            event.globalPosition(), event.button(), event.buttons(), event.modifiers());
        QCoreApplication::sendEvent(over_, &passed);
    }
    // While the tip shows, every key and every button press anywhere in the program hides it:
    // keys that make no key message of their own (punctuation), text an input method types,
    // and the right and middle buttons, which the window beneath does not handle.
    void showEvent(QShowEvent*) override { QCoreApplication::instance()->installEventFilter(this); }
    void hideEvent(QHideEvent*) override { QCoreApplication::instance()->removeEventFilter(this); }
    static bool EndsTip(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::InputMethod: {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            return !input->commitString().isEmpty() || !input->preeditString().isEmpty();
        }
        default:
            return false;
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isVisible() && EndsTip(event))
            hide();
        // The pointer went elsewhere than the window the tip explains. A tip appearing under
        // the pointer makes the desktop report a leave too, with the pointer still over the
        // window: that one does not count.
        if (watched != over_)
            return false;
        if (event->type() == QEvent::Hide ||
            (event->type() == QEvent::Leave &&
                !over_->rect().contains(over_->mapFromGlobal(QCursor::pos()))))
            hide();
        return false;
    }

private:
    TipWindow* tip_;
    QPointer<QWidget> over_;
};

TipWidget* TipOf(const TipWindow& tip) { return static_cast<TipWidget*>(tip.Widget()); }

}  // namespace

TipWindow::~TipWindow() { DestroyWindow(); }

bool TipWindow::Create(Window& over)
{
    QWidget* client = over.ClientWidget();
    if (!client)
        return false;
    DestroyWindow();
    over_ = &over;
    AttachWidget(new TipWidget(*this, client));
    return true;
}

void TipWindow::DestroyWindow()
{
    TipWidget* widget = TipOf(*this);
    if (!widget)
        return;
    widget->Forget();
    DetachWidgetLater();
}

void TipWindow::ShowAt(const Rect& screenRect)
{
    TipWidget* widget = TipOf(*this);
    if (!widget)
        return;
    widget->setGeometry(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height());
    // A tool-tip window stays above the others by its kind.
    widget->show();
    widget->update();
}

void TipWindow::Hide()
{
    if (TipWidget* widget = TipOf(*this))
        widget->hide();
}

bool TipWindow::ProgramHasFocus() { return QApplication::focusWidget() != nullptr; }

bool TipWindow::IsVisible() const
{
    TipWidget* widget = TipOf(*this);
    return widget && widget->isVisible();
}
