// Publish runs end to end against the real FTP server over explicit FTPS (the cancel
// case uses the server's slow plain listener so that the third file is still on its
// way when the cancel arrives).
#include "../kit/publish/SessionEvents.h"
#include "PublishServerPeer.h"

#include "TemporaryHome.h"
#include "WaitUntil.h"

#include "common/FileWriting.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishPlan.h"
#include "publish/PublishSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>

using namespace tovalen;
using tovalen::test::runUntil;

namespace {

using SiteFiles = QMap<QString, QByteArray>;

// The renderer's stand-in: writes whatever the test's site files are at the time.
PublishStaging::Exporter writing(std::shared_ptr<SiteFiles> files)
{
    return
        [files](const Website&, const QString& folder, const ImageExportOptions&, const CancellationToken&) {
            for (auto file = files->constBegin(); file != files->constEnd(); ++file) {
                PublishFiles::makeFolder(QFileInfo(folder + u'/' + file.key()).path());
                writeFileAtomically(folder + u'/' + file.key(), file.value());
            }
        };
}

// What /proc tells of a process: "pid (name) state ppid ...", the name may hold spaces.
struct ProcessStatus
{
    QByteArray name;
    char state = '?';
    pid_t parent = 0;
};

std::optional<ProcessStatus> processStatus(const QString& pid)
{
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (open < 0 || close < open || fields.size() < 2 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessStatus{line.mid(open + 1, close - open - 1), fields[0][0], pid_t(fields[1].toInt())};
}

// An orphan that has exited stays a zombie until init reaps it.
bool isLiving(pid_t pid)
{
    const std::optional<ProcessStatus> status = processStatus(QString::number(pid));
    return status && status->state != 'Z';
}

QList<pid_t> curlChildrenOf(pid_t parent)
{
    QList<pid_t> children;
    const QStringList entries = QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs);
    for (const QString& entry : entries) {
        const std::optional<ProcessStatus> status = processStatus(entry);
        if (status && status->parent == parent && status->name == "curl" && status->state != 'Z')
            children << pid_t(entry.toInt());
    }
    return children;
}

// Whether a process of this user has the file open, for writing or not.
bool isOpenInAnyProcess(const QString& path)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::path(QFile::encodeName(QFileInfo(path).canonicalFilePath()).toStdString());
    std::error_code error;
    for (fs::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        std::error_code gone;
        for (fs::directory_iterator fd(process->path() / "fd", gone); !gone && fd != end;
             fd.increment(gone)) {
            std::error_code unreadable;
            if (fs::read_symlink(fd->path(), unreadable) == file)
                return true;
        }
    }
    return false;
}

class PublishRunIntegrationTest : public PublishServerTest
{
protected:
    std::unique_ptr<PublishSession> session(const QString& listener = QStringLiteral("ftps"))
    {
        Website site;
        site.publishingConnection = server->connection(remoteFolder, listener);
        auto made = std::make_unique<PublishSession>(site, writing(files), server->trusting());
        made->setPassword(PublishServerPeer::password());
        return made;
    }

    static void prepare(PublishSession& s)
    {
        runUntil(s, &PublishSession::preparationEnded, [&] { s.prepare(); });
    }
    static void publish(PublishSession& s)
    {
        runUntil(s, &PublishSession::runEnded, [&] { s.publish(); });
    }

    QString remote() const { return server->home() + u'/' + remoteFolder; }
    PublishingConnection connection() const { return server->connection(remoteFolder); }

    static PublishHistoryMap historyOf(const QList<PublishFile>& files)
    {
        PublishHistoryMap history;
        for (const PublishFile& file : files)
            history.insert(file.path, file.digest);
        return history;
    }

    TemporaryHome home;
    std::shared_ptr<SiteFiles> files = std::make_shared<SiteFiles>(SiteFiles{
        {"index.html", "<h1>Home</h1>"},
        {"about.html", "<h1>About</h1>"},
        {"styles.css", "body { margin: 0 }"},
        {"assets/photo.jpg", QByteArray(300000, 'j')},
        {".htaccess", "Options -Indexes\n"},
    });
};

TEST_F(PublishRunIntegrationTest, PublishesWhatTheRendererExports)
{
    Website site;
    site.title = "Renderer";
    site.pages.append(Page("About us"));
    site.publishingConnection = server->connection(remoteFolder, QStringLiteral("ftps"));
    PublishSession s(site, PublishStaging::rendererExport(), server->trusting());
    s.setPassword(PublishServerPeer::password());
    prepare(s);
    QStringList staged;
    for (const PublishFile& file : s.state().files)
        staged << file.path;
    staged.sort();
    EXPECT_EQ(staged.join(u' ').toStdString(), "about-us.html index.html styles.css");
    publish(s);
    EXPECT_EQ(PublishPlan::files(remote()), s.state().files);
    QFile home(remote() + "/index.html");
    ASSERT_TRUE(home.open(QIODevice::ReadOnly));
    EXPECT_TRUE(home.readAll().contains("about-us.html")) << "the navigation links the second page";
}

