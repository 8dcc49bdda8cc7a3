#include "publish/RestoreCopy.h"

#include "common/FileError.h"
#include "common/PrivateFolder.h"
#include "publish/BackupError.h"
#include "publish/FolderWalk.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"
#include "publish/PublishPlan.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tovalen {

namespace {

void writeAll(int fd, const char* data, ssize_t size, const QString& name)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(FileError::WriteUnknown, QStringLiteral("The file “") + name +
                                                         QStringLiteral("” couldn’t be saved: ") +
                                                         QString::fromLocal8Bit(std::strerror(errno)));
        }
        data += written;
        size -= written;
    }
}

void copyFile(int source, const QString& target, const QString& relativePath)
{
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError(FileError::WriteUnknown, QStringLiteral("The file “") + relativePath +
                                                     QStringLiteral("” couldn’t be saved: ") +
                                                     QString::fromLocal8Bit(std::strerror(errno)));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    try {
        while (true) {
            const ssize_t count = ::read(source, buffer.data(), size_t(buffer.size()));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw FileError::readFailure(errno, relativePath);
            if (count == 0)
                break;
            writeAll(fd, buffer.constData(), count, relativePath);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The file “") + relativePath + QStringLiteral("” couldn’t be saved."));
}

void copyTree(const QString& source, const QString& target, const CancellationToken& cancellation)
{
    FolderWalk::walk(
        source, cancellation,
        [&](const QString& relativePath, int fd) {
            copyFile(fd, target + u'/' + relativePath, relativePath);
        },
        [&](const QString& relativePath) { PublishFiles::makeFolder(target + u'/' + relativePath); });
}

} // namespace

RestoreCopy::Result RestoreCopy::prepare(const PublishBackup& backup, const PublishingConnection& connection,
                                         const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    const QString stored = PublishBackups::files(backup, connection);
    if (PublishPlan::files(stored, cancellation) != backup.files)
        throw BackupError::changed();

    Result result{createPrivateTemporaryFolder(QStringLiteral("Restore")), {}};
    try {
        copyTree(stored, result.folder, cancellation);
        cancellation.throwIfCancelled();
        result.files = PublishPlan::files(result.folder, cancellation);
        if (result.files != backup.files)
            throw BackupError::changed();
    } catch (...) {
        removeFolderQuietly(result.folder);
        throw;
    }
    return result;
}

} // namespace tovalen
