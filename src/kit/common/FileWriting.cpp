#include "common/FileWriting.h"

#include "common/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

namespace {

// One write() may write less than asked, and a full disk or a file size limit may
// show only as a short count: the loop goes on until all is written or write() fails.
int writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

// Writes, syncs when asked and closes the descriptor, which is closed on every way
// out. A network file system may report a failed write only at close. Returns 0 or
// the error number.
int fillAndClose(int fd, QByteArrayView bytes, bool sync)
{
    int error = writeAll(fd, bytes);
    if (error == 0 && sync && ::fsync(fd) != 0)
        error = errno;
    // Linux closes the descriptor even when close() is interrupted.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}

QByteArray hiddenSibling(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    return folder + '.' + name + ".saving-" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// A new file beside the target, made only by this call.
int createSibling(const QByteArray& target, mode_t mode, QByteArray& created)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = hiddenSibling(target);
        const int fd =
            ::open(created.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void writeFileAtomically(const QString& path, QByteArrayView bytes, const FileWriteOptions& options)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray target = QFile::encodeName(path);
    struct stat existing = {};
    const bool replacing = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);

    QByteArray temporary;
    const int fd = createSibling(target, options.newFileMode, temporary);
    if (fd < 0)
        throw FileError::writeFailure(errno, name);
    int error = 0;
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        error = errno;
        ::close(fd);
    } else {
        error = fillAndClose(fd, bytes, options.syncToDisk);
    }
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw FileError::writeFailure(error, name);
    }
}

void writeNewFile(const QString& path, QByteArrayView bytes, const FileWriteOptions& options)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray target = QFile::encodeName(path);
    const int fd =
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.newFileMode);
    if (fd < 0)
        throw FileError::writeFailure(errno, name);
    if (const int error = fillAndClose(fd, bytes, options.syncToDisk)) {
        ::unlink(target.constData());
        throw FileError::writeFailure(error, name);
    }
}

} // namespace tovalen
