#include "render/ImageDecoding.h"

#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <mutex>

namespace tovalen {

namespace {

// Qt keeps this limit per process; it is set once, before the first decode.
void applyAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(ImageDecoding::allocationLimitMegabytes); });
}

// The stored size fitted into maximumSide × maximumSide, at least one pixel a side.
QSize fitted(QSize stored, int maximumSide)
{
    if (std::max(stored.width(), stored.height()) <= maximumSide)
        return stored;
    QSize size = stored.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

} // namespace

std::optional<ImageDecoding::SourceInfo> ImageDecoding::inspect(QIODevice* device)
{
    applyAllocationLimit();
    const qint64 start = device->pos();
    QImageReader reader(device);
    SourceInfo info;
    info.format = reader.format();
    info.imageCount = reader.imageCount();
    info.storedSize = reader.size();
    device->seek(start);
    if (info.format.isEmpty() || info.storedSize.width() <= 0 || info.storedSize.height() <= 0)
        return std::nullopt;
    return info;
}

std::optional<QImage> ImageDecoding::readUpright(QIODevice* device, int maximumSide)
{
    applyAllocationLimit();
    if (maximumSide <= 0)
        return std::nullopt;
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.width() <= 0 || stored.height() <= 0 ||
        qint64(stored.width()) * qint64(stored.height()) > maximumSourcePixels)
        return std::nullopt;
    // The scaled size is in stored orientation; the rotation is applied afterwards,
    // which swaps width and height but keeps the longer side.
    const QSize target = fitted(stored, maximumSide);
    if (target != stored)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace tovalen
