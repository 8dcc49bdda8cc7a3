#include "render/HTMLRenderer.h"

#include "common/FileError.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tovalen {

namespace {

// Images above this many pixels are scaled while decoding rather than after.
constexpr qint64 maximumIconSourcePixels = 4096LL * 4096LL;

// The first image upright, its longer side at most `size` pixels.
QImage iconThumbnail(const MediaAsset& asset, int size)
{
    QImageReader reader(asset.filePath());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > maximumIconSourcePixels)
        reader.setScaledSize(stored.scaled(4096, 4096, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw FileError::corruptFile();
    if (image.width() > size || image.height() > size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QByteArray HTMLRenderer::faviconPNG(const MediaAsset& asset, int size)
{
    const QImage thumbnail = iconThumbnail(asset, size);
    QImage canvas(size, size, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        throw FileError::corruptFile();
    canvas.fill(Qt::transparent);
    const double scale = std::min(double(size) / thumbnail.width(), double(size) / thumbnail.height());
    const QRectF target((size - thumbnail.width() * scale) * 0.5, (size - thumbnail.height() * scale) * 0.5,
                        thumbnail.width() * scale, thumbnail.height() * scale);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, thumbnail);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canvas))
        throw FileError(FileError::WriteUnknown, QStringLiteral("The site icon couldn’t be written."));
    return bytes;
}

} // namespace tovalen
