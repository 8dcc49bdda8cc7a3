#include "common/FileWriting.h"

#include "common/FileError.h"
#include "common/HiddenSiblingName.h"
#include "common/Sha256Hasher.h"
#include "common/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

namespace {

constexpr qsizetype startEarlyFrom = qsizetype(64) << 20;
constexpr qsizetype startEarlyPiece = qsizetype(16) << 20;

// One write may write less than asked, and a full disk or a file size limit may
// show only as a short count: the loop goes on until all is written at `offset`
// onwards or a write fails. Returns 0 or the error number.
int writeAll(int fd, QByteArrayView bytes, off_t offset = 0)
{
    // Long contents are handed over in pieces, the disk told to start on each at once, so
    // that it writes the first pieces while the system copies the later ones, and the
    // sync that follows waits for less.
    const qsizetype piece = bytes.size() >= startEarlyFrom ? startEarlyPiece : qsizetype(1) << 30;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(std::min(left, piece)), offset);
        if (written > 0 && piece == startEarlyPiece)
            ::sync_file_range(fd, offset, written, SYNC_FILE_RANGE_WRITE); // advice only
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
        offset += written;
    }
    return 0;
}

// Syncs when asked and closes the descriptor, which is closed on every way out, after
// a writing that ended with `error` (0 when it went well). A network file system may
// report a failed write only at close. Returns 0 or the first error number.
int syncAndClose(int fd, int error, bool sync)
{
    if (error == 0 && sync && ::fsync(fd) != 0)
        error = errno;
    // Linux closes the descriptor even when close() is interrupted.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}

int fillAndClose(int fd, QByteArrayView bytes, bool sync)
{
    return syncAndClose(fd, writeAll(fd, bytes), sync);
}

// Copies the first `size` bytes of `source` to the same offsets of `target`, past
// the holes of a sparse file, and gives `target` that size. Returns 0 or the error
// number of a write; throws the failure of a read of `source`.
int copyContents(int source, int target, off_t size, const QString& sourceName)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t offset = 0; offset < size;) {
        off_t data = ::lseek(source, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // only a hole is left
        if (data < 0 && errno != EINVAL)
            throw FileError::readFailure(errno, sourceName);
        if (data < 0)
            data = offset; // the file system knows no holes
        off_t hole = ::lseek(source, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        for (off_t at = data; at < hole;) {
            const ssize_t count =
                ::pread(source, buffer.data(), size_t(std::min<off_t>(buffer.size(), hole - at)), at);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw FileError::readFailure(errno, sourceName);
            if (count == 0)
                throw FileError(FileError::ReadUnknown,
                                QStringLiteral("The file “%1” changed while it was copied.").arg(sourceName));
            if (const int error = writeAll(target, QByteArrayView(buffer.constData(), count), at))
                return error;
            at += count;
        }
        offset = hole;
    }
    return ::ftruncate(target, size) == 0 ? 0 : errno;
}

// Copies `source` from where it stands to its end into `target` from offset 0,
// handing every piece to `hasher` and counting it in `size`. Returns 0 or the error
// number of a write; throws the failure of a read, and FileError::tooLarge once more
// than `maximumBytes` have come.
int copyHashing(int source, int target, Sha256Hasher& hasher, qint64& size, qint64 maximumBytes,
                const QString& sourceName)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(source, buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileError::readFailure(errno, sourceName);
        if (count == 0)
            return 0;
        if (size + count > maximumBytes)
            throw FileError::tooLarge(sourceName, size + count, maximumBytes);
        const QByteArrayView piece(buffer.constData(), count);
        hasher.add(piece);
        if (const int error = writeAll(target, piece, off_t(size)))
            return error;
        size += count;
    }
}

// The regular file at `path` opened for reading, never through a link and never
// waiting on a pipe, with its status.
UniqueFd openSource(const QString& path, struct stat& info)
{
    const QString name = QFileInfo(path).fileName();
    UniqueFd source(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!source.isValid() && errno == ELOOP)
        throw FileError::unsupportedItem();
    if (!source.isValid() || ::fstat(source.get(), &info) != 0)
        throw FileError::readFailure(errno, name);
    if (!S_ISREG(info.st_mode))
        throw FileError::unsupportedItem();
    return source;
}

constexpr char savingMark[] = ".saving-";

QByteArray hiddenSibling(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    // Always 16 digits: the hidden name of a long target is shortened by a known length.
    const QByteArray suffix =
        savingMark + 1 +
        QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
    return folder + hiddenSiblingName(name, suffix, longestNameIn(folder));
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

// Makes a new file beside `path`, has `fill` write it (returning 0 or an error
// number, or throwing), syncs and closes it, and renames it into place.
template <typename Fill>
void replaceAtomically(const QString& path, const FileWriteOptions& options, Fill fill)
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
        try {
            error = syncAndClose(fd, fill(fd), options.syncToDisk);
        } catch (...) {
            ::close(fd);
            ::unlink(temporary.constData());
            throw;
        }
    }
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw FileError::writeFailure(error, name);
    }
}

} // namespace

bool isAtomicWriteLeftover(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+") +
                                            QRegularExpression::escape(QLatin1String(savingMark)) +
                                            QStringLiteral("[0-9a-f]{1,16}$"));
    return pattern.match(name).hasMatch();
}

void writeFileAtomically(const QString& path, QByteArrayView bytes, const FileWriteOptions& options)
{
    replaceAtomically(path, options, [bytes](int fd) { return writeAll(fd, bytes); });
}

void copyFileAtomically(const QString& from, const QString& path, const FileWriteOptions& options)
{
    const QString sourceName = QFileInfo(from).fileName();
    struct stat info = {};
    const UniqueFd source = openSource(from, info);
    replaceAtomically(path, options,
                      [&](int fd) { return copyContents(source.get(), fd, info.st_size, sourceName); });
}

namespace {

// A file made at `target`, which must not exist yet, never through a link there.
int createNewFile(const QByteArray& target, const QString& name, const FileWriteOptions& options)
{
    const int fd =
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.newFileMode);
    if (fd < 0)
        throw FileError::writeFailure(errno, name);
    return fd;
}

} // namespace

CopiedFileDigest copyToNewFileHashing(const QString& from, const QString& path, qint64 maximumBytes,
                                      const FileWriteOptions& options)
{
    const QString sourceName = QFileInfo(from).fileName();
    struct stat info = {};
    const UniqueFd source = openSource(from, info);
    if (qint64(info.st_size) > maximumBytes)
        throw FileError::tooLarge(sourceName, qint64(info.st_size), maximumBytes);
    ::posix_fadvise(source.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    const QString name = QFileInfo(path).fileName();
    const QByteArray target = QFile::encodeName(path);
    const int fd = createNewFile(target, name, options);
    Sha256Hasher hasher;
    CopiedFileDigest copied;
    int error = 0;
    try {
        error = copyHashing(source.get(), fd, hasher, copied.size, maximumBytes, sourceName);
    } catch (...) {
        ::close(fd);
        ::unlink(target.constData());
        throw;
    }
    if ((error = syncAndClose(fd, error, options.syncToDisk)) != 0) {
        ::unlink(target.constData());
        throw FileError::writeFailure(error, name);
    }
    copied.sha256 = hasher.finishHex();
    return copied;
}

void writeNewFile(const QString& path, QByteArrayView bytes, const FileWriteOptions& options)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray target = QFile::encodeName(path);
    const int fd = createNewFile(target, name, options);
    if (const int error = fillAndClose(fd, bytes, options.syncToDisk)) {
        ::unlink(target.constData());
        throw FileError::writeFailure(error, name);
    }
}

} // namespace tovalen
