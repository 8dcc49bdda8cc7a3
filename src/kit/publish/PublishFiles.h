#pragma once

#include <QByteArray>
#include <QString>

// The small file operations that the publish workflow's records share.
namespace tovalen::PublishFiles {

// The user's Application Support folder (XDG data home), created when missing.
// Throws FileError when it cannot be located or created.
QString applicationSupportFolder();

// Creates the folder with any missing parents; an existing folder is fine. The mode
// applies to folders this call creates. Throws FileError.
void makeFolder(const QString& path, int mode = 0755);

// The whole file. Throws FileError (the read error).
QByteArray read(const QString& path);

} // namespace tovalen::PublishFiles
