#include "document/DocumentContentFingerprint.h"

#include "document/DiskAccess.h"
#include "document/DiskItemStatus.h"
#include "document/PackageReadLimits.h"

#include <cerrno>

namespace tovalen {

namespace {

void walkTree(const FileNode& node, const QString& path, DocumentContentFingerprint::Entries& entries)
{
    if (node.isFolder()) {
        entries.insert(path, DocumentContentFingerprint::directoryEntry);
        if (!node.children())
            return;
        for (auto it = node.children()->constBegin(); it != node.children()->constEnd(); ++it) {
            if (it.key().contains(u'/') || it.key() == u"." || it.key() == u"..")
                throw FileError::corruptFile();
            if (!it.value())
                throw FileError::unsupportedItem();
            walkTree(*it.value(), path + u'/' + it.key(), entries);
        }
        return;
    }
    if (const std::optional<FileNode::ContentsDigest> digest = node.contentsDigest()) {
        entries.insert(path, digest->sha256);
        return;
    }
    if (!node.isRegularFile() || !node.isLeftOnDisk() || !node.diskStatus())
        throw FileError::unsupportedItem();
    entries.insert(path, DocumentContentFingerprint::identityEntry(*node.diskStatus()));
}

bool sameItem(const DiskItemStatus& before, const DiskItemStatus& after)
{
    return before.modifiedSeconds == after.modifiedSeconds &&
           before.modifiedNanoseconds == after.modifiedNanoseconds && before.fileNumber == after.fileNumber &&
           before.size == after.size && before.type == after.type;
}

void walkDisk(const QString& location, const QString& path,
              const DocumentContentFingerprint::ReadObserver& observer,
              DocumentContentFingerprint::Entries& entries)
{
    const DiskItemStatus before = DiskItemStatus::of(location);
    switch (before.type) {
    case DiskItemStatus::Type::Folder: {
        entries.insert(path, DocumentContentFingerprint::directoryEntry);
        errno = 0;
        const std::optional<QStringList> names = DiskAccess::listFolder(location);
        if (!names)
            throw DiskAccess::readError(errno ? errno : EIO, location);
        for (const QString& name : *names)
            walkDisk(location + u'/' + name, path + u'/' + name, observer, entries);
        break;
    }
    case DiskItemStatus::Type::RegularFile: {
        // The same files as the package reader loads are hashed; the rest it only lists.
        const std::optional<qint64> limit = PackageReadLimits::forPath(path);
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
    if (observer)
        observer(location);
    // Checked instead of locking: a writer that got in meanwhile shows in the date,
    // the file number or the size.
    if (!sameItem(before, DiskItemStatus::of(location)))
        throw FileError::unknownRead();
}

} // namespace

QString DocumentContentFingerprint::identityEntry(const DiskItemStatus& status)
{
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
    walkTree(root, QString(), entries);
    return DocumentContentFingerprint(std::move(entries));
}

DocumentContentFingerprint DocumentContentFingerprint::ofDisk(const QString& path,
                                                              const ReadObserver& afterItemRead)
{
    Entries entries;
    walkDisk(path, QString(), afterItemRead, entries);
    return DocumentContentFingerprint(std::move(entries));
}

} // namespace tovalen
