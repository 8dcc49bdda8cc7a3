#include "model/MediaAsset.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/PrivateFolder.h"
#include "common/Sha256.h"
#include "common/TemporaryFolderOwner.h"

#include <QDir>
#include <QFile>

namespace tovalen {

namespace {

const QString folderRole = QStringLiteral("Asset");

} // namespace

MediaAsset::Storage::~Storage()
{
    removeFolderQuietly(directory);
}

MediaAsset::MediaAsset(const QByteArray& data, const QString& fileExtension)
{
    auto storage = std::make_shared<Storage>();
    const bool jpeg = fileExtension == u"jpg" || fileExtension == u"jpeg";
    storage->fileExtension = jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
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
