#pragma once

#include "common/FileError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovalen {

// Small POSIX helpers for the document's file tree. Nothing here follows a
// symbolic link.
namespace DiskAccess {

// The error for a failed system call on `path`, from errno's value.
FileError readError(int error, const QString& path);
FileError writeError(int error, const QString& path);

// The whole contents of the regular file at `path`; none when it cannot be opened
// or read, is not a regular file (a link is not opened), or holds more than
// `maximumBytes`.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes);

// The SHA-256 of the regular file at `path`, read piece by piece, as 64 lower-case
// hexadecimal digits; none when it cannot be opened or read, or is not a regular file.
std::optional<QString> sha256OfRegularFile(const QString& path);

// The names in a folder, without "." and ".."; none when it cannot be listed.
std::optional<QStringList> listFolder(const QString& path);

// Makes the entries of the folder at `path` durable: files renamed into it or
// removed from it stay so after a crash or a power cut. A file system that cannot
// sync a folder is taken at its word. Throws FileError, naming `shownAs` (the path
// the user knows the folder by) when given.
void syncFolder(const QString& path, const QString& shownAs = QString());

// Removes the item at `path` and, for a folder, everything in it. Each folder is
// opened once and emptied through its descriptor, so a link put in place of a folder
// meanwhile is removed, never followed. Throws FileError.
void removeItem(const QString& path);

// A path that leads to the folder open as `folder` itself, whatever stands under its
// name now: what is done through it never lands in an item put there meanwhile.
QString pathThrough(int folder);

// Whether removeItem succeeded: for what may stay when it cannot go.
bool removeIfPossible(const QString& path);

} // namespace DiskAccess

} // namespace tovalen
