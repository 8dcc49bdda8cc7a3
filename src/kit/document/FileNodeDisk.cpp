// Reading a FileNode tree from disk and writing one back.
#include "document/FileNode.h"

#include "common/FileWriting.h"
#include "document/DiskAccess.h"
#include "document/SaveProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovalen {

class FileNodeDisk
{
public:
    static FileNodePtr read(const QString& path, const QString& relative, const DiskItemStatus& status,
                            const FileNode::ContentLimit& contentLimit);
    static void validateNames(const FileNode& node);

    explicit FileNodeDisk(const FileNode::WriteStepObserver& afterEachStep) : m_afterEachStep(afterEachStep)
    {}
    FileNode::WriteResult write(FileNode& root, const QString& path);

private:
    // An entry that the tree lacks, removed once everything else is in place.
    struct StaleEntry
    {
        QString physical;
        QString relative;
    };

    static FileNodePtr make(FileNode::Kind kind) { return FileNodePtr(new FileNode(kind)); }
    void writeItem(FileNode& node, const QString& physical, const QString& logical, const QString& relative);
    void writeNewFolder(FileNode& node, const QString& path);
    void writeInto(FileNode& root, const QString& folder, const QString& logical);
    void syncFolder(FileNode& node, const QString& physical, const QString& logical, const QString& relative);
    static void carryOverOtherEntries(FileNode& node, const QString& physical, const QString& relative);
    void removeStaleEntries();
    static void writeRegularFile(FileNode& node, const QString& physical);
    void writeLeftOnDisk(FileNode& node, const QString& physical, const QString& logical,
                         const QString& relative);
    void writeCopy(FileNode& node, const QString& from, const QString& physical, const QString& logical,
                   const QString& relative);
    static void writeLink(FileNode& node, const QString& physical);
    static bool isUnchangedOnDisk(const FileNode& node, const QString& logical,
                                  const std::optional<DiskItemStatus>& existing);
    static void remember(FileNode& node, const QString& logical, const QString& physical);
    void written(const QString& relative);
    void stepDone(const QString& relative) const;

    void checkPlace() const;

    const FileNode::WriteStepObserver& m_afterEachStep;
    // The folder written into, when the item written is one.
    const SaveProtocol::PlaceWrittenInto* m_place = nullptr;
    std::optional<SaveProtocol::PlaceWrittenInto> m_folderInPlace;
    FileNode::WriteResult m_result;
    QList<StaleEntry> m_stale;
    // An entry at the top of the folder written that the save itself keeps there.
    QString m_keptAtTop;
};

namespace {

QString childPath(const QString& folder, const QString& name)
{
    return folder + u'/' + name;
}

QString relativeChild(const QString& relative, const QString& name)
{
    return relative.isEmpty() ? name : relative + u'/' + name;
}

bool isValidName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

std::optional<QString> readLinkTarget(const QString& path)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t size =
        ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    if (size < 0 || size >= buffer.size())
        return std::nullopt;
    buffer.truncate(qsizetype(size));
    return QFile::decodeName(buffer);
}

} // namespace

FileNodePtr FileNodeDisk::read(const QString& path, const QString& relative, const DiskItemStatus& status,
                               const FileNode::ContentLimit& contentLimit)
{
    FileNodePtr node;
    switch (status.type) {
    case DiskItemStatus::Type::RegularFile: {
        node = make(FileNode::Kind::RegularFile);
        const std::optional<qint64> limit = contentLimit ? contentLimit(relative) : std::nullopt;
        if (!limit || status.size > *limit) {
            // Listed only: what it holds is whatever the file holds when a copy is made.
            node->m_leftOnDisk = true;
            node->m_preferredName = QFileInfo(path).fileName();
            node->m_modificationDate = status.modificationDate();
            node->m_originPath = path;
            node->m_originStatus = status;
            return node;
        }
        node->m_contents = DiskAccess::readRegularFile(path, *limit);
        break;
    }
    case DiskItemStatus::Type::Folder: {
        node = make(FileNode::Kind::Folder);
        const std::optional<QStringList> names = DiskAccess::listFolder(path);
        if (!names)
            break;
        node->m_children.emplace();
        for (const QString& name : *names) {
            const QString child = childPath(path, name);
            try {
                // An entry that went away after the listing is simply not part of the tree.
                if (const std::optional<DiskItemStatus> childStatus = DiskItemStatus::ifExists(child))
                    node->m_children->insert(name,
                                             read(child, relative + u'/' + name, *childStatus, contentLimit));
            } catch (const FileError&) {
                node->m_children->insert(name, make(FileNode::Kind::Other));
            }
        }
        break;
    }
    case DiskItemStatus::Type::SymbolicLink:
        node = make(FileNode::Kind::Other);
        node->m_linkTarget = readLinkTarget(path).value_or(QString());
        break;
    case DiskItemStatus::Type::Other:
        node = make(FileNode::Kind::Other);
        break;
    }
    node->m_preferredName = QFileInfo(path).fileName();
    node->m_modificationDate = status.modificationDate();
    if (node->isFolder())
        node->m_originPath = path;
    // Only an item that stayed as it was while it was read may be left alone by a later write.
    if (DiskItemStatus::ifExists(path) == status) {
        node->m_originPath = path;
        node->m_originStatus = status;
    }
    return node;
}

