#pragma once

#include "common/CancellationToken.h"
#include "model/PublishingConnection.h"
#include "publish/PublishBackup.h"
#include "publish/PublishFile.h"

#include <QList>
#include <QString>

namespace tovalen {

// A checked copy of a backup's files in a new "Tovalen-Restore-<UUID>" folder, to be
// published like a staged website.
class RestoreCopy
{
public:
    struct Result
    {
        QString folder;
        QList<PublishFile> files;
    };

    // Checks the stored copies against the record, copies them and lists the copy,
    // which must match the record too: what is uploaded is what was backed up.
    // Throws FileError (fileReadNoPermission for another destination's backup, the
    // listing's and the copy's errors), BackupError (changed), or CancelledError; a
    // partial copy is removed.
    static Result prepare(const PublishBackup& backup, const PublishingConnection& connection,
                          const CancellationToken& cancellation);
};

} // namespace tovalen
