#include "common/PrivateFolder.h"

#include "common/FileError.h"

#include <QDir>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

QString createPrivateTemporaryFolder(const QString& role, const QString& base)
{
    const QString name = QStringLiteral("Tovalen-") + role + u'-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // tempPath() is empty when TMPDIR names a missing folder; the name alone would
    // then land in the working directory.
    const QString parent = base.isEmpty() ? QDir::tempPath() : base;
    if (parent.isEmpty())
        throw FileError(
            FileError::WriteUnknown,
            QStringLiteral("The folder “%1” couldn’t be created: there is no temporary folder.").arg(name));
    const QString path = QDir(parent).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    // mkdir with an explicit mode: QDir::mkdir would follow the umask (often 0755).
    // The chmod undoes an umask that would take the owner's own rights away.
    const bool made = ::mkdir(encoded.constData(), 0700) == 0;
    if (!made || ::chmod(encoded.constData(), 0700) != 0) {
        const int error = errno;
        if (made)
            ::rmdir(encoded.constData());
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
