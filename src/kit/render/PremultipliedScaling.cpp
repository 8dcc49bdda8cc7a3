/*
 * Reduces a picture in two passes: first the width, band by band, into a 32-bit copy with as many
 * rows as the source, then the height over that whole copy. An empty target or a failed allocation
 * gives a null image.
 */
#include "render/PremultipliedScaling.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>

namespace tovalen {

namespace {

// Rows converted at once: a 16-bit RGBA band of a 20,000-pixel-wide picture is 40 MB.
constexpr int bandRows = 256;

QImage narrowed(const QImage& source, int width, QImage::Format format)
{
    QImage narrow(width, source.height(), format);
    if (narrow.isNull())
        return {};
    const std::size_t lineBytes = std::size_t(width) * 4;
    // A source of 600 rows goes in bands of 256, 256 and 88. A band keeps its height while it
    // narrows, so its rows need nothing from neighbouring bands.
    for (int top = 0; top < source.height(); top += bandRows) {
        const int rows = std::min(bandRows, source.height() - top);
        const QImage band = source.copy(0, top, source.width(), rows)
                                .convertToFormat(format)
                                .scaled(width, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (band.isNull())
            return {};
        for (int row = 0; row < rows; ++row)
            std::memcpy(narrow.scanLine(top + row), band.constScanLine(row), lineBytes);
    }
    return narrow;
}

} // namespace

QImage PremultipliedScaling::scaledDown(const QImage& source, QSize target)
{
    if (source.isNull() || target.isEmpty())
        return {};
    const QImage::Format format =
        source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage narrow = narrowed(source, target.width(), format);
    if (narrow.isNull())
        return {};
    QImage result = narrow.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The narrowed copy received pixel bytes alone, so the colour space must come from the source.
    result.setColorSpace(source.colorSpace());
    return result;
}

} // namespace tovalen
