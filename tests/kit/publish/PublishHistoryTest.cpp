/*
 * Checks the files that publishing keeps for each destination, namely the history and the summary
 * of the last run, and the one lock that all destinations share. A missing history or summary is a
 * normal state, while a damaged one raises an error. The lock tests take the lock in this process
 * and through the flock program in another, because it has to hold in both cases. They also check
 * that it ends on release, at the end of its scope or with its process, whether or not the lock
 * file remains.
 */
#include "ExampleConnection.h"
#include "TemporaryHome.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishError.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;
using tovalen::test::ftps;

namespace {

const QString lockHeldText =
    QStringLiteral("Another publish is in progress. Wait for it to finish before publishing again.");

class PublishHistoryTest : public ::testing::Test
{
protected:
    TemporaryHome home;

    // Builds the path without calling PublishHistory, whose url() creates the folder; the first
    // test needs to see that the folder is not there yet.
    QString historyFolder() const
    {
        return TemporaryHome::applicationSupport() + QStringLiteral("/Tovalen/PublishHistory");
    }
};

TEST_F(PublishHistoryTest, LocationsAreNamedByDestinationAndShareOneLock)
{
    ASSERT_FALSE(QFileInfo::exists(historyFolder()));
    const PublishingConnection a = ftps();
    const PublishingConnection b = ftps(QStringLiteral("files.example.com"), 21, QStringLiteral("public"));
    EXPECT_EQ(PublishHistory::url(a), historyFolder() + u'/' + publishDestinationID(a) + ".json");
    EXPECT_TRUE(QFileInfo(historyFolder()).isDir());
    EXPECT_EQ(PublishHistory::summaryURL(a),
              historyFolder() + u'/' + publishDestinationID(a) + ".summary.json");
    EXPECT_NE(PublishHistory::url(a), PublishHistory::url(b));
    EXPECT_EQ(PublishHistory::lockURL(a), historyFolder() + "/publishing.lock");
    // One lock file for both destinations means that publishing to one also blocks publishing to
    // the other.
    EXPECT_EQ(PublishHistory::lockURL(a), PublishHistory::lockURL(b));
}

TEST_F(PublishHistoryTest, SavesAndLoadsHistories)
{
    const PublishingConnection connection = ftps();
    // No file yet counts as an empty history, in contrast to a file that exists but is empty,
    // which is an error in the next test.
    EXPECT_TRUE(PublishHistory::load(connection).isEmpty());

    PublishHistory::save({}, connection);
    EXPECT_EQ(PublishFiles::read(PublishHistory::url(connection)), "{}");

    // The second name holds a character outside the 16-bit range and quotation marks, so it
    // survives only if both encoding and JSON escaping work in each direction.
    const PublishHistoryMap history = {{"index.html", QString(64, u'a')},
                                       {QString::fromUtf8("assets/\xf0\x9f\x98\x80 \"q\".png"), "b"}};
    PublishHistory::save(history, connection);
    EXPECT_EQ(PublishHistory::load(connection), history);
    EXPECT_TRUE(PublishHistory::load(ftps(QStringLiteral("other.example.com"))).isEmpty());
    // Nothing but the history itself is left beside it.
    EXPECT_EQ(QDir(historyFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QFileInfo(PublishHistory::url(connection)).fileName()}));
}

TEST_F(PublishHistoryTest, AnUnreadableHistorySaysHowToRecover)
{
    const PublishingConnection connection = ftps();
    // The last entry has one good pair beside a null: a partly valid history is refused as a
    // whole, not loaded without the bad pair.
    const QByteArray faults[] = {"", "not json", "[]", R"({"index.html": 3})", R"({"a": "b", "c": null})"};
    for (const QByteArray& fault : faults) {
        SCOPED_TRACE(fault.constData());
        writeFileAtomically(PublishHistory::url(connection), fault);
        try {
            PublishHistory::load(connection);
            FAIL() << "the history was read";
        } catch (const PublishError& error) {
            EXPECT_EQ(error.domain(), "Tovalen.Publish");
            EXPECT_EQ(error.code(), PublishError::UnreadableHistory);
            // Only the text around the parentheses is pinned, since the cause inside them differs
            // from fault to fault.
            EXPECT_TRUE(
                error.text().startsWith("The publishing history of this destination could not be read ("));
            EXPECT_TRUE(error.text().endsWith(
                "). Publish all files again with “Force Upload All Files” to replace it."));
        }
    }
    // Saving over it is the way out.
    PublishHistory::save({{"index.html", "d"}}, connection);
    EXPECT_EQ(PublishHistory::load(connection), PublishHistoryMap({{"index.html", "d"}}));
}

