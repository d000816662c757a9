// TrackingLine as a child widget that inverts what its parent painted under it.
#include "platform/tracking_line.h"

#include "platform/window.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

class InvertingWidget : public QWidget {
public:
    explicit InvertingWidget(QWidget* parent) : QWidget(parent)
    {
        // The widget lets every mouse event through to the window beneath and never takes the
        // focus, so the drag that moves the line keeps its own events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // NotDestination ignores the fill colour and turns each pixel into the inverse of what the
        // parent painted there; painting it twice gives the picture back.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(rect(), Qt::black);
    }
};

}  // namespace

struct TrackingLine::Native {
    QPointer<InvertingWidget> widget;
};

TrackingLine::TrackingLine() : native_(std::make_unique<Native>()) { }

// The QPointer is null once Qt has destroyed the widget with its parent, and deleting null does
// nothing.
TrackingLine::~TrackingLine() { delete native_->widget.data(); }

void TrackingLine::Show(Window& over, const Rect& rect)
{
    QWidget* client = over.ClientWidget();
    if (!client)
        return;
    // A child widget lies in its parent's coordinates, so a line shown over another window's
    // client needs a new widget there.
    if (!native_->widget || native_->widget->parentWidget() != client) {
        delete native_->widget.data();
        native_->widget = new InvertingWidget(client);
    }
    native_->widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    native_->widget->show();
    // Raised above the sibling widgets so that no other child covers the line.
    native_->widget->raise();
}

void TrackingLine::Hide()
{
    if (native_->widget)
        native_->widget->hide();
}

bool TrackingLine::IsShown() const { return native_->widget && native_->widget->isVisible(); }

Rect TrackingLine::Where() const
{
    if (!IsShown())
        return Rect{};
    const QRect geometry = native_->widget->geometry();
    // The geometry's width and height are turned back into the exclusive right and bottom:
    // geometry (10, 0) of size 2 × 50 gives {10, 0, 12, 50}.
    return Rect{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
        geometry.top() + geometry.height()};
}
