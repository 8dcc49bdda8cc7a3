#pragma once

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

// The site's pictures as the canvas draws them, decoded once per asset: asset
// identifiers are content hashes, so a decoded picture never goes stale, and
// selecting, typing or scrolling never decodes again. A picture is decoded at a
// power-of-two size that covers what is drawn, and again only when it is drawn
// larger than that. A file that cannot be decoded is remembered as such.
class CanvasImageCache
{
public:
    // Reads the file at `path` upright with its longer side at most `maximumSide`.
    using Decode = std::function<std::optional<QImage>(const QString& path, int maximumSide)>;

    static constexpr qint64 defaultByteCap = 256LL * 1024 * 1024;

    explicit CanvasImageCache(Decode decode = decodeFile, qint64 byteCap = defaultByteCap);

    // The picture of asset `id` (file at `path`) for drawing `neededSide` device
    // pixels along its longer side; none when the file cannot be decoded.
    std::optional<QImage> picture(const QString& id, const QString& path, int neededSide);

    // The picture's upright pixel size from its header, read once; none when unreadable.
    std::optional<QSize> uprightSize(const QString& id, const QString& path);

    qint64 byteCount() const { return m_bytes; }
    // The decoder through the kit's guarded decoding.
    static std::optional<QImage> decodeFile(const QString& path, int maximumSide);
    // The power of two at least `side`, from 64 up to the decoder's own limit.
    static int bucketSide(int side);

private:
    struct Entry
    {
        std::optional<QImage> image;
        int bucket = 0;
        quint64 lastUse = 0;
    };
    void evictBeyondCap(const QString& keep);
    static qint64 bytesOf(const Entry& entry);

    Decode m_decode;
    qint64 m_byteCap;
    qint64 m_bytes = 0;
    quint64 m_useCounter = 0;
    QHash<QString, Entry> m_entries;
    QHash<QString, std::optional<QSize>> m_sizes;
};

} // namespace tovalen
