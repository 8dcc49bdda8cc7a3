#pragma once

#include "document/FileNode.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

// What a document package holds, without holding it: one entry per folder and
// regular file, keyed by its path below the root ("" for the root, "/website.json",
// "/assets/<name>"), with "directory" for a folder and the lower-case hexadecimal
// SHA-256 of the contents for a file that the package reader loads. Any other file
// (one the reader only lists, of any size) is described by its identity on disk:
// device, file number, size, and modification and status-change times. A write to a
// file always moves its status-change time, which no program can set back, so a
// change is still seen without reading the file; a rewrite with the same bytes, a
// change of permissions or a copy counts as a change too.
class DocumentContentFingerprint
{
public:
    using Entries = QMap<QString, QString>;
    // Called with an item's path after it has been read and before it is checked
    // for changes; lets a test change a file in the middle of a read.
    using ReadObserver = std::function<void(const QString& path)>;

    // A regular file as a read or a write of a tree left it: where it was, what the
    // item was then, and its entry.
    struct KnownFile
    {
        QString place;
        DiskItemStatus status;
        QString entry;
    };
    // Keyed by path, as entries are.
    using KnownFiles = QMap<QString, KnownFile>;

    // What a walk of the disk may leave out, or take as known instead of reading it.
    struct DiskWalk
    {
        // The names in the root folder to walk; every name when none.
        std::optional<QSet<QString>> topLevelNames;
        // A file found at the same place with the very status recorded here is the item
        // that was read or written then, unchanged since (every write moves the
        // status-change time, which no program can set back): it keeps its entry and
        // is not read again.
        KnownFiles knownFiles;
        ReadObserver afterItemRead;
    };

    static inline const QString directoryEntry = QStringLiteral("directory");

    DocumentContentFingerprint() = default;
    explicit DocumentContentFingerprint(Entries entries) : m_entries(std::move(entries)) {}

    // Throws FileError: corrupt file for a child name that is not a plain name,
    // unsupported item for a link or a file that neither has contents nor was left
    // on disk by a read.
    static DocumentContentFingerprint ofTree(const FileNode& root);

    // Reads the item at `path` without following links. Throws the read's FileError,
    // unsupported item for anything but folders and regular files, and unknown read
    // when an item's date, file number, size or type changed while it was read.
    static DocumentContentFingerprint ofDisk(const QString& path, const ReadObserver& afterItemRead = {});
    // The same, walking what `walk` asks for.
    static DocumentContentFingerprint ofDisk(const QString& path, const DiskWalk& walk);

    // The regular files of a tree whose place and status on disk its last read or write
    // recorded, with the entries `ofTree` gives them. Throws as `ofTree` does.
    static KnownFiles knownFilesOf(const FileNode& root);

    // The entry of a file that is described without its contents.
    static QString identityEntry(const DiskItemStatus& status);

    const Entries& entries() const { return m_entries; }

    bool operator==(const DocumentContentFingerprint&) const = default;

private:
    Entries m_entries;
};

} // namespace tovalen
