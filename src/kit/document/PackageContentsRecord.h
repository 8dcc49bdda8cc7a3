#pragma once

#include "document/DocumentContentFingerprint.h"
#include "document/FileNode.h"

#include <optional>

namespace tovalen {

// The document's own part of its package, "website.json" and the pictures, as the
// document last read or wrote it: what a save replaces. A change that another program
// made to any of it since is what a save must not write over without asking. The
// package's other items are other programs' business, which a save carries over as
// they are; they are left out.
class PackageContentsRecord
{
public:
    // None for a tree that cannot be fingerprinted.
    static std::optional<PackageContentsRecord> of(const FileNode& package);

    // Whether the item at `path` holds exactly these contents. A file that is, by its
    // status, still the very item read or written is not read again, so that the usual
    // answer costs one status per file. False also when the item is missing, is not a
    // package, or cannot be read whole.
    bool isOnDisk(const QString& path) const;

    const DocumentContentFingerprint& contents() const { return m_contents; }

private:
    PackageContentsRecord() = default;

    DocumentContentFingerprint m_contents;
    DocumentContentFingerprint::KnownFiles m_knownFiles;
};

} // namespace tovalen
