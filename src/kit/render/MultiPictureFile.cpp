/*
 * Tells whether PNG or JPEG bytes hold more than one picture, by walking the file's chunks or
 * segments without decoding pixels. Both walks stop where the image data begins, so a marker
 * placed after it doesn't count. For a JPEG, the index found in a segment goes to a bounds-checked
 * integer reader, which follows its directory to an image count. Bytes that are neither format, or
 * that break off before an answer, give false.
 */
#include "render/MultiPictureFile.h"

#include <QtEndian>
#include <optional>

namespace tovalen {

namespace {

// Plain char may be signed, so without the cast a 0xFF byte could read as -1 and never equal 0xFF.
quint8 byteAt(QByteArrayView data, qsizetype at)
{
    return quint8(data[at]);
}

// Reads the integers of a TIFF-style block in its own byte order; none past its end.
class TiffBlock
{
public:
    explicit TiffBlock(QByteArrayView data)
        : m_data(data), m_littleEndian(data.startsWith(QByteArrayView("II*\0", 4)))
    {}

    bool hasValidHeader() const { return m_littleEndian || m_data.startsWith(QByteArrayView("MM\0*", 4)); }

    std::optional<quint32> uint16At(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_data.size())
            return std::nullopt;
        return m_littleEndian ? qFromLittleEndian<quint16>(m_data.data() + at)
                              : qFromBigEndian<quint16>(m_data.data() + at);
    }

    std::optional<quint32> uint32At(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_data.size())
            return std::nullopt;
        return m_littleEndian ? qFromLittleEndian<quint32>(m_data.data() + at)
                              : qFromBigEndian<quint32>(m_data.data() + at);
    }

private:
    // A view only: the bytes must outlive the block.
    QByteArrayView m_data;
    bool m_littleEndian;
};

// The number of images an MPF index lists: its "NumberOfImages" tag, or else the
// size of its entry list (16 bytes an image); zero when the index cannot be read.
quint32 listedImageCount(QByteArrayView index)
{
    constexpr quint16 numberOfImagesTag = 0xB001;
    constexpr quint16 entryListTag = 0xB002;
    constexpr qsizetype entrySize = 12;
    const TiffBlock tiff(index);
    // Offsets in the index count from its byte-order mark, so the caller must cut off anything
    // before that.
    const std::optional<quint32> directory = tiff.uint32At(4);
    if (!tiff.hasValidHeader() || !directory)
        return 0;
    const std::optional<quint32> entries = tiff.uint16At(*directory);
    if (!entries)
        return 0;
    quint32 fromEntryList = 0;
    for (quint32 entry = 0; entry < *entries; ++entry) {
        // Entries follow the two-byte entry count: with the directory at 8, they start at 10, 22,
        // 34 and so on.
        const qsizetype at = qsizetype(*directory) + 2 + qsizetype(entry) * entrySize;
        const std::optional<quint32> tag = tiff.uint16At(at);
        const std::optional<quint32> count = tiff.uint32At(at + 4);
        const std::optional<quint32> value = tiff.uint32At(at + 8);
        // A directory cut short still yields the count gathered from its entry list so far.
        if (!tag || !count || !value)
            return fromEntryList;
        if (*tag == numberOfImagesTag)
            return *value;
        // Kept rather than returned, since the explicit count may follow and takes precedence. A
        // list of 48 bytes means 3 images.
        if (*tag == entryListTag)
            fromEntryList = *count / 16;
    }
    return fromEntryList;
}

} // namespace

bool MultiPictureFile::isAnimatedPNG(QByteArrayView data)
{
    if (!data.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    qsizetype at = 8;
    // Length and type must both be readable here. A 13-byte chunk at 8 puts the next one at 8 + 12
    // + 13 = 33.
    while (at + 8 <= data.size()) {
        const QByteArrayView type = data.sliced(at + 4, 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT")
            return false;
        // Length, type and checksum frame the chunk's data.
        at += 12 + qsizetype(qFromBigEndian<quint32>(data.data() + at));
    }
    return false;
}

bool MultiPictureFile::isMultiPictureJPEG(QByteArrayView data)
{
    if (data.size() < 4 || byteAt(data, 0) != 0xFF || byteAt(data, 1) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (byteAt(data, at) != 0xFF)
            return false;
        const quint8 marker = byteAt(data, at + 1);
        if (marker == 0xFF) { // fill byte
            // Moves by one byte only, as the second 0xFF may itself begin the marker.
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the first scan or the end: no index met
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        const qsizetype length = qFromBigEndian<quint16>(data.data() + at + 2);
        // The length counts its own two bytes, so 2 means an empty payload. Anything less would
        // make the slice below negative, and a segment running past the end would make it overrun.
        if (length < 2 || at + 2 + length > data.size())
            return false;
        const QByteArrayView payload = data.sliced(at + 4, length - 2);
        // Other data may use the same marker, and an index may list a single image; in both cases
        // the walk goes on to the next segment.
        if (marker == 0xE2 && payload.startsWith(QByteArrayView("MPF\0", 4)) &&
            listedImageCount(payload.sliced(4)) > 1)
            return true;
        at += 2 + length;
    }
    return false;
}

bool MultiPictureFile::holdsSeveralPictures(QByteArrayView data)
{
    return isAnimatedPNG(data) || isMultiPictureJPEG(data);
}

} // namespace tovalen
