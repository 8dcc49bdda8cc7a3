/*
 * Fits an asset's thumbnail, centred and undistorted, onto a transparent square and returns it as
 * PNG bytes. The overload without a cache makes one for that single call, so callers needing
 * several sizes pass their own.
 */
#include "render/HTMLRenderer.h"

#include "common/FileError.h"
#include "render/FaviconCache.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace tovalen {

QByteArray HTMLRenderer::faviconPNG(const MediaAsset& asset, int size)
{
    FaviconCache icons;
    return faviconPNG(asset, size, icons);
}

QByteArray HTMLRenderer::faviconPNG(const MediaAsset& asset, int size, FaviconCache& icons)
{
    // A site icon is as untrusted as any other imported image: the cache decodes it
    // through the guarded reader.
    const std::optional<QImage> icon = icons.thumbnail(asset, size);
    if (!icon || icon->isNull())
        throw FileError::corruptFile();
    const QImage& thumbnail = *icon;
    QImage canvas(size, size, QImage::Format_RGBA8888_Premultiplied);
    // QImage is null when the size is not positive or its memory cannot be allocated.
    if (canvas.isNull())
        throw FileError::corruptFile();
    canvas.fill(Qt::transparent);
    // The smaller ratio keeps the whole picture inside: a 64×32 thumbnail at size 32 gets scale
    // 0.5, so it is drawn 32×16 at (0, 8).
    const double scale = std::min(double(size) / thumbnail.width(), double(size) / thumbnail.height());
    const QRectF target((size - thumbnail.width() * scale) * 0.5, (size - thumbnail.height() * scale) * 0.5,
                        thumbnail.width() * scale, thumbnail.height() * scale);
    {
        // The block ends the painter before the canvas is encoded.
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
