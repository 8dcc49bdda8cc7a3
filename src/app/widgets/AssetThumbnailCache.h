#pragma once

#include "model/MediaAsset.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

namespace tovalen {

// Thumbnails of the website's images, at most 320 pixels on their longer side, kept
// by asset identifier. Identifiers are content hashes, so an entry never goes stale.
// Decoding runs on the main thread, one image per turn of the event loop and the
// latest request first, so a sheet paints at once and what is on screen fills first.
// One cache serves the whole application; its memory is bounded.
class AssetThumbnailCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int maximumSide = 320;
    static constexpr qsizetype defaultBudgetBytes = 64 * 1024 * 1024;

    explicit AssetThumbnailCache(qsizetype budgetBytes = defaultBudgetBytes, QObject* parent = nullptr);

    // The cache of the running application, made on first use as a child of it.
    static AssetThumbnailCache& application();

    // The thumbnail when decoded; else none, and a decode is queued unless the file
    // failed before.
    std::optional<QImage> thumbnail(const MediaAsset& asset);
    bool hasFailed(const QString& assetID) const { return m_failed.contains(assetID); }
    qsizetype pendingCount() const { return m_pending.size(); }

Q_SIGNALS:
    // A thumbnail was decoded (or failed: then it stays the placeholder).
    void thumbnailReady(const QString& assetID);

private:
    void schedule();
    void decodeNext();

    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
    // Latest request last; decoded from the back.
    QStringList m_pending;
    QHash<QString, QString> m_pendingPaths;
    bool m_scheduled = false;
};

} // namespace tovalen
