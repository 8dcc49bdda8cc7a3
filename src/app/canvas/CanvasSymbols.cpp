/*
 * Draws three icons from strokes whose coordinates are fractions of the side, so the shapes keep
 * their proportions at any size. The public functions pass a drawing lambda to `symbolIcon`, which
 * runs it once per pixel density and collects the pixmaps into one icon.
 */
#include "canvas/CanvasSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace tovalen {

namespace {

QIcon symbolIcon(int side, const std::function<void(QPainter&, double)>& draw)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        // Set before painting starts, so that the painter works in units of `side` in both passes,
        // while the second pixmap holds 32 pixels for a side of 16.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, side);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen symbolPen(const QColor& color, double side)
{
    // A side of 16 gives a width of 1.6; below 15 the pen stays at 1.5.
    QPen pen(color, std::max(1.5, side / 10));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

QIcon CanvasSymbols::threeLines(const QColor& color, int side)
{
    return symbolIcon(side, [color](QPainter& painter, double size) {
        painter.setPen(symbolPen(color, size));
        for (const double y : {0.28, 0.5, 0.72})
            painter.drawLine(QPointF(size * 0.18, size * y), QPointF(size * 0.82, size * y));
    });
}

QIcon CanvasSymbols::chevronUp(const QColor& color, int side)
{
    return symbolIcon(side, [color](QPainter& painter, double size) {
        painter.setPen(symbolPen(color, size));
        QPainterPath path;
        path.moveTo(size * 0.2, size * 0.65);
        path.lineTo(size * 0.5, size * 0.35);
        path.lineTo(size * 0.8, size * 0.65);
        painter.drawPath(path);
    });
}

QIcon CanvasSymbols::twoSheets(const QColor& color, int side)
{
    return symbolIcon(side, [color](QPainter& painter, double size) {
        painter.setPen(symbolPen(color, size));
        painter.setBrush(Qt::NoBrush);
        const double corner = size * 0.08;
        // The sheet behind shows only where the front one leaves it.
        QPainterPath back;
        // Only the top and right edges, ending at a height of 0.66 and clear of the front sheet,
        // whose right side is at 0.68.
        back.moveTo(size * 0.3, size * 0.14);
        back.lineTo(size * 0.76, size * 0.14);
        back.quadTo(size * 0.84, size * 0.14, size * 0.84, size * 0.22);
        back.lineTo(size * 0.84, size * 0.66);
        painter.drawPath(back);
        painter.drawRoundedRect(QRectF(size * 0.16, size * 0.3, size * 0.52, size * 0.58), corner, corner);
    });
}

} // namespace tovalen
