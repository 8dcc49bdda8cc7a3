#include "document/DiskAccess.h"

#include "common/ByteBuffer.h"
#include "common/Sha256Hasher.h"
#include "common/SystemText.h"
#include "common/UniqueFd.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen::DiskAccess {

namespace {

QString displayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The regular file at `path`, opened for reading without following a link or
// waiting on a pipe, and its status; an invalid descriptor with errno set otherwise.
UniqueFd openRegularFile(const QString& path, struct stat& info)
{
    UniqueFd file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file.isValid())
        return file;
    if (::fstat(file.get(), &info) != 0)
        return UniqueFd();
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return UniqueFd();
    }
    return file;
}

// Hands every piece of the file to `take` in order; false with errno set when a read fails.
template <typename Take> bool readPieces(int file, Take take)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!take(QByteArrayView(buffer, qsizetype(count))))
            return false;
    }
}

} // namespace

FileError readError(int error, const QString& path)
{
    const QString name = displayName(path);
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileError(
            FileError::ReadNoSuchFile,
            QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(name));
    case EACCES:
    case EPERM:
        return FileError(
            FileError::ReadNoPermission,
            QStringLiteral("The file “%1” couldn’t be opened because you don’t have permission to view it.")
                .arg(name));
    default:
        return FileError(FileError::ReadUnknown,
                         QStringLiteral("The file “%1” couldn’t be opened: %2").arg(name, systemText(error)));
    }
}

FileError writeError(int error, const QString& path)
{
    const QString name = displayName(path);
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError(
            FileError::WriteNoPermission,
            QStringLiteral("The file “%1” couldn’t be saved because you don’t have permission.").arg(name));
    case ENOSPC:
    case EDQUOT:
        return FileError(
            FileError::WriteOutOfSpace,
            QStringLiteral("The file “%1” couldn’t be saved because there isn’t enough space.").arg(name));
    default:
        return FileError(FileError::WriteUnknown,
                         QStringLiteral("The file “%1” couldn’t be saved: %2").arg(name, systemText(error)));
    }
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes)
{
    struct stat info = {};
    const UniqueFd file = openRegularFile(path, info);
    if (!file.isValid() || qint64(info.st_size) > maximumBytes)
        return std::nullopt;
    // The JSON parser reads up to 64 bytes past the end of a text; with that much
    // spare room it need not copy a large website.json first. The file is read
    // straight into the buffer that is handed out: a copy would touch as much fresh
    // memory again.
    const qsizetype expected = qsizetype(info.st_size);
    QByteArray contents = ByteBuffer::withRoomFor(expected + 64);
    contents.resize(expected);
    qsizetype filled = 0;
    while (filled < expected) {
        const ssize_t count = ::read(file.get(), contents.data() + filled, size_t(expected - filled));
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += qsizetype(count);
    }
    contents.truncate(filled);
    // A file that grew since its size was read: the rest, within the limit.
    const bool read = filled < expected || readPieces(file.get(), [&](QByteArrayView piece) {
                          if (contents.size() + piece.size() > maximumBytes)
                              return false;
                          contents.append(piece);
                          return true;
                      });
    if (!read)
        return std::nullopt;
    return contents;
}

std::optional<QString> sha256OfRegularFile(const QString& path)
{
    struct stat info = {};
    const UniqueFd file = openRegularFile(path, info);
    if (!file.isValid())
        return std::nullopt;
    Sha256Hasher hasher;
    if (!readPieces(file.get(), [&](QByteArrayView piece) {
            hasher.add(piece);
            return true;
        }))
        return std::nullopt;
    return hasher.finishHex();
}

std::optional<QStringList> listFolder(const QString& path)
{
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return std::nullopt;
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names.append(QFile::decodeName(name));
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(folder);
    if (failed)
        return std::nullopt;
    return names;
}

void syncFolder(const QString& path, const QString& shownAs)
{
    const QString& named = shownAs.isEmpty() ? path : shownAs;
    const UniqueFd folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        throw writeError(errno, named);
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        throw writeError(errno, named);
}

namespace {

// Removes the entry `name` of the folder open as `parent`, and everything in it;
// errno, or 0. `path` names it in errors.
int removeEntry(int parent, const QByteArray& name)
{
    struct stat info = {};
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT ? 0 : errno;
    const int opened = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return errno;
    // closedir closes the descriptor fdopendir took.
    DIR* folder = ::fdopendir(opened);
    if (!folder) {
        const int error = errno;
        ::close(opened);
        return error;
    }
    QList<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
        errno = 0;
    }
    int error = errno;
    for (qsizetype index = 0; index < names.size() && !error; ++index)
        error = removeEntry(::dirfd(folder), names[index]);
    ::closedir(folder);
    if (error)
        return error;
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

void removeItem(const QString& path)
{
    const QFileInfo item(path);
    const UniqueFd parent(
        ::open(QFile::encodeName(item.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid()) {
        if (errno == ENOENT)
            return;
        throw writeError(errno, path);
    }
    if (const int error = removeEntry(parent.get(), QFile::encodeName(item.fileName())))
        throw writeError(error, path);
}

QString pathThrough(int folder)
{
    // The trailing "." names the folder the descriptor leads to, not the link to it.
    return QStringLiteral("/proc/self/fd/%1/.").arg(folder);
}

bool removeIfPossible(const QString& path)
{
    try {
        removeItem(path);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

} // namespace tovalen::DiskAccess
