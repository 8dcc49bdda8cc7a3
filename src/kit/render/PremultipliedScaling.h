#pragma once

#include <QImage>
#include <QSize>

namespace tovalen {

// Smooth reduction of a decoded picture as a browser reduces it: over 32-bit
// premultiplied pixels, whatever the source's own format. Qt 6.4 scales images with
// 16-bit samples and alpha as if their colours were premultiplied twice, and palette
// images by rebuilding a palette without alpha; over premultiplied 32-bit pixels its
// area averaging is right for every source.
namespace PremultipliedScaling {

// `source` reduced to `target` (no larger than it on either side), with the source's
// colour space; a null image when the memory cannot be had. The source is converted
// and narrowed a band of rows at a time, so that besides the source only its
// narrowed copy (target width × source height, four bytes a pixel) is held at once,
// never a converted copy of the whole source.
QImage scaledDown(const QImage& source, QSize target);

} // namespace PremultipliedScaling

} // namespace tovalen
