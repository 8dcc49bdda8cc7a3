#include "render/HTMLRenderer.h"

#include "common/FileError.h"
#include "render/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace tovalen {

namespace {

// The icon upright, its longer side at most `size` pixels, decoded through the
// guarded reader: a site icon is as untrusted as any other imported image.
QImage iconThumbnail(const MediaAsset& asset, int size)
{
    QFile file(asset.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::corruptFile();
    const std::optional<QImage> image = ImageDecoding::readUpright(&file, size);
    if (!image || image->isNull())
        throw FileError::corruptFile();
    return *image;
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
