#pragma once

#include <QString>

namespace tovalen {

// The document package type as the desktop knows it: the identifier, the file name
// extension and the MIME type that the shared-mime-info declaration installs.
namespace PackageType {

inline const QString identifier = QStringLiteral("com.tovalen.website");
inline const QString extension = QStringLiteral("tovalen");
inline const QString mimeType = QStringLiteral("application/x-tovalen-website");

// The name filters of the open and save panels.
inline QString openFilter()
{
    return QStringLiteral("Quenbry Studio websites (*.tovalen *.json)");
}
inline QString saveFilter()
{
    return QStringLiteral("Quenbry Studio website (*.tovalen)");
}

} // namespace PackageType

} // namespace tovalen
