#pragma once

#include "common/CancellationToken.h"

#include <QString>
#include <functional>

namespace tovalen {

// Walks a folder tree through descriptors opened relative to their parent folder,
// never following a symbolic link: what is read is what was listed, even if a
// component of the tree is swapped for a link while the walk runs.
class FolderWalk
{
public:
    // Receives a regular file's path relative to the root ("/" between
    // components) and a descriptor open for reading; the descriptor is closed after.
    using FileVisitor = std::function<void(const QString& relativePath, int fd)>;
    // Receives a folder's relative path before its contents are visited.
    using FolderVisitor = std::function<void(const QString& relativePath)>;

    // The folder's path with every link resolved and "." and ".." removed.
    // Throws FileError (fileReadUnknown) when it cannot be resolved.
    static QString resolvedRoot(const QString& folder);

    // Visits every regular file below the folder, hidden ones included; other items
    // (devices, sockets, pipes) are passed over, and so is a subfolder that cannot
    // be opened. Checks for cancellation before every item. Throws FileError
    // fileReadUnknown when the root cannot be opened, fileReadNoPermission on the
    // first symbolic link met, fileReadInvalidFileName (naming the item) for the
    // first name that is not valid UTF-8, the open error of a file that cannot be
    // opened, or CancelledError.
    static void walk(const QString& folder, const CancellationToken& cancellation,
                     const FileVisitor& visitFile, const FolderVisitor& visitFolder = {});
};

} // namespace tovalen
