#pragma once

// Image files made in memory for the tests: noisy photographs (so that re-encoding
// has something to save), EXIF orientation and crafted headers.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>
#include <zlib.h>

#include "DecodeBombs.h"

namespace tovalen::test {

// Empty when the image cannot be written.
inline QByteArray encodeImage(const QImage& image, const char* format, int quality = -1,
                              bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

// Left half `left`, right half `right`, with grain so that JPEG has detail to keep.
inline QImage twoColourImage(int width, int height, QColor left = Qt::red, QColor right = Qt::blue)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QColor base = x < width / 2 ? left : right;
            const int grain = int(random.bounded(24)) - 12;
            line[x] = qRgb(qBound(0, base.red() + grain, 255), qBound(0, base.green() + grain, 255),
                           qBound(0, base.blue() + grain, 255));
        }
    }
    return image;
}

inline QByteArray photoJPEG(int width, int height, int quality = 95)
{
    return encodeImage(twoColourImage(width, height), "jpeg", quality);
}

// The JPEG with an EXIF block holding only the orientation tag, right after SOI.
inline QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                   // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // 0x0112, SHORT, count 1
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\0\0\0", 3);
    tiff += QByteArray("\0\0\0\0", 4); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment += char(0xFF);
    segment += char(0xE1);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The JPEG with the frame header claiming another size (the scan data stays small).
inline QByteArray withClaimedJPEGSize(QByteArray jpeg, quint16 width, quint16 height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        if (quint8(jpeg[i]) == 0xFF && (quint8(jpeg[i + 1]) == 0xC0 || quint8(jpeg[i + 1]) == 0xC2)) {
            qToBigEndian<quint16>(height, jpeg.data() + i + 5);
            qToBigEndian<quint16>(width, jpeg.data() + i + 7);
            break;
        }
    }
    return jpeg;
}

inline const QByteArray pngSignature = QByteArray::fromHex("89504e470d0a1a0a");

inline QByteArray pngHeader(quint32 width, quint32 height, char colourType)
{
    QByteArray header = bigEndian32(width) + bigEndian32(height);
    header += char(8); // bit depth
    header += colourType;
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    return pngChunk("IHDR", header);
}

// The RGB scan lines of the image, each led by filter type 0, in a zlib stream
// without compression: a re-encoder always finds something to save.
inline QByteArray storedRGBStream(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray lines;
    for (int y = 0; y < rgb.height(); ++y) {
        lines += '\0';
        lines += QByteArray(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    }
    uLongf size = compressBound(uLong(lines.size()));
    QByteArray stream(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
              reinterpret_cast<const Bytef*>(lines.constData()), uLong(lines.size()), Z_NO_COMPRESSION);
    stream.resize(qsizetype(size));
    return stream;
}

// An animated PNG of two full-size frames shown one after the other, the first
// also being the still image that readers without animation show.
inline QByteArray animatedPNG(const QImage& first, const QImage& second)
{
    auto frameControl = [&](quint32 sequence) {
        return pngChunk("fcTL", bigEndian32(sequence) + bigEndian32(quint32(first.width())) +
                                    bigEndian32(quint32(first.height())) + bigEndian32(0) + bigEndian32(0) +
                                    bigEndian16(1) + bigEndian16(2) + QByteArray(2, '\0'));
    };
    const QByteArray animationControl = pngChunk("acTL", bigEndian32(2) + bigEndian32(0));
    return pngSignature + pngHeader(quint32(first.width()), quint32(first.height()), 2) + animationControl +
           frameControl(0) + pngChunk("IDAT", storedRGBStream(first)) + frameControl(1) +
           pngChunk("fdAT", bigEndian32(2) + storedRGBStream(second)) + pngChunk("IEND", {});
}

// The still PNG of the same first frame, stored the same way.
inline QByteArray storedPNG(const QImage& image)
{
    return pngSignature + pngHeader(quint32(image.width()), quint32(image.height()), 2) +
           pngChunk("IDAT", storedRGBStream(image)) + pngChunk("IEND", {});
}

// Two JPEGs joined as a multi-picture file: the first carries an APP2 "MPF" index
// (little-endian) listing `listed` images, the second follows it.
inline QByteArray multiPictureJPEG(const QByteArray& first, const QByteArray& second, quint32 listed = 2)
{
    auto le16 = [](quint16 v) {
        QByteArray bytes(2, '\0');
        qToLittleEndian<quint16>(v, bytes.data());
        return bytes;
    };
    auto le32 = [&](quint32 v) -> QByteArray { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); };
    auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) -> QByteArray {
        return le16(tag) + le16(type) + le32(count) + le32(value);
    };
    constexpr quint32 directoryOffset = 8;
    constexpr quint32 entriesOffset = directoryOffset + 2 + 3 * 12 + 4;
    const qsizetype segmentSize = 2 + 2 + 4 + entriesOffset + 16 * listed;
    const qsizetype indexStart = 2 + 2 + 2 + 4; // SOI, marker, length, "MPF\0"
    QByteArray index("II*\0", 4);
    index += le32(directoryOffset);
    index += le16(3);
    index += entry(0xB000, 7, 4, 0x30303130); // version "0100"
    index += entry(0xB001, 4, 1, listed);
    index += entry(0xB002, 7, 16 * listed, entriesOffset);
    index += le32(0); // no further directory
    const quint32 firstSize = quint32(first.size() + segmentSize);
    for (quint32 image = 0; image < listed; ++image) {
        const bool primary = image == 0;
        index += le32(primary ? 0x20030000 : 0x00020002);
        index += le32(primary ? firstSize : quint32(second.size()));
        index += le32(primary ? 0 : quint32(firstSize - indexStart));
        index += le32(0);
    }
    const QByteArray payload = QByteArray("MPF\0", 4) + index;
    const QByteArray segment = QByteArray("\xFF\xE2") + bigEndian16(quint16(payload.size() + 2)) + payload;
    return first.left(2) + segment + first.mid(2) + second;
}

inline QImage decode(const QByteArray& bytes, bool autoTransform = true)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(autoTransform);
    return reader.read();
}

} // namespace tovalen::test
