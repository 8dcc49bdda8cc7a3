/*
 * Checks how publish backups are found on disk and how one backup is written to and read from
 * JSON. Each destination has its own root folder, and a backup also records the destination it was
 * made for. The tests put finished, unfinished and foreign backups there and expect the listing
 * and the file lookup to go by that record as well as by the folder. The JSON tests then pin the
 * format that the listing depends on.
 */
#include "ExampleConnection.h"
#include "StoredBackup.h"
#include "TemporaryHome.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

using namespace tovalen;
using tovalen::test::ftps;

namespace {

class PublishBackupsTest : public ::testing::Test
{
protected:
    TemporaryHome home;

    // Passes ftps() as the first connection every time and varies just the recorded one, so a test
    // can make a backup whose record names another destination.
    PublishBackup stored(const PublishingConnection& recordedFor, const QDateTime& createdAt,
                         const QString& folderName = QString())
    {
        return test::storeBackup(ftps(), recordedFor, createdAt, {{"index.html", 3, QString(64, u'a')}},
                                 folderName);
    }
};

TEST_F(PublishBackupsTest, RootIsPrivateAndNamedByDestination)
{
    const QString root = PublishBackups::root(ftps());
    EXPECT_EQ(root, TemporaryHome::applicationSupport() + "/Tovalen/PublishBackups/" +
                        publishDestinationID(ftps()));
    struct stat info;
    // Nothing has made the folder before, so a successful stat shows that asking for the root also
    // creates it.
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(PublishBackups::list(ftps()).isEmpty());
}

TEST_F(PublishBackupsTest, ListsFinishedBackupsNewestFirstAndSkipsEverythingElse)
{
    const QDateTime base(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const PublishBackup older = stored(ftps(), base);
    const PublishBackup newer =
        stored(ftps(), base.addSecs(60), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // This unfinished backup and the foreign one below are dated 120 and 180 seconds after the
    // base, later than both valid ones at 0 and 60. If either were not skipped, it would head the
    // list.
    stored(ftps(), base.addSecs(120),
           "pending-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    stored(ftps(QStringLiteral("elsewhere")), base.addSecs(180));
    const QString root = PublishBackups::root(ftps());
    writeFileAtomically(root + "/stray.txt", "x");
    PublishFiles::makeFolder(root + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString unreadable = root + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    PublishFiles::makeFolder(unreadable);
    // Valid JSON without the other required keys: one such record must be passed over and not make
    // the whole listing fail.
    writeFileAtomically(unreadable + "/backup.json", R"({"files":[]})");

    EXPECT_EQ(PublishBackups::list(ftps()), QList<PublishBackup>({newer, older}));
}

TEST_F(PublishBackupsTest, FilesRefusesAnotherDestinationsBackup)
{
    const PublishBackup own = stored(ftps(), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(PublishBackups::files(own, ftps()),
              PublishBackups::root(ftps()) + u'/' + own.folderName() + "/files");
    const PublishBackup foreign = stored(ftps(QStringLiteral("elsewhere")), QDateTime::currentDateTimeUtc());
    try {
        PublishBackups::files(foreign, ftps());
        FAIL() << "another destination's backup was given";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::ReadNoPermission);
    }
}

TEST(PublishBackupJson, RoundTripsAndNeedsEveryKey)
{
    const PublishBackup backup =
        PublishBackup::make(ftps(), {{"a", 1, "d"}, {"b", 2, "e"}}, QUuid::createUuid(),
                            QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC));
    EXPECT_EQ(backup.fileCount, 2);
    EXPECT_EQ(backup.bytes, 3);
    EXPECT_EQ(PublishBackup::fromJson(backup.toJson()), backup);
    // Dates are stored as seconds since the start of 2001 in UTC, so one minute past midnight on
    // that day is 60.
    EXPECT_TRUE(backup.toJson().contains("\"createdAt\":60"));
    EXPECT_TRUE(backup.toJson().contains(backup.folderName().toUtf8()));
    for (const char* key : {"files", "id", "createdAt", "destinationID", "fileCount", "bytes"}) {
        SCOPED_TRACE(key);
        // Parsed afresh for each key, so exactly one key is missing each time.
        QJsonObject object = QJsonDocument::fromJson(backup.toJson()).object();
        object.remove(key);
        EXPECT_THROW(PublishBackup::fromJson(QJsonDocument(object).toJson()), FileError);
    }
    QJsonObject braced = QJsonDocument::fromJson(backup.toJson()).object();
    // QUuid::toString() adds braces by default. QUuid itself would parse that form, so the reader
    // has to reject it on its own.
    braced["id"] = backup.id.toString();
    EXPECT_THROW(PublishBackup::fromJson(QJsonDocument(braced).toJson()), FileError);
}

} // namespace
