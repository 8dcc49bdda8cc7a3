#include "common/PrivateFolder.h"

#include "common/FileError.h"

#include <QDir>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tovalen {

QString createPrivateTemporaryFolder(const QString& role)
{
    const QString name = QStringLiteral("Tovalen-") + role + u'-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // tempPath() is empty when TMPDIR names a missing folder; the name alone would
    // then land in the working directory.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty())
        throw FileError(
            FileError::WriteUnknown,
            QStringLiteral("The folder “%1” couldn’t be created: there is no temporary folder.").arg(name));
    const QString path = QDir(temporary).filePath(name);
    // mkdir with an explicit mode: QDir::mkdir would follow the umask (often 0755).
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
        const int error = errno;
        throw FileError(error == EACCES ? FileError::WriteNoPermission : FileError::WriteUnknown,
                        QStringLiteral("The folder “%1” couldn’t be created: %2")
                            .arg(name, QString::fromLocal8Bit(std::strerror(error))));
    }
    return path;
}

void removeFolderQuietly(const QString& path)
{
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

} // namespace tovalen
