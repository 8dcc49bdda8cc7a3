#pragma once

#include "common/FileWriting.h"
#include "model/PublishingConnection.h"
#include "publish/PublishBackup.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"

#include <QDateTime>
#include <QUuid>

namespace tovalen::test {

// Writes a finished local backup of `recordedFor` into the backup folder of
// `storedAt` (another destination's folder when they differ), named by its id
// unless `folderName` is given, and returns its record.
inline PublishBackup storeBackup(const PublishingConnection& storedAt,
                                 const PublishingConnection& recordedFor, const QDateTime& createdAt,
                                 const QList<PublishFile>& files, const QString& folderName = QString())
{
    const PublishBackup backup = PublishBackup::make(recordedFor, files, QUuid::createUuid(), createdAt);
    const QString folder =
        PublishBackups::root(storedAt) + u'/' + (folderName.isEmpty() ? backup.folderName() : folderName);
    PublishFiles::makeFolder(folder + QStringLiteral("/files"));
    writeFileAtomically(folder + QStringLiteral("/backup.json"), backup.toJson());
    return backup;
}

} // namespace tovalen::test