TEST(PublishSummaryTest, DestinationTextCountsAndBytes)
{
    PublishingConnection sftp = ftps(QStringLiteral("h"), 22, QStringLiteral("/srv/www"));
    // Without a protocol name the connection is described as SFTP.
    sftp.protocolName.reset();
    struct Case
    {
        PublishingConnection connection;
        QList<PublishFile> files;
        // Protocol in capitals, host with port, and folder, joined by middle dots (the bytes C2
        // B7). The host keeps its own capitals, as the second case shows.
        QString destination;
        qint64 count;
        qint64 bytes;
    };
    const Case cases[] = {
        {ftps(),
         {{"a", 5, "x"}, {"b", 7, "y"}},
         QString::fromUtf8("FTPS \xc2\xb7 files.example.com:21 \xc2\xb7 ."),
         2,
         12},
        {[] {
             PublishingConnection c =
                 ftps(QStringLiteral("Files.Example.COM"), 990, QStringLiteral("public"));
             c.protocolName = QStringLiteral("ftps-implicit");
             return c;
         }(),
         {},
         QString::fromUtf8("FTPS-IMPLICIT \xc2\xb7 Files.Example.COM:990 \xc2\xb7 public"),
         0,
         0},
        {sftp, {{"a", 1, "x"}}, QString::fromUtf8("SFTP \xc2\xb7 h:22 \xc2\xb7 /srv/www"), 1, 1},
    };
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        const PublishSummary summary = PublishSummary::make(c.connection, c.files, when);
        EXPECT_EQ(summary.destination, c.destination);
        EXPECT_EQ(summary.destinationID, publishDestinationID(c.connection));
        EXPECT_EQ(summary.uploadedFileCount, c.count);
        EXPECT_EQ(summary.uploadedBytes, c.bytes);
        EXPECT_EQ(summary.completedAt, when);
    }
}

TEST_F(PublishHistoryTest, SummaryFileHasFiveKeysAndReferenceDateSeconds)
{
    const PublishingConnection connection = ftps();
    // One day and half a second after the start of 2001 in UTC: 86,400 + 0.5 gives the 86400.5
    // expected below, so fractions of a second must be kept.
    const QDateTime dayTwo(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC);
    const PublishSummary summary = PublishSummary::make(connection, {{"a", 3, "x"}}, dayTwo);
    summary.save(PublishHistory::summaryURL(connection));

    const QJsonObject object =
        QJsonDocument::fromJson(PublishFiles::read(PublishHistory::summaryURL(connection))).object();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical.
    EXPECT_EQ(object.keys(), QStringList({"completedAt", "destination", "destinationID", "uploadedBytes",
                                          "uploadedFileCount"}));
    EXPECT_EQ(object["completedAt"].toDouble(), 86400.5);
    EXPECT_EQ(PublishHistory::loadSummary(connection), summary);
    // The file is sound but belongs to another destination ID, which gives no summary and no
    // error. The next line gets the same answer because that destination has no file at all.
    EXPECT_EQ(PublishSummary::load(PublishHistory::summaryURL(connection), QString(64, u'0')), std::nullopt);
    EXPECT_EQ(PublishHistory::loadSummary(ftps(QStringLiteral("elsewhere"))), std::nullopt);

    QJsonObject missing = object;
    missing.remove("uploadedBytes");
    writeFileAtomically(PublishHistory::summaryURL(connection), QJsonDocument(missing).toJson());
    // The destination still matches here, so the missing key counts as damage and throws instead
    // of giving no summary.
    EXPECT_THROW(PublishHistory::loadSummary(connection), FileError);
}

// Holds the lock file with the util-linux flock program until it is stopped ("-o":
// the command it runs does not inherit the lock, and ends when its input closes).
class ForeignLockHolder
{
public:
    explicit ForeignLockHolder(const QString& lockFile)
    {
        m_process.start("/usr/bin/flock", {"-o", lockFile, "-c", "echo held; read line"});
        // flock starts the command only once it has the lock, so the first output means that the
        // lock is held. Without this wait a test could try the lock too early.
        m_process.waitForReadyRead(30000);
    }
    ~ForeignLockHolder()
    {
        m_process.kill();
        // The lock goes when the killed flock process is gone, so waiting for its end lets the
        // caller take the lock straight after this destructor.
        m_process.waitForFinished();
    }
    // Reading consumes the output, so only the first call can return true.
    bool holds() { return m_process.readAllStandardOutput() == "held\n"; }

private:
    QProcess m_process;
};

