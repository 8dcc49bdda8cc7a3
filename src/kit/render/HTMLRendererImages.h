#pragma once

#include "model/ImageExportOptions.h"
#include "model/MediaAsset.h"

#include <QByteArray>

namespace tovalen {

class FaviconCache;
class ImageDecodeBuffer;

// The image files of an exported site.
namespace HTMLRenderer {

// Downscales (longer side at most the clamped maximum dimension) and re-encodes a
// single JPEG or PNG image, upright and without metadata, and returns the new bytes
// only when they are fewer; the input otherwise, always for an animated PNG or a
// multi-picture JPEG. Never fails.
QByteArray optimizedImage(const QByteArray& data, const ImageExportOptions& options);
// The same, decoding into `buffer`, which a thread that optimises image after image
// keeps from one to the next.
QByteArray optimizedImage(const QByteArray& data, const ImageExportOptions& options,
                          ImageDecodeBuffer& buffer);

// "favicon.ico": PNG icons of 16, 32 and 48 pixels made from the site icon.
// Throws what faviconPNG throws.
QByteArray faviconICO(const MediaAsset& asset);
// The same, decoding the icon through `icons`.
QByteArray faviconICO(const MediaAsset& asset, FaviconCache& icons);

} // namespace HTMLRenderer

} // namespace tovalen
