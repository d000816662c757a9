// PaintContext over a QPainter: GDI's drawing state and the operations that use it.
#include "platform/paint_context.h"

#include "platform/system_metrics.h"

#include <QColor>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

struct Attributes {
    int mapMode = MM_TEXT;
    COLORREF textColour = Rgb(0, 0, 0);
    COLORREF bkColour = Rgb(255, 255, 255);
    int bkMode = OPAQUE;
    LogFont font;
    LogPen pen;
    LogBrush brush{BS_SOLID, Rgb(255, 255, 255)};
};

QColor QColorOf(COLORREF colour)
{
    return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

// Device pixels per logical unit along one axis.
double UnitsPerLogical(int mapMode, int dpi)
{
    return mapMode == MM_HIMETRIC ? dpi / 2540.0 : 1.0;
}

int ToDevice(int length, double scale)
{
    return int(std::lround(length * scale));
}

// One paragraph of DrawText: the text between line breaks, with the underlines its prefixes ask for.
struct Paragraph {
    QString text;
    QList<QTextLayout::FormatRange> underlines;
};

// Splits at CR LF, LF or CR unless the text is one line, and removes prefix characters unless
// they are printed as they are.
std::vector<Paragraph> Paragraphs(const QString& text, uint32_t format)
{
    const bool singleLine = format & DT_SINGLELINE;
    const bool prefixes = !(format & DT_NOPREFIX);
    std::vector<Paragraph> paragraphs(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (!singleLine && (c == u'\r' || c == u'\n')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            paragraphs.emplace_back();
            continue;
        }
        Paragraph& current = paragraphs.back();
        if (prefixes && c == u'&' && i + 1 < text.size()) {
            c = text[++i];
            if (c != u'&') {
                QTextLayout::FormatRange underline;
                underline.start = int(current.text.size());
                underline.length = 1;
                underline.format.setFontUnderline(true);
                current.underlines.append(underline);
            }
        }
        current.text += c;
    }
    return paragraphs;
}

}  // namespace

struct PaintContext::State {
    Attributes current;
    std::vector<Attributes> saved;
    int dpiX = 96;
    int dpiY = 96;

    double ScaleX() const { return UnitsPerLogical(current.mapMode, dpiX); }
    // MM_HIMETRIC counts y upward, the device downward.
    double ScaleY() const { return (current.mapMode == MM_HIMETRIC ? -1 : 1) * UnitsPerLogical(current.mapMode, dpiY); }

    Point ToDevice(Point p) const { return {::ToDevice(p.x, ScaleX()), ::ToDevice(p.y, ScaleY())}; }

    // The device pixels a logical rectangle covers, whichever way the axes point.
    QRect DeviceRect(const Rect& r) const
    {
        Point a = ToDevice({r.left, r.top});
        Point b = ToDevice({r.right, r.bottom});
        return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                     QSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    }

    // The selected font realised on the device, with the height of its character cell there.
    struct DeviceFont {
        QFont font;
        int cellHeight;
        int ascent;
    };

    DeviceFont RealiseFont(QPaintDevice* device) const
    {
        LogFont font = current.font;
        font.height = ::ToDevice(font.height, std::abs(ScaleY()));
        font.width = ::ToDevice(font.width, ScaleX());
        QFont qfont = MakeQFont(font);
        if (font.height > 0) {
            // A positive height is the whole cell, and lines are spaced by it. GDI scales a face
            // to the cell exactly; whole pixel sizes would miss it by a pixel, so the em size is
            // set as a fractional point size on this device.
            QFont reference = qfont;
            reference.setPixelSize(1000);
            const QFontMetricsF metrics(reference, device);
            const double em = 1000.0 * font.height / (metrics.ascent() + metrics.descent());
            qfont.setPointSizeF(em * 72.0 / device->logicalDpiY());
            return {qfont, font.height, int(std::lround(QFontMetricsF(qfont, device).ascent()))};
        }
        const QFontMetrics metrics(qfont, device);
        return {qfont, metrics.height(), metrics.ascent()};
    }
};

