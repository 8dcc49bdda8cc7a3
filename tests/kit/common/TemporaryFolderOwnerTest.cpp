/*
 * Checks which temporary folders are deleted, judged mainly by the process number in a folder's
 * .owner file. The table tests lay out folders with placeLeftovers, run one of the two removal
 * calls on the base folder, and let expectRemovedAsListed compare what is left with the table.
 * removeAbandoned goes by whether the recorded process still runs, removeOwnedByThisProcess by
 * whether it is the calling one. Two further tests cover a folder recorded through record() and
 * one given to another user.
 */
#include "common/TemporaryFolderOwner.h"

#include "common/FileWriting.h"
#include "common/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;

namespace {

// The number of a process that has ended and been reaped.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffers that the child copied from the
    // test program.
    if (child == 0)
        ::_exit(0);
    // Until it is reaped, an ended child stays in the process table and its number still counts as
    // existing.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

struct Leftover
{
    const char* name;
    QString folderName;
    // The owner record's text; none for a folder without a record.
    std::optional<QByteArray> owner;
    // Whether the removal under test is expected to delete the folder.
    bool removed;
    // How long ago the folder last changed.
    int ageSeconds = 0;
};

void setAge(const QString& path, int seconds)
{
    const time_t then = ::time(nullptr) - seconds;
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Makes each leftover folder in `base`, with a picture, its owner record and its age.
void placeLeftovers(const QTemporaryDir& base, const std::vector<Leftover>& leftovers)
{
    for (const Leftover& leftover : leftovers) {
        const QString folder = base.filePath(leftover.folderName);
        ASSERT_TRUE(QDir().mkdir(folder));
        writeNewFile(folder + QStringLiteral("/image.png"), "image");
        if (leftover.owner)
            writeNewFile(folder + QStringLiteral("/.owner"), *leftover.owner);
        // Comes last, because creating the files inside sets the folder's modification time to
        // now.
        setAge(folder, leftover.ageSeconds);
    }
}

void expectRemovedAsListed(const QTemporaryDir& base, const std::vector<Leftover>& leftovers)
{
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        // Existing and removed must be opposites, so a folder wrongly kept fails as well as one
        // wrongly deleted.
        EXPECT_NE(QFileInfo::exists(base.filePath(leftover.folderName)), leftover.removed);
    }
}

} // namespace

TEST(TemporaryFolderOwner, OnlyFoldersOfEndedOwnersGo)
{
    QTemporaryDir base;
    const QByteArray ended = QByteArray::number(endedProcess());
    const QByteArray running = QByteArray::number(::getpid());
    // Without a record the folder's age decides, with the limit somewhere between 50 and 70
    // minutes. A record that cannot be read keeps its folder even after a week.
    const std::vector<Leftover> leftovers = {
        {"owner ended", "Tovalen-Asset-" + uuid(), ended, true},
        {"owner runs", "Tovalen-Asset-" + uuid(), running, false},
        {"no record yet", "Tovalen-Asset-" + uuid(), std::nullopt, false},
        {"no record for 50 minutes", "Tovalen-Asset-" + uuid(), std::nullopt, false, 50 * 60},
        {"no record for 70 minutes", "Tovalen-Asset-" + uuid(), std::nullopt, true, 70 * 60},
        {"no record for a week", "Tovalen-Asset-" + uuid(), std::nullopt, true, 7 * 24 * 60 * 60},
        {"unreadable record", "Tovalen-Asset-" + uuid(), QByteArray("not a number"), false},
        {"unreadable record for a week", "Tovalen-Asset-" + uuid(), QByteArray("not a number"), false,
         7 * 24 * 60 * 60},
        {"another role, no record for a week", "Tovalen-Browser-" + uuid(), std::nullopt, false,
         7 * 24 * 60 * 60},
        {"another role", "Tovalen-Browser-" + uuid(), ended, false},
        {"not our name", "Tovalen-Asset-copy", ended, false},
    };
    // A failed ASSERT inside the helper only leaves the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(placeLeftovers(base, leftovers));

    TemporaryFolderOwner::removeAbandoned(QStringLiteral("Asset"), base.path());

    expectRemovedAsListed(base, leftovers);
}

TEST(TemporaryFolderOwner, AProcessEndingAtOnceRemovesOnlyItsOwnFolders)
{
    QTemporaryDir base;
    const QByteArray own = QByteArray::number(::getpid());
    // The folder of an ended process stays here, though removeAbandoned would delete it. The
    // number with a line end is the form record() writes.
    const std::vector<Leftover> leftovers = {
        {"own", "Tovalen-Asset-" + uuid(), own, true},
        {"own, with a line end", "Tovalen-Asset-" + uuid(), own + '\n', true},
        {"of the process that started this one", "Tovalen-Asset-" + uuid(), QByteArray::number(::getppid()),
         false},
        {"of an ended process", "Tovalen-Asset-" + uuid(), QByteArray::number(endedProcess()), false},
        {"no record yet", "Tovalen-Asset-" + uuid(), std::nullopt, false},
        {"own, another role", "Tovalen-Browser-" + uuid(), own, false},
        {"own, not our name", "Tovalen-Asset-copy", own, false},
    };
    ASSERT_NO_FATAL_FAILURE(placeLeftovers(base, leftovers));

    TemporaryFolderOwner::removeOwnedByThisProcess(QStringLiteral("Asset"), base.path());

    expectRemovedAsListed(base, leftovers);
}

TEST(TemporaryFolderOwner, ARecordedFolderOfThisProcessStays)
{
    QTemporaryDir base;
    const QString folder = createPrivateTemporaryFolder(QStringLiteral("Asset"), base.path());
    TemporaryFolderOwner::record(folder);
    QFile record(folder + QStringLiteral("/.owner"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), QByteArray::number(::getpid()) + '\n');

    // The recorded owner is the running test itself, so the folder does not count as abandoned.
    TemporaryFolderOwner::removeAbandoned(QStringLiteral("Asset"), base.path());
    EXPECT_TRUE(QFileInfo::exists(folder));
}

TEST(TemporaryFolderOwner, AFolderOfAnotherUserStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder away";
    QTemporaryDir base;
    const QString folder = base.filePath("Tovalen-Asset-" + uuid());
    ASSERT_TRUE(QDir().mkdir(folder));
    writeNewFile(folder + QStringLiteral("/.owner"), QByteArray::number(endedProcess()));
    // The record names an ended process, so the folder's foreign owner is the only thing that
    // keeps it.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);

    TemporaryFolderOwner::removeAbandoned(QStringLiteral("Asset"), base.path());
    EXPECT_TRUE(QFileInfo::exists(folder));
}
