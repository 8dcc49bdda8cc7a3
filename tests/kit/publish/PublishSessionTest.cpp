/*
 * Drives a PublishSession through preparing, publishing and reviewing a restore, with an exporter
 * that writes fixed files and no real server. prepare(), publish() and reviewRestore() start work
 * that ends with a signal, after which the tests read state(). Preparing stages the site in a
 * temporary folder, lists it and compares it with the saved history; a review swaps that folder
 * for a copy of a stored backup. Temporary files go to a folder of the fixture, so a staging
 * folder left behind shows up.
 */
#include "ExampleConnection.h"
#include "SessionEvents.h"
#include "TemporaryHome.h"
#include "WaitUntil.h"

#include "common/CancelledError.h"
#include "common/FileError.h"
#include "common/FileWriting.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishPlan.h"
#include "publish/PublishSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace tovalen;
using tovalen::test::runUntil;
using tovalen::test::unreachableFtps;

namespace {

// A stand-in for the renderer's export: writes the given files.
PublishStaging::Exporter writing(const QMap<QString, QByteArray>& files)
{
    // Captured by value, because the exporter may run after this function has returned, and on
    // another thread.
    return
        [files](const Website&, const QString& folder, const ImageExportOptions&, const CancellationToken&) {
            // The comma makes both calls the loop's one body: the parent folder first, then the
            // file in it. The export folder itself is made this way too, which storedBackup()
            // relies on; an empty map would make none.
            for (auto file = files.constBegin(); file != files.constEnd(); ++file)
                PublishFiles::makeFolder(QFileInfo(folder + u'/' + file.key()).path()),
                    writeFileAtomically(folder + u'/' + file.key(), file.value());
        };
}

Website siteWith(const std::optional<PublishingConnection>& connection)
{
    Website site;
    site.publishingConnection = connection;
    return site;
}

// Two files whose names are not UTF-8: decoded, both would read "bad\uFFFD.png".
void writeNamesThatAreNotUTF8(const QString& folder)
{
    // The bytes go to open() as they are. O_EXCL makes a name that exists already an error instead
    // of letting it pass for a new file.
    for (const QByteArray name : {"bad\xFF.png", "bad\xFE.png"}) {
        const int fd = ::open(QByteArray(QFile::encodeName(folder) + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0);
        ::close(fd);
    }
}

// Whether the status is `prefix` followed by the error that names one of them.
bool namesAFileThatIsNotUTF8(const QString& status, const QString& prefix)
{
    // Which of the two is met first depends on the folder's order, so either will do.
    for (const QString shown : {"bad\\xFF.png", "bad\\xFE.png"}) {
        if (status == prefix + u"The file “" + shown + u"” can’t be used because its name isn’t valid UTF-8.")
            return true;
    }
    return false;
}

// Qt cannot name such files to remove them; the standard library takes bytes.
void removeFolderContents(const QString& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString()))
        std::filesystem::remove_all(entry.path());
}

const QMap<QString, QByteArray> siteFiles = {
    {"index.html", "<h1>Home</h1>"}, {"about.html", "<h1>About</h1>"}, {"styles.css", "body{}"}};

// Qt's temporary paths follow TMPDIR on Unix. The old value is read when the fixture is
// constructed, before SetUp() overwrites it, and TearDown() puts it back.
class PublishSessionTest : public ::testing::Test
{
protected:
    TemporaryHome home;
    QTemporaryDir temporary;
    QByteArray previousTemp = qgetenv("TMPDIR");

    void SetUp() override { qputenv("TMPDIR", QFile::encodeName(temporary.path())); }
    void TearDown() override { qputenv("TMPDIR", previousTemp); }

