// SVG bitmap and icon resources.
#include "platform/image_resources.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSvgRenderer>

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
    QSvgRenderer renderer(IconPath(id));
    if (!renderer.isValid())
        return QIcon();
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
