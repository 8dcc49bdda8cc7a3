#pragma once

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace tovalen {

// How a written file is made and how far it must have reached the disk.
struct FileWriteOptions
{
    // The permissions of a new file, narrowed by the umask. A replaced file keeps its own.
    mode_t newFileMode = 0666;
    // fsync before the file takes its name, so that a crash right after a save
    // leaves the new contents or the old ones, never an empty file.
    bool syncToDisk = false;
};

// The one way the system writes a file. Every write() count is checked, the file is
// closed with its error checked, and any failure is a failure: there is no buffer
// that could lose bytes after the call has said it succeeded. Errors are FileError,
// naming the file and the system's reason ("No space left on device").

// Writes the bytes beside `path` and renames them into place, so readers see the
// old or the new contents. On failure the old file is untouched and nothing of the
// attempt is left. A symbolic link at `path` is replaced, never followed.
void writeFileAtomically(const QString& path, QByteArrayView bytes, const FileWriteOptions& options = {});

// Replaces `path` as writeFileAtomically does, with a copy of the regular file at
// `from`, read piece by piece so that no file is ever held whole in memory; the holes
// of a sparse file stay holes. A link at `from` is not followed (FileError: an
// unsupported item); a read failure names `from`.
void copyFileAtomically(const QString& from, const QString& path, const FileWriteOptions& options = {});

// What a copy made by copyToNewFileHashing holds.
struct CopiedFileDigest
{
    // 64 lower-case hexadecimal digits.
    QString sha256;
    qint64 size = 0;
};

// Creates the file `path`, which must not exist yet (FileError::WriteFileExists),
// with a copy of the regular file at `from`, read piece by piece and hashed as it
// goes: a large file is never held whole in memory and is read once. A source of
// more than `maximumBytes` is refused (FileError::tooLarge) before or while it is
// read; a link at `from` is not followed. On failure nothing is left under the name.
CopiedFileDigest copyToNewFileHashing(const QString& from, const QString& path, qint64 maximumBytes,
                                      const FileWriteOptions& options = {});

// Creates the file, which must not exist yet (FileError::WriteFileExists), with the
// bytes. On failure nothing is left under the name.
void writeNewFile(const QString& path, QByteArrayView bytes, const FileWriteOptions& options = {});

// Whether `name` is that of the hidden file an atomic write makes beside its target
// (".name.saving-…"): one left behind by a process killed midway holds no one's data.
bool isAtomicWriteLeftover(const QString& name);

} // namespace tovalen