TEST_F(PublishRunIntegrationTest, PublishesChangedFilesAndKeepsTheHistoryInStep)
{
    auto s = session();
    prepare(*s);
    ASSERT_EQ(s->state().selectedFiles().size(), 5);
    publish(*s);
    EXPECT_EQ(s->state().status, "Published 5 files successfully. No remote files were deleted.")
        << qPrintable(s->state().status);
    EXPECT_FALSE(s->state().uploading);
    EXPECT_TRUE(s->state().startedUploading);
    EXPECT_EQ(s->state().completed, 5);
    // The remote tree is the staged folder, byte for byte, and the history says so.
    EXPECT_EQ(PublishPlan::files(remote()), s->state().files);
    EXPECT_EQ(PublishHistory::load(connection()), historyOf(s->state().files));
    EXPECT_EQ(s->state().previous, historyOf(s->state().files));
    ASSERT_TRUE(s->state().lastPublish);
    EXPECT_EQ(s->state().lastPublish->uploadedFileCount, 5);
    EXPECT_EQ(PublishHistory::loadSummary(connection()), s->state().lastPublish);
    EXPECT_EQ(server->commands("STOR").size(), 5);
    // The backup before the first upload found nothing on the server.
    ASSERT_EQ(s->state().backups.size(), 1);
    EXPECT_EQ(s->state().backups[0].fileCount, 0);

    prepare(*s);
    EXPECT_EQ(s->state().status, "No changed files to upload.");

    // A file that left the site stays on the server; one changed page is uploaded alone.
    files->remove("styles.css");
    files->insert("about.html", "<h1>About us</h1>");
    prepare(*s);
    ASSERT_EQ(s->state().selectedFiles().size(), 1);
    EXPECT_EQ(s->state().selectedFiles()[0].path, "about.html");
    server->clearLog();
    publish(*s);
    EXPECT_EQ(s->state().status, "Published 1 file successfully. No remote files were deleted.");
    EXPECT_EQ(server->commands("STOR"), QStringList({"STOR about.html"}));
    EXPECT_EQ(server->commands("DELE"), QStringList());
    EXPECT_TRUE(QFileInfo::exists(remote() + "/styles.css"));
    // The backup covered every staged path and every path of the history.
    ASSERT_EQ(s->state().backups.size(), 2);
    EXPECT_EQ(s->state().backups[0].fileCount, 5);
    EXPECT_EQ(PublishFiles::read(remote() + "/about.html"), "<h1>About us</h1>");
}

TEST_F(PublishRunIntegrationTest, ACancelDuringTheThirdOfFiveFilesLeavesTheHistoryAsItStands)
{
    *files = SiteFiles{{"1.css", "one"},
                       {"2.css", "two"},
                       {"3.css", QByteArray(256 * 1024, 't')},
                       {"4.css", "four"},
                       {"5.css", "five"}};
    PublishHistory::save({{"3.css", "old3"}, {"4.css", "old4"}, {"5.css", "old5"}},
                         server->connection(remoteFolder, "slow"));
    auto s = session("slow");
    s->setBackupBeforeUpload(false);
    prepare(*s);
    ASSERT_EQ(s->state().selectedFiles().size(), 5);
    QObject::connect(s.get(), &PublishSession::stateChanged, [&] {
        if (s->state().status == "Uploading 3 of 5: 3.css" && !s->state().canceling)
            s->cancelUpload();
    });
    publish(*s);
    EXPECT_EQ(s->state().status,
              "Upload canceled. Completed files remain on the server; the interrupted file may "
              "be incomplete. Publish again to finish, or restore a backup.");
    const QList<PublishFile> staged = s->state().files;
    const PublishHistoryMap expected = {
        {"1.css", staged[0].digest}, {"2.css", staged[1].digest}, {"4.css", "old4"}, {"5.css", "old5"}};
    EXPECT_EQ(PublishHistory::load(server->connection(remoteFolder, "slow")), expected);
    EXPECT_EQ(s->state().previous, expected);
    EXPECT_FALSE(s->state().uploading);
    EXPECT_FALSE(s->state().canceling);
    // The next publish picks up exactly the rest.
    QStringList rest;
    for (const PublishFile& file : s->state().selectedFiles())
        rest << file.path;
    EXPECT_EQ(rest, QStringList({"3.css", "4.css", "5.css"}));
}

