#pragma once

#include "common/Error.h"

#include <cerrno>
#include <cstring>

namespace tovalen {

// A file-format or file-system condition. The codes follow the usual numbering of
// file errors so that a caller can tell "corrupt" from "could not write".
class FileError : public Error
{
public:
    enum Code
    {
        ReadUnknown = 256,
        ReadNoPermission = 257,
        ReadInvalidFileName = 258,
        ReadCorruptFile = 259,
        ReadNoSuchFile = 260,
        ReadInapplicableStringEncoding = 261,
        ReadUnsupportedItem = 262,
        ReadTooLarge = 263,
        WriteUnknown = 512,
        WriteNoPermission = 513,
        WriteFileExists = 516,
        WriteOutOfSpace = 640,
        ValidationMissingMandatoryProperty = 1570,
    };

    static inline const QString errorDomain = QStringLiteral("Tovalen.File");

    FileError(Code code, QString text) : Error(errorDomain, code, std::move(text)) {}

    static FileError corruptFile()
    {
        return FileError(
            ReadCorruptFile,
            QStringLiteral("The file couldn’t be opened because it isn’t in the correct format."));
    }

    static FileError readNoPermission()
    {
        return FileError(
            ReadNoPermission,
            QStringLiteral("The file couldn’t be opened because you don’t have permission to view it."));
    }

    static FileError readInvalidFileName()
    {
        return FileError(
            ReadInvalidFileName,
            QStringLiteral("The file couldn’t be opened because the specified file name is invalid."));
    }

    static FileError writeUnknown()
    {
        return FileError(WriteUnknown, QStringLiteral("The file couldn’t be saved."));
    }

    // A read of the named item that failed with the C library's error number.
    static FileError readFailure(int error, const QString& name)
    {
        const Code code = error == EACCES || error == EPERM ? ReadNoPermission
                          : error == ENOENT                 ? ReadNoSuchFile
                                                            : ReadUnknown;
        FileError failure(code, QStringLiteral("The file “") + name +
                                    QStringLiteral("” couldn’t be opened: ") +
                                    QString::fromLocal8Bit(std::strerror(error)));
        failure.m_reason = QString::fromLocal8Bit(std::strerror(error));
        return failure;
    }

    // A write of the named item that failed with the C library's error number; the
    // text carries the system's reason, such as "No space left on device".
    static FileError writeFailure(int error, const QString& name)
    {
        const Code code = error == EACCES || error == EPERM || error == EROFS    ? WriteNoPermission
                          : error == ENOSPC || error == EDQUOT || error == EFBIG ? WriteOutOfSpace
                          : error == EEXIST                                      ? WriteFileExists
                                                                                 : WriteUnknown;
        FileError failure(code, QStringLiteral("The file “") + name +
                                    QStringLiteral("” couldn’t be saved: ") +
                                    QString::fromLocal8Bit(std::strerror(error)));
        failure.m_reason = QString::fromLocal8Bit(std::strerror(error));
        return failure;
    }

    // The system's reason alone ("No space left on device") for a failure made from
    // the C library's error number; empty for every other failure.
    const QString& reason() const { return m_reason; }

    static FileError inapplicableStringEncoding()
    {
        return FileError(ReadInapplicableStringEncoding,
                         QStringLiteral("The file couldn’t be opened because the text encoding of its "
                                        "contents can’t be determined."));
    }

    // An item of a kind that cannot be read as a file or folder (a symbolic link).
    static FileError unsupportedItem()
    {
        return FileError(ReadUnsupportedItem,
                         QStringLiteral("The file couldn’t be opened because the item isn’t supported."));
    }

    // A file larger than what may be loaded of it.
    static FileError tooLarge(const QString& name, qint64 size, qint64 limit)
    {
        return FileError(ReadTooLarge,
                         QStringLiteral("The file “%1” couldn’t be opened because it is too large: "
                                        "it has %2 bytes, and at most %3 bytes can be read.")
                             .arg(name, QString::number(size), QString::number(limit)));
    }

    // A read that cannot be trusted, for example because the file changed meanwhile.
    static FileError unknownRead()
    {
        return FileError(ReadUnknown, QStringLiteral("The file couldn’t be opened."));
    }

private:
    QString m_reason;
};

} // namespace tovalen
