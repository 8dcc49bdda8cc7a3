/*
 * Places the history, summary and lock files in one shared folder and converts the history between
 * a map and a flat JSON object. The other locations are derived from url, which creates the folder
 * on the way, so load and save need no preparation. Nothing here takes the lock on its own;
 * callers get it through lock.
 */
#include "publish/PublishHistory.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishError.h"
#include "publish/PublishFiles.h"
#include "publish/StrictJson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovalen::PublishHistory {

namespace {

QString historyFolder()
{
    const QString folder =
        PublishFiles::applicationSupportFolder() + QStringLiteral("/Tovalen/PublishHistory");
    PublishFiles::makeFolder(folder);
    return folder;
}

PublishHistoryMap decoded(const QByteArray& bytes)
{
    const QJsonObject object = StrictJson::parseObject(bytes);
    PublishHistoryMap history;
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        // One value that is not a string rejects the whole history rather than dropping that
        // entry.
        if (!entry->isString())
            throw FileError::corruptFile();
        history.insert(entry.key(), entry->toString());
    }
    return history;
}

} // namespace

QString url(const PublishingConnection& connection)
{
    return historyFolder() + u'/' + publishDestinationID(connection) + QStringLiteral(".json");
}

QString summaryURL(const PublishingConnection& connection)
{
    QString location = url(connection);
    // Removes the five characters of ".json", so "x.json" becomes "x.summary.json".
    location.chop(5);
    return location + QStringLiteral(".summary.json");
}

QString lockURL(const PublishingConnection& connection)
{
    return QFileInfo(url(connection)).path() + QStringLiteral("/publishing.lock");
}

std::optional<PublishSummary> loadSummary(const PublishingConnection& connection)
{
    return PublishSummary::load(summaryURL(connection), publishDestinationID(connection));
}

PublishLock lock(const PublishingConnection& connection)
{
    return PublishLock::acquire(lockURL(connection));
}

PublishHistoryMap load(const PublishingConnection& connection)
{
    const QString location = url(connection);
    // The location is worked out before the try block, so a folder that cannot be made stays a
    // FileError and is not reported as unreadable history.
    if (!QFileInfo::exists(location))
        return {};
    try {
        return decoded(PublishFiles::read(location));
    } catch (const FileError& error) {
        QString reason = error.text();
        // The reason is placed in parentheses within a sentence, where its own full stop would be
        // out of place.
        if (reason.endsWith(u'.'))
            reason.chop(1);
        throw PublishError::unreadableHistory(reason);
    }
}

void save(const PublishHistoryMap& history, const PublishingConnection& connection)
{
    QJsonObject object;
    // Writes one member per entry, the flat shape that decoded expects.
    for (auto entry = history.constBegin(); entry != history.constEnd(); ++entry)
        object.insert(entry.key(), *entry);
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    writeFileAtomically(url(connection), bytes);
}

} // namespace tovalen::PublishHistory
