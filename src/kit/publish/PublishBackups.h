#pragma once

#include "common/CancellationToken.h"
#include "model/PublishingConnection.h"
#include "publish/CurlProgram.h"
#include "publish/PublishBackup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Local backups of a destination's remote files, in
// "Tovalen/PublishBackups/<destination id>/<UUID>/" below the Application Support
// folder: "backup.json" and the copies in "files/". A backup is built as
// "pending-<UUID>" and renamed into place when complete, so a reader never sees one
// half made.
namespace tovalen::PublishBackups {

// Receives a progress text; called on the capturing thread before each path.
using Progress = std::function<void(const QString& text)>;

// The destination's backup folder, made with mode 0700 when missing. Throws FileError.
QString root(const PublishingConnection& connection);

// The destination's finished backups, newest first (equal dates in folder order).
// Unusable entries are skipped without a word. Throws FileError when the root
// cannot be made or read.
QList<PublishBackup> list(const PublishingConnection& connection);

// The folder of the backup's copies, not checked for existence. Throws FileError
// (fileReadNoPermission) for a backup of another destination.
QString files(const PublishBackup& backup, const PublishingConnection& connection);

// Downloads the remote copies of the paths that the server has into a new backup,
// one curl run per listing and per file, in path order, and returns its record.
// A folder is listed only when its parent's listing names it. Servers leave hidden
// names (a leading ".") out of name listings, so such a path that is not listed is
// fetched directly, and the server's "not found" makes it absent. A remote folder
// that does not exist yet gives an empty backup. Throws FileError
// (fileReadInvalidFileName for a path that leaves the remote folder), the runner's
// Error, or CancelledError; a failed capture leaves nothing behind.
PublishBackup capture(const PublishingConnection& connection, const QString& password,
                      const QStringList& paths, const Progress& progress,
                      const CancellationToken& cancellation, const CurlProgram& program = CurlProgram());

} // namespace tovalen::PublishBackups
