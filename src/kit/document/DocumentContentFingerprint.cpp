/*
 * Describes a document as a map from path to entry, built from a tree in memory or from the disk,
 * so that two states can be compared for equality. Both routes start with the empty path and
 * extend it by "/name", and a file gets its digest or, where its contents aren't loaded, its
 * identity. A tree can also yield its known files, which spare a later disk walk from hashing what
 * hasn't changed. An item that can't be described ends the walk with a FileError.
 */
#include "document/DocumentContentFingerprint.h"

#include "document/DiskAccess.h"
#include "document/DiskItemStatus.h"
#include "document/PackageReadLimits.h"

#include <cerrno>

namespace tovalen {

namespace {

// The entry of a node that is not a folder.
QString fileEntry(const FileNode& node)
{
    if (const std::optional<FileNode::ContentsDigest> digest = node.contentsDigest())
        return digest->sha256;
    // Links and devices aren't regular files, and a file that couldn't be read isn't left on disk,
    // so these throw instead of getting an entry.
    if (!node.isRegularFile() || !node.isLeftOnDisk() || !node.diskStatus())
        throw FileError::unsupportedItem();
    return DocumentContentFingerprint::identityEntry(*node.diskStatus());
}

// Calls `visit` with each node and its path, a folder before its children.
template <typename Visit> void walkTree(const FileNode& node, const QString& path, const Visit& visit)
{
    visit(node, path);
    if (!node.isFolder() || !node.children())
        return;
    for (auto it = node.children()->constBegin(); it != node.children()->constEnd(); ++it) {
        // A child “b/c” of “/a” would get the path “/a/b/c”, which is also that of c in a folder
        // b, and one entry would replace the other.
        if (it.key().contains(u'/') || it.key() == u"." || it.key() == u"..")
            throw FileError::corruptFile();
        if (!it.value())
            throw FileError::unsupportedItem();
        walkTree(*it.value(), path + u'/' + it.key(), visit);
    }
}

// Leaves out the status-change time, so a change of permissions alone doesn't fail the read. In a
// folder, an added or removed entry shows in the modification time.
bool sameItem(const DiskItemStatus& before, const DiskItemStatus& after)
{
    return before.modifiedSeconds == after.modifiedSeconds &&
           before.modifiedNanoseconds == after.modifiedNanoseconds && before.fileNumber == after.fileNumber &&
           before.size == after.size && before.type == after.type;
}

// The entry of a file that the walk knows already, if this is still that very item.
std::optional<QString> knownEntry(const DocumentContentFingerprint::KnownFiles& known,
                                  const QString& location, const QString& path, const DiskItemStatus& status)
{
    const auto it = known.constFind(path);
    // The place must match as well: a tree read elsewhere can have the same relative paths for
    // different files.
    if (it == known.constEnd() || it->place != location || it->status != status)
        return std::nullopt;
    return it->entry;
}

void walkDisk(const QString& location, const QString& path, const DocumentContentFingerprint::DiskWalk& walk,
              DocumentContentFingerprint::Entries& entries)
{
    const DiskItemStatus before = DiskItemStatus::of(location);
    switch (before.type) {
    case DiskItemStatus::Type::Folder: {
        entries.insert(path, DocumentContentFingerprint::directoryEntry);
        // Cleared first, so that a failure that sets no errno is reported as EIO and not as some
        // earlier error.
        errno = 0;
        const std::optional<QStringList> names = DiskAccess::listFolder(location);
        if (!names)
            throw DiskAccess::readError(errno ? errno : EIO, location);
        for (const QString& name : *names) {
            // Names are filtered in the root only. A skipped name leaves no entry, so the result
            // can equal only a fingerprint that lacks it too.
            if (path.isEmpty() && walk.topLevelNames && !walk.topLevelNames->contains(name))
                continue;
            walkDisk(location + u'/' + name, path + u'/' + name, walk, entries);
        }
        break;
    }
    case DiskItemStatus::Type::RegularFile: {
        // Comes before the size limit, so a known file keeps its recorded entry at any size. The
        // break still leads to the check after the switch.
        if (const std::optional<QString> known = knownEntry(walk.knownFiles, location, path, before)) {
            entries.insert(path, *known);
            break;
        }
        // The same files as the package reader loads are hashed; the rest it only lists.
        const std::optional<qint64> limit = PackageReadLimits::forPath(path);
        // The limit itself still counts as loaded: with a limit of 100 bytes, a file of 100 is
        // hashed and one of 101 gets its identity.
        if (!limit || before.size > *limit) {
            entries.insert(path, DocumentContentFingerprint::identityEntry(before));
            break;
        }
        errno = 0;
        const std::optional<QString> digest = DiskAccess::sha256OfRegularFile(location);
        if (!digest)
            throw DiskAccess::readError(errno ? errno : EIO, location);
        entries.insert(path, *digest);
        break;
    }
    case DiskItemStatus::Type::SymbolicLink:
    case DiskItemStatus::Type::Other:
        throw FileError::unsupportedItem();
    }
    if (walk.afterItemRead)
        walk.afterItemRead(location);
    // Checked instead of locking: a writer that got in meanwhile shows in the date,
    // the file number or the size.
    if (!sameItem(before, DiskItemStatus::of(location)))
        throw FileError::unknownRead();
}

} // namespace

QString DocumentContentFingerprint::identityEntry(const DiskItemStatus& status)
{
    // Nanoseconds are padded to nine digits to read as a fraction: 5 seconds and 42 nanoseconds
    // give “5.000000042”.
    return QStringLiteral("file device=%1 number=%2 size=%3 modified=%4.%5 changed=%6.%7")
        .arg(status.device)
        .arg(status.fileNumber)
        .arg(status.size)
        .arg(status.modifiedSeconds)
        .arg(status.modifiedNanoseconds, 9, 10, QChar(u'0'))
        .arg(status.changedSeconds)
        .arg(status.changedNanoseconds, 9, 10, QChar(u'0'));
}

DocumentContentFingerprint DocumentContentFingerprint::ofTree(const FileNode& root)
{
    Entries entries;
    walkTree(root, QString(), [&entries](const FileNode& node, const QString& path) {
        entries.insert(path, node.isFolder() ? directoryEntry : fileEntry(node));
    });
    return DocumentContentFingerprint(std::move(entries));
}

DocumentContentFingerprint DocumentContentFingerprint::ofDisk(const QString& path,
                                                              const ReadObserver& afterItemRead)
{
    DiskWalk walk;
    walk.afterItemRead = afterItemRead;
    return ofDisk(path, walk);
}

DocumentContentFingerprint DocumentContentFingerprint::ofDisk(const QString& path, const DiskWalk& walk)
{
    Entries entries;
    walkDisk(path, QString(), walk, entries);
    return DocumentContentFingerprint(std::move(entries));
}

DocumentContentFingerprint::KnownFiles DocumentContentFingerprint::knownFilesOf(const FileNode& root)
{
    KnownFiles known;
    walkTree(root, QString(), [&known](const FileNode& node, const QString& path) {
        if (node.isFolder())
            return;
        // Worked out before the test below, so that an unsupported item throws here as in ofTree
        // even if it would not be recorded.
        const QString entry = fileEntry(node);
        if (node.isRegularFile() && node.diskStatus() && !node.placeOnDisk().isEmpty())
            known.insert(path, KnownFile{node.placeOnDisk(), *node.diskStatus(), entry});
    });
    return known;
}

} // namespace tovalen
