#pragma once

#include "model/MediaAsset.h"

#include <QImage>
#include <QString>
#include <optional>

namespace tovalen {

// The site icon, decoded once and kept by whoever makes icons from it again and
// again: a document window for its embedded renders after every change, an export
// run for its icon files. A site has one icon, so only the last asset asked for is
// kept; asset identifiers are hashes of the bytes, so a kept image never goes stale.
// Not thread-safe: each owner uses its own on one thread.
class FaviconCache
{
public:
    // Icons are decoded at this longer side (the largest icon file) or at the side
    // asked for, whichever is larger, and scaled down from there.
    static constexpr int decodedSide = 180;

    // The icon upright, its longer side at most `side` pixels; none when the file
    // cannot be read or is not an accepted image.
    std::optional<QImage> thumbnail(const MediaAsset& asset, int side);

private:
    void decode(const MediaAsset& asset, int side);

    QString m_assetID;
    int m_side = 0;
    std::optional<QImage> m_image;
};

} // namespace tovalen
