#pragma once

#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

namespace tovalen {

// Decoding of untrusted image files. A photograph is decoded straight at the
// reduced size where the format allows it (JPEG), so downscaling never holds the
// full-size bitmap; sources above a pixel budget are refused before decoding, and
// Qt's own allocation limit is set so that a crafted header cannot make any
// decoder allocate more than one large image.
namespace ImageDecoding {

// Sources with more pixels than this are refused before any decoding.
constexpr qint64 maximumSourcePixels = 200'000'000;
// Qt's per-image allocation limit in megabytes (an 8192 × 8192 RGBA bitmap is 256).
constexpr int allocationLimitMegabytes = 512;

// Stored (not orientation-corrected) pixel size of a readable single image; none when
// the header cannot be read or the size is not positive.
struct SourceInfo
{
    QByteArray format; // "jpeg", "png", ... as Qt names it
    int imageCount = 0;
    QSize storedSize;
};
std::optional<SourceInfo> inspect(QIODevice* device);

// The first image, upright (EXIF orientation applied), its longer side at most
// `maximumSide` pixels with the aspect ratio kept; never enlarged. None when the
// data cannot be decoded or lies above the pixel budget. `device` must be open
// and positioned at the start of the file.
std::optional<QImage> readUpright(QIODevice* device, int maximumSide);

} // namespace ImageDecoding

} // namespace tovalen
