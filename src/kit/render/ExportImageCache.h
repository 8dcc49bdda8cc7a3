#pragma once

#include "model/MediaAsset.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace tovalen {

// An asset's image as an export writes it: the file's bytes and what the export's
// image options made of them.
struct ExportImage
{
    QByteArray source;
    QByteArray prepared;
};

// The images that several steps of one export copy (a photo shown on many pages):
// the first step reads and prepares the asset's file and the later ones share its
// bytes, which are let go when the last of them has taken them. What is kept stays
// within a byte budget; past it, each step reads and prepares its image itself, as
// an asset used once always does. The workers of an export share one cache.
class ExportImageCache
{
public:
    // `readsByPath`: how many steps read each asset's file.
    ExportImageCache(const QHash<QString, qsizetype>& readsByPath, qint64 budgetBytes);

    // Counts one use of the asset by a step; the image when an earlier step kept it.
    std::optional<ExportImage> take(const MediaAsset& asset);
    // Keeps what a step made of the asset for the steps that still need it.
    void keep(const MediaAsset& asset, const ExportImage& image);

private:
    struct Entry
    {
        qsizetype usesLeft = 0;
        std::optional<ExportImage> image;
    };

    static qint64 sizeOf(const ExportImage& image);

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    qint64 m_budget;
    qint64 m_kept = 0;
};

} // namespace tovalen
