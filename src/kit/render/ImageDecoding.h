#pragma once

#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

namespace tovalen {

class ImageDecodeBuffer;

// Decoding of untrusted image files: every decode of a site's image goes through
// here. A file is a PNG or a JPEG by its own header (read by ImageHeader, never by
// a Qt plugin's guess) and is decoded only by that format's decoder, so that no
// other installed image plugin (SVG, which reads local files, TIFF, ...) ever sees
// a site's bytes. Sources above a pixel count or a memory budget are refused from
// the header before any decoding; a photograph is decoded straight at the reduced
// size where the format allows it (JPEG), so downscaling never holds the full-size
// bitmap; a PNG is decoded whole and reduced over premultiplied pixels, as a browser
// reduces it (see PremultipliedScaling), but for large 8-bit truecolour and grey ones,
// which Qt reduces row by row; and Qt's own allocation limit is set so that no
// decoder allocates more than one large image.
namespace ImageDecoding {

// Sources with more pixels than this are refused before any decoding.
constexpr qint64 maximumSourcePixels = 200'000'000;
// Qt's per-image allocation limit in megabytes (an 8192 × 8192 RGBA bitmap is 256).
constexpr int allocationLimitMegabytes = 512;
// Sources whose decoding needs more memory than this (ImageHeader::decodingBytes)
// are refused before any decoding: the pixel limit above at four one-byte samples a
// pixel, 800 MB. Every 8-bit image the pixel limit admits fits, CMYK included; a
// 24-megapixel photograph needs 72 MB (96 MB as a PNG), 216 MB as a progressive JPEG
// without chroma subsampling. What it refuses are the files whose decoders hold far
// more than the image itself: progressive or multi-scan JPEGs above 65 to 135
// megapixels, by components and subsampling (their coefficient arrays take two bytes
// a sample), and 16-bit PNGs above 100 megapixels (Qt widens them to 64-bit pixels
// to scale them).
constexpr qint64 decodingBudgetBytes = maximumSourcePixels * 4;
// PNGs of up to this many pixels are decoded whole before they are reduced (64 MB
// at 8-bit RGBA). Larger 8-bit truecolour and grey PNGs are reduced by Qt's decoder
// row by row, in little more memory than the result, with their rims averaged
// without alpha; larger 16-bit and palette PNGs are decoded whole in any case (Qt's
// own reduction of them did the same), within the budget above, and reduced a band
// of rows at a time.
constexpr qint64 wholePNGPixels = 4096LL * 4096;

// Stored (not orientation-corrected) pixel size of an accepted single image; none when
// the file is not an accepted PNG or JPEG.
struct SourceInfo
{
    QByteArray format; // "jpeg" or "png", as Qt names the decoder
    int imageCount = 0;
    QSize storedSize;
};
std::optional<SourceInfo> inspect(QIODevice* device);

// The size as displayed, EXIF orientation applied, without decoding the pixels; none
// when the file is not an accepted PNG or JPEG.
std::optional<QSize> uprightSize(QIODevice* device);

// The first image, upright (EXIF orientation applied), its longer side at most
// `maximumSide` pixels with the aspect ratio kept; never enlarged. None when the
// data is not an accepted PNG or JPEG or cannot be decoded. `device` must be open
// and positioned at the start of the file.
std::optional<QImage> readUpright(QIODevice* device, int maximumSide);
// The same, decoding into `buffer` where the format allows it: the image may be over
// the buffer's memory, and is then valid until the buffer's next use.
std::optional<QImage> readUpright(QIODevice* device, int maximumSide, ImageDecodeBuffer& buffer);

// `stored` fitted into maximumSide × maximumSide with its aspect ratio, at least one
// pixel a side; never enlarged.
QSize fittedSize(QSize stored, int maximumSide);

} // namespace ImageDecoding

} // namespace tovalen
