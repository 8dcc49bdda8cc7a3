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
        ReadCorruptFile = 259,
        ReadNoSuchFile = 260,
        ReadUnsupportedItem = 262,
        WriteUnknown = 512,
        WriteNoPermission = 513,
        WriteFileExists = 516,
        WriteOutOfSpace = 640,
    };

    static inline const QString domain = QStringLiteral("Tovalen.File");

    FileError(Code code, QString text) : Error(domain, code, std::move(text)) {}

    static FileError corruptFile()
    {
        return FileError(
            ReadCorruptFile,
            QStringLiteral("The file couldn’t be opened because it isn’t in the correct format."));
    }
};

} // namespace tovalen
