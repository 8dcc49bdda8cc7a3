/*
 * Keeps decoded pictures and header sizes per asset in two hashes. `picture` rounds the needed
 * side up to a bucket, decodes only when the stored entry falls short, stamps the entry with a
 * growing use counter and then evicts the least recently used others until the bytes fit the cap.
 * `m_bytes` has to follow every insertion, replacement and removal in `m_entries`, since eviction
 * relies on it.
 */
#include "canvas/CanvasImageCache.h"

#include "render/ImageDecoding.h"

#include <QColorSpace>
#include <QFile>

namespace tovalen {

namespace {
constexpr int smallestCanvasBucket = 64;
constexpr int largestCanvasBucket = 8192;

// A browser shows a picture's colours converted from the colour space its file
// names (an ICC profile, or gAMA and cHRM) to the screen's, sRGB; the canvas's
// painter draws the stored values as they are, so they are converted here.
QImage inSRGB(QImage image)
{
    const QColorSpace sRGB(QColorSpace::SRgb);
    if (image.colorSpace().isValid() && image.colorSpace() != sRGB)
        image.convertToColorSpace(sRGB);
    return image;
}
} // namespace

CanvasImageCache::CanvasImageCache(Decode decode, qint64 byteCap)
    : m_decode(std::move(decode)), m_byteCap(byteCap)
{}

// Doubles from 64, so 64 or less gives 64, 300 gives 512, and anything above 4096 gives 8192.
int CanvasImageCache::bucketSide(int side)
{
    int bucket = smallestCanvasBucket;
    while (bucket < side && bucket < largestCanvasBucket)
        bucket *= 2;
    return bucket;
}

std::optional<QImage> CanvasImageCache::picture(const QString& id, const QString& path, int neededSide)
{
    const int bucket = bucketSide(neededSide);
    auto found = m_entries.find(id);
    // A stored failure counts as large enough, so it is not retried. A 300-pixel picture decoded
    // for bucket 512 came out below its bucket, so a later request for 2000 reuses it.
    const bool decodedLargeEnough =
        found != m_entries.end() &&
        (!found->image || found->bucket >= bucket ||
         std::max(found->image->width(), found->image->height()) < found->bucket); // already full size
    if (!decodedLargeEnough) {
        if (found != m_entries.end())
            m_bytes -= bytesOf(*found);
        Entry entry{m_decode(path, bucket), bucket, 0};
        m_bytes += bytesOf(entry);
        found = m_entries.insert(id, std::move(entry));
    }
    found->lastUse = ++m_useCounter;
    std::optional<QImage> result = found->image;
    evictBeyondCap(id);
    return result;
}

// The picture just asked for stays even when it alone exceeds the cap. Remembered failures weigh
// nothing but can still go when they are oldest.
void CanvasImageCache::evictBeyondCap(const QString& keep)
{
    while (m_bytes > m_byteCap && m_entries.size() > 1) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it.key() != keep && (oldest == m_entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == m_entries.end())
            return;
        m_bytes -= bytesOf(*oldest);
        m_entries.erase(oldest);
    }
}

qint64 CanvasImageCache::bytesOf(const Entry& entry)
{
    return entry.image ? entry.image->sizeInBytes() : 0;
}

std::optional<QSize> CanvasImageCache::uprightSize(const QString& id, const QString& path)
{
    auto found = m_sizes.find(id);
    if (found == m_sizes.end()) {
        QFile file(path);
        std::optional<QSize> size;
        if (file.open(QIODevice::ReadOnly))
            size = ImageDecoding::uprightSize(&file);
        if (size && (size->width() <= 0 || size->height() <= 0))
            size.reset();
        // A failed or empty size is stored as well, so the file is not opened again for it.
        found = m_sizes.insert(id, size);
    }
    return *found;
}

std::optional<QImage> CanvasImageCache::decodeFile(const QString& path, int maximumSide)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QImage> image = ImageDecoding::readUpright(&file, maximumSide);
    if (image)
        image = inSRGB(std::move(*image));
    return image;
}

} // namespace tovalen