// FAIL returns from this function only, so the calling test carries on after a failure here.
void expectLockHeld(const PublishingConnection& connection)
{
    try {
        PublishHistory::lock(connection);
        FAIL() << "a second lock was taken";
    } catch (const PublishError& error) {
        EXPECT_EQ(error.code(), PublishError::LockHeld);
        EXPECT_EQ(error.text(), lockHeldText);
    }
}

TEST_F(PublishHistoryTest, ASecondLockFailsInThisProcessAndAgainstAnother)
{
    const PublishingConnection connection = ftps();
    {
        // Held until the inner scope ends; the lock taken after the scope shows that leaving it
        // was enough to let go.
        PublishLock first = PublishHistory::lock(connection);
        expectLockHeld(connection);
        expectLockHeld(ftps(QStringLiteral("another.example.com")));
        // A program of another process does not get it either.
        EXPECT_EQ(QProcess::execute("/usr/bin/flock", {"-n", PublishHistory::lockURL(connection), "true"}),
                  1);
    }
    // A lock file left behind does not block.
    ASSERT_TRUE(QFileInfo::exists(PublishHistory::lockURL(connection)));
    PublishHistory::lock(connection).release();

    {
        ForeignLockHolder holder(PublishHistory::lockURL(connection));
        ASSERT_TRUE(holder.holds());
        expectLockHeld(connection);
    }
    EXPECT_NO_THROW(PublishHistory::lock(connection));
}

TEST_F(PublishHistoryTest, LockFileIsPrivateAndNotInheritedByChildren)
{
    const PublishingConnection connection = ftps();
    PublishLock lock = PublishHistory::lock(connection);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(PublishHistory::lockURL(connection)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(::fcntl(lock.descriptor(), F_GETFD) & FD_CLOEXEC);

    // A child started while the lock is held (as curl is) has no descriptor of it.
    pid_t child = -1;
    char* const arguments[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    ASSERT_EQ(::posix_spawn(&child, "/bin/sleep", nullptr, nullptr, arguments, environ), 0);
    // The links under /proc show resolved paths, so the lock path must be resolved too, or the
    // comparison below could never match.
    const QString lockPath = QFileInfo(PublishHistory::lockURL(connection)).canonicalFilePath();
    QStringList childFiles;
    const QString fdFolder = QStringLiteral("/proc/") + QString::number(child) + QStringLiteral("/fd");
    // Until the child has replaced itself with sleep it may still hold copies of this process's
    // descriptors, which would look like a leak. The wait lasts at most 200 × 10 ms, about 2
    // seconds. Where /bin/sleep does not resolve to /usr/bin/sleep, the loop just runs its full
    // length.
    for (int attempt = 0;
         attempt < 200 &&
         QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).symLinkTarget() != "/usr/bin/sleep";
         ++attempt)
        ::usleep(10000);
    // Descriptors of pipes and sockets appear as links without an existing target, which QDir
    // lists only with the System filter.
    for (const QFileInfo& fd :
         QDir(fdFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        childFiles << fd.symLinkTarget();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // If the child had died or its folder could not be read, the list would be empty and the next
    // check would pass without proving anything.
    EXPECT_FALSE(childFiles.isEmpty());
    EXPECT_FALSE(childFiles.contains(lockPath)) << qPrintable(childFiles.join(", "));

    lock.release();
    EXPECT_EQ(QProcess::execute("/usr/bin/flock", {"-n", PublishHistory::lockURL(connection), "true"}), 0);
}

TEST_F(PublishHistoryTest, ALockFileThatCannotBeOpenedIsAWriteError)
{
    const PublishingConnection connection = ftps();
    // A folder in place of the lock file cannot be opened for writing. This must be reported as a
    // file error and not as a lock held by another publish, which would tell the user to wait in
    // vain.
    ASSERT_TRUE(QDir().mkpath(PublishHistory::lockURL(connection)));
    try {
        PublishHistory::lock(connection);
        FAIL() << "a folder was locked";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::WriteUnknown);
    }
}

} // namespace
