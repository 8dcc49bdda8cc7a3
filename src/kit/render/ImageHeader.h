#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

class QIODevice;

namespace tovalen {

// What the header of a PNG or JPEG file says about the cost of decoding it, read
// by our own small parser: no decoder sees a site's image before this has named
// its format and sized its work. Everything else (TIFF, SVG, WebP, ...) has no
// header here.
struct ImageHeader
{
    enum class Format
    {
        PNG,
        JPEG,
    };

    Format format = Format::PNG;
    // The stored size, before any EXIF orientation.
    QSize size;
    // Samples a pixel as stored: a palette index counts as one.
    int components = 0;
    int bitsPerComponent = 0;
    // A PNG whose pixels are indexes into a palette (colour type 3).
    bool indexed = false;
    // The whole-image DCT coefficient arrays libjpeg keeps when a JPEG holds more than
    // one scan (progressive, or components in separate scans): two bytes a coefficient.
    // Zero when the decoder streams the image row by row.
    qint64 coefficientBytes = 0;

    // The name of Qt's decoder for the format: "png" or "jpeg".
    QByteArray qtFormat() const;
    qint64 pixelCount() const;
    // The memory a decode of the whole image needs: its samples plus the coefficient
    // arrays. Qt widens every PNG to four samples a pixel (32 or 64 bits) before it
    // scales or draws it, so a PNG counts four samples whatever it stores; a 16-bit
    // grey PNG costs as much as a 16-bit RGBA one.
    qint64 decodingBytes() const;

    // Parses the header at the device's position and seeks back there. None unless the
    // bytes are a PNG with a valid IHDR, or a JPEG that libjpeg can decode (Huffman or
    // arithmetic coded, sequential or progressive, 8-bit samples, 1, 3 or 4
    // components) with a frame header and a first scan header inside the file.
    static std::optional<ImageHeader> read(QIODevice* device);
};

} // namespace tovalen
