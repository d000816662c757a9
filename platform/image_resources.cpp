// SVG bitmap and icon resources.
#include "platform/image_resources.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSvgRenderer>

#include <memory>

namespace {

QString BitmapPath(int id) { return QStringLiteral(":/bitmaps/%1.svg").arg(id); }
QString IconPath(int id) { return QStringLiteral(":/icons/%1.svg").arg(id); }

bool Draw(const QString& path, QPainter& painter, const QRectF& target)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return false;
    renderer.render(&painter, target);
    return true;
}

// Draws the icon at the size asked for when it is asked for: a window icon is wanted in a few
// sizes, often none at all until the desktop shows the window, and drawing every size up front
// would slow the start.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)), renderer_(path_) { }
    bool IsValid() const { return renderer_.isValid(); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        renderer_.render(painter, QRectF(rect));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // At a device pixel ratio above 1 the icon is drawn with that many more pixels, not stretched.
    QPixmap scaledPixmap(
        const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap = this->pixmap(size * scale, mode, state);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SvgIconEngine(path_); }
    QString key() const override { return QStringLiteral("clavora-svg"); }

private:
    QString path_;
    QSvgRenderer renderer_;
};

}  // namespace

Size BitmapResourceSize(int id)
{
    QSvgRenderer renderer(BitmapPath(id));
    if (!renderer.isValid())
        return Size{};
    return Size{renderer.defaultSize().width(), renderer.defaultSize().height()};
}

bool DrawBitmapResource(int id, QPainter& painter, const QRectF& target)
{
    return Draw(BitmapPath(id), painter, target);
}

bool DrawIconResource(int id, QPainter& painter, const QRectF& target)
{
    return Draw(IconPath(id), painter, target);
}

QIcon IconResource(int id)
{
    auto engine = std::make_unique<SvgIconEngine>(IconPath(id));
    if (!engine->IsValid())
        return QIcon();
    return QIcon(engine.release());
}