void FileNodeDisk::validateNames(const FileNode& node)
{
    if (!node.m_children)
        return;
    for (auto it = node.m_children->constBegin(); it != node.m_children->constEnd(); ++it) {
        if (!isValidName(it.key()) || !it.value())
            throw FileError(FileError::WriteUnknown,
                            QStringLiteral("The file couldn’t be saved because “%1” isn’t a valid file name.")
                                .arg(it.key()));
        validateNames(*it.value());
    }
}

bool FileNodeDisk::isUnchangedOnDisk(const FileNode& node, const QString& logical,
                                     const std::optional<DiskItemStatus>& existing)
{
    return existing && node.m_originStatus && node.m_originPath == logical &&
           *existing == *node.m_originStatus;
}

void FileNodeDisk::remember(FileNode& node, const QString& logical, const QString& physical)
{
    // A renamed folder keeps its items' numbers and dates, so the status taken here
    // still describes the item once it stands at its logical path.
    node.m_originPath = logical;
    node.m_originStatus = DiskItemStatus::ifExists(physical);
}

void FileNodeDisk::written(const QString& relative)
{
    m_result.written.append(relative);
    stepDone(relative);
}

void FileNodeDisk::stepDone(const QString& relative) const
{
    if (m_afterEachStep)
        m_afterEachStep(relative);
}

FileNode::WriteResult FileNodeDisk::write(FileNode& root, const QString& path)
{
    const std::optional<DiskItemStatus> existing = DiskItemStatus::ifExists(path);
    if (root.isFolder() && (!existing || existing->type != DiskItemStatus::Type::Folder)) {
        writeNewFolder(root, path);
        return std::move(m_result);
    }
    if (!root.isFolder()) {
        writeItem(root, path, path, QString());
        return std::move(m_result);
    }
    m_folderInPlace.emplace(path, QFileInfo(path).fileName());
    m_folderInPlace->holdExclusively();
    m_place = &*m_folderInPlace;
    writeInto(root, m_folderInPlace->throughDescriptor(), path);
    return std::move(m_result);
}

// Writes the tree into the folder `m_place` holds, through its descriptor: should
// another program move, replace or remove the folder meanwhile, nothing is written
// into whatever then stands under its name, and the save says what happened.
void FileNodeDisk::writeInto(FileNode& root, const QString& folder, const QString& logical)
{
    try {
        writeItem(root, folder, logical, QString());
        removeStaleEntries();
    } catch (const FileError&) {
        checkPlace();
        throw;
    }
}

// Each change below a folder goes through its path: should another program put
// something else under that path meanwhile, the save stops before it changes that.
void FileNodeDisk::checkPlace() const
{
    if (m_place)
        m_place->check();
}

void FileNodeDisk::writeItem(FileNode& node, const QString& physical, const QString& logical,
                             const QString& relative)
{
    const std::optional<DiskItemStatus> existing = DiskItemStatus::ifExists(physical);
    if (node.isFolder()) {
        if (!existing || existing->type != DiskItemStatus::Type::Folder) {
            checkPlace();
            if (existing)
                DiskAccess::removeItem(physical);
            if (::mkdir(QFile::encodeName(physical).constData(), 0777) != 0)
                throw DiskAccess::writeError(errno, physical);
            written(relative);
        }
        syncFolder(node, physical, logical, relative);
        node.m_originPath = logical;
        return;
    }
    if (isUnchangedOnDisk(node, logical, existing))
        return;
    checkPlace();
    if (node.m_leftOnDisk) {
        writeLeftOnDisk(node, physical, logical, relative);
        return;
    }
    if (!node.m_backingFile.isEmpty()) {
        writeCopy(node, node.m_backingFile, physical, logical, relative);
        return;
    }
    if (existing && (node.isRegularFile() ? existing->type != DiskItemStatus::Type::RegularFile : true))
        DiskAccess::removeItem(physical);
    if (node.isRegularFile())
        writeRegularFile(node, physical);
    else
        writeLink(node, physical);
    remember(node, logical, physical);
    written(relative);
}

