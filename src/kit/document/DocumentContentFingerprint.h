#pragma once

#include "document/FileNode.h"

#include <QMap>
#include <QString>
#include <functional>

namespace tovalen {

// What a document package holds, without holding it: one entry per folder and
// regular file, keyed by its path below the root ("" for the root, "/website.json",
// "/assets/<name>"), with "directory" for a folder and the lower-case hexadecimal
// SHA-256 of the contents for a file.
class DocumentContentFingerprint
{
public:
    using Entries = QMap<QString, QString>;
    // Called with an item's path after it has been read and before it is checked
    // for changes; lets a test change a file in the middle of a read.
    using ReadObserver = std::function<void(const QString& path)>;

    static inline const QString directoryEntry = QStringLiteral("directory");

    DocumentContentFingerprint() = default;
    explicit DocumentContentFingerprint(Entries entries) : m_entries(std::move(entries)) {}

    // Throws FileError: corrupt file for a child name that is not a plain name,
    // unsupported item for a link or a file without contents.
    static DocumentContentFingerprint ofTree(const FileNode& root);

    // Reads the item at `path` without following links. Throws the read's FileError,
    // unsupported item for anything but folders and regular files, and unknown read
    // when an item's date, file number, size or type changed while it was read.
    static DocumentContentFingerprint ofDisk(const QString& path, const ReadObserver& afterItemRead = {});

    const Entries& entries() const { return m_entries; }

    bool operator==(const DocumentContentFingerprint&) const = default;

private:
    Entries m_entries;
};

} // namespace tovalen
