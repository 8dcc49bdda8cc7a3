/*
 * Turns one finished publish into a record, stores it as JSON and reads it back. make() condenses
 * the connection and the file list into totals and a display text, save() writes them as a compact
 * object, and load() gives them back only when the stored destination ID equals the one asked for.
 * The five keys are spelled out in both save() and load(), so a change to one must be made in the
 * other.
 */
#include "publish/PublishSummary.h"

#include "common/FileWriting.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishFiles.h"
#include "publish/StrictJson.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovalen {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

PublishSummary PublishSummary::make(const PublishingConnection& connection, const QList<PublishFile>& files,
                                    const QDateTime& completedAt)
{
    // Two files of 1200 and 300 bytes give a count of 2 and 1500 bytes; an empty list gives zero
    // for both.
    qint64 bytes = 0;
    for (const PublishFile& file : files)
        bytes += file.bytes;
    const QString destination = effectiveProtocol(connection).toUpper() + separator + connection.host + u':' +
                                QString::number(connection.port) + separator + connection.remoteFolder;
    return PublishSummary{completedAt, publishDestinationID(connection), destination, qint64(files.size()),
                          bytes};
}

void PublishSummary::save(const QString& path) const
{
    const QJsonObject object{
        {QStringLiteral("completedAt"), StrictJson::secondsSinceReferenceDate(completedAt)},
        {QStringLiteral("destinationID"), destinationID},
        {QStringLiteral("destination"), destination},
        {QStringLiteral("uploadedFileCount"), QJsonValue(uploadedFileCount)},
        {QStringLiteral("uploadedBytes"), QJsonValue(uploadedBytes)},
    };
    writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<PublishSummary> PublishSummary::load(const QString& path, const QString& destinationID)
{
    // Checked before reading, so that a destination without a record gives none instead of a read
    // error.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QJsonObject object = StrictJson::parseObject(PublishFiles::read(path));
    PublishSummary summary{
        StrictJson::dateFromReferenceSeconds(StrictJson::number(object, QStringLiteral("completedAt"))),
        StrictJson::string(object, QStringLiteral("destinationID")),
        StrictJson::string(object, QStringLiteral("destination")),
        StrictJson::integer(object, QStringLiteral("uploadedFileCount")),
        StrictJson::integer(object, QStringLiteral("uploadedBytes")),
    };
    // Compared after the whole record is decoded, so a damaged file throws even when it belongs to
    // another destination.
    if (summary.destinationID != destinationID)
        return std::nullopt;
    return summary;
}

} // namespace tovalen