void FileNodeDisk::syncFolder(FileNode& node, const QString& physical, const QString& logical,
                              const QString& relative)
{
    // Without a listing the tree cannot say what belongs here, so nothing is touched.
    if (!node.m_children)
        return;
    const std::optional<QStringList> onDisk = DiskAccess::listFolder(physical);
    if (!onDisk)
        throw DiskAccess::writeError(errno ? errno : EACCES, logical);
    // Taken after the listing above: an entry that appears in between is carried over
    // rather than taken for one the tree dropped.
    carryOverOtherEntries(node, physical, relative);

    // Folders before files, each folder synced once its entries are in: a package's
    // description file then only ever names items that are already on the disk.
    const qsizetype writtenBefore = m_result.written.size();
    for (const bool folders : {true, false}) {
        for (auto it = node.m_children->constBegin(); it != node.m_children->constEnd(); ++it) {
            if (it.value()->isFolder() == folders)
                writeItem(*it.value(), childPath(physical, it.key()), childPath(logical, it.key()),
                          relativeChild(relative, it.key()));
        }
    }
    if (m_result.written.size() != writtenBefore) {
        DiskAccess::syncFolder(physical, logical);
        stepDone(relative);
    }
    for (const QString& name : *onDisk) {
        if (!node.m_children->contains(name) && !(relative.isEmpty() && name == m_keptAtTop))
            m_stale.append({childPath(physical, name), relativeChild(relative, name)});
    }
}

void FileNodeDisk::carryOverOtherEntries(FileNode& node, const QString& physical, const QString& relative)
{
    if (!node.m_carriedOver)
        return;
    // What the tree holds of them is as they were when it was read.
    const QStringList held = node.m_children->keys();
    for (const QString& name : held) {
        if (node.m_carriedOver(name))
            node.m_children->remove(name);
    }
    const QString& from = node.m_originPath;
    const std::optional<QStringList> names = from.isEmpty() ? std::nullopt : DiskAccess::listFolder(from);
    if (!names)
        return;
    const std::optional<DiskItemStatus> source = DiskItemStatus::ifExists(from);
    const std::optional<DiskItemStatus> target = DiskItemStatus::ifExists(physical);
    const bool inPlace = source && target && source->device == target->device &&
                         source->fileNumber == target->fileNumber;
    for (const QString& name : *names) {
        if (!node.m_carriedOver(name))
            continue;
        try {
            const QString source = childPath(from, name);
            const std::optional<DiskItemStatus> status = DiskItemStatus::ifExists(source);
            if (!status)
                continue;
            // Listed only: files are copied from where they are when their turn comes.
            FileNodePtr entry = read(source, relative + u'/' + name, *status, {});
            // A device, pipe or socket is left where it is and cannot be copied.
            if (!inPlace && entry->kind() == FileNode::Kind::Other && entry->m_linkTarget.isEmpty())
                continue;
            // Whatever appears inside it before the write gets there is carried over too.
            if (entry->isFolder())
                entry->m_carriedOver = [](const QString&) { return true; };
            node.m_children->insert(name, std::move(entry));
        } catch (const FileError&) {
            continue;
        }
    }
}

void FileNodeDisk::removeStaleEntries()
{
    // Everything the tree names is in place by now, so whatever cannot be removed is
    // only an entry nothing uses: the next write tries again.
    for (const StaleEntry& entry : std::as_const(m_stale)) {
        checkPlace();
        try {
            DiskAccess::removeItem(entry.physical);
        } catch (const FileError&) {
            continue;
        }
        m_result.removed.append(entry.relative);
        stepDone(entry.relative);
    }
}

