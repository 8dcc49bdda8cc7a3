/*
 * Takes a snapshot of an item's type, identity, size and times from a single lstat call, as a
 * value that can be compared with a later one. Both factories share one helper that returns errno,
 * and differ only in how they treat a missing item.
 */
#include "document/DiskItemStatus.h"

#include "document/DiskAccess.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace tovalen {

namespace {

DiskItemStatus::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return DiskItemStatus::Type::RegularFile;
    if (S_ISDIR(mode))
        return DiskItemStatus::Type::Folder;
    if (S_ISLNK(mode))
        return DiskItemStatus::Type::SymbolicLink;
    return DiskItemStatus::Type::Other;
}

// errno of lstat, 0 on success.
int examine(const QString& path, DiskItemStatus& status)
{
    struct stat info = {};
    // The status is filled in only after lstat succeeds; on failure it keeps its defaults and the
    // callers discard it.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno;
    status.type = typeOf(info.st_mode);
    status.device = quint64(info.st_dev);
    status.fileNumber = quint64(info.st_ino);
    status.size = qint64(info.st_size);
    status.modifiedSeconds = qint64(info.st_mtim.tv_sec);
    status.modifiedNanoseconds = qint64(info.st_mtim.tv_nsec);
    status.changedSeconds = qint64(info.st_ctim.tv_sec);
    status.changedNanoseconds = qint64(info.st_ctim.tv_nsec);
    return 0;
}

} // namespace

DiskItemStatus DiskItemStatus::of(const QString& path)
{
    DiskItemStatus status;
    if (const int error = examine(path, status))
        throw DiskAccess::readError(error, path);
    return status;
}

std::optional<DiskItemStatus> DiskItemStatus::ifExists(const QString& path)
{
    DiskItemStatus status;
    const int error = examine(path, status);
    // Only ENOENT means absent. A path that runs through a regular file gives ENOTDIR and throws.
    if (error == ENOENT)
        return std::nullopt;
    if (error)
        throw DiskAccess::readError(error, path);
    return status;
}

QDateTime DiskItemStatus::modificationDate() const
{
    // The division drops the rest of the millisecond: 5 s and 1,999,999 ns give 5001 ms, so
    // unequal statuses can share a date.
    return QDateTime::fromMSecsSinceEpoch(modifiedSeconds * 1000 + modifiedNanoseconds / 1000000, Qt::UTC);
}

} // namespace tovalen
