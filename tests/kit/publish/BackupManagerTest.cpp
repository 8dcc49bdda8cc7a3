/*
 * Tests how the backup manager lists, reveals and trashes the stored backups of one publish
 * destination. Backups are written to disk, refresh() reads them into the manager, and the checks
 * compare its list, caption, selection and error message with the folders left on disk. Because
 * the list is a snapshot, a test that changes the disk sees the old list until a refresh succeeds.
 * Calls to the file manager go to a recorder, so no window opens and a refusal can be simulated.
 */
#include "ExampleConnection.h"
#include "StoredBackup.h"
#include "TemporaryHome.h"

#include "common/FileWriting.h"
#include "publish/BackupManager.h"
#include "publish/PublishBackups.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace tovalen;
using tovalen::test::ftps;

namespace {

// A desktop that records what it was asked to show.
struct RecordingDesktop
{
    QStringList opened;
    QStringList revealed;
    // Read at each call, so a test can make the desktop refuse after the manager was built. A
    // refused path is still recorded.
    bool opens = true;

    // Both functions hold a pointer to this object, so it must stay in place for as long as the
    // manager may call them.
    BackupManager::Desktop desktop()
    {
        return {[this](const QString& folder) {
                    opened << folder;
                    return opens;
                },
                [this](const QString& item) {
                    revealed << item;
                    return opens;
                }};
    }
};

// GoogleTest builds a new fixture for each test, so the recorded paths and the selection start out
// empty.
class BackupManagerTest : public ::testing::Test
{
protected:
    TemporaryHome home;
    RecordingDesktop files;
    // Declared after `files` because members are built in order and the callbacks point into it.
    BackupManager manager{ftps(), files.desktop()};
    const QDateTime base{QDate(2026, 3, 1), QTime(9, 30, 15), Qt::UTC};

    // The second file adds 34 bytes to `bytes`, so a default backup holds 2 files and 1234 bytes.
    PublishBackup stored(const QDateTime& createdAt, qint64 bytes = 1200)
    {
        return test::storeBackup(
            ftps(), ftps(), createdAt,
            {{"index.html", bytes, QString(64, u'a')}, {"a.css", 34, QString(64, u'b')}});
    }

    static QString folderOf(const PublishBackup& backup)
    {
        return PublishBackups::root(ftps()) + u'/' + backup.folderName();
    }

    // Follows the desktop trash layout, where an item keeps its name under Trash/files unless that
    // name is already taken.
    static QString trashed(const PublishBackup& backup)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/" +
               backup.folderName();
    }

    // Puts a file where the destination's backup folder belongs: it can be neither made nor read.
    static void blockRoot()
    {
        const QString root = PublishBackups::root(ftps());
        // The folder has to go first, since a file cannot replace a directory. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(QDir(root).removeRecursively());
        writeFileAtomically(root, "not a folder");
    }
};

} // namespace

TEST_F(BackupManagerTest, NoBackupsCountsZeroAndOpensTheDestinationsFolderMadeFirst)
{
    const QString root = PublishBackups::root(ftps());
    ASSERT_TRUE(QDir(root).removeRecursively());
    manager.refresh();
    EXPECT_TRUE(manager.backups().isEmpty());
    EXPECT_EQ(manager.caption(), "0 backups \u00B7 0 bytes of website files");
    EXPECT_EQ(manager.selected(), std::nullopt);

    // Removed a second time so that reveal() has to make the folder itself, whatever refresh()
    // left behind.
    ASSERT_TRUE(QDir(root).removeRecursively());
    manager.reveal();
    EXPECT_EQ(files.opened, QStringList{root});
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(files.revealed.isEmpty());
    EXPECT_EQ(manager.errorMessage(), "");
}

TEST_F(BackupManagerTest, ListsNewestFirstAndSumsTheRecordedSizes)
{
    const PublishBackup older = stored(base, 1200);
    manager.refresh();
    // One backup is named in the singular, like every count.
    EXPECT_EQ(manager.caption(), "1 backup \u00B7 1.2 KB of website files");
    const PublishBackup newer = stored(base.addSecs(1), 2000);
    manager.refresh();
    EXPECT_EQ(manager.backups(), QList<PublishBackup>({newer, older}));
    // 1234 + 2034 = 3268 bytes, shown as 3.3 KB: units are decimal, as dividing by 1024 would give
    // 3.2.
    EXPECT_EQ(manager.caption(), "2 backups \u00B7 3.3 KB of website files");
    EXPECT_EQ(BackupManager::fileCountText(newer), "2 files");
    PublishBackup single = newer;
    single.fileCount = 1;
    EXPECT_EQ(BackupManager::fileCountText(single), "1 file");
    // Seconds tell apart backups of the same minute.
    EXPECT_NE(BackupManager::dateText(newer), BackupManager::dateText(older));
    EXPECT_TRUE(BackupManager::trashQuestion(older).startsWith(
        "The backup from " + BackupManager::dateText(older) + " contains 2 files (1.2 KB). "));
    EXPECT_TRUE(BackupManager::trashQuestion(older).endsWith(
        "Your editable project and live website will not change. Space is reclaimed when you empty Trash."));
}