    QStringList temporaryEntries() const
    {
        // Hidden entries count as well, so a leftover with a dot name is not missed.
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Returns once preparationEnded has come, so the state read afterwards is settled. Refused and
    // failed preparations end with the same signal.
    static void prepared(PublishSession& session)
    {
        runUntil(session, &PublishSession::preparationEnded, [&] { session.prepare(); });
    }
};

TEST_F(PublishSessionTest, StartsWithTheSheetsInitialState)
{
    // prepare() is not called: a new session already says it is preparing, so the sheet has
    // something to show from the start.
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    const PublishState& state = session.state();
    EXPECT_TRUE(state.preparing);
    EXPECT_FALSE(state.uploading);
    EXPECT_EQ(state.status, QString::fromUtf8("Preparing optimized website\xe2\x80\xa6"));
    EXPECT_EQ(state.summaryNotice, "No successful publish recorded on this computer yet.");
    EXPECT_TRUE(state.backupBeforeUpload);
    EXPECT_FALSE(state.folder);
    EXPECT_TRUE(state.selectedFiles().isEmpty());
}

// Without an FTP or FTPS destination the refusal says to set one up; an FTP or FTPS
// destination that breaks a rule is refused with the field and the reason.
TEST_F(PublishSessionTest, RefusesDestinationsThatCannotBePublishedTo)
{
    const QString configure = QStringLiteral(
        "Configure FTP or FTPS in Publishing Setup first. SFTP uploads are not available in this step.");
    struct Case
    {
        const char* name;
        std::optional<PublishingConnection> connection;
        QString status;
    };
    // Starts from the usual test connection and changes what the row names. The lambdas capture
    // nothing, as they have to convert to a plain function pointer.
    const auto changed = [](void (*change)(PublishingConnection&)) {
        PublishingConnection connection = unreachableFtps();
        change(connection);
        return std::optional(connection);
    };
    // The protocol is judged before the other fields: an sftp connection with a bad folder gets
    // the same text as plain sftp, while the same folder under ftp is refused for its line break.
    const Case cases[] = {
        {"no connection", std::nullopt, configure},
        {"sftp", changed([](PublishingConnection& c) { c.protocolName = QStringLiteral("sftp"); }), configure},
        {"sftp with a line break in its folder",
         changed([](PublishingConnection& c) {
             c.protocolName = QStringLiteral("sftp");
             c.remoteFolder = QStringLiteral("site\nold");
         }),
         configure},
        {"port 0", changed([](PublishingConnection& c) { c.port = 0; }),
         "Port must be between 1 and 65535. The port is 0."},
        {"ftp folder with a line break",
         changed([](PublishingConnection& c) {
             c.protocolName = QStringLiteral("ftp");
             c.remoteFolder = QStringLiteral("site\nold");
         }),
         "Enter a remote folder without line breaks. The remote folder contains a line break."},
        {"host beginning with a hyphen", changed([](PublishingConnection& c) { c.host = QStringLiteral("-files"); }),
         QString::fromUtf8("Enter a hostname or IPv4 address without a URL prefix. The server name begins "
                           "with \u201C-\u201D.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishSession session(siteWith(c.connection), writing(siteFiles));
        prepared(session);
        EXPECT_EQ(session.state().status, c.status);
        EXPECT_FALSE(session.state().preparing);
        EXPECT_FALSE(session.state().folder);
        session.publish();
        EXPECT_FALSE(session.state().uploading);
    }
    EXPECT_EQ(temporaryEntries(), QStringList());
}

TEST_F(PublishSessionTest, StagesListsAndComparesWithTheHistory)
{
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    // A reference to the live state: after the second preparation it shows the new values. That is
    // why the first folder's path is copied below before preparing again.
    const PublishState& state = session.state();
    ASSERT_TRUE(state.folder);
    EXPECT_TRUE(QFileInfo(*state.folder).fileName().startsWith("Tovalen-Publish-"));
    EXPECT_EQ(state.files, PublishPlan::files(*state.folder));
    EXPECT_EQ(state.selectedFiles(), state.files);
    EXPECT_EQ(state.status, "Review the destination and file list, then choose Publish Now.");
    EXPECT_FALSE(state.preparing);
    EXPECT_EQ(state.summaryNotice, "No successful publish recorded on this computer yet.");

    // With a history that matches every file there is nothing to do.
    PublishHistoryMap history;
    for (const PublishFile& file : state.files)
        history.insert(file.path, file.digest);
    // The history goes to disk, not into the session; the next preparation picks it up.
    PublishHistory::save(history, unreachableFtps());
    const QString first = *state.folder;
    prepared(session);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(state.previous, history);
    EXPECT_TRUE(state.selectedFiles().isEmpty());
    EXPECT_EQ(state.status, "No changed files to upload.");
    // Selects every file whatever the history says, without a new preparation.
    session.setUploadAll(true);
    EXPECT_EQ(state.selectedFiles(), state.files);

    session.close();
    EXPECT_EQ(temporaryEntries(), QStringList());
}

TEST_F(PublishSessionTest, AnUnreadableHistoryListsEveryFileAndSaysWhy)
{
    // One file is broken JSON, the other is valid JSON with nothing in it. Neither stops the
    // preparation: an unreadable history counts as none, so all three files are selected.
    writeFileAtomically(PublishHistory::url(unreachableFtps()), "{broken");
    writeFileAtomically(PublishHistory::summaryURL(unreachableFtps()), "{}");
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    EXPECT_TRUE(session.state().folder);
    EXPECT_EQ(session.state().selectedFiles().size(), 3);
    // Compared up to the bracket, so the test does not depend on the wording of the reason.
    EXPECT_TRUE(session.state().status.startsWith(
        "Review the destination and file list, then choose Publish Now.\nThe publishing history of this "
        "destination could not be read ("));
    EXPECT_EQ(session.state().summaryNotice, "The previous publish summary could not be read.");
}

TEST_F(PublishSessionTest, AFailedStagingLeavesNoFolder)
{
    const PublishStaging::Exporter failing = [](const Website& site, const QString& folder,
                                                const ImageExportOptions& options,
                                                const CancellationToken& c) {
        // Files are written before the error is thrown, so there is a filled folder to clean up.
        writing(siteFiles)(site, folder, options, c);
        throw FileError(FileError::WriteOutOfSpace, "The disk is full.");
    };
    PublishSession session(siteWith(unreachableFtps()), failing);
    prepared(session);
    EXPECT_EQ(session.state().status, "Could not prepare publishing: The disk is full.");
    EXPECT_FALSE(session.state().folder);
    EXPECT_FALSE(session.state().preparing);
    EXPECT_EQ(temporaryEntries(), QStringList());
}

TEST_F(PublishSessionTest, ClosingWhileStagingCancelsWaitsAndRemovesTheFolder)
{
    // Atomic because the exporter sets it on another thread while the test polls it. It is
    // captured by reference, so it has to outlive the session's work; closing and destroying the
    // session both wait for that.
    std::atomic<bool> exporting = false;
    const PublishStaging::Exporter slow = [&](const Website& site, const QString& folder,
                                              const ImageExportOptions& options, const CancellationToken& c) {
        writing(siteFiles)(site, folder, options, c);
        exporting = true;
        // No way out but an exception: sleepFor() throws once the token is cancelled, and a
        // session that closed without cancelling would hang here.
        while (true)
            c.sleepFor(std::chrono::milliseconds(10));
    };
    {
        PublishSession session(siteWith(unreachableFtps()), slow);
        session.prepare();
        // Without the wait, close() could come before any file was written, and the cleanup would
        // prove nothing.
        ASSERT_TRUE(test::waitUntil([&] { return exporting.load(); })) << "the export never began";
        session.setPassword("secret");
        session.close();
        EXPECT_EQ(session.state().password, "");
        EXPECT_FALSE(session.state().preparing);
        EXPECT_TRUE(session.state().status.startsWith("Could not prepare publishing: "));
    }
    EXPECT_EQ(temporaryEntries(), QStringList());

    // Destroying a session that was never closed does the same.
    exporting = false;
    {
        PublishSession session(siteWith(unreachableFtps()), slow);
        session.prepare();
        ASSERT_TRUE(test::waitUntil([&] { return exporting.load(); })) << "the export never began";
    }
    EXPECT_EQ(temporaryEntries(), QStringList());
}

// The application's end comes before any destructor: a live session closes itself then.
TEST_F(PublishSessionTest, QuittingTheApplicationClosesALiveSession)
{
    std::atomic<bool> exporting = false;
    PublishSession session(siteWith(unreachableFtps()),
                           [&](const Website& site, const QString& folder, const ImageExportOptions& options,
                               const CancellationToken& c) {
                               writing(siteFiles)(site, folder, options, c);
                               exporting = true;
                               while (true)
                                   c.sleepFor(std::chrono::milliseconds(10));
                           });
    session.prepare();
    session.setPassword("secret");
    // Runs once exec() has started, so the quit comes from a running event loop with the export
    // under way.
    QTimer::singleShot(0, [&] {
        if (test::waitUntil([&] { return exporting.load(); }))
            QCoreApplication::exit(0);
    });
    // The session is still in scope when exec() returns, so the checks below see what quitting
    // did, not the destructor.
    QCoreApplication::exec();
    EXPECT_TRUE(exporting.load()) << "the export never began";
    EXPECT_FALSE(session.state().preparing);
    EXPECT_TRUE(session.state().password.isEmpty());
    EXPECT_EQ(temporaryEntries(), QStringList());
    session.prepare();
    EXPECT_FALSE(session.state().preparing) << "a closed session started work";
}

// Two names that decode to one "bad\uFFFD.png" would both be uploaded under it.
TEST_F(PublishSessionTest, StagedNamesThatAreNotUTF8StopThePreparationBeforeAnyUpload)
{
    const PublishStaging::Exporter handMade = [](const Website& site, const QString& folder,
                                                 const ImageExportOptions& options,
                                                 const CancellationToken& c) {
        writing(siteFiles)(site, folder, options, c);
        writeNamesThatAreNotUTF8(folder);
    };
    PublishSession session(siteWith(unreachableFtps()), handMade);
    prepared(session);
    const QString status = session.state().status;
    EXPECT_TRUE(namesAFileThatIsNotUTF8(status, "Could not prepare publishing: ")) << status.toStdString();
    EXPECT_FALSE(session.state().folder);
    EXPECT_TRUE(session.state().files.isEmpty());
    // Nothing is ready to upload, so publish() neither starts a run nor replaces the message.
    session.publish();
    EXPECT_FALSE(session.state().uploading);
    EXPECT_EQ(session.state().status, status);
    session.close();
    removeFolderContents(temporary.path());
}

TEST_F(PublishSessionTest, PublishChecksTheConfigurationBeforeAnythingChanges)
{
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    // Set after preparing, so publish() has to catch it. The refusal comes within the call, with
    // no signal to wait for.
    session.setPassword(QStringLiteral("line\nbreak"));
    session.publish();
    EXPECT_EQ(session.state().status, "Check the connection settings and password.");
    EXPECT_FALSE(session.state().uploading);
    EXPECT_FALSE(QFileInfo::exists(PublishHistory::url(unreachableFtps())));
}

TEST_F(PublishSessionTest, ARunStopsBeforeUploadingWhenTheLockIsHeld)
{
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    // Kept in a variable to the end of the test, so the run finds it taken. Holder and session
    // share one process, so the lock has to keep out a second holder there too.
    const PublishLock held = PublishHistory::lock(unreachableFtps());
    runUntil(session, &PublishSession::runEnded, [&] {
        session.publish();
        // The run counts as uploading from the call on. startedUploading, still false at the end,
        // is what goes with the wording "Stopped before uploading".
        EXPECT_TRUE(session.state().uploading);
    });
    EXPECT_EQ(session.state().status,
              "Stopped before uploading: Another publish is in progress. Wait for it to "
              "finish before publishing again. No remote files were changed.");
    EXPECT_FALSE(session.state().uploading);
    EXPECT_FALSE(session.state().startedUploading);
    EXPECT_FALSE(QFileInfo::exists(PublishHistory::url(unreachableFtps())));
}

namespace {

// A stand-in for curl that gives every listing empty and takes every upload, the
// first of them only once `go` exists; `uploading` marks that it has been reached.
void writeHeldUploader(const QString& path, const QString& uploading, const QString& go)
{
    FileWriteOptions executable;
    executable.newFileMode = 0700;
    // The script reads its curl settings from standard input. Settings with upload-file mark the
    // upload as reached and wait for `go`, which stays, so later uploads pass at once. In others,
    // sed takes the path out of a line such as output = "/tmp/x" and an empty file is made there,
    // which reads as an empty listing. The two marker paths stand in single quotes, so they must
    // not contain one.
    writeNewFile(path,
                 QByteArray("#!/bin/sh\n"
                 "configuration=$(cat)\n"
                 "case \"$configuration\" in\n"
                 "*upload-file*)\n"
                 "  : > '" + QFile::encodeName(uploading) + "'\n"
                 "  while [ ! -e '" + QFile::encodeName(go) + "' ]; do sleep 0.01; done ;;\n"
                 "*)\n"
                 "  output=$(printf '%s\\n' \"$configuration\" | sed -n 's/^output = \"\\(.*\\)\"$/\\1/p')\n"
                 "  : > \"$output\" ;;\n"
                 "esac\n"),
                 executable);
}

} // namespace

// A backup that finds nothing on the server reports all its paths at once; the sheet
// shows the last report, not each in turn while the window waits.
TEST_F(PublishSessionTest, ReportsThatComeAtOnceUpdateTheSheetOnce)
{
    QMap<QString, QByteArray> files;
    for (int page = 0; page < 200; ++page)
        files.insert(QStringLiteral("page-%1.html").arg(page), QByteArray::number(page));
    QTemporaryDir uploaderFolder;
    CurlProgram uploader;
    uploader.executable = uploaderFolder.filePath(QStringLiteral("curl"));
    const QString uploading = uploaderFolder.filePath(QStringLiteral("uploading"));
    const QString go = uploaderFolder.filePath(QStringLiteral("go"));
    writeHeldUploader(uploader.executable, uploading, go);
    PublishSession session(siteWith(unreachableFtps()), writing(files), uploader);
    prepared(session);
    session.setPassword(QStringLiteral("secret"));
    ASSERT_TRUE(session.state().backupBeforeUpload);
    QStringList backupStatuses;
    // The signal also comes for other changes, so only backup statuses are kept.
    QObject::connect(&session, &PublishSession::stateChanged, [&] {
        if (session.state().status.startsWith(u"Backing up remote files"))
            backupStatuses << session.state().status;
    });

    session.publish();
    // The window is busy until the backup has reported every path.
    QElapsedTimer waited;
    waited.start();
    // Sleeping without running the event loop holds back the reports queued for this thread, as a
    // busy window would. The limit of 60 seconds keeps an uploader that is never reached from
    // blocking the test run.
    while (!QFileInfo::exists(uploading) && waited.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(QFileInfo::exists(uploading));
    // Made after the uploader was reached, so the run cannot have succeeded before runUntil()
    // listens for its end.
    writeNewFile(go, QByteArray());
    runUntil(session, &PublishSession::runEnded, [] {});

    // None is fine too: a later upload report may have taken the backup's place before the state
    // was updated.
    EXPECT_LE(backupStatuses.size(), 1) << backupStatuses.join(u'\n').toStdString();
    EXPECT_EQ(session.state().status, "Published 200 files successfully. No remote files were deleted.");
    EXPECT_EQ(session.state().completed, 200);
}

class RestoreReviewTest : public PublishSessionTest
{
protected:
    // A finished backup of the connection's destination, made on disk as a capture makes it.
    PublishBackup storedBackup(const PublishingConnection& connection, const QMap<QString, QByteArray>& files)
    {
        // Made under TMPDIR, so it must be gone before temporaryEntries() is checked; it goes when
        // the function returns.
        QTemporaryDir source;
        writing(files)(Website(), source.filePath("files"), ImageExportOptions(false), CancellationToken());
        // Sizes and digests are taken from the files themselves, which is what lets the backup
        // verify later. The listing has to come before the rename, which takes the files out of
        // the source.
        PublishBackup backup = PublishBackup::make(connection, PublishPlan::files(source.filePath("files")));
        const QString folder = PublishBackups::root(connection) + u'/' + backup.folderName();
        PublishFiles::makeFolder(folder);
        // Renaming needs both places on one file system. "files" is not made beforehand, as the
        // rename brings it.
        EXPECT_TRUE(QDir().rename(source.filePath("files"), folder + "/files"));
        writeFileAtomically(folder + "/backup.json", backup.toJson());
        return backup;
    }

    // Reads the list from disk again, so a backup stored after the session was prepared can be
    // chosen. An id outside the list starts no review, and runUntil() would wait in vain.
    void review(PublishSession& session, const PublishBackup& backup)
    {
        session.setBackups(PublishBackups::list(unreachableFtps()));
        session.setSelectedBackupID(backup.id);
        runUntil(session, &PublishSession::restoreReviewEnded, [&] {
            session.reviewRestore();
            EXPECT_TRUE(session.state().preparing);
        });
        EXPECT_FALSE(session.state().preparing);
    }
};

TEST_F(RestoreReviewTest, CopiesAVerifiedBackupAndEntersRestoreMode)
{
    const PublishBackup first =
        storedBackup(unreachableFtps(), {{"index.html", "old home"}, {"a/b.png", "png"}});
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    const QString staged = *session.state().folder;

    review(session, first);
    const PublishState& state = session.state();
    EXPECT_EQ(state.status, "Review these backed-up files and the destination before restoring.");
    ASSERT_TRUE(state.folder);
    EXPECT_TRUE(QFileInfo(*state.folder).fileName().startsWith("Tovalen-Restore-"));
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_EQ(state.files, first.files);
    EXPECT_EQ(PublishPlan::files(*state.folder), first.files);
    // Restoring turns uploadAll on, so the selection is the whole backup whatever the history
    // holds.
    EXPECT_TRUE(state.uploadAll);
    EXPECT_TRUE(state.restoring);
    EXPECT_EQ(state.selectedFiles(), first.files);

    // A second review replaces the copy.
    const QString firstCopy = *state.folder;
    const PublishBackup second = storedBackup(unreachableFtps(), {{"index.html", "older home"}});
    review(session, second);
    EXPECT_FALSE(QFileInfo::exists(firstCopy));
    EXPECT_EQ(state.files, second.files);

    // Preparing the website again leaves restore mode and removes the copy.
    const QString secondCopy = *state.folder;
    prepared(session);
    EXPECT_FALSE(state.restoring);
    EXPECT_FALSE(QFileInfo::exists(secondCopy));
    session.close();
    EXPECT_EQ(temporaryEntries(), QStringList());
}

TEST_F(RestoreReviewTest, RefusesChangedBackupsAndKeepsTheEarlierMode)
{
    const PublishBackup good = storedBackup(unreachableFtps(), {{"index.html", "home"}});
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    // A good review comes first, so that there is a restore mode and a copy for the refused ones
    // to leave alone.
    review(session, good);
    const QString goodCopy = *session.state().folder;

    struct Case
    {
        const char* name;
        std::function<void(const QString& files)> change;
    };
    // "bbbb" is as long as "aaaa", four bytes, so the size cannot give the change away and the
    // digest has to. An extra file is refused just like a missing one.
    const Case cases[] = {
        {"same size, other bytes", [](const QString& f) { writeFileAtomically(f + "/a.css", "bbbb"); }},
        {"extra file", [](const QString& f) { writeFileAtomically(f + "/extra.txt", "x"); }},
        {"missing file", [](const QString& f) { QFile::remove(f + "/index.html"); }},
    };
    const QString changedText =
        "Could not prepare restore: This backup is incomplete or has changed. Choose a "
        "different backup.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew in each case, because the change spoils it. The change comes after
        // backup.json was written, so record and files disagree.
        const PublishBackup backup =
            storedBackup(unreachableFtps(), {{"index.html", "home"}, {"a.css", "aaaa"}});
        c.change(PublishBackups::files(backup, unreachableFtps()));
        review(session, backup);
        EXPECT_EQ(session.state().status, changedText);
        EXPECT_EQ(session.state().folder, goodCopy);
        EXPECT_TRUE(session.state().restoring);
        EXPECT_EQ(session.state().files, good.files);
    }

    PublishingConnection elsewhere = unreachableFtps();
    elsewhere.host = QStringLiteral("elsewhere.example.com");
    PublishBackup foreign = storedBackup(elsewhere, {{"index.html", "home"}});
    // Handed over directly, as review() asks for this connection's backups. Being in the list is
    // not enough: a backup of another host is refused, with the text of a missing permission.
    session.setBackups({foreign});
    session.setSelectedBackupID(foreign.id);
    runUntil(session, &PublishSession::restoreReviewEnded, [&] { session.reviewRestore(); });
    EXPECT_EQ(session.state().status, "Could not prepare restore: " + FileError::readNoPermission().text());
    session.close();
    EXPECT_EQ(temporaryEntries(), QStringList());
}

TEST_F(RestoreReviewTest, NamesThatAreNotUTF8StopTheReviewBeforeAnythingIsUploaded)
{
    const PublishBackup backup = storedBackup(unreachableFtps(), {{"index.html", "home"}});
    const QString stored = PublishBackups::files(backup, unreachableFtps());
    // Added after the backup was recorded, so backup.json knows nothing of these two files.
    writeNamesThatAreNotUTF8(stored);
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    const QString staged = *session.state().folder;

    review(session, backup);
    const QString status = session.state().status;
    EXPECT_TRUE(namesAFileThatIsNotUTF8(status, "Could not prepare restore: ")) << status.toStdString();
    EXPECT_FALSE(session.state().restoring);
    EXPECT_FALSE(session.state().uploading);
    // A failed review leaves the staged website in place.
    EXPECT_EQ(session.state().folder, staged);
    session.close();
    EXPECT_EQ(temporaryEntries(), QStringList()) << "no restore copy was made";
    // The backup is stored outside `temporary`, as the empty listing above shows, so it needs its
    // own cleanup.
    removeFolderContents(stored);
}

TEST_F(RestoreReviewTest, DoesNothingWithoutAChosenListedBackup)
{
    const PublishBackup backup = storedBackup(unreachableFtps(), {{"index.html", "home"}});
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    session.setBackups({});
    // A copy, not a reference, or the comparison below would look at one and the same state.
    const PublishState before = session.state();
    session.reviewRestore(); // nothing chosen
    session.setSelectedBackupID(backup.id);
    session.reviewRestore(); // chosen but not listed
    EXPECT_FALSE(session.state().preparing);
    EXPECT_EQ(session.state().status, before.status);

    // Not prepared, so it still has its first status; a review without a connection must leave
    // that alone.
    PublishSession unconnected(siteWith(std::nullopt), writing(siteFiles));
    unconnected.setBackups({backup});
    unconnected.setSelectedBackupID(backup.id);
    unconnected.reviewRestore();
    EXPECT_TRUE(unconnected.state().status.startsWith("Preparing"));
}

// After the backup manager: the list is read again and a choice that went is dropped.
TEST_F(RestoreReviewTest, ReloadingBackupsDropsAChoiceThatIsNoLongerListed)
{
    const PublishBackup kept = storedBackup(unreachableFtps(), {{"index.html", "home"}});
    const PublishBackup trashed = storedBackup(unreachableFtps(), {{"index.html", "older"}});
    PublishSession session(siteWith(unreachableFtps()), writing(siteFiles));
    prepared(session);
    // The preparation has read the backups already, without setBackups().
    ASSERT_EQ(session.state().backups.size(), 2);
    const QString root = PublishBackups::root(unreachableFtps());
    struct Case
    {
        std::optional<QUuid> chosen;
        bool removeChosen;
        std::optional<QUuid> after;
        QList<PublishBackup> listed;
    };
    // The rows build on each other: the second deletes the trashed backup from disk, so the third
    // finds the kept one alone. An empty choice stays empty and does not fall to the backup that
    // remains.
    for (const Case& c :
         {Case{kept.id, false, kept.id, {trashed, kept}}, Case{trashed.id, true, std::nullopt, {kept}},
          Case{std::nullopt, false, std::nullopt, {kept}}}) {
        session.setSelectedBackupID(c.chosen);
        if (c.removeChosen) {
            ASSERT_TRUE(QDir(root + u'/' + trashed.folderName()).removeRecursively());
        }
        session.reloadBackups();
        EXPECT_EQ(session.state().selectedBackupID, c.after);
        // Backups of one millisecond list in any order.
        const auto ids = [](const QList<PublishBackup>& backups) {
            QSet<QUuid> set;
            for (const PublishBackup& backup : backups)
                set.insert(backup.id);
            return set;
        };
        EXPECT_EQ(ids(session.state().backups), ids(c.listed));
    }

    // A list that cannot be read: the earlier one stays, and the status says why.
    session.setSelectedBackupID(kept.id);
    // A plain file where the folder was makes reading fail, which must not pass for an empty list:
    // that would drop the choice.
    ASSERT_TRUE(QDir(root).removeRecursively());
    writeFileAtomically(root, "not a folder");
    session.reloadBackups();
    EXPECT_TRUE(session.state().status.startsWith("Could not refresh backups: "))
        << session.state().status.toStdString();
    EXPECT_EQ(session.state().backups, QList<PublishBackup>{kept});
    EXPECT_EQ(session.state().selectedBackupID, kept.id);
    QFile::remove(root);
    session.close();
}

} // namespace
