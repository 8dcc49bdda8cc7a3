#pragma once

#include "document/DiskItemStatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovalen {

class FileNode;
using FileNodePtr = std::shared_ptr<FileNode>;

// An in-memory image of a file or folder tree: what a document is read from and
// what a save hands back to the disk. Nodes are shared objects so that a save can
// keep the nodes of the tree it was opened from; the disk writer then leaves a kept
// node alone while the file on disk is still the one it was read from, and writes
// only the nodes that are new.
//
// Not thread-safe: one tree belongs to one reader or writer at a time.
class FileNode
{
public:
    enum class Kind
    {
        RegularFile,
        Folder,
        // A symbolic link (never followed) or a device, pipe or socket.
        Other,
    };

    using Children = QMap<QString, FileNodePtr>;

    // What a disk write did, as paths relative to the written root ("" for the root
    // itself): files and links written, folders created, and items removed.
    struct WriteResult
    {
        QStringList written;
        QStringList removed;
        // Documents that saves stopped dead had left under hidden names in the folder,
        // put under visible names by this write (paths): the user is to be told.
        QStringList recoveredBeside;
    };

    // At most how many bytes of the regular file at `relativePath` a read loads into
    // memory; none to list the file without loading it. The path is "" for the item
    // read itself and "/name/name" below it.
    using ContentLimit = std::function<std::optional<qint64>(const QString& relativePath)>;

    static FileNodePtr regularFile(QByteArray contents, QString preferredName = QString());
    static FileNodePtr folder(Children children = Children(), QString preferredName = QString());
    static FileNodePtr link(QString target, QString preferredName = QString());

    // What the contents of a regular file are, without the bytes themselves.
    struct ContentsDigest
    {
        // 64 lower-case hexadecimal digits.
        QString sha256;
        qint64 size = 0;
        bool operator==(const ContentsDigest&) const = default;
    };
    // A regular file whose contents are those of the file at `path`, one the program
    // keeps unchanged as long as `keeper` is held (a picture's temporary copy): the
    // bytes stay on disk, and a write copies them from there.
    static FileNodePtr fileBacked(QString path, ContentsDigest digest, std::shared_ptr<const void> keeper,
                                  QString preferredName = QString());
    // A regular file holding `contents`, whose digest the caller has worked out already.
    static FileNodePtr regularFile(QByteArray contents, QString preferredName, ContentsDigest digest);

    // Reads the item at `path` and everything below it, without following symbolic
    // links. Only the regular files that `contentLimit` allows, and only when they are
    // no larger than it allows, are loaded; every other file is left on disk. A file
    // that cannot be read has no contents and a folder that cannot be listed has no
    // children; they still appear in the tree. First, what writes stopped dead left in
    // the folder is settled (SaveProtocol): when nothing has the name `path` but such a
    // write left the item it was replacing set aside, that item is given its name back
    // and read, or read where it waits when it cannot be moved (a read-only medium).
    // Throws FileError when the item at `path` itself cannot be examined.
    static FileNodePtr read(const QString& path, const ContentLimit& contentLimit);
    // Reads as `read` does, but settles nothing and so writes nothing beside the item:
    // for a look at the disk that must leave it as it is (a report).
    static FileNodePtr readAsItIs(const QString& path, const ContentLimit& contentLimit);

    // Called after each step of a write has reached the disk: a file or link put in
    // place, a folder made, synced or moved into place, an item set aside or removed;
    // with the path of what it did, as WriteResult names it. Lets a test stop a write
    // anywhere.
    using WriteStepObserver = std::function<void(const QString& relativePath)>;

    // Makes the item at `path` hold this tree. Regular files are replaced atomically
    // and synced; a node read from this very path whose file is unchanged on disk is
    // not written again. Within a folder, subfolders are written before files, and a
    // folder is synced once its entries are in place, so a file (a package's
    // description) reaches the disk only after the items below its neighbouring
    // folders that it may name. Folder entries that the tree lacks are removed last,
    // once everything else is in place, except below a folder whose children were
    // unavailable; one that cannot be removed is left for the next write. A file left
    // on disk is copied from where it was read, and never written over at that place,
    // whatever it holds now. A folder that does not exist yet is built beside `path`
    // and moved into place whole. An item it replaces (a document's older single file)
    // keeps the name until the folder has it: the two swap names at once, or the item
    // waits set aside where `read` finds it, and is removed once the folder is in
    // place. Should the folder fail to take the name, the item has it again. An item
    // that a stopped write left set aside while the name is empty is never written
    // over: it gets its name back and the write fails (FileError::WriteFileExists).
    // What earlier writes stopped dead left in the folder is settled first
    // (SaveProtocol); a write running in another process is never disturbed. The
    // hidden names beside `path` are shortened where the folder allows no longer
    // names. Throws FileError.
    WriteResult write(const QString& path, const WriteStepObserver& afterEachStep = {});

