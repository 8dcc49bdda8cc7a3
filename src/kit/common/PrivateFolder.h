#pragma once

#include <QString>

namespace tovalen {

// Creates "Tovalen-<role>-<UUID>" in the system's temporary folder with mode 0700,
// since /tmp is shared with other users. Returns the path; throws FileError.
QString createPrivateTemporaryFolder(const QString& role);

// Removes a folder and everything in it; clean-up failures are ignored.
void removeFolderQuietly(const QString& path);

} // namespace tovalen
