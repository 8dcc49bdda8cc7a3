#include "publish/ProgramOutput.h"

#include "common/FileError.h"

#include <QFile>

namespace tovalen {

QByteArray readProgramOutput(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::ReadUnknown,
                        QStringLiteral("The program’s output couldn’t be read: ") + file.errorString());
    QByteArray bytes = file.read(programOutputLimit);
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::ReadUnknown,
                        QStringLiteral("The program’s output couldn’t be read: ") + file.errorString());
    return bytes;
}

QString programOutputText(const QByteArray& bytes, const QString& password)
{
    QString text = QString::fromUtf8(bytes.left(programOutputLimit));
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("[redacted]"), Qt::CaseSensitive);
    return text;
}

} // namespace tovalen