void FileNodeDisk::writeNewFolder(FileNode& node, const QString& path)
{
    SaveProtocol::FolderSave save(path, m_afterEachStep);
    m_place = &save.workingFolder();
    m_keptAtTop = save.markName();
    written(QString());
    writeInto(node, save.workingFolder().throughDescriptor(), path);
    m_place = nullptr;
    save.finish();
    m_result.recoveredBeside.append(save.keptBeside());
}

void FileNodeDisk::writeRegularFile(FileNode& node, const QString& physical)
{
    if (!node.m_contents)
        throw FileError(
            FileError::WriteUnknown,
            QStringLiteral("The file “%1” couldn’t be saved because its contents couldn’t be read.")
                .arg(QFileInfo(physical).fileName()));
    FileWriteOptions options;
    options.syncToDisk = true;
    writeFileAtomically(physical, *node.m_contents, options);
}

void FileNodeDisk::writeLeftOnDisk(FileNode& node, const QString& physical, const QString& logical,
                                   const QString& relative)
{
    // The file the contents were never taken from is the only place they are in:
    // whatever it holds now is left as it is.
    if (node.m_originPath == logical)
        return;
    writeCopy(node, node.m_originPath, physical, logical, relative);
}

void FileNodeDisk::writeCopy(FileNode& node, const QString& from, const QString& physical,
                             const QString& logical, const QString& relative)
{
    if (const std::optional<DiskItemStatus> existing = DiskItemStatus::ifExists(physical);
        existing && existing->type == DiskItemStatus::Type::Folder)
        DiskAccess::removeItem(physical);
    FileWriteOptions options;
    options.syncToDisk = true;
    copyFileAtomically(from, physical, options);
    remember(node, logical, physical);
    written(relative);
}

void FileNodeDisk::writeLink(FileNode& node, const QString& physical)
{
    if (node.m_linkTarget.isEmpty())
        throw FileError(
            FileError::WriteUnknown,
            QStringLiteral("The item “%1” couldn’t be saved because it isn’t a file, folder or link.")
                .arg(QFileInfo(physical).fileName()));
    if (::symlink(QFile::encodeName(node.m_linkTarget).constData(),
                  QFile::encodeName(physical).constData()) != 0)
        throw DiskAccess::writeError(errno, physical);
}

namespace {

// A save stopped dead left the name empty and the document it was replacing set aside:
// whatever is saved under the name next, that document has the name first, and
// replacing it is for the user to choose once it shows.
void refuseToBuryDocumentSetAside(const QString& path, const SaveProtocol::Settled& settled)
{
    const QString name = QFileInfo(path).fileName();
    if (settled.restored.contains(path))
        throw FileError(
            FileError::WriteFileExists,
            QStringLiteral("The file couldn’t be saved because an item named “%1” already exists: an "
                           "interrupted save had set it aside, and it has its name again.")
                .arg(name));
    if (SaveProtocol::readingPathFor(path) == path)
        return;
    if (SaveProtocol::aSaveRunsFor(path))
        throw SaveProtocol::anotherSaveUnderWay(name);
    throw FileError(FileError::WriteNoPermission,
                    QStringLiteral("The file couldn’t be saved because an interrupted save left the item "
                                   "“%1” set aside, and it can’t be given its name back.")
                        .arg(name));
}

} // namespace

FileNodePtr FileNode::read(const QString& path, const ContentLimit& contentLimit)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const SaveProtocol::Settled settled = SaveProtocol::settleFolder(QFileInfo(cleaned).path());
    FileNodePtr node = readAsItIs(cleaned, contentLimit);
    node->m_recoveredBeside = settled.recovered;
    return node;
}

FileNodePtr FileNode::readAsItIs(const QString& path, const ContentLimit& contentLimit)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString source = SaveProtocol::readingPathFor(cleaned);
    FileNodePtr node = FileNodeDisk::read(source, QString(), DiskItemStatus::of(source), contentLimit);
    node->setPreferredName(QFileInfo(cleaned).fileName());
    return node;
}

FileNode::WriteResult FileNode::write(const QString& path, const WriteStepObserver& afterEachStep)
{
    FileNodeDisk::validateNames(*this);
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // What saves stopped dead left in the folder is settled before this one begins.
    const SaveProtocol::Settled settled = SaveProtocol::settleFolder(QFileInfo(cleaned).path());
    refuseToBuryDocumentSetAside(cleaned, settled);
    FileNode::WriteResult result = FileNodeDisk(afterEachStep).write(*this, cleaned);
    result.recoveredBeside = settled.recovered;
    return result;
}

} // namespace tovalen