// An application can end without a word (SIGKILL, a crash, the out-of-memory killer):
// its transfer must end with it, or it would go on writing an old file over what the
// next publish sends, while the history says the new file is there.
TEST_F(PublishRunIntegrationTest, ATransferEndsWithTheApplicationKilledDuringIt)
{
    // At the slow listener's pace the big file takes over a minute and a half: a
    // transfer left running is still running when the wait below gives up.
    const qsizetype bigSize = 400000;
    *files = SiteFiles{{"index.html", "<h1>Home</h1>"}, {"assets/big.bin", QByteArray(bigSize, 'o')}};
    auto s = session("slow");
    s->setBackupBeforeUpload(false);
    prepare(*s);
    ASSERT_TRUE(s->state().folder);
    const QString remoteFile = remote() + "/assets/big.bin";

    // The first publish runs in a process of its own, on the slow listener (4 KiB/s),
    // and is killed once its first file is on its way.
    QProcess publisher;
    publisher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    publisher.start(
        TOVALEN_PUBLISH_RUN_PROCESS,
        {QString::number(server->connection(remoteFolder, "slow").port), remoteFolder, *s->state().folder});
    ASSERT_TRUE(publisher.waitForStarted(30000));
    publisher.write(PublishServerPeer::password().toUtf8() + '\n');
    publisher.closeWriteChannel();
    QList<pid_t> transfers;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            transfers = curlChildrenOf(pid_t(publisher.processId()));
            return !transfers.isEmpty() && QFileInfo(remoteFile).size() > 0;
        },
        std::chrono::seconds(60)))
        << "the upload of the big file never began";
    ::kill(pid_t(publisher.processId()), SIGKILL);
    ASSERT_TRUE(publisher.waitForFinished(30000));

    // The kernel ends them as the application ends; on a busy machine that may take a while.
    const bool transfersEnded = test::waitUntil(
        [&] { return std::none_of(transfers.begin(), transfers.end(), isLiving); }, std::chrono::seconds(30));
    for (const pid_t transfer : transfers) {
        if (isLiving(transfer))
            ::kill(-transfer, SIGKILL); // not to leave it running for minutes
    }
    EXPECT_TRUE(transfersEnded) << "curl outlived the application that started it";
    // Once no process has the file open, nothing writes to it any more.
    EXPECT_TRUE(test::waitUntil([&] { return !isOpenInAnyProcess(remoteFile); }, std::chrono::seconds(30)))
        << "the server still writes the interrupted file";
    EXPECT_LT(QFileInfo(remoteFile).size(), bigSize);

    // The next publish, with other bytes in the file, leaves the server equal to the export.
    files->insert("assets/big.bin", QByteArray(8000, 'n'));
    prepare(*s);
    publish(*s);
    EXPECT_TRUE(s->state().status.startsWith("Published ")) << qPrintable(s->state().status);
    EXPECT_EQ(PublishPlan::files(remote()), s->state().files);
    EXPECT_EQ(PublishHistory::load(server->connection(remoteFolder, "slow")), historyOf(s->state().files));
}

TEST_F(PublishRunIntegrationTest, ALockHeldByAnotherProcessStopsTheRun)
{
    auto s = session();
    prepare(*s);
    QProcess holder;
    holder.start("/usr/bin/flock",
                 {"-o", PublishHistory::lockURL(connection()), "-c", "echo held; read line"});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    publish(*s);
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(s->state().status,
              "Stopped before uploading: Another publish is in progress. Wait for it to finish "
              "before publishing again. No remote files were changed.");
    EXPECT_EQ(server->commands("USER"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(remote()));
}

TEST_F(PublishRunIntegrationTest, RestoringABackupUploadsEveryFileOfIt)
{
    auto s = session();
    prepare(*s);
    publish(*s);
    const SiteFiles first = *files;
    files->insert("index.html", "<h1>Broken</h1>");
    files->insert("about.html", "<h1>Broken too</h1>");
    prepare(*s);
    publish(*s);
    ASSERT_EQ(s->state().backups.size(), 2);
    const PublishBackup before = s->state().backups[0]; // the copies of the first publish
    EXPECT_EQ(before.fileCount, 5);

    s->setSelectedBackupID(before.id);
    runUntil(*s, &PublishSession::restoreReviewEnded, [&] { s->reviewRestore(); });
    ASSERT_TRUE(s->state().restoring);
    server->clearLog();
    s->setBackupBeforeUpload(false);
    publish(*s);
    EXPECT_EQ(s->state().status, "Restored 5 files successfully. No remote files were deleted.");
    EXPECT_EQ(server->commands("STOR").size(), 5);
    EXPECT_EQ(PublishFiles::read(remote() + "/index.html"), first.value("index.html"));
    EXPECT_EQ(PublishPlan::files(remote()), before.files);
    EXPECT_FALSE(s->state().uploadAll);
}

} // namespace
