#pragma once

#include "model/PublishingConnection.h"
#include "publish/PublishFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovalen {

// The record of the last successful publish to a destination, kept in its own file
// beside the destination's history.
struct PublishSummary
{
    QDateTime completedAt;
    QString destinationID;
    // "FTPS · files.example.com:21 · public_html": protocol, host, port and folder as stored.
    QString destination;
    qint64 uploadedFileCount = 0;
    qint64 uploadedBytes = 0;

    bool operator==(const PublishSummary&) const = default;

    static PublishSummary make(const PublishingConnection& connection, const QList<PublishFile>& files,
                               const QDateTime& completedAt);

    // Writes the record atomically. Throws FileError.
    void save(const QString& path) const;

    // None when there is no file or it records another destination. Throws
    // FileError when the file cannot be read or decoded.
    static std::optional<PublishSummary> load(const QString& path, const QString& destinationID);
};

} // namespace tovalen
