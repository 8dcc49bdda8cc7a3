/*
 * Builds the record of a backup and turns it into compact JSON and back. make derives the totals
 * from the file list, toJson writes every field under its own key, and fromJson reads the same
 * keys through StrictJson. A key changed in one of the two must change in the other, or existing
 * records stop loading.
 */
#include "publish/PublishBackup.h"

#include "common/FileError.h"
#include "publish/ConnectionRules.h"
#include "publish/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovalen {

namespace {

// 36 characters with the hyphens in place, either letter case; QUuid alone also
// takes braces.
QUuid strictUuid(const QString& text)
{
    static const QList<qsizetype> hyphens = {8, 13, 18, 23};
    // The length is settled first; the loop then only has to check where the hyphens stand.
    if (text.size() != 36)
        throw FileError::corruptFile();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = hyphens.contains(i);
        // Compares both ways: a missing hyphen at 8 and an extra one at 9 are refused alike.
        if (hyphen != (text[i] == u'-'))
            throw FileError::corruptFile();
    }
    const QUuid id = QUuid::fromString(text);
    // fromString answers unparsable text with the null id, so a null result counts only when the
    // text spells that id out.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        throw FileError::corruptFile();
    return id;
}

} // namespace

PublishBackup PublishBackup::make(const PublishingConnection& connection, const QList<PublishFile>& files,
                                  const QUuid& id, const QDateTime& createdAt)
{
    qint64 bytes = 0;
    for (const PublishFile& file : files)
        bytes += file.bytes;
    // The values follow the declaration order of the fields. The last two are both qint64, so
    // swapping them would still compile.
    return PublishBackup{files, id, createdAt, publishDestinationID(connection), qint64(files.size()), bytes};
}

QByteArray PublishBackup::toJson() const
{
    QJsonArray fileArray;
    for (const PublishFile& file : files)
        fileArray.append(file.toJson());
    const QJsonObject object{
        {QStringLiteral("files"), fileArray},
        {QStringLiteral("id"), folderName()},
        {QStringLiteral("createdAt"), StrictJson::secondsSinceReferenceDate(createdAt)},
        {QStringLiteral("destinationID"), destinationID},
        {QStringLiteral("fileCount"), QJsonValue(fileCount)},
        {QStringLiteral("bytes"), QJsonValue(bytes)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

PublishBackup PublishBackup::fromJson(const QByteArray& bytes)
{
    const QJsonObject object = StrictJson::parseObject(bytes);
    PublishBackup backup;
    for (const QJsonValue& file : StrictJson::array(object, QStringLiteral("files")))
        backup.files.append(PublishFile::fromJson(file));
    backup.id = strictUuid(StrictJson::string(object, QStringLiteral("id")));
    backup.createdAt =
        StrictJson::dateFromReferenceSeconds(StrictJson::number(object, QStringLiteral("createdAt")));
    backup.destinationID = StrictJson::string(object, QStringLiteral("destinationID"));
    // Both totals are taken as stored, not recounted from the list.
    backup.fileCount = StrictJson::integer(object, QStringLiteral("fileCount"));
    backup.bytes = StrictJson::integer(object, QStringLiteral("bytes"));
    return backup;
}

QString PublishBackup::folderName() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tovalen
