#include "render/ExportImageCache.h"

#include <QMutexLocker>

namespace tovalen {

ExportImageCache::ExportImageCache(const QList<QList<ExportStep>>& pages, qint64 budgetBytes)
    : m_budget(budgetBytes)
{
    for (const QList<ExportStep>& steps : pages) {
        for (const ExportStep& step : steps) {
            if (step.readsImage() && step.asset)
                m_entries[step.asset->filePath()].usesLeft += 1;
        }
    }
    // An asset that one step uses has nothing to share.
    m_entries.removeIf([](const auto& entry) { return entry.value().usesLeft < 2; });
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
