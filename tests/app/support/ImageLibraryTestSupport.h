#pragma once

#include "model/MediaAsset.h"
#include "model/Website.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace tovalen::test {

// An image file's bytes: `format` "PNG" or "JPEG", filled with `colour` and a
// white band across its middle, so that two colours give two different files.
inline QByteArray libraryImageBytes(const char* format, QColor colour, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline MediaAsset libraryAsset(QColor colour, const char* format = "PNG")
{
    return MediaAsset(libraryImageBytes(format, colour),
                      QByteArray(format) == "PNG" ? QStringLiteral("png") : QStringLiteral("jpg"));
}

// A component showing `asset`.
inline Component imageComponentOf(const MediaAsset& asset)
{
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    return image;
}

} // namespace tovalen::test