PaintContext::PaintContext(QPainter& painter) : painter_(painter), state_(std::make_unique<State>())
{
    if (QPaintDevice* device = painter.device()) {
        state_->dpiX = device->logicalDpiX();
        state_->dpiY = device->logicalDpiY();
    }
    state_->current.font = MessageFont();
    // Lines and fills land on whole pixels, as GDI draws them.
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

PaintContext::~PaintContext() = default;

int PaintContext::SetMapMode(int mode)
{
    return std::exchange(state_->current.mapMode, mode);
}

int PaintContext::GetMapMode() const
{
    return state_->current.mapMode;
}

Point PaintContext::LPtoDP(Point logical) const
{
    return state_->ToDevice(logical);
}

COLORREF PaintContext::SetTextColor(COLORREF colour)
{
    return std::exchange(state_->current.textColour, colour);
}

COLORREF PaintContext::SetBkColor(COLORREF colour)
{
    return std::exchange(state_->current.bkColour, colour);
}

int PaintContext::SetBkMode(int mode)
{
    return std::exchange(state_->current.bkMode, mode);
}

LogFont PaintContext::SelectFont(const LogFont& font)
{
    return std::exchange(state_->current.font, font);
}

LogPen PaintContext::SelectPen(const LogPen& pen)
{
    return std::exchange(state_->current.pen, pen);
}

LogBrush PaintContext::SelectBrush(const LogBrush& brush)
{
    return std::exchange(state_->current.brush, brush);
}

void PaintContext::Rectangle(int left, int top, int right, int bottom)
{
    const QRect box = state_->DeviceRect({left, top, right, bottom});
    if (box.isEmpty())
        return;
    const Attributes& a = state_->current;
    painter_.save();
    if (a.brush.style != BS_NULL)
        painter_.fillRect(box, QColorOf(a.brush.colour));
    if (a.pen.style != PS_NULL) {
        QPen pen(QColorOf(a.pen.colour));
        pen.setWidth(std::max(1, ::ToDevice(a.pen.width, state_->ScaleX())));
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        // Qt strokes one pixel beyond a rectangle's right and bottom edge; GDI stops short of them.
        painter_.drawRect(box.adjusted(0, 0, -1, -1));
    }
    painter_.restore();
}

int PaintContext::DrawText(std::string_view utf8, Rect& rect, uint32_t format)
{
    QPaintDevice* device = painter_.device();
    const State::DeviceFont realised = state_->RealiseFont(device);
    const QFont& font = realised.font;
    const int lineHeight = realised.cellHeight;
    const int ascent = realised.ascent;
    const QRect box = state_->DeviceRect(rect);
    // A single line never breaks, whatever else the flags say.
    const bool wordBreak = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);

    // Lay out every line first: the height decides where single lines go and what CALCRECT says.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<QTextLine> lines;
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    for (Paragraph& paragraph : Paragraphs(text, format)) {
        auto layout = std::make_unique<QTextLayout>(paragraph.text, font, device);
        QTextOption option;
        option.setWrapMode(wordBreak ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->setFormats(paragraph.underlines);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, 0));
            lines.push_back(line);
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }

    int top = box.top();
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = box.top() + box.height() - lineHeight;
    }
    const int textHeight = lineHeight * int(lines.size());

    if (format & DT_CALCRECT) {
        int width = 0;
        for (const QTextLine& line : lines)
            width = std::max(width, int(std::ceil(line.naturalTextWidth())));
        rect.right = rect.left + int(std::lround(width / state_->ScaleX()));
        rect.bottom = rect.top + int(std::lround(textHeight / state_->ScaleY()));
    } else {
        const Attributes& a = state_->current;
        painter_.save();
        painter_.setClipRect(box, Qt::IntersectClip);
        painter_.setPen(QColorOf(a.textColour));
        for (size_t i = 0; i < lines.size(); ++i) {
            const QTextLine& line = lines[i];
            const int width = int(std::ceil(line.naturalTextWidth()));
            int left = box.left();
            if (format & DT_CENTER)
                left += (box.width() - width) / 2;
            else if (format & DT_RIGHT)
                left += box.width() - width;
            const int lineTop = top + int(i) * lineHeight;
            if (a.bkMode == OPAQUE)
                painter_.fillRect(QRect(left, lineTop, width, lineHeight), QColorOf(a.bkColour));
            // Every line sits on the selected font's baseline, also when a fallback face with
            // other metrics supplies some of its glyphs.
            line.draw(&painter_, QPointF(left, lineTop + ascent - line.ascent()));
        }
        painter_.restore();
    }
    const int drawnHeight = (top - box.top()) + textHeight;
    return int(std::lround(drawnHeight / std::abs(state_->ScaleY())));
}

int PaintContext::SaveDC()
{
    state_->saved.push_back(state_->current);
    return int(state_->saved.size());
}

bool PaintContext::RestoreDC(int level)
{
    auto& saved = state_->saved;
    if (level < 0)
        level += int(saved.size()) + 1;
    if (level < 1 || level > int(saved.size()))
        return false;
    state_->current = saved[size_t(level - 1)];
    saved.resize(size_t(level - 1));
    return true;
}
