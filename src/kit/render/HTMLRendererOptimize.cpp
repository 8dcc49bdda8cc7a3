/*
 * Shrinks one JPEG or PNG, and hands back the source bytes whenever that cannot be done or gains
 * nothing. Both public overloads run the same steps: check the options and the picture count,
 * inspect, decode upright at a target side, encode in the source's own format, compare sizes. They
 * differ only in who owns the decoding memory.
 */
#include "render/HTMLRendererImages.h"

#include "render/ImageDecodeBuffer.h"
#include "render/ImageDecoding.h"
#include "render/MultiPictureFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace tovalen {

namespace {

constexpr qint64 largestSide = 8192;
constexpr qint64 smallestRequestedSide = 320;

// The request is raised to at least 320, then capped by the picture's own longer side and by 8192,
// so nothing is enlarged. A 4000 px side with a maximum of 100 gives 320; a 200 px side stays 200.
qint64 targetSide(qint64 longerSide, qint64 maximumDimension)
{
    return std::min(largestSide, std::min(longerSide, std::max(smallestRequestedSide, maximumDimension)));
}

int qualityPercent(double jpegQuality)
{
    // The finite test comes first because clamp lets NaN through. 0.1 is raised to 40 percent.
    const double quality = std::isfinite(jpegQuality) ? std::clamp(jpegQuality, 0.4, 1.0) : 0.85;
    return int(std::lround(quality * 100));
}

// The pixels and colour space only: text chunks and other keys of the source stay behind.
QImage withoutMetadata(const QImage& image)
{
    // Wraps the pixels without copying them, so the result must not outlive the image passed in.
    QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    bare.setColorSpace(image.colorSpace());
    return bare;
}

std::optional<QByteArray> encoded(const QImage& image, const QByteArray& format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg")
        writer.setQuality(quality);
    if (!writer.write(withoutMetadata(image)))
        return std::nullopt;
    return bytes;
}

// Without a buffer, the decoder allocates its own image.
QByteArray optimized(const QByteArray& data, const ImageExportOptions& options, ImageDecodeBuffer* buffer)
{
    // Re-encoding keeps the first picture only: an animation or a picture set stays whole.
    if (!options.enabled || MultiPictureFile::holdsSeveralPictures(data))
        return data;
    QByteArray source = data; // shares the bytes; QBuffer needs a non-const array
    QBuffer device(&source);
    device.open(QIODevice::ReadOnly);
    const auto info = ImageDecoding::inspect(&device);
    if (!info || info->imageCount != 1 || (info->format != "jpeg" && info->format != "png"))
        return data;
    const qint64 longer = std::max(info->storedSize.width(), info->storedSize.height());
    const int side = int(targetSide(longer, options.maximumDimension));
    const auto image = buffer ? ImageDecoding::readUpright(&device, side, *buffer)
                              : ImageDecoding::readUpright(&device, side);
    if (!image)
        return data;
    const auto result = encoded(*image, info->format, qualityPercent(options.jpegQuality));
    // A tie keeps the source as well: re-encoding has to save at least one byte.
    if (!result || result->size() >= data.size())
        return data;
    return *result;
}

} // namespace

QByteArray HTMLRenderer::optimizedImage(const QByteArray& data, const ImageExportOptions& options)
{
    return optimized(data, options, nullptr);
}

QByteArray HTMLRenderer::optimizedImage(const QByteArray& data, const ImageExportOptions& options,
                                        ImageDecodeBuffer& buffer)
{
    return optimized(data, options, &buffer);
}

} // namespace tovalen
