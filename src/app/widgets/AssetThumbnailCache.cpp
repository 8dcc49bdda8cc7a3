/*
 * Hands out decoded images by identifier and decodes missing ones later, one for each zero-delay
 * timer shot. A request for a missing image enters the pending list and its path the hash;
 * decodeNext takes both out, files the result as image or failure, emits the signal and schedules
 * the next turn.
 */
#include "widgets/AssetThumbnailCache.h"

#include "render/ImageDecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace tovalen {

namespace {

std::optional<QImage> decodeThumbnailFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ImageDecoding::readUpright(&file, AssetThumbnailCache::maximumSide);
}

qsizetype thumbnailCost(const QImage& image)
{
    // At least 1, so that even an image without bytes counts against the budget.
    return std::max<qsizetype>(1, image.sizeInBytes());
}

} // namespace

AssetThumbnailCache::AssetThumbnailCache(qsizetype budgetBytes, QObject* parent) : QObject(parent)
{
    m_images.setMaxCost(budgetBytes);
}

AssetThumbnailCache& AssetThumbnailCache::application()
{
    QCoreApplication* application = QCoreApplication::instance();
    auto* cache = application->findChild<AssetThumbnailCache*>(QString(), Qt::FindDirectChildrenOnly);
    if (!cache)
        cache = new AssetThumbnailCache(defaultBudgetBytes, application);
    return *cache;
}

std::optional<QImage> AssetThumbnailCache::thumbnail(const MediaAsset& asset)
{
    if (const QImage* image = m_images.object(asset.id()))
        return *image;
    if (m_failed.contains(asset.id()))
        return std::nullopt;
    // A repeated request moves to the back instead of standing twice, so it is decoded next.
    m_pending.removeOne(asset.id());
    m_pending.append(asset.id());
    m_pendingPaths.insert(asset.id(), asset.filePath());
    schedule();
    return std::nullopt;
}

void AssetThumbnailCache::schedule()
{
    if (m_scheduled || m_pending.isEmpty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &AssetThumbnailCache::decodeNext);
}

void AssetThumbnailCache::decodeNext()
{
    // Cleared before the signal, so that a request made by a receiver can schedule the next turn.
    m_scheduled = false;
    if (m_pending.isEmpty())
        return;
    const QString id = m_pending.takeLast();
    const QString path = m_pendingPaths.take(id);
    if (std::optional<QImage> image = decodeThumbnailFile(path)) {
        const qsizetype cost = thumbnailCost(*image);
        // The QCache owns the image from here and deletes it when the budget needs room.
        m_images.insert(id, new QImage(std::move(*image)), cost);
    } else {
        // Remembered, so that the repaint after the signal does not queue the file again.
        m_failed.insert(id);
    }
    Q_EMIT thumbnailReady(id);
    schedule();
}

} // namespace tovalen
