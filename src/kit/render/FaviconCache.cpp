/*
 * Serves scaled copies of one decoded icon, decoding again for another asset or a larger side.
 */
#include "render/FaviconCache.h"

#include "render/ImageDecoding.h"

#include <QFile>
#include <algorithm>

namespace tovalen {

std::optional<QImage> FaviconCache::thumbnail(const MediaAsset& asset, int side)
{
    if (side <= 0)
        return std::nullopt;
    // After a decode at 180, side 64 is scaled down and side 256 decodes anew. A failed decode is
    // remembered too: the same asset is not tried again.
    if (asset.id() != m_assetID || (m_image && side > m_side))
        decode(asset, std::max(side, decodedSide));
    if (!m_image)
        return std::nullopt;
    const QSize fitted = ImageDecoding::fittedSize(m_image->size(), side);
    if (fitted == m_image->size())
        return m_image;
    return m_image->scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FaviconCache::decode(const MediaAsset& asset, int side)
{
    m_assetID = asset.id();
    m_side = side;
    m_image.reset();
    QFile file(asset.filePath());
    if (file.open(QIODevice::ReadOnly))
        m_image = ImageDecoding::readUpright(&file, side);
}

} // namespace tovalen
