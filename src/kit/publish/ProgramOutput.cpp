#include "publish/ProgramOutput.h"

#include "common/FileError.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>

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

namespace {

// The number of bytes at the end that begin a UTF-8 character without finishing it
// (what a cut inside a character leaves), or 0.
qsizetype unfinishedCharacterLength(QByteArrayView bytes)
{
    for (qsizetype tail = 1; tail <= std::min<qsizetype>(3, bytes.size()); ++tail) {
        const quint8 byte = quint8(bytes[bytes.size() - tail]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the lead is further back
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (needed <= tail)
            return 0;
        // Completed with the smallest continuation bytes, a true beginning of a
        // character makes a valid one; overlong forms and surrogates do not.
        const QByteArray completed = bytes.last(tail).toByteArray() + QByteArray(needed - tail, char(0x80));
        return QUtf8StringView(completed).isValidUtf8() ? tail : 0;
    }
    return 0;
}

// UTF-8 with each ill-formed sequence as U+FFFD, and the beginning of a character
// cut off at the end as exactly one U+FFFD, however many of its bytes are there.
QString decodedOutput(QByteArrayView bytes)
{
    const qsizetype unfinished = unfinishedCharacterLength(bytes);
    QString text = QString::fromUtf8(bytes.first(bytes.size() - unfinished));
    if (unfinished > 0)
        text += QChar::ReplacementCharacter;
    return text;
}

} // namespace

QString programOutputText(const QByteArray& bytes, const QString& password)
{
    QString text = decodedOutput(QByteArrayView(bytes).first(std::min(bytes.size(), programOutputLimit)));
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("[redacted]"), Qt::CaseSensitive);
    return text;
}

} // namespace tovalen
