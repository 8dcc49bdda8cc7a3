#pragma once

#include "common/Error.h"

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
        ReadCorruptFile = 259,
        ReadNoSuchFile = 260,
        ReadInapplicableStringEncoding = 261,
        ReadUnsupportedItem = 262,
        WriteUnknown = 512,
        WriteNoPermission = 513,
        WriteOutOfSpace = 640,
        ValidationMissingMandatoryProperty = 1570,
    };

    static inline const QString domain = QStringLiteral("Tovalen.File");

    FileError(Code code, QString text) : Error(domain, code, std::move(text)) {}

    static FileError corruptFile()
    {
        return FileError(
            ReadCorruptFile,
            QStringLiteral("The file couldn’t be opened because it isn’t in the correct format."));
    }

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

    // A read that cannot be trusted, for example because the file changed meanwhile.
    static FileError unknownRead()
    {
        return FileError(ReadUnknown, QStringLiteral("The file couldn’t be opened."));
    }
};

} // namespace tovalen
