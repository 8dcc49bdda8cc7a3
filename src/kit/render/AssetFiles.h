#pragma once

#include "model/Website.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovalen {

// The renderer's reads of image assets.

// The asset under an identifier, when the website holds it.
std::optional<MediaAsset> siteAsset(const Website& site, const std::optional<QString>& assetID);
// The whole file; none when it cannot be read.
std::optional<QByteArray> readAssetFile(const MediaAsset& asset);
// "data:image/jpeg;base64,…" for the extension "jpg", "data:image/png;base64,…" otherwise.
QString imageDataAddress(const QString& fileExtension, const QByteArray& bytes);

} // namespace tovalen
