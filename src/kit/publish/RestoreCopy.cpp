/*
 * Copies a stored backup into a private temporary folder and returns that folder with its file
 * list. prepare() compares the stored files with the backup's own list before copying and lists
 * the copy again afterwards, so a change made during the copy is caught too. On success the folder
 * is left to the caller; on any exception after its creation it is removed.
 */
#include "publish/RestoreCopy.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/PrivateFolder.h"
#include "publish/BackupError.h"
#include "publish/FolderWalk.h"
#include "publish/PublishBackups.h"
#include "publish/PublishFiles.h"
#include "publish/PublishPlan.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace tovalen {

namespace {

QByteArray readAll(int source, const QString& relativePath)
{
    QByteArray contents;
    // Reads up to 1 MiB at a time and gathers the whole file in memory. A short read does not end
    // the loop, only a count of 0 does.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const ssize_t count = ::read(source, buffer.data(), size_t(buffer.size()));
        // A signal interrupted the call before it read anything, so it is repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileError::readFailure(errno, relativePath);
        if (count == 0)
            return contents;
        contents.append(buffer.constData(), count);
    }
}

void copyFile(int source, const QString& target, const QString& relativePath)
{
    FileWriteOptions options;
    options.newFileMode = 0600;
    writeNewFile(target, readAll(source, relativePath), options);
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
    // Looks at the parent of the stored folder: if that is missing the backup is gone, while
    // differing files count as changed.
    if (!QFileInfo(QFileInfo(stored).path()).exists())
        throw BackupError::gone();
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
        // Catches cancellation as well, and rethrows the first error unchanged after the cleanup.
        removeFolderQuietly(result.folder);
        throw;
    }
    return result;
}

} // namespace tovalen
