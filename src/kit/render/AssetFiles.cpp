/*
 * Finds a website's image asset, reads its file whole and encodes image bytes as a data: address,
 * with a missing asset or failed read reported as an empty optional.
 */
#include "render/AssetFiles.h"

#include <QFile>

namespace tovalen {

std::optional<MediaAsset> siteAsset(const Website& site, const std::optional<QString>& assetID)
{
    if (!assetID)
        return std::nullopt;
    const auto found = site.assets.constFind(*assetID);
    if (found == site.assets.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QByteArray> readAssetFile(const MediaAsset& asset)
{
    QFile file(asset.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so only this check keeps a partly read file
    // from passing as the whole image.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QString imageDataAddress(const QString& fileExtension, const QByteArray& bytes)
{
    const QString type = fileExtension == u"jpg" ? QStringLiteral("jpeg") : QStringLiteral("png");
    return u"data:image/" + type + u";base64," + QString::fromLatin1(bytes.toBase64());
}

} // namespace tovalen
