#include "model/MediaAsset.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/PrivateFolder.h"
#include "common/Sha256.h"
#include "common/TemporaryFolderOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

namespace {

const QString folderRole = QStringLiteral("Asset");

QString storedExtension(const QString& fileExtension)
{
    const bool jpeg = fileExtension == u"jpg" || fileExtension == u"jpeg";
    return jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

} // namespace

MediaAsset::Storage::~Storage()
{
    removeFolderQuietly(directory);
}

MediaAsset::MediaAsset(const QByteArray& data, const QString& fileExtension)
{
    auto storage = std::make_shared<Storage>();
    storage->fileExtension = storedExtension(fileExtension);
    storage->id = sha256Hex(data) + u'-' + storage->fileExtension;
    storage->byteCount = data.size();
    storage->directory = createPrivateTemporaryFolder(folderRole);
    // From here on the storage owns the folder and removes it if a write fails.
    TemporaryFolderOwner::record(storage->directory);

    // Renamed into place, so the file is never seen half written. No sync to disk: the
    // folder is scratch space that dies with the process.
    const QString target = QDir(storage->directory).filePath(storage->id + u'.' + storage->fileExtension);
    FileWriteOptions options;
    options.newFileMode = 0600;
    writeFileAtomically(target, data, options);
    m_storage = std::move(storage);
}

MediaAsset MediaAsset::copiedFrom(const QString& path, const QString& fileExtension, qint64 maximumBytes)
{
    auto storage = std::make_shared<Storage>();
    storage->fileExtension = storedExtension(fileExtension);
    storage->directory = createPrivateTemporaryFolder(folderRole);
    TemporaryFolderOwner::record(storage->directory);

    // The name comes from the digest, known only once the last byte has been read:
    // the copy is made under a name no asset file has and renamed when complete.
    const QDir folder(storage->directory);
    const QString incoming = folder.filePath(QStringLiteral("incoming"));
    FileWriteOptions options;
    options.newFileMode = 0600;
    const CopiedFileDigest copied = copyToNewFileHashing(path, incoming, maximumBytes, options);
    storage->id = copied.sha256 + u'-' + storage->fileExtension;
    storage->byteCount = copied.size;
    storage->sourcePath = QFileInfo(path).absoluteFilePath();
    const QString target = folder.filePath(storage->id + u'.' + storage->fileExtension);
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(target).constData()) != 0)
        throw FileError::writeFailure(errno, QFileInfo(target).fileName());
    MediaAsset asset;
    asset.m_storage = std::move(storage);
    return asset;
}

bool MediaAsset::hasFile() const
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(filePath()).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size == byteCount();
}

bool MediaAsset::restoreFileFrom(const QString& path) const
{
    if (hasFile())
        return true;
    if (path.isEmpty())
        return false;
    // The folder usually went with the file. One made in its place by someone else
    // is not ours to write into.
    const QByteArray folder = QFile::encodeName(directory());
    const bool made = ::mkdir(folder.constData(), 0700) == 0;
    struct stat status = {};
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 0077) != 0)
        return false;
    if (made) {
        try {
            TemporaryFolderOwner::record(directory());
        } catch (const FileError&) {
            // Only a later run's clean-up misses the record; the copy is still good.
        }
    }
    const QString incoming =
        QDir(directory()).filePath(u"incoming-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    FileWriteOptions options;
    options.newFileMode = 0600;
    try {
        const CopiedFileDigest copied = copyToNewFileHashing(path, incoming, byteCount(), options);
        if (copied.sha256 != sha256() || copied.size != byteCount() ||
            ::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(filePath()).constData()) !=
                0) {
            QFile::remove(incoming);
            return false;
        }
    } catch (const FileError&) {
        return false;
    }
    return hasFile();
}

void MediaAsset::removeFoldersOfEndedProcesses()
{
    TemporaryFolderOwner::removeAbandoned(folderRole);
}

void MediaAsset::removeFoldersOfThisProcess()
{
    TemporaryFolderOwner::removeOwnedByThisProcess(folderRole);
}

QString MediaAsset::filePath() const
{
    return QDir(m_storage->directory).filePath(filename());
}

} // namespace tovalen
