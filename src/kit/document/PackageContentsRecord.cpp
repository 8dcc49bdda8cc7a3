/*
 * Fingerprints the document's own items in a package tree, and later compares that fingerprint
 * with one taken from the disk. Both sides are limited to the same set of top-level names, so a
 * change to any other item does not affect the answer.
 */
#include "document/PackageContentsRecord.h"

#include "common/Error.h"
#include "document/WebsiteArchive.h"

namespace tovalen {

namespace {

const QSet<QString>& ownNames()
{
    static const QSet<QString> names{WebsiteArchive::jsonName, WebsiteArchive::assetsName};
    return names;
}

} // namespace

std::optional<PackageContentsRecord> PackageContentsRecord::of(const FileNode& package)
{
    if (!package.isFolder())
        return std::nullopt;
    // The same nodes under a root of their own: the other items are never looked at.
    FileNode::Children own;
    for (const QString& name : ownNames()) {
        if (FileNodePtr child = package.child(name))
            own.insert(name, std::move(child));
    }
    // A package with neither item still gives a record, that of an empty folder.
    const FileNodePtr root = FileNode::folder(std::move(own));
    PackageContentsRecord record;
    try {
        record.m_contents = DocumentContentFingerprint::ofTree(*root);
        record.m_knownFiles = DocumentContentFingerprint::knownFilesOf(*root);
    } catch (const Error&) {
        return std::nullopt;
    }
    return record;
}

bool PackageContentsRecord::isOnDisk(const QString& path) const
{
    // The walk must use the names that `of` kept, or an untouched package would compare as
    // different.
    DocumentContentFingerprint::DiskWalk walk;
    walk.topLevelNames = ownNames();
    walk.knownFiles = m_knownFiles;
    try {
        return DocumentContentFingerprint::ofDisk(path, walk) == m_contents;
    } catch (const Error&) {
        return false;
    }
}

} // namespace tovalen
