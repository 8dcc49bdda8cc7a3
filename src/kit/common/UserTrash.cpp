/*
 * Puts an item in the trash with a single rename, so its contents are never copied. The item, the
 * trash folders and the file system are checked first, while nothing has been written for the
 * item. Then a record is created, which also reserves the name, and the rename follows. If the
 * rename fails, the record is removed again. Failures leave through one helper that turns an errno
 * value into a FileError.
 */
#include "common/UserTrash.h"

#include "common/FileError.h"
#include "common/UniqueFd.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen::UserTrash {

namespace {

// Enough for many items of one name trashed over the years; more means something is wrong.
constexpr int maximumNameAttempts = 10000;

[[noreturn]] void fail(int error, const QString& reason)
{
    // Only these three values count as a permission problem; others, such as ENOSPC or EXDEV,
    // become WriteUnknown and are told apart by the reason text.
    throw FileError(error == EACCES || error == EPERM || error == EROFS ? FileError::WriteNoPermission
                                                                          : FileError::WriteUnknown,
                    reason);
}

[[noreturn]] void failWithSystemReason(int error)
{
    fail(error, QString::fromLocal8Bit(std::strerror(error)));
}

QString trashProblem(const QString& folder, const QString& why)
{
    return QStringLiteral("The trash folder “") + folder + QStringLiteral("” cannot be used: ") + why;
}

// A folder of the trash: made 0700 when missing, refused when something else is in its place.
void ensureFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link is refused below even when it leads to a
    // folder.
    if (::lstat(path.constData(), &status) != 0) {
        if (errno != ENOENT)
            fail(errno, trashProblem(folder, QString::fromLocal8Bit(std::strerror(errno))));
        if (::mkdir(path.constData(), 0700) != 0)
            fail(errno, trashProblem(folder, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    if (!S_ISDIR(status.st_mode))
        fail(ENOTDIR, trashProblem(folder, QStringLiteral("it is not a folder.")));
    // Adding an entry to a folder takes both write and search permission. An existing folder keeps
    // the mode it has.
    if (::access(path.constData(), W_OK | X_OK) != 0)
        fail(errno, trashProblem(folder, QString::fromLocal8Bit(std::strerror(errno))));
}

QByteArray trashInfo(const QString& absolutePath)
{
    // Slashes stay as they are and other special characters are encoded: "/home/a b" is written as
    // "/home/a%20b". A line break in a name becomes "%0A" and so cannot start a new line of the
    // record. The date is local time.
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(absolutePath, "/") +
           QByteArrayLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
}

bool exists(const QString& path)
{
    struct stat status {};
    // A name that cannot be examined counts as taken, and so does a link whose target is gone;
    // only ENOENT means free.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT;
}

// Claims a free name by creating its record exclusively; returns the name.
QString writeRecord(const QString& trash, const QString& baseName, const QByteArray& record)
{
    for (int attempt = 1; attempt <= maximumNameAttempts; ++attempt) {
        // The number goes after the whole name, extension included: "a.txt", then "a.txt.2", then
        // "a.txt.3".
        const QString name =
            attempt == 1 ? baseName : baseName + u'.' + QString::number(attempt);
        // An item may lie in "files" without a record, and a rename could silently replace it, so
        // a free record name alone is not enough.
        if (exists(trash + QStringLiteral("/files/") + name))
            continue;
        const QString infoPath = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        // With O_EXCL the creation itself is the claim: of two processes trying the same name, one
        // gets the file and the other gets EEXIST and moves on to the next number.
        UniqueFd info(::open(QFile::encodeName(infoPath).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!info.isValid()) {
            if (errno == EEXIST)
                continue;
            fail(errno, trashProblem(trash, QString::fromLocal8Bit(std::strerror(errno))));
        }
        const ssize_t written = ::write(info.get(), record.constData(), size_t(record.size()));
        if (written != record.size()) {
            // A short write sets no errno, so it is reported as a full disk. The value is taken
            // before unlink, which may change errno.
            const int error = written < 0 ? errno : ENOSPC;
            ::unlink(QFile::encodeName(infoPath).constData());
            fail(error, trashProblem(trash, QString::fromLocal8Bit(std::strerror(error))));
        }
        return name;
    }
    fail(EEXIST, trashProblem(trash, QStringLiteral("it holds too many items of that name.")));
}

} // namespace

QString homeTrashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

void moveToTrash(const QString& item, const QString& trashFolder)
{
    // The path is made absolute without resolving links, so a symbolic link is itself the item
    // moved, not its target.
    const QString source = QFileInfo(item).absoluteFilePath();
    struct stat itemStatus {};
    if (::lstat(QFile::encodeName(source).constData(), &itemStatus) != 0)
        failWithSystemReason(errno);
    // A relative trash would land in whatever the current folder happens to be.
    if (!QDir::isAbsolutePath(trashFolder))
        fail(ENOENT, trashProblem(trashFolder, QStringLiteral("its location is not an absolute path.")));
    const QString trash = QDir::cleanPath(trashFolder);
    const QString parent = QFileInfo(trash).path();
    // mkpath returns only success or failure, so EACCES stands in for the cause and the error is
    // reported as WriteNoPermission.
    if (!QDir().mkpath(parent))
        fail(EACCES, trashProblem(trash, QStringLiteral("its folder cannot be made.")));
    ensureFolder(trash);
    ensureFolder(trash + QStringLiteral("/files"));
    ensureFolder(trash + QStringLiteral("/info"));

    struct stat trashStatus {};
    // The device is read from "files", the folder the rename goes into, because a rename cannot
    // cross file systems.
    if (::stat(QFile::encodeName(trash + QStringLiteral("/files")).constData(), &trashStatus) != 0)
        failWithSystemReason(errno);
    if (trashStatus.st_dev != itemStatus.st_dev)
        fail(EXDEV, QStringLiteral("“") + QFileInfo(source).fileName() +
                        QStringLiteral("” is on another drive than your trash, so it cannot be moved there."));

    const QString name = writeRecord(trash, QFileInfo(source).fileName(), trashInfo(source));
    const QString target = trash + QStringLiteral("/files/") + name;
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        // Saved first, since removing the record may overwrite errno.
        const int error = errno;
        ::unlink(QFile::encodeName(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"))
                     .constData());
        failWithSystemReason(error);
    }
}

} // namespace tovalen::UserTrash
