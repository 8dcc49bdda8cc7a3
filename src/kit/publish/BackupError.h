#pragma once

#include "common/Error.h"

namespace tovalen {

// Failures of local backups, domain "Tovalen.Backup".
class BackupError : public Error
{
public:
    static inline const QString errorDomain = QStringLiteral("Tovalen.Backup");

    // The stored copies are no longer what the backup's record says.
    static BackupError changed()
    {
        return BackupError(
            1, QStringLiteral("This backup is incomplete or has changed. Choose a different backup."));
    }

    // The backup's folder has gone, moved to the trash from another window perhaps.
    static BackupError gone()
    {
        return BackupError(
            2, QStringLiteral("This backup is no longer on this computer. Choose a different backup."));
    }

private:
    BackupError(int code, QString text) : Error(errorDomain, code, std::move(text)) {}
};

} // namespace tovalen
