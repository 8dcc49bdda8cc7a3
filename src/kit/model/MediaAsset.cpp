#include "model/MediaAsset.h"

#include "common/FileError.h"
#include "common/PrivateFolder.h"
#include "common/Sha256.h"

#include <QDir>
#include <QFile>

namespace tovalen {

namespace {

void writeThenRename(const QByteArray& data, const QString& target)
{
    QFile file(target + QStringLiteral(".partial"));
    bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    file.close();
    written = written && file.error() == QFileDevice::NoError && file.rename(target);
    if (!written)
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The image couldn’t be saved: %1").arg(file.errorString()));
}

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
    storage->directory = createPrivateTemporaryFolder(QStringLiteral("Asset"));
    // From here on the storage owns the folder and removes it if the write fails.

    // Written beside its name and renamed into place, so the file is never seen half
    // written. No flush to disk: the folder is scratch space that dies with the process.
    const QString target = QDir(storage->directory).filePath(storage->id + u'.' + storage->fileExtension);
    writeThenRename(data, target);
    m_storage = std::move(storage);
}

QString MediaAsset::filePath() const
{
    return QDir(m_storage->directory).filePath(filename());
}

} // namespace tovalen
