// Remote backups against the real FTP server over explicit FTPS. The server leaves
// dot-files out of its name listings, as many hosting servers do.
#include "PeerTools.h"
#include "PublishServerPeer.h"

#include "TemporaryHome.h"

#include "common/CancelledError.h"
#include "common/FileError.h"
#include "common/FileWriting.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"
#include "publish/PublishPlan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace tovalen;

namespace {

class PublishBackupsIntegrationTest : public PublishServerTest
{
protected:
    // Puts a file straight onto the server's disk, so that preparing a test adds no FTP commands
    // to the log that it examines later.
    void remote(const QString& path, const QByteArray& bytes) const
    {
        const QString target = server->home() + u'/' + remoteFolder + u'/' + path;
        PublishFiles::makeFolder(QFileInfo(target).path());
        writeFileAtomically(target, bytes);
    }

    PublishingConnection connection() const { return server->connection(remoteFolder); }

    // Captures with the suite's usual connection and trust. The progress texts are collected only
    // when a list is given.
    PublishBackup capture(const QStringList& paths, QStringList* progress = nullptr,
                          const CancellationToken& cancellation = CancellationToken()) const
    {
        return PublishBackups::capture(
            connection(), PublishServerPeer::password(), paths,
            [&](const QString& text) {
                if (progress)
                    *progress << text;
            },
            cancellation, server->trusting());
    }

    // Names of captures that were begun but not completed. The tests expect none, whether a
    // capture succeeded, was cancelled or was refused.
    QStringList pendingFolders() const
    {
        return QDir(PublishBackups::root(connection()))
            .entryList({"pending-*"}, QDir::AllEntries | QDir::Hidden);
    }

    TemporaryHome home;
};

TEST_F(PublishBackupsIntegrationTest, OneListingAndDownloadsInPathOrder)
{
    remote("a.txt", "alpha");
    remote("b.txt", "");
    remote("c.txt", "gamma");
    QStringList progress;
    // The paths are given out of order on purpose: the downloads below must come in path order, a,
    // b, c.
    const PublishBackup backup = capture({"c.txt", "a.txt", "b.txt"}, &progress);

    EXPECT_EQ(progress, QStringList({QString::fromUtf8("Backing up remote files: 1 of 3\xe2\x80\xa6"),
                                     QString::fromUtf8("Backing up remote files: 2 of 3\xe2\x80\xa6"),
                                     QString::fromUtf8("Backing up remote files: 3 of 3\xe2\x80\xa6")}));
    // All three files lie in one folder, so a single listing has to be enough.
    EXPECT_EQ(server->commands("NLST").size(), 1);
    EXPECT_EQ(server->commands("RETR"), QStringList({"RETR a.txt", "RETR b.txt", "RETR c.txt"}));
    EXPECT_EQ(PublishPlan::files(PublishBackups::files(backup, connection())),
              PublishPlan::files(server->home() + u'/' + remoteFolder));
    EXPECT_EQ(backup.fileCount, 3);
    // "alpha" and "gamma" have 5 bytes each and b.txt has none, but the empty file still counts
    // among the three.
    EXPECT_EQ(backup.bytes, 10);
    EXPECT_EQ(PublishBackups::list(connection()), QList<PublishBackup>({backup}));
    EXPECT_EQ(pendingFolders(), QStringList());
}

TEST_F(PublishBackupsIntegrationTest, MissingFoldersAreNeverListed)
{
    remote("sub/y.txt", "y");
    remote("sub/z.txt", "z");
    QStringList progress;
    // Two of the four paths do not exist, and "sub//y.txt" has a doubled slash that must come back
    // as "sub/y.txt".
    const PublishBackup backup =
        capture({"missing/x.txt", "sub/z.txt", "absent.txt", "sub//y.txt"}, &progress);
    // Files that turn out to be absent take a progress step too, so the count reaches the number
    // of paths asked for.
    EXPECT_EQ(progress.size(), 4);
    EXPECT_EQ(server->commands("NLST").size(), 2); // the remote folder and "sub"
    // The folder's absence has to be learned from its parent's listing, without any command that
    // names it.
    for (const QString& line : server->log())
        EXPECT_FALSE(line.contains("missing")) << qPrintable(line);
    QStringList paths;
    for (const PublishFile& file : backup.files)
        paths << file.path;
    EXPECT_EQ(paths, QStringList({"sub/y.txt", "sub/z.txt"}));

    // A capture of no paths is still a backup of its own, so the list then holds two.
    const PublishBackup empty = capture({});
    EXPECT_EQ(empty.fileCount, 0);
    EXPECT_EQ(empty.bytes, 0);
    EXPECT_EQ(PublishBackups::list(connection()).size(), 2);

    // A remote folder that the first publish has yet to create holds nothing.
    const PublishBackup none =
        PublishBackups::capture(server->connection(remoteFolder + "/new"), PublishServerPeer::password(),
                                {"index.html", ".htaccess"}, {}, CancellationToken(), server->trusting());
    EXPECT_EQ(none.fileCount, 0);
}

TEST_F(PublishBackupsIntegrationTest, HiddenFilesThatListingsLeaveOutAreStillBackedUp)
{
    remote(".htaccess", "Deny from all\n");
    remote(".well-known/security.txt", "Contact: x\n");
    remote("index.html", "<p>");
    // The server does not list names with a leading dot, so their absence from a listing proves
    // nothing. Three of these paths exist, and the two that do not must be left out without
    // failing the capture.
    const PublishBackup backup =
        capture({"index.html", ".htaccess", ".well-known/security.txt", ".not-there", ".gone/x.txt"});
    EXPECT_EQ(PublishPlan::files(PublishBackups::files(backup, connection())),
              PublishPlan::files(server->home() + u'/' + remoteFolder));
    EXPECT_EQ(backup.fileCount, 3);
}

TEST_F(PublishBackupsIntegrationTest, CancellingOrARefusedPathLeavesNoPendingFolder)
{
    remote("a.txt", "a");
    remote("b.txt", "b");
    // A completed backup from before, which neither the cancelled nor the refused captures may
    // disturb; the last check compares the list with it.
    const PublishBackup earlier = capture({"a.txt"});

    CancellationToken cancellation;
    EXPECT_THROW(PublishBackups::capture(
                     connection(), PublishServerPeer::password(), {"a.txt", "b.txt", "c.txt"},
                     [&](const QString& text) {
                         // Cancels from inside the progress callback, at the second of three
                         // files, so the capture is stopped when it is already under way.
                         if (text.contains("2 of 3"))
                             cancellation.cancel();
                     },
                     cancellation, server->trusting()),
                 CancelledError);
    EXPECT_EQ(pendingFolders(), QStringList());

    // A step up out of the folder, an absolute path, an empty path and a "." in the middle: none
    // of them is a plain path below the remote folder.
    for (const QString& refused :
         {QStringLiteral("../x"), QStringLiteral("/a.txt"), QStringLiteral(""), QStringLiteral("a/./b")}) {
        SCOPED_TRACE(refused.toStdString());
        QStringList progress;
        try {
            capture({refused}, &progress);
            // Reached only when capture did not throw.
            FAIL() << "the path was taken";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadInvalidFileName);
        }
        // The refusal comes after the first progress text, so the capture had begun and the next
        // check for leftovers means something.
        EXPECT_EQ(progress.size(), 1);
        EXPECT_EQ(pendingFolders(), QStringList());
    }
    EXPECT_EQ(PublishBackups::list(connection()), QList<PublishBackup>({earlier}));
}

} // namespace
