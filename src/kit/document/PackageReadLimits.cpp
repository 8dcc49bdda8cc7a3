#include "document/PackageReadLimits.h"

namespace tovalen::PackageReadLimits {

std::optional<qint64> forPath(const QString& relativePath)
{
    static const QString json = QStringLiteral("/website.json");
    static const QString assetsPrefix = QStringLiteral("/assets/");
    if (relativePath.isEmpty() || relativePath == json)
        return jsonBytes;
    if (relativePath.startsWith(assetsPrefix) && relativePath.size() > assetsPrefix.size() &&
        !relativePath.mid(assetsPrefix.size()).contains(u'/'))
        return assetBytes;
    return std::nullopt;
}

} // namespace tovalen::PackageReadLimits
