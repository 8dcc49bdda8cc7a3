#include "publish/ScratchFolder.h"

#include "common/FileError.h"
#include "common/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tovalen {

ScratchFolder::ScratchFolder(const QString& role, const QString& base)
{
    const QString name = QStringLiteral("Tovalen-") + role + u'-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = QDir(base.isEmpty() ? QDir::tempPath() : base).filePath(name);
    // An explicit mode: the umask must not widen or narrow it, and the shared
    // temporary folder is readable by other users.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 ||
        ::chmod(QFile::encodeName(path).constData(), 0700) != 0) {
        const int error = errno;
        throw FileError(error == EACCES ? FileError::WriteNoPermission : FileError::WriteUnknown,
                        QStringLiteral("The folder “%1” couldn’t be created: %2")
                            .arg(name, QString::fromLocal8Bit(std::strerror(error))));
    }
    m_path = path;
}

ScratchFolder::~ScratchFolder()
{
    removeFolderQuietly(m_path);
}

} // namespace tovalen