TEST_F(BackupManagerTest, RevealSelectsTheChosenBackupsFolderInsteadOfOpeningIt)
{
    const PublishBackup backup = stored(base);
    manager.refresh();
    manager.setSelection(backup.id);
    ASSERT_EQ(manager.selected(), backup);
    manager.reveal();
    EXPECT_EQ(files.revealed, QStringList{folderOf(backup)});
    EXPECT_TRUE(files.opened.isEmpty());

    // A selection that names no listed backup is no selection.
    manager.setSelection(QUuid::createUuid());
    EXPECT_EQ(manager.selected(), std::nullopt);
    manager.reveal();
    // Without a valid selection reveal() falls back to the destination's folder. The single entry
    // also shows that the first reveal opened nothing.
    EXPECT_EQ(files.opened, QStringList{PublishBackups::root(ftps())});
}

TEST_F(BackupManagerTest, MovesTheChosenBackupToTheTrashAndForgetsTheSelection)
{
    const PublishBackup kept = stored(base);
    const PublishBackup removed = stored(base.addSecs(60));
    manager.refresh();
    // An earlier failure's message goes with a successful removal.
    files.opens = false;
    // Nothing is selected yet, so this tries to open the destination's folder, and the refusal
    // sets the message.
    manager.reveal();
    ASSERT_EQ(manager.errorMessage(), "The backup folder could not be opened in the file manager.");
    manager.setSelection(removed.id);

    manager.remove(removed);
    EXPECT_FALSE(QFileInfo::exists(folderOf(removed)));
    EXPECT_TRUE(QFileInfo(trashed(removed) + "/backup.json").isFile());
    EXPECT_TRUE(QFileInfo::exists(folderOf(kept)));
    EXPECT_EQ(manager.backups(), QList<PublishBackup>{kept});
    EXPECT_EQ(manager.selection(), std::nullopt);
    EXPECT_EQ(manager.errorMessage(), "");
}

TEST_F(BackupManagerTest, FailuresSayWhatFailedAndKeepWhatIsShown)
{
    const PublishBackup kept = stored(base.addSecs(-60));
    const PublishBackup gone = stored(base);
    // Never appears in the lists expected below, although it is stored before the refresh.
    const PublishBackup foreign = test::storeBackup(ftps(), ftps(QStringLiteral("elsewhere")), base, {});
    manager.refresh();
    manager.setSelection(gone.id);
    // Deleted after the refresh, so the manager still lists and selects a backup whose folder no
    // longer exists.
    ASSERT_TRUE(QDir(folderOf(gone)).removeRecursively());

    // A folder that vanished meanwhile: the list is not read again.
    manager.remove(gone);
    EXPECT_EQ(manager.errorMessage(), "Could not move backup to Trash: No such file or directory");
    EXPECT_EQ(manager.backups(), QList<PublishBackup>({gone, kept}));
    EXPECT_EQ(manager.selection(), gone.id);

    // Another destination's backup is refused, as by the file system.
    manager.remove(foreign);
    EXPECT_EQ(manager.errorMessage(), "Could not move backup to Trash: The file couldn’t be opened because "
                                      "you don’t have permission to view it.");

    // A refresh that works keeps the message; one that fails keeps the list that was shown.
    const QString refused = manager.errorMessage();
    manager.refresh();
    EXPECT_EQ(manager.errorMessage(), refused);
    // This refresh reads the disk again, so the vanished backup finally drops out.
    EXPECT_EQ(manager.backups(), QList<PublishBackup>{kept});
    manager.setSelection(kept.id);
    blockRoot();
    manager.refresh();
    // Only the prefix is compared, because the rest is the text of the underlying failure.
    EXPECT_TRUE(manager.errorMessage().startsWith("Could not read backups: "))
        << manager.errorMessage().toStdString();
    EXPECT_EQ(manager.backups(), QList<PublishBackup>{kept});
    EXPECT_EQ(manager.selection(), kept.id);
    // Kept so that the check after reveal() can tell a new message from this one left standing.
    const QString readFailure = manager.errorMessage();

    // The folder's address cannot be made: the failure's own text, without a prefix.
    manager.reveal();
    EXPECT_FALSE(manager.errorMessage().startsWith("Could not"));
    EXPECT_NE(manager.errorMessage(), readFailure);
    // A backup is still selected, yet reveal() fails before it reaches either desktop function.
    EXPECT_TRUE(files.revealed.isEmpty());
    EXPECT_TRUE(files.opened.isEmpty());
}