    Kind kind() const { return m_kind; }
    bool isFolder() const { return m_kind == Kind::Folder; }
    bool isRegularFile() const { return m_kind == Kind::RegularFile; }

    // Regular files only; none when the file could not be read, was left on disk, is
    // backed by a file or had its contents released.
    const std::optional<QByteArray>& contents() const { return m_contents; }

    // The digest of the contents, worked out once; also of contents released since.
    // None for a file whose contents were never there.
    std::optional<ContentsDigest> contentsDigest() const;
    // Drops the bytes of a regular file and keeps their digest, for contents that the
    // program holds in another form (a document's text once its model is made of it):
    // a large text would otherwise stay in memory as long as the tree.
    void releaseContents();
    bool hasReleasedContents() const
    {
        return !m_contents && m_digest && !m_leftOnDisk && m_backingFile.isEmpty();
    }
    // Whether the file holds exactly `bytes`. Released contents are compared by size
    // and digest; bytes that match them become the contents again, since a write
    // that finds the file on disk changed needs them. A file-backed node is compared
    // by size and digest too, and keeps its file. When the digest of `bytes` was worked
    // out for the comparison, it is put in `digestOfBytes` (if given), so that a node
    // made of them need not work it out again.
    bool holdsContents(const QByteArray& bytes, std::optional<ContentsDigest>* digestOfBytes = nullptr);
    // A regular file listed by a read without loading its contents: they are in the
    // file that `diskStatus` describes.
    bool isLeftOnDisk() const { return m_leftOnDisk; }
    // Where a file left on disk by a read was listed; empty for every other node.
    QString leftOnDiskPath() const { return m_leftOnDisk ? m_originPath : QString(); }
    // Makes a file left on disk by a read hold the contents of `path`, a copy of it
    // whose digest is `digest`, kept unchanged as long as `keeper` is held. The node
    // still knows where it was read from: a write to that place leaves the file alone
    // while it is unchanged there, and copies `path` otherwise.
    void backWith(QString path, ContentsDigest digest, std::shared_ptr<const void> keeper);
    // The file a file-backed node takes its contents from; empty for every other node.
    const QString& backingFile() const { return m_backingFile; }
    // Where the item was last read from or written to; empty for a node made in memory
    // and for one that changed while it was read.
    const QString& placeOnDisk() const { return m_originPath; }
    // What the item was when it was last read or written; none for a node made in
    // memory and for one that changed while it was read.
    const std::optional<DiskItemStatus>& diskStatus() const { return m_originStatus; }
    // Folders only; none when the folder could not be listed.
    const std::optional<Children>& children() const { return m_children; }
    // Null when there is no such child or the children are unavailable.
    FileNodePtr child(const QString& name) const;
    // Adds the child under its preferred name, replacing a child of that name.
    void addChild(FileNodePtr child);
    void removeChild(const QString& name);

    // The target of a symbolic link; empty for every other node.
    const QString& linkTarget() const { return m_linkTarget; }

    // Folders only: the entries whose names `isCarriedOver` accepts are not this tree's
    // to say (another program's files). A write carries them over as they are at that
    // moment in the folder this node was last read from or written to, whatever this
    // tree holds for them: it leaves them alone when it writes to that folder and
    // copies them when it writes elsewhere, with everything inside them.
    using EntryFilter = std::function<bool(const QString& name)>;
    void carryOverEntries(EntryFilter isCarriedOver);

    const QString& preferredName() const { return m_preferredName; }
    void setPreferredName(QString name) { m_preferredName = std::move(name); }

    // The modification date read from disk, in UTC; none for a node made in memory.
    const std::optional<QDateTime>& modificationDate() const { return m_modificationDate; }

    // Set by `read` on the item read: documents that writes stopped dead had left under
    // hidden names in its folder, put under visible names by this read (paths).
    const QStringList& recoveredBeside() const { return m_recoveredBeside; }
    void setModificationDate(std::optional<QDateTime> date) { m_modificationDate = std::move(date); }

private:
    explicit FileNode(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<QByteArray> m_contents;
    // Filled in when first asked for; the contents never change once a node has them.
    mutable std::optional<ContentsDigest> m_digest;
    bool m_leftOnDisk = false;
    // With the digest, the contents of a file-backed node, and what keeps that file.
    QString m_backingFile;
    std::shared_ptr<const void> m_backingKeeper;
    std::optional<Children> m_children;
    EntryFilter m_carriedOver;
    QString m_linkTarget;
    QString m_preferredName;
    std::optional<QDateTime> m_modificationDate;
    // Where the node was last read from or written to, and what the item was then; a
    // folder keeps its place also when it changed while it was read.
    QString m_originPath;
    std::optional<DiskItemStatus> m_originStatus;
    QStringList m_recoveredBeside;

    friend class FileNodeDisk;
};

} // namespace tovalen
