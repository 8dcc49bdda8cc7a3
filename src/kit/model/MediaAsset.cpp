#include "model/MediaAsset.h"

#include "common/FileError.h"
#include "common/PrivateFolder.h"
#include "common/Sha256.h"

#include <QDir>
#include <QSaveFile>

namespace tovalen {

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

    QSaveFile file(QDir(storage->directory).filePath(storage->id + u'.' + storage->fileExtension));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The image couldn’t be saved: %1").arg(file.errorString()));
    m_storage = std::move(storage);
}

QString MediaAsset::filePath() const
{
    return QDir(m_storage->directory).filePath(filename());
}

} // namespace tovalen
