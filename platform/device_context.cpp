// DeviceContext over a QPainter or over bare font metrics.
#include "platform/device_context.h"

#include "platform/device_text.h"
#include "platform/system_metrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QWidget>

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
    // LogBrush's own default colour is 0, so the white of a new context is set here.
    LogBrush brush{BS_SOLID, Rgb(255, 255, 255)};
    LogFont font;
};

// Only the red, green and blue channels are taken; the QColor is fully opaque.
QColor QColorOf(COLORREF colour)
{
    return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

// Rounds to nearest. For example, 100 HIMETRIC units at 96 dpi give 100 × 96 / 2540 = 3.78, which
// becomes 4 device pixels.
int Scaled(int length, double scale) { return int(std::lround(length * scale)); }

// Rect's right and bottom are exclusive, so Rect{0, 0, 10, 5} becomes a 10 × 5 QRect covering
// columns 0 to 9.
QRect QRectOf(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// What a painter may paint on, in its logical pixels: Qt counts a widget in logical pixels and an
// image in its own, whatever their device pixel ratio.
QRect SurfaceOf(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    switch (device->devType()) {
    case QInternal::Widget:
        return static_cast<QWidget*>(device)->rect();
    case QInternal::Image:
        // A 200 × 100 pixel image at ratio 2 gives a 100 × 50 logical surface.
        return QRect(QPoint(), static_cast<QImage*>(device)->deviceIndependentSize().toSize());
    default:
        // Other devices, such as a printer, fall back to the painter's window rectangle.
        return painter.window();
    }
}

}  // namespace

// Everything a context holds. DeviceContext reaches it only through backend_.
struct DeviceContext::Backend {
    // A memory context's own image and painter; the painter goes first.
    std::unique_ptr<QImage> ownImage;
    std::unique_ptr<QPainter> ownPainter;
    Point windowOrigin;  // of a memory context: the logical point of its image's first pixel
    QPainter* painter = nullptr;  // null for the measuring-only form
    QRect surface;                // logical pixels that exist to be drawn on
    Point current;                // MoveTo / LineTo position
    LogFont logFont;
    QFont font;
    DrawingState drawing;  // its font is kept in logFont while it is current
    std::vector<DrawingState> saved;

    // Null for the measuring-only form, so the dpi then comes from the font's metrics.
    const QPaintDevice* Device() const { return painter ? painter->device() : nullptr; }

    // Device pixels per logical unit; MM_HIMETRIC counts y upward, the device downward.
    double ScaleX() const { return drawing.mapMode == MM_HIMETRIC ? DpiX() / 2540.0 : 1.0; }
    // At 96 dpi, ScaleY is -96/2540, so logical y = -2540 (one inch down) maps to device y = 96.
    double ScaleY() const { return drawing.mapMode == MM_HIMETRIC ? -DpiY() / 2540.0 : 1.0; }
    double DpiX() const
    {
        return Device() ? Device()->logicalDpiX() : QFontMetricsF(font).fontDpi();
    }
    double DpiY() const
    {
        return Device() ? Device()->logicalDpiY() : QFontMetricsF(font).fontDpi();
    }

    // Scaling only, with no origin. A memory context's window origin is applied by its painter's
    // translation instead.
    Point ToDevice(Point p) const { return {Scaled(p.x, ScaleX()), Scaled(p.y, ScaleY())}; }

    // The device pixels a logical rectangle covers, whichever way the axes point.
    QRect DeviceRect(const Rect& r) const
    {
        // In MM_HIMETRIC a logical top of 0 and bottom of -2540 map to device y 0 and 96. min and
        // abs then give a QRect at y 0 that is 96 pixels high.
        const Point a = ToDevice({r.left, r.top});
        const Point b = ToDevice({r.right, r.bottom});
        return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
            QSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    }

    // A horizontal or vertical run of device pixels, or a plain line otherwise.
    void DeviceLine(Point from, Point to, int thickness, const QColor& colour) const
    {
        // The run includes `from` and excludes `to` in either direction. A leftward line from x 10
        // to x 3 fills columns 4 to 10. A thickness of 3 at y 10 covers rows 9 to 11.
        if (from.y == to.y) {
            const int left = from.x <= to.x ? from.x : to.x + 1;
            const int right = from.x <= to.x ? to.x : from.x + 1;
            painter->fillRect(
                QRect(left, from.y - (thickness - 1) / 2, right - left, thickness), colour);
        } else if (from.x == to.x) {
            const int top = from.y <= to.y ? from.y : to.y + 1;
            const int bottom = from.y <= to.y ? to.y : from.y + 1;
            painter->fillRect(
                QRect(from.x - (thickness - 1) / 2, top, thickness, bottom - top), colour);
        } else {
            // save and restore keep the caller's pen. FlatCap keeps the stroke from reaching past
            // its end points.
            painter->save();
            QPen pen(colour);
            pen.setWidth(thickness);
            pen.setCapStyle(Qt::FlatCap);
            painter->setPen(pen);
            painter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
            painter->restore();
        }
    }

    // While painting, metrics come from the painter's device, so a printer measures at its own
    // dpi; otherwise the default screen metrics apply.
    QFontMetrics Metrics() const
    {
        if (painter && painter->device())
            return QFontMetrics(font, painter->device());
        return QFontMetrics(font);
    }
};

// Both other ways of making a context start here, with the desktop's message font.
DeviceContext::DeviceContext() : backend_(std::make_unique<Backend>())
{
    backend_->logFont = MessageFont();
    backend_->font = MakeQFont(backend_->logFont);
}

DeviceContext::DeviceContext(QPainter& painter) : DeviceContext()
{
    backend_->painter = &painter;
    backend_->surface = SurfaceOf(painter);
    // The painter must carry the selected font; SelectFont keeps it in step afterwards.
    painter.setFont(backend_->font);
    // Lines and fills land on whole pixels, as GDI draws them.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

std::unique_ptr<DeviceContext> DeviceContext::CreateCompatible(
    const DeviceContext& like, const Rect& area)
{
    const QPaintDevice* device = like.backend_->Device();
    // A measuring context has no device to be compatible with, and an empty area has no image to
    // hold.
    if (!device || area.IsEmpty())
        return nullptr;
    const double ratio = device->devicePixelRatioF();
    // Rounds up: an area 101 wide at ratio 1.5 needs 151.5 pixels, so 152.
    auto image = std::make_unique<QImage>(int(std::ceil(area.Width() * ratio)),
        int(std::ceil(area.Height() * ratio)), QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    image->setDevicePixelRatio(ratio);
    image->fill(Qt::black);  // a new bitmap is black, as the desktop makes them
    auto painter = std::make_unique<QPainter>(image.get());
    // The translation makes drawing at area's logical coordinates land at the image's origin. With
    // area.left = 50, logical x 50 draws into image column 0.
    painter->translate(-area.left, -area.top);
    painter->setClipRect(QRectOf(area));
    auto dc = std::unique_ptr<DeviceContext>(new DeviceContext(*painter));
    // SurfaceOf would report the image's rectangle from (0, 0), but this context's coordinates
    // start at area's corner.
    dc->backend_->surface = QRectOf(area);
    dc->backend_->windowOrigin = Point{area.left, area.top};
    dc->backend_->ownImage = std::move(image);
    // The image and painter move in after construction. The member order then destroys the painter
    // before its image.
    dc->backend_->ownPainter = std::move(painter);
    return dc;
}

DeviceContext::~DeviceContext() = default;

std::unique_ptr<DeviceContext> DeviceContext::ForMeasuring()
{
    // Font metrics need a QGuiApplication; a plain QCoreApplication, or none at all, gives a null
    // context.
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
    // The measuring form has no painter, so only the QFont changes.
    if (backend_->painter)
        backend_->painter->setFont(backend_->font);
    return previous;
}

const LogFont& DeviceContext::SelectedFont() const { return backend_->logFont; }

Size DeviceContext::GetTextExtent(std::string_view utf8) const
{
    QFontMetrics metrics = backend_->Metrics();
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // The width is the advance, not the ink bounds. The height is the font's line height whatever
    // the text holds.
    return Size{metrics.horizontalAdvance(text), metrics.height()};
}

TextMetrics DeviceContext::GetTextMetrics() const
{
    QFontMetrics metrics = backend_->Metrics();
    TextMetrics result;
    result.ascent = metrics.ascent();
    result.descent = metrics.descent();
    result.height = metrics.height();
    // With a pixel-sized font of 13 and a height of 16, internalLeading is 3. A point-sized font
    // uses the height as its em, so its internal leading is 0.
    int em = backend_->font.pixelSize() > 0 ? backend_->font.pixelSize() : result.height;
    result.internalLeading = std::max(0, result.height - em);
    result.externalLeading = std::max(0, metrics.leading());
    result.aveCharWidth = metrics.averageCharWidth();
    result.maxCharWidth = metrics.maxWidth();
    // A LogFont weight of 0 is reported as FW_NORMAL.
    result.weight = backend_->logFont.weight == 0 ? FW_NORMAL : backend_->logFont.weight;
    return result;
}

int DeviceContext::SetMapMode(int mode) { return std::exchange(backend_->drawing.mapMode, mode); }

int DeviceContext::GetMapMode() const { return backend_->drawing.mapMode; }

// Scaling only, by the current mapping mode; no origin is applied.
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
    // drawing.font is not kept current while selected, so the live font is copied into the saved
    // state.
    state.font = backend_->logFont;
    backend_->saved.push_back(state);
    // The first SaveDC returns 1, the next 2, and so on.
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
    // Restoring level 2 of 3 also drops level 3, leaving one saved state.
    saved.resize(size_t(level - 1));
    // SelectFont, not an assignment, so the painter's font follows; it does nothing if the font is
    // unchanged.
    SelectFont(backend_->drawing.font);
    return true;
}

Rect DeviceContext::GetClipBox() const
{
    QPainter* painter = backend_->painter;
    if (!painter)
        return Rect{};
    QRect box = backend_->surface;
    if (painter->hasClipping())
        box &= painter->clipBoundingRect().toAlignedRect();
    if (box.isEmpty())
        return Rect{};
    // QRect's right() and bottom() are inclusive: QRect(0, 0, 10, 5) has right() 9, which becomes
    // Rect right 10.
    return Rect{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
}

void DeviceContext::FillRect(const Rect& rect, COLORREF colour)
{
    // The rectangle is mapped by the current mode. Zero area, or no painter, draws nothing.
    const QRect box = backend_->DeviceRect(rect);
    if (backend_->painter && !box.isEmpty())
        backend_->painter->fillRect(box, QColorOf(colour));
}

void DeviceContext::MoveTo(int x, int y) { backend_->current = Point{x, y}; }

void DeviceContext::LineTo(int x, int y)
{
    const Backend& b = *backend_;
    const Point from = b.ToDevice(b.current);
    const Point to = b.ToDevice(Point{x, y});
    // The position moves before the early return, so a null pen or a measuring context still
    // advances it.
    backend_->current = Point{x, y};
    const LogPen& pen = b.drawing.pen;
    if (!b.painter || pen.style == PS_NULL || from == to)
        return;
    // Width 0 becomes one device pixel. In MM_HIMETRIC at 96 dpi, width 26 scales to 0.98 and
    // rounds to 1.
    b.DeviceLine(from, to, std::max(1, Scaled(pen.width, b.ScaleX())), QColorOf(pen.colour));
}

void DeviceContext::DrawEdge(const Rect& rect, unsigned edge, unsigned sides)
{
    Rect border = rect;
    // Draws one ring and shrinks the rectangle a pixel on every side, flagged or not, so an inner
    // ring lands inside the outer one. Bottom and right are filled after top and left, so their
    // colour takes the corners.
    const auto drawBorder = [&](COLORREF topLeft, COLORREF bottomRight) {
        if (sides & BF_TOP)
            FillRect(Rect{border.left, border.top, border.right, border.top + 1}, topLeft);
        if (sides & BF_LEFT)
            FillRect(Rect{border.left, border.top, border.left + 1, border.bottom}, topLeft);
        if (sides & BF_BOTTOM)
            FillRect(
                Rect{border.left, border.bottom - 1, border.right, border.bottom}, bottomRight);
        if (sides & BF_RIGHT)
            FillRect(Rect{border.right - 1, border.top, border.right, border.bottom}, bottomRight);
        border = Rect{border.left + 1, border.top + 1, border.right - 1, border.bottom - 1};
    };
    // If both raised and sunken flags of one ring are set, raised wins.
    if (edge & BDR_RAISEDOUTER)
        drawBorder(SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
        drawBorder(SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
    if (edge & BDR_RAISEDINNER)
        drawBorder(SysColor(COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW));
    else if (edge & BDR_SUNKENINNER)
        drawBorder(SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT));
}

void DeviceContext::DrawImage(const QImage& image, Point topLeft)
{
    if (!backend_->painter)
        return;
    // Only the corner is mapped; Qt draws the image at its device-independent size.
    const Point at = backend_->ToDevice(topLeft);
    backend_->painter->drawImage(QPoint(at.x, at.y), image);
}

bool DeviceContext::BitBlt(const Rect& destination, const DeviceContext& source, Point sourceOrigin)
{
    // Only a memory context owns an image; a source over a widget or printer gives false.
    const QImage* image = source.backend_->ownImage.get();
    QPainter* painter = backend_->painter;
    if (!image || !painter)
        return false;
    // An empty destination succeeds without drawing.
    if (destination.IsEmpty())
        return true;
    const double ratio = image->devicePixelRatio();
    const Point origin = source.backend_->windowOrigin;
    // The source rectangle is in image pixels: the logical offset from the window origin times the
    // ratio. With origin x 50, ratio 2 and sourceOrigin.x 60, it starts at pixel 20; a destination
    // 30 wide takes 60 pixels.
    const QRectF pixels((sourceOrigin.x - origin.x) * ratio, (sourceOrigin.y - origin.y) * ratio,
        destination.Width() * ratio, destination.Height() * ratio);
    painter->save();
    // Source composition replaces the destination pixels instead of blending, as SRCCOPY does;
    // restore brings the old mode back.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QRectF(QRectOf(destination)), *image, pixels);
    painter->restore();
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
    // The brush fills the whole box and the outline is drawn over it.
    if (state.brush.style != BS_NULL)
        painter->fillRect(box, QColorOf(state.brush.colour));
    // In MM_TEXT the outline is four filled bars inside the box, at least one pixel thick. In a 10
    // × 10 box with width 2, the top bar covers rows 0–1 and the bottom bar rows 8–9.
    if (state.pen.style != PS_NULL && state.mapMode == MM_TEXT) {
        // On screen the outline covers whole logical pixels at any device pixel ratio.
        const int width = std::max(1, state.pen.width);
        const QColor colour = QColorOf(state.pen.colour);
        painter->fillRect(QRect(box.left(), box.top(), box.width(), width), colour);
        painter->fillRect(QRect(box.left(), box.bottom() + 1 - width, box.width(), width), colour);
        painter->fillRect(QRect(box.left(), box.top(), width, box.height()), colour);
        painter->fillRect(QRect(box.right() + 1 - width, box.top(), width, box.height()), colour);
    } else if (state.pen.style != PS_NULL) {
        QPen pen(QColorOf(state.pen.colour));
        pen.setWidth(std::max(1, Scaled(state.pen.width, backend_->ScaleX())));
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        // No brush here, because the interior was already filled.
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
    // The font is converted to device pixels. A height of 423 in MM_HIMETRIC at 96 dpi gives 423 ×
    // 96 / 2540 = 15.99, so 16 pixels; abs undoes the upward y.
    deviceFont.height = Scaled(deviceFont.height, std::abs(b.ScaleY()));
    deviceFont.width = Scaled(deviceFont.width, b.ScaleX());
    DeviceTextStyle style;
    style.font = RealiseFont(deviceFont, b.Device());
    style.text = QColorOf(b.drawing.textColour);
    // In TRANSPARENT mode no background is set, so only the glyphs are painted.
    if (b.drawing.bkMode == OPAQUE)
        style.background = QColorOf(b.drawing.bkColour);

    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const DeviceTextExtent extent =
        DrawDeviceText(b.painter, b.Device(), style, b.DeviceRect(rect), text, format);
    if (format & DT_CALCRECT) {
        rect.right = rect.left + int(std::lround(extent.width / b.ScaleX()));
        // The extent is converted back to logical units. In MM_HIMETRIC ScaleY is negative, so 16
        // pixels at 96 dpi become -423 and the bottom lies below the top numerically.
        rect.bottom = rect.top + int(std::lround(extent.height / b.ScaleY()));
    }
    // extent.top is included, so a centred or bottom-aligned single line reports the distance from
    // the rectangle's top to the bottom of the text.
    return int(std::lround((extent.top + extent.height) / std::abs(b.ScaleY())));
}
