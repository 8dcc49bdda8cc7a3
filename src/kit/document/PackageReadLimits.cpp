/*
 * Maps a path within a document to its byte limit by exact match or by folder; a path that fits
 * neither gets none.
 */
#include "document/PackageReadLimits.h"

namespace tovalen::PackageReadLimits {

std::optional<qint64> Limits::forPath(const QString& relativePath) const
{
    static const QString jsonPath = QStringLiteral("/website.json");
    static const QString assetsPrefix = QStringLiteral("/assets/");
    if (relativePath.isEmpty() || relativePath == jsonPath)
        return json;
    // Only direct children count: “/assets/a.png” gets the limit, “/assets/b/a.png” and a bare
    // “/assets/” do not.
    if (relativePath.startsWith(assetsPrefix) && relativePath.size() > assetsPrefix.size() &&
        !relativePath.mid(assetsPrefix.size()).contains(u'/'))
        return asset;
    return std::nullopt;
}

std::optional<qint64> forPath(const QString& relativePath)
{
    return Limits().forPath(relativePath);
}

} // namespace tovalen::PackageReadLimits
