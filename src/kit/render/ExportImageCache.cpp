#include "render/ExportImageCache.h"

#include <QMutexLocker>

namespace tovalen {

ExportImageCache::ExportImageCache(const QHash<QString, qsizetype>& readsByPath, qint64 budgetBytes)
    : m_budget(budgetBytes)
{
    // An asset that one step uses has nothing to share.
    for (auto reads = readsByPath.cbegin(); reads != readsByPath.cend(); ++reads) {
        if (reads.value() > 1)
            m_entries[reads.key()].usesLeft = reads.value();
    }
}

std::optional<ExportImage> ExportImageCache::take(const MediaAsset& asset)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_entries.find(asset.filePath());
    if (found == m_entries.end())
        return std::nullopt;
    std::optional<ExportImage> image = found->image;
    if (--found->usesLeft > 0)
        return image;
    if (image)
        m_kept -= sizeOf(*image);
    m_entries.erase(found);
    return image;
}

void ExportImageCache::keep(const MediaAsset& asset, const ExportImage& image)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_entries.find(asset.filePath());
    // Another worker may have kept the same image first.
    if (found == m_entries.end() || found->image || m_kept + sizeOf(image) > m_budget)
        return;
    found->image = image;
    m_kept += sizeOf(image);
}

qint64 ExportImageCache::sizeOf(const ExportImage& image)
{
    // An image that preparing leaves as it is shares the source's bytes.
    return image.source.size() + (image.prepared.isSharedWith(image.source) ? 0 : image.prepared.size());
}

} // namespace tovalen
