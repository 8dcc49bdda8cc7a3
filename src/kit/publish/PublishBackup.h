#pragma once

#include "model/PublishingConnection.h"
#include "publish/PublishFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace tovalen {

// The record of one local backup of a destination's remote files ("backup.json").
struct PublishBackup
{
    // In the order of PublishPlan::files.
    QList<PublishFile> files;
    QUuid id;
    QDateTime createdAt;
    QString destinationID;
    qint64 fileCount = 0;
    qint64 bytes = 0;

    static PublishBackup make(const PublishingConnection& connection, const QList<PublishFile>& files,
                              const QUuid& id = QUuid::createUuid(),
                              const QDateTime& createdAt = QDateTime::currentDateTimeUtc());

    bool operator==(const PublishBackup&) const = default;

    QByteArray toJson() const;
    // Throws FileError (corrupt file) when a key is missing or has the wrong type.
    static PublishBackup fromJson(const QByteArray& bytes);

    // The canonical upper-case text of the id, which names the backup's folder.
    QString folderName() const;
};

} // namespace tovalen
