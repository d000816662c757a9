// TipWindow over a frameless tool-tip widget that is transparent for input.
#include "platform/tip_window.h"

#include "platform/device_context.h"
#include "platform/system_metrics.h"

#include <QEvent>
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
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The pointer went elsewhere than the window the tip explains.
        if (watched == over_ && (event->type() == QEvent::Leave || event->type() == QEvent::Hide))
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
    DetachWidget();
    widget->hide();
    widget->deleteLater();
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

bool TipWindow::IsVisible() const
{
    TipWidget* widget = TipOf(*this);
    return widget && widget->isVisible();
}
