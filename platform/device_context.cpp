// DeviceContext over a QPainter or over bare font metrics.
#include "platform/device_context.h"

#include "platform/system_metrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>

struct DeviceContext::Backend {
    QPainter* painter = nullptr;  // null for the measuring-only form
    LogFont logFont;
    QFont font;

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

const LogFont& DeviceContext::SelectedFont() const
{
    return backend_->logFont;
}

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
