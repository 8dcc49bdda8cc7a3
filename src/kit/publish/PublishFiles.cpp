/*
 * Provides the folder creation and whole-file reading that the backup and history code build on.
 * Failures become FileErrors that carry a readable text with the name of the file or folder where
 * there is one.
 */
#include "publish/PublishFiles.h"

#include "common/FileError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace tovalen::PublishFiles {

QString applicationSupportFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt returns an empty path when it can determine no location.
    if (folder.isEmpty())
        throw FileError(FileError::ReadNoSuchFile, QStringLiteral("The application data folder is unknown."));
    makeFolder(folder, 0700);
    return folder;
}

void makeFolder(const QString& path, int mode)
{
    // cleanPath drops doubled and trailing slashes, so each slash found below ends a real
    // component.
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    // Each missing ancestor with the mode, as "mkdir -p -m" makes them.
    for (qsizetype end = encoded.indexOf('/', 1);; end = encoded.indexOf('/', end + 1)) {
        // The search starts at 1 to pass over a leading slash: "/a/b" gives "/a", then, with no
        // slash left, the whole path.
        const QByteArray prefix = end < 0 ? encoded : encoded.left(end);
        // EEXIST is accepted for any kind of item; the check after the loop settles whether the
        // path is a folder.
        if (::mkdir(prefix.constData(), mode_t(mode)) != 0 && errno != EEXIST)
            throw FileError(FileError::WriteUnknown, QStringLiteral("The folder “") +
                                                         QFile::decodeName(prefix) +
                                                         QStringLiteral("” couldn’t be created: ") +
                                                         QString::fromLocal8Bit(std::strerror(errno)));
        if (end < 0)
            break;
    }
    struct stat info;
    // stat follows links, so a link to a folder is accepted as one.
    if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The folder “") + path + QStringLiteral("” couldn’t be created."));
}

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.error() == QFileDevice::PermissionsError ? FileError::ReadNoPermission
                        : file.exists()                               ? FileError::ReadUnknown
                                                                      : FileError::ReadNoSuchFile,
                        QStringLiteral("The file “") + QFileInfo(path).fileName() +
                            QStringLiteral("” couldn’t be opened: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns what it has when it fails, so only the error state tells a broken read from
    // a short file.
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::ReadUnknown, QStringLiteral("The file “") + QFileInfo(path).fileName() +
                                                    QStringLiteral("” couldn’t be read: ") +
                                                    file.errorString());
    return bytes;
}

} // namespace tovalen::PublishFiles
