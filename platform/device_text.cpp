// Device-space DrawText: paragraphs, prefixes, word breaks, alignment and clipping.
#include "platform/device_text.h"

#include "platform/win_types.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One paragraph: the text between line breaks, with the underlines its prefixes ask for.
struct Paragraph {
    QString text;
    QList<QTextLayout::FormatRange> underlines;
};

// Splits at CR LF, LF or CR unless the text is one line, and turns "&x" into an underlined x and
// "&&" into "&" unless prefixes are off.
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

double DpiY(const QPaintDevice* device)
{
    return device ? device->logicalDpiY() : QFontMetricsF(QFont()).fontDpi();
}

}  // namespace

DeviceFont RealiseFont(const LogFont& font, const QPaintDevice* device)
{
    QFont qfont = MakeQFont(font);
    if (font.height > 0) {
        // Whole pixel sizes would miss the cell by a pixel either way: the em size goes in as a
        // fractional point size on this device.
        QFont reference = qfont;
        reference.setPixelSize(1000);
        const QFontMetricsF metrics(reference, device);
        const double em = 1000.0 * font.height / (metrics.ascent() + metrics.descent());
        qfont.setPointSizeF(em * 72.0 / DpiY(device));
        return {qfont, font.height, int(std::lround(QFontMetricsF(qfont, device).ascent()))};
    }
    const QFontMetricsF metrics(qfont, device);
    return {qfont, int(std::lround(metrics.ascent() + metrics.descent())),
        int(std::lround(metrics.ascent()))};
}

DeviceTextExtent DrawDeviceText(QPainter* painter, const QPaintDevice* device,
    const DeviceTextStyle& style, const QRect& box, const QString& text, uint32_t format)
{
    // A single line never breaks, whatever else the flags say.
    const bool wordBreak = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    const int lineHeight = style.font.cellHeight;

    // Lay out every line first: their number decides where a single line goes.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<QTextLine> lines;
    for (Paragraph& paragraph : Paragraphs(text, format)) {
        auto layout = std::make_unique<QTextLayout>(
            paragraph.text, style.font.font, const_cast<QPaintDevice*>(device));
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

    DeviceTextExtent extent;
    extent.height = lineHeight * int(lines.size());
    for (const QTextLine& line : lines)
        extent.width = std::max(extent.width, int(std::ceil(line.naturalTextWidth())));
    // Vertical alignment applies to single lines only.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            extent.top = (box.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            extent.top = box.height() - lineHeight;
    }
    if (!painter || (format & DT_CALCRECT))
        return extent;

    painter->save();
    painter->setClipRect(box, Qt::IntersectClip);
    painter->setPen(style.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        const int width = int(std::ceil(line.naturalTextWidth()));
        int left = box.left();
        if (format & DT_CENTER)
            left += (box.width() - width) / 2;
        else if (format & DT_RIGHT)
            left += box.width() - width;
        const int top = box.top() + extent.top + int(i) * lineHeight;
        if (style.background)
            painter->fillRect(QRect(left, top, width, lineHeight), *style.background);
        // Every line sits on the selected font's baseline, also where a fallback face with
        // other metrics supplies glyphs (Chinese text in a Latin face).
        line.draw(painter, QPointF(left, top + style.font.ascent - line.ascent()));
    }
    painter->restore();
    return extent;
}
