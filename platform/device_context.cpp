// DeviceContext over a QPainter or over bare font metrics.
#include "platform/device_context.h"

#include "platform/device_text.h"
#include "platform/system_metrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The drawing state that SaveDC keeps, the selected font included.
struct DrawingState {
    int mapMode = MM_TEXT;
    COLORREF textColour = Rgb(0, 0, 0);
    COLORREF bkColour = Rgb(255, 255, 255);
    int bkMode = OPAQUE;
    LogPen pen;
    LogBrush brush{BS_SOLID, Rgb(255, 255, 255)};
    LogFont font;
};

QColor QColorOf(COLORREF colour)
{
    return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

int Scaled(int length, double scale) { return int(std::lround(length * scale)); }

}  // namespace

struct DeviceContext::Backend {
    QPainter* painter = nullptr;  // null for the measuring-only form
    LogFont logFont;
    QFont font;
    DrawingState drawing;  // its font is kept in logFont while it is current
    std::vector<DrawingState> saved;

    const QPaintDevice* Device() const { return painter ? painter->device() : nullptr; }

    // Device pixels per logical unit; MM_HIMETRIC counts y upward, the device downward.
    double ScaleX() const { return drawing.mapMode == MM_HIMETRIC ? DpiX() / 2540.0 : 1.0; }
    double ScaleY() const { return drawing.mapMode == MM_HIMETRIC ? -DpiY() / 2540.0 : 1.0; }
    double DpiX() const
    {
        return Device() ? Device()->logicalDpiX() : QFontMetricsF(font).fontDpi();
    }
    double DpiY() const
    {
        return Device() ? Device()->logicalDpiY() : QFontMetricsF(font).fontDpi();
    }

    Point ToDevice(Point p) const { return {Scaled(p.x, ScaleX()), Scaled(p.y, ScaleY())}; }

    // The device pixels a logical rectangle covers, whichever way the axes point.
    QRect DeviceRect(const Rect& r) const
    {
        const Point a = ToDevice({r.left, r.top});
        const Point b = ToDevice({r.right, r.bottom});
        return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
            QSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    }

    QFontMetrics Metrics() const
    {
        if (painter && painter->device())
            return QFontMetrics(font, painter->device());
        return QFontMetrics(font);
    }
};

DeviceContext::DeviceContext() : backend_(std::make_unique<Backend>())
{
    backend_->logFont = MessageFont();
    backend_->font = MakeQFont(backend_->logFont);
}

DeviceContext::DeviceContext(QPainter& painter) : DeviceContext()
{
    backend_->painter = &painter;
    painter.setFont(backend_->font);
    // Lines and fills land on whole pixels, as GDI draws them.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

DeviceContext::~DeviceContext() = default;

std::unique_ptr<DeviceContext> DeviceContext::ForMeasuring()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return std::unique_ptr<DeviceContext>(new DeviceContext());
}

LogFont DeviceContext::SelectFont(const LogFont& font)
{
    LogFont previous = backend_->logFont;
    if (font == previous)
        return previous;  // measuring loops reselect the same font for every cell
    backend_->logFont = font;
    backend_->font = MakeQFont(font);
    if (backend_->painter)
        backend_->painter->setFont(backend_->font);
    return previous;
}

const LogFont& DeviceContext::SelectedFont() const { return backend_->logFont; }

Size DeviceContext::GetTextExtent(std::string_view utf8) const
{
    QFontMetrics metrics = backend_->Metrics();
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return Size{metrics.horizontalAdvance(text), metrics.height()};
}

TextMetrics DeviceContext::GetTextMetrics() const
{
    QFontMetrics metrics = backend_->Metrics();
    TextMetrics result;
    result.ascent = metrics.ascent();
    result.descent = metrics.descent();
    result.height = metrics.height();
    int em = backend_->font.pixelSize() > 0 ? backend_->font.pixelSize() : result.height;
    result.internalLeading = std::max(0, result.height - em);
    result.externalLeading = std::max(0, metrics.leading());
    result.aveCharWidth = metrics.averageCharWidth();
    result.maxCharWidth = metrics.maxWidth();
    result.weight = backend_->logFont.weight == 0 ? FW_NORMAL : backend_->logFont.weight;
    return result;
}

int DeviceContext::SetMapMode(int mode) { return std::exchange(backend_->drawing.mapMode, mode); }

int DeviceContext::GetMapMode() const { return backend_->drawing.mapMode; }

Point DeviceContext::LPtoDP(Point logical) const { return backend_->ToDevice(logical); }

COLORREF DeviceContext::SetTextColor(COLORREF colour)
{
    return std::exchange(backend_->drawing.textColour, colour);
}

COLORREF DeviceContext::SetBkColor(COLORREF colour)
{
    return std::exchange(backend_->drawing.bkColour, colour);
}

int DeviceContext::SetBkMode(int mode) { return std::exchange(backend_->drawing.bkMode, mode); }

LogPen DeviceContext::SelectPen(const LogPen& pen)
{
    return std::exchange(backend_->drawing.pen, pen);
}

LogBrush DeviceContext::SelectBrush(const LogBrush& brush)
{
    return std::exchange(backend_->drawing.brush, brush);
}

int DeviceContext::SaveDC()
{
    DrawingState state = backend_->drawing;
    state.font = backend_->logFont;
    backend_->saved.push_back(state);
    return int(backend_->saved.size());
}

bool DeviceContext::RestoreDC(int level)
{
    std::vector<DrawingState>& saved = backend_->saved;
    if (level < 0)
        level += int(saved.size()) + 1;
    if (level < 1 || level > int(saved.size()))
        return false;
    backend_->drawing = saved[size_t(level - 1)];
    saved.resize(size_t(level - 1));
    SelectFont(backend_->drawing.font);
    return true;
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    QPainter* painter = backend_->painter;
    const QRect box = backend_->DeviceRect({left, top, right, bottom});
    if (!painter || box.isEmpty())
        return;
    const DrawingState& state = backend_->drawing;
    painter->save();
    if (state.brush.style != BS_NULL)
        painter->fillRect(box, QColorOf(state.brush.colour));
    if (state.pen.style != PS_NULL) {
        QPen pen(QColorOf(state.pen.colour));
        pen.setWidth(std::max(1, Scaled(state.pen.width, backend_->ScaleX())));
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Qt strokes one pixel beyond a rectangle's right and bottom edge; GDI stops short of them.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

int DeviceContext::DrawText(std::string_view utf8, Rect& rect, uint32_t format)
{
    const Backend& b = *backend_;
    LogFont deviceFont = b.logFont;
    deviceFont.height = Scaled(deviceFont.height, std::abs(b.ScaleY()));
    deviceFont.width = Scaled(deviceFont.width, b.ScaleX());
    DeviceTextStyle style;
    style.font = RealiseFont(deviceFont, b.Device());
    style.text = QColorOf(b.drawing.textColour);
    if (b.drawing.bkMode == OPAQUE)
        style.background = QColorOf(b.drawing.bkColour);

    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const DeviceTextExtent extent =
        DrawDeviceText(b.painter, b.Device(), style, b.DeviceRect(rect), text, format);
    if (format & DT_CALCRECT) {
        rect.right = rect.left + int(std::lround(extent.width / b.ScaleX()));
        rect.bottom = rect.top + int(std::lround(extent.height / b.ScaleY()));
    }
    return int(std::lround((extent.top + extent.height) / std::abs(b.ScaleY())));
}
