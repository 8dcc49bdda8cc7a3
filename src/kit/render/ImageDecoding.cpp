#include "render/ImageDecoding.h"

#include "render/ImageDecodeBuffer.h"
#include "render/ImageHeader.h"
#include "render/PremultipliedScaling.h"

#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace tovalen {

namespace {

// Qt keeps this limit per process; it is set once, before the first decode.
void applyAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(ImageDecoding::allocationLimitMegabytes); });
}

// The header of a file that may be decoded: a PNG or JPEG within the pixel limit and
// the memory budget.
std::optional<ImageHeader> acceptedHeader(QIODevice* device)
{
    const std::optional<ImageHeader> header = ImageHeader::read(device);
    if (!header || header->pixelCount() > ImageDecoding::maximumSourcePixels ||
        header->decodingBytes() > ImageDecoding::decodingBudgetBytes)
        return std::nullopt;
    return header;
}

// Qt's decoder of exactly the header's format: with detection off, no other plugin
// is asked, whatever the bytes look like.
void nameFormat(QImageReader& reader, const ImageHeader& header)
{
    applyAllocationLimit();
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(header.qtFormat());
}

// The answer of `ask` about an accepted file, given its header and a reader of its
// format, for questions that need no pixels; the device is left where it was.
template <typename Ask>
auto askHeader(QIODevice* device, Ask ask)
    -> std::optional<decltype(ask(std::declval<const ImageHeader&>(), std::declval<QImageReader&>()))>
{
    const std::optional<ImageHeader> header = acceptedHeader(device);
    if (!header)
        return std::nullopt;
    const qint64 start = device->pos();
    QImageReader reader(device);
    nameFormat(reader, *header);
    auto answer = ask(*header, reader);
    device->seek(start);
    return answer;
}

// The image Qt's JPEG decoder fills before it scales to `target`: libjpeg decodes at
// n/8 of the stored size, the least n that gives at least the target, rounded up.
// Colour and CMYK come out as 32-bit pixels, grey as 8-bit.
QImage jpegDecodeTarget(const ImageHeader& header, QSize target, ImageDecodeBuffer& buffer)
{
    QSize decoded = header.size;
    if (target != header.size) {
        const double factor = std::min(double(header.size.width()) / target.width(),
                                       double(header.size.height()) / target.height());
        const int eighths = std::clamp(int(std::ceil(8 / factor)), 1, 8);
        decoded = QSize((header.size.width() * eighths + 7) / 8, (header.size.height() * eighths + 7) / 8);
    }
    return buffer.imageOver(decoded,
                            header.components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
}

// Whether the format's own decoder is asked for the reduced size. A JPEG is reduced
// while it is decoded (libjpeg scales the DCT blocks), which is exact and never holds
// the full-size bitmap. Qt's PNG decoder reduces 8-bit truecolour and grey row by row,
// holding little more than the result, but not as a browser does: it averages colours
// without their alpha, which darkens the rims of shapes on a clear ground; and it
// reduces 16-bit and palette pictures after decoding them whole, with their alpha
// wrong. So a PNG is decoded whole and reduced by PremultipliedScaling, except the
// 8-bit truecolour and grey ones too large to hold whole, where only the rims differ.
bool reducedByDecoder(const ImageHeader& header)
{
    if (header.format == ImageHeader::Format::JPEG)
        return true;
    return header.pixelCount() > ImageDecoding::wholePNGPixels && header.bitsPerComponent == 8 &&
           !header.indexed;
}

// With a buffer, a JPEG is decoded into it; the decoder scales from there into an
// image of its own. Should the decoder want another size or format than foreseen, it
// makes its own image as without a buffer: the pixels are the same either way.
std::optional<QImage> readUprightInto(QIODevice* device, int maximumSide, ImageDecodeBuffer* buffer)
{
    if (maximumSide <= 0)
        return std::nullopt;
    const std::optional<ImageHeader> header = acceptedHeader(device);
    if (!header)
        return std::nullopt;
    QImageReader reader(device);
    nameFormat(reader, *header);
    reader.setAutoTransform(true);
    // The scaled size is in stored orientation; the rotation is applied afterwards,
    // which swaps width and height but keeps the longer side.
    const QSize target = ImageDecoding::fittedSize(header->size, maximumSide);
    const bool byDecoder = reducedByDecoder(*header);
    if (byDecoder && target != header->size)
        reader.setScaledSize(target);
    QImage image;
    if (buffer && header->format == ImageHeader::Format::JPEG)
        image = jpegDecodeTarget(*header, target, *buffer);
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    if (!byDecoder && target != header->size) {
        // Decoded whole and upright: the target turns with the picture.
        const QSize upright = ImageDecoding::fittedSize(image.size(), maximumSide);
        image = PremultipliedScaling::scaledDown(image, upright);
        if (image.isNull())
            return std::nullopt;
    }
    return image;
}

} // namespace

std::optional<ImageDecoding::SourceInfo> ImageDecoding::inspect(QIODevice* device)
{
    return askHeader(device, [](const ImageHeader& header, QImageReader& reader) {
        return SourceInfo{header.qtFormat(), reader.imageCount(), header.size};
    });
}

std::optional<QSize> ImageDecoding::uprightSize(QIODevice* device)
{
    return askHeader(device, [](const ImageHeader& header, QImageReader& reader) {
        reader.setAutoTransform(false);
        const bool rotated = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        return rotated ? header.size.transposed() : header.size;
    });
}

std::optional<QImage> ImageDecoding::readUpright(QIODevice* device, int maximumSide)
{
    return readUprightInto(device, maximumSide, nullptr);
}

std::optional<QImage> ImageDecoding::readUpright(QIODevice* device, int maximumSide,
                                                 ImageDecodeBuffer& buffer)
{
    return readUprightInto(device, maximumSide, &buffer);
}

QSize ImageDecoding::fittedSize(QSize stored, int maximumSide)
{
    if (std::max(stored.width(), stored.height()) <= maximumSide)
        return stored;
    QSize size = stored.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

} // namespace tovalen
