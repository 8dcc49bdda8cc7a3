#pragma once

#include <QString>

namespace tovalen {

// Creates "Tovalen-<role>-<UUID>" with mode 0700 in `base`, by default the system's
// temporary folder, since /tmp is shared with other users. Every temporary folder
// of the system is made here. Returns the path; throws FileError, also when there
// is no temporary folder (TMPDIR names a missing one): nothing is then made in the
// working folder.
QString createPrivateTemporaryFolder(const QString& role, const QString& base = QString());

// Removes a folder and everything in it; clean-up failures are ignored.
void removeFolderQuietly(const QString& path);

} // namespace tovalen
